/*
 * Builds the XML of an inutilização request and reads one back, alone or with its answer. GerarXML
 * derives ID from the fields, writes the elements in sequence and collects invalid content as
 * alerts instead of stopping. The two load methods share LerXMLFromString, which fills the request
 * fields from infInut and hands the same text to a separate TRetInutNFe, whose results are copied
 * into RetInutNFe.
 */
#include "component/messages/TinutNFe.h"

#include <string>

#include "component/detail/MensagemComum.h"
#include "model/FiscalHelpers.h"
#include "model/TZeltValidador.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

// A number left-filled with zeros to its width; a longer one keeps its first digits.
std::string Largura(int valor, std::size_t largura) {
  return PadLeft(std::to_string(valor), largura);
}

}  // namespace

bool TinutNFe::GerarXML() {
  // Only the last two digits of the year enter the ID, so 2024 and 24 both give "24". The widths
  // add up to 43 characters: 2 for the prefix, 2 cUF, 2 year, 14 CNPJ, 2 modelo, 3 serie and 9 for
  // each number.
  const std::string ano4 = Largura(ano, 4);
  ID = "ID" + Largura(cUF, 2) + ano4.substr(ano4.size() - 2) + OnlyNumbers(CNPJ) +
       Largura(modelo, 2) + Largura(serie, 3) + Largura(nNFIni, 9) + Largura(nNFFin, 9);

  Gerador.ArquivoFormatoXML.clear();
  Gerador.wGrupo("inutNFe" + detail::AtributosNFe(Versao));
  Gerador.wGrupo("infInut Id=\"" + XmlEscape(ID) + "\"");
  // The other pieces are padded to their width, so the ID falls short only when the CNPJ has fewer
  // than 14 digits.
  if (ID.size() < 43) Gerador.wAlerta("DP04", "ID", "", "ID de inutilização inválido");
  Gerador.wCampo(tcStr, "DP05", "tpAmb", 1, 1, 1, TipoAmbienteToCodigo(tpAmb),
                 "Identificação do Ambiente");
  Gerador.wCampo(tcStr, "DP06", "xServ", 10, 10, 1, "INUTILIZAR", "Descrição do serviço");
  Gerador.wCampo(tcInt, "DP07", "cUF", 2, 2, 1, cUF, "Código do UF (Unidade da Federação)");
  if (!IsValidCUF(cUF)) Gerador.wAlerta("DP07", "cUF", "", "Conteúdo inválido");
  // This changes the member itself, 2024 becoming 24. A repeated call still builds the same ID,
  // which uses just the last two digits.
  if (ano > 2000) ano -= 2000;
  Gerador.wCampo(tcInt, "DP08", "ano", 2, 2, 1, ano, "Ano");
  const std::string cnpj = OnlyNumbers(CNPJ);
  Gerador.wCampo(tcStr, "DP09", "CNPJ", 14, 14, 1, cnpj, "CNPJ(MF)");
  if (!IsValidCNPJ(cnpj)) Gerador.wAlerta("DP09", "CNPJ", "", "Conteúdo inválido");
  Gerador.wCampo(tcInt, "DP10", "mod", 2, 2, 1, modelo, "Modelo");
  Gerador.wCampo(tcInt, "DP11", "serie", 1, 3, 1, serie, "Série do Documento Fiscal");
  Gerador.wCampo(tcInt, "DP12", "nNFIni", 1, 9, 1, nNFIni, "Numero inicial");
  Gerador.wCampo(tcInt, "DP13", "nNFFin", 1, 9, 1, nNFFin, "Numero final");
  if (nNFFin < nNFIni)
    Gerador.wAlerta("DP13", "nNFFin", "", "O numero final não pode ser menor que o inicial");
  // Filtered here once and passed as ready XML, so an "&" is escaped exactly once.
  const std::string justificativa =
      FilterXmlText(xJust, Gerador.Opcoes.RetirarEspacos, Gerador.Opcoes.RetirarAcentos);
  Gerador.wCampo(tcStr, "CP14", "xJust", 15, 255, 1, justificativa, "Justificativa", false);
  Gerador.wGrupo("/infInut");
  // The signature is written only when its URI is filled, and it goes after infInut has been
  // closed, still inside inutNFe.
  if (!signature.URI.empty()) {
    signature.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
    signature.GerarXML();
    Gerador.wTexto(signature.Gerador.ArquivoFormatoXML);
  }
  Gerador.wGrupo("/inutNFe");
  // The XML is complete even when this is false; the alerts tell the caller which fields were
  // found invalid.
  return Gerador.ListaDeAlertas.empty();
}

