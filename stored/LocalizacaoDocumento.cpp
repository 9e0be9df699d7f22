/*
 * Takes a stored document, found by its number or chosen by the operator, queries it, reports the
 * answer and prepares the mail folder. The steps share the component's state: the query leaves the
 * document and its answer there, and the report and the mail preparation read both back. So
 * consultar has to run before prepararEmail. Failures to find or accept a file end with a message
 * before the component is touched.
 */
#include "stored/LocalizacaoDocumento.h"

#include "component/TZeltNFe.h"
#include "component/services/TNFeConsulta.h"
#include "component/services/TWebServices.h"
#include "model/DateTime.h"
#include "model/TextUtils.h"
#include "stored/ArquivosDePasta.h"
#include "stored/BuscaEventos.h"
#include "stored/ConsultaProtocolo.h"
#include "stored/CopiaSegura.h"
#include "stored/VarreduraArquivo.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

constexpr char kDataHora[] = "dd/mm/yyyy hh:nn:ss";

struct Rotulos {
  const char* cabecalho;
  const char* numero;
  const char* chave;
};

// One row for each Relatorio value, in the enum's order, because Linhas uses the value as the
// index: Reaberto is row 0, NFe row 1 and NFCe row 2. A new value needs its row at the same place.
constexpr Rotulos kRotulos[] = {
    {"Informações sobre o envio da N.F.e./N.F.C.e.:", "     - Numero da Nota: ", "     - Chave da Nota: "},
    {"Informações sobre o envio da N.F.e./N.F.C.e.:", "     - Numero da N.F.e./N.F.C.e.: ",
     "     - Chave da N.F.e./N.F.C.e.: "},
    {"Informações sobre o envio da N.F.C.e.:", "     - Numero da N.F.C.e.: ", "     - Chave da N.F.C.e.: "},
};

// The emission types that the report names; the others get no line.
constexpr std::pair<TkdwTipoEmissao, const char*> kTiposEmissao[] = {
    {teNormal, "     - Tipo de emissão: Normal, as: "},
    {teDPEC, "     - Tipo de emissão: Em contingência EPEC, as: "},
    {teSVCAN, "     - Tipo de emissão: Em contingência SVCAN, as: "},
};

// The access key without its prefix: an ID of "NFe" and 44 digits gives the 44 digits.
// Lower-casing first lets the prefix match in whatever case it was written.
std::string Chave(const TNFe& nfe) { return ReplaceAll(LowerCase(nfe.infNFe.ID), "nfe", ""); }

}  // namespace

std::vector<std::string> LocalizacaoDocumento::Linhas(Relatorio tipo, const TNFe& nfe,
                                                      const TNFeConsulta& consulta) {
  const Rotulos& r = kRotulos[static_cast<int>(tipo)];
  std::vector<std::string> l = {"Duplo Click sobre a tela de mensagens para fechar !!!", "", r.cabecalho,
                                r.numero + std::to_string(nfe.Ide.nNF)};
  for (const auto& [tipoEmissao, texto] : kTiposEmissao)
    if (nfe.Ide.tpEmis == tipoEmissao) l.push_back(texto + FormatDateTime(kDataHora, nfe.Ide.dEmi));
  l.push_back(r.chave + Chave(nfe));
  l.push_back("     - Destinatário: " + nfe.Dest.xNome);
  l.push_back("");
  l.push_back("Informações sobre o retorno da SEFAZ:");
  // A receipt time of 0 means there is none, so the label stands alone instead of showing a date
  // made from zero.
  l.push_back("     - Data e Hora do Retorno: " +
              (consulta.DhRecbto() == 0 ? std::string() : FormatDateTime(kDataHora, consulta.DhRecbto())));
  l.push_back("     - Número do Protocolo: " + consulta.protNFe().nProt);
  l.push_back("     - Código cStat: " + std::to_string(consulta.cStat()));
  l.push_back("     - Descrição do Motivo: " + consulta.XMotivo());
  return l;
}