std::string TinutNFe::ObterNomeArquivo() const {
  // Dropping the letters of ID leaves its digits as the name, so ID must already have been built
  // or read.
  return OnlyNumbers(ID) + "-ped-inu.xml";
}

bool TinutNFe::LerXML(const std::filesystem::path& CaminhoArquivo) {
  Leitor.CarregarArquivo(CaminhoArquivo);
  // A copy is passed because LerXMLFromString assigns its argument to Leitor.Arquivo.
  std::string texto = Leitor.Arquivo;
  return LerXMLFromString(texto);
}

bool TinutNFe::LerXMLFromString(const std::string& AXML) {
  Leitor.Arquivo = AXML;
  if (!Leitor.rExtrai(1, "infInut").empty()) {
    ID = Leitor.rAtributo("Id=", "infInut");
    const std::string versao = Leitor.rAtributo("versao=");
    // A text without the attribute keeps the Versao already set.
    if (!versao.empty()) Versao = versao;
    tpAmb = CodigoToTipoAmbiente(Leitor.rCampo(tcStr, "tpAmb").Texto());
    cUF = static_cast<int>(Leitor.rCampo(tcInt, "cUF").InteiroLido());
    ano = static_cast<int>(Leitor.rCampo(tcInt, "ano").InteiroLido());
    CNPJ = Leitor.rCampo(tcStr, "CNPJ").Texto();
    modelo = static_cast<int>(Leitor.rCampo(tcInt, "mod").InteiroLido());
    serie = static_cast<int>(Leitor.rCampo(tcInt, "serie").InteiroLido());
    nNFIni = static_cast<int>(Leitor.rCampo(tcInt, "nNFIni").InteiroLido());
    nNFFin = static_cast<int>(Leitor.rCampo(tcInt, "nNFFin").InteiroLido());
    xJust = Leitor.rCampo(tcStr, "xJust").Texto();
  }
  if (!Leitor.rExtrai(1, "Signature").empty()) {
    signature.URI = Leitor.rAtributo("Reference URI=");
    signature.DigestValue = Leitor.rCampo(tcStr, "DigestValue").Texto();
    signature.SignatureValue = Leitor.rCampo(tcStr, "SignatureValue").Texto();
    signature.X509Certificate = Leitor.rCampo(tcStr, "X509Certificate").Texto();
  }
  TRetInutNFe ret;
  ret.Leitor.Arquivo = AXML;
  // The return value depends on this read alone. As TRetInutNFe also accepts a bare infInut, a
  // request with no answer gives true.
  const bool result = ret.LerXml();
  // Falls back on what the second reader found when infInut gave no Id.
  if (ID.empty()) {
    ID = ret.Id;
    tpAmb = ret.tpAmb;
  }
  // Copied even when the read failed, so the values of an earlier read do not linger in these
  // fields.
  RetInutNFe.Id = ret.Id;
  RetInutNFe.tpAmb = ret.tpAmb;
  RetInutNFe.verAplic = ret.verAplic;
  RetInutNFe.cStat = ret.cStat;
  RetInutNFe.xMotivo = ret.xMotivo;
  RetInutNFe.cUF = ret.cUF;
  RetInutNFe.xJust = ret.xJust;
  RetInutNFe.ano = ret.ano;
  RetInutNFe.CNPJ = ret.CNPJ;
  RetInutNFe.Modelo = ret.Modelo;
  RetInutNFe.Serie = ret.Serie;
  RetInutNFe.nNFIni = ret.nNFIni;
  RetInutNFe.nNFFin = ret.nNFFin;
  RetInutNFe.dhRecbto = ret.dhRecbto;
  RetInutNFe.nProt = ret.nProt;
  return result;
}

}  // namespace jox