bool LocalizacaoDocumento::PorNumero(const ContextoLocalizacao& ctx, int modelo, long long numero) {
  ouvinte_.mesPesquisado("12");
  const std::string procurado = NumeroNoveDigitos(numero);
  const std::string textoModelo = modelo == 65 ? "65" : "55";
  std::optional<fs::path> achado;
  // Zero or a negative number skips the scan and ends as not found.
  if (numero > 0) {
    Varredura v;
    v.raiz = RaizDoArquivo(ctx.pastaNFe);
    v.ano = ctx.anoBusca;
    v.aoMudarMes = [this](const std::string& mes) { ouvinte_.mesPesquisado(mes); };
    // The file name starts with the access key, where characters 21 and 22 are the model and 26 to
    // 34 the number padded to nine digits. Number 1234 of an NF-e is thus matched by "55" and
    // "000001234", without opening the file.
    v.aceita = [&](const fs::path& arquivo) {
      const std::string nome = arquivo.filename().string();
      return NomeDeDocumento(arquivo) && TrechoDoNome(nome, 21, 22) == textoModelo &&
             TrechoDoNome(nome, 26, 34) == procurado;
    };
    achado = Varrer(v);
  }
  if (!achado) {
    ouvinte_.mensagem(modelo == 65 ? "Nº N.F.C.e. não foi localizado !" : "Nº N.F.e. não foi localizado !");
    ouvinte_.focarNumero(modelo);
    return false;
  }
  ouvinte_.localizado(*achado);
  consultar(ctx, *achado, modelo == 65 ? Relatorio::NFCe : Relatorio::NFe);
  // An NFC-e is only reported: the mail folder keeps what it holds.
  if (modelo != 65) prepararEmail(ctx, *achado);
  return true;
}

bool LocalizacaoDocumento::Reabrir(const ContextoLocalizacao& ctx, const fs::path& arquivo) {
  if (!NomeDeDocumento(arquivo)) {
    ouvinte_.mensagem(
        "Só é possivel reabrir um arquivo XML emitido pela empresa,\re que contenha no final do nome do "
        "arquivo: \"-nfe.xml\".");
    return false;
  }
  ouvinte_.localizado(arquivo);
  consultar(ctx, arquivo, Relatorio::Reaberto);
  prepararEmail(ctx, arquivo);
  return true;
}

// The certificate is set from the context before each query, so a change on the screen takes
// effect on the next one. The report is built last because it reads the document and the answer
// that the query left in the component.
void LocalizacaoDocumento::consultar(const ContextoLocalizacao& ctx, const fs::path& arquivo, Relatorio tipo) {
  auto& certificados = zelt_.Configuracoes().Certificados();
  certificados.SetNumeroSerie(UpperCase(Trim(ctx.serieCertificado)));
  certificados.SetSenha(ctx.pinCertificado);
  CONSULTA_PROTOCOLO(zelt_, ctx.pastaConsulta, arquivo);
  ouvinte_.relatorio(Linhas(tipo, zelt_.NotasFiscais().Items(0).NFe(), zelt_.WebServices().Consulta()));
}

// Expects the document and the answer of the preceding consultar in the component. The folder is
// emptied first, since the events, the PDF and the XML that follow are all written into it.
std::string LocalizacaoDocumento::prepararEmail(const ContextoLocalizacao& ctx, const fs::path& arquivo) {
  TNotasFiscais& notas = zelt_.NotasFiscais();
  const TNFe& nfe = notas.Items(0).NFe();
  const std::string chave = Chave(nfe);
  ApagarArquivos(ctx.pastaEmail);
  // The month and year of emission, not today's, tell the event search where to look.
  const DateParts emissao = DecodeDateTime(nfe.Ide.dEmi);
  BuscaEventos(ctx.pastaTrabalho, emissao.month, emissao.year, chave, ctx.pastaEmail);
  {
    // The block ends the guard right after the PDF, so the marks are already cleared when the XML
    // is copied.
    MarcasLimpas marcas(formulario_);
    ImpressaoDocumento impressao;
    impressao.modelo = nfe.Ide.modelo;
    impressao.previa = true;
    impressao.copias = 1;
    impressao.pastaPDF = ctx.pastaEmail;
    // SEFAZ answers cStat 101 for a document whose cancellation is registered.
    impressao.cancelada = zelt_.WebServices().Consulta().cStat() == 101;
    formulario_.vincular(impressao);
    notas.ImprimirPDF();
  }
  // The located file itself, under the key's name: a file of that name already there is kept.
  std::string erro;
  CopiaSegura::Copiar(arquivo, ctx.pastaEmail / (chave + "-nfe.xml"), erro);
  return chave;
}

}  // namespace jox
