// Identification and parties of the NF-e: ide with the referenced documents, emit, avulsa,
// dest, retirada, entrega and autXML.

#include <cmath>
#include <stdexcept>

#include "model/DocumentUtils.h"
#include "model/FiscalHelpers.h"
#include "model/TZeltValidador.h"
#include "model/TextUtils.h"
#include "xml/TNFeW.h"
#include "xml/detail/NFeWComum.h"
#include "xml/detail/NFeWGrupos.h"

namespace jox {

namespace {

constexpr char kDescCUF[] = "Código do UF (Unidade da Federação)";
constexpr char kDescAAMM[] = "Ano e Mês";
constexpr char kDescModelo[] = "Modelo";
constexpr char kDescSerie[] = "Série do Documento Fiscal";
constexpr char kDescNNF[] = "Número do Documento Fiscal";
constexpr char kDescIE[] = "Inscrição Estadual";
constexpr char kDescXNome[] = "Razão Social ou Nome";
constexpr char kDescXLgr[] = "Logradouro";
constexpr char kDescNro[] = "Número";
constexpr char kDescXCpl[] = "Complemento (Endereço)";
constexpr char kDescXBairro[] = "Bairro";
constexpr char kDescCMun[] = "Código do Município";
constexpr char kDescXMun[] = "Nome do Município";
constexpr char kDescUF[] = "Sigla da UF";
constexpr char kDescCEP[] = "CEP";
constexpr char kDescCPais[] = "Código do País";
constexpr char kDescXPais[] = "Nome do País";
constexpr char kDescFone[] = "Telefone";
constexpr char kDescEmail[] = "Endereço de Email";
// Takes the place of the recipient's name in GerarDest when tpAmb is taHomologacao.
constexpr char kHomologacao[] = "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";
// Ends in a space because the limit is appended to it, as in "Máximo 500" for NFref and "Máximo
// 10" for autXML.
constexpr char kMaximo[] = "Número de ocorrências maior que o máximo permitido - Máximo ";

// Blanks around the word are ignored but its case is not: "isento" does not match and is then
// treated as an ordinary IE. Callers test this before OnlyNumbers, which would strip the word to
// nothing.
bool Isento(std::string_view ie) {
  return Trim(ie) == "ISENTO";
}

// yyyy-mm-ddThh:nn:ss and the UTC offset of the issuer's state at that moment; a date never
// set is an empty field.
std::string DataHoraUTC(const TNFeW& w, TDateTime valor) {
  if (valor == 0) return "";
  // 19 characters of date and time plus an offset such as -03:00 make the 25 that the dhEmi,
  // dhSaiEnt and dhCont fields ask for.
  return DateTimeToISO(valor) + UtcOffsetForState(CUFToUF(w.NFe.Ide.cUF), valor);
}

// Records a problem and leaves the text alone. The callers write the field first and check it
// afterwards, so a rejected value still stands in the XML for the reader of the alert to find.
void Alerta(TGerador& g, std::string_view id, std::string_view tag, std::string_view descricao,
            std::string_view mensagem = detail::kConteudoInvalido) {
  g.wAlerta(id, tag, descricao, mensagem);
}

// ---- ide and the referenced documents ----

void GerarRefNFe(TNFeW& w, const TNFrefCollectionItem& ref) {
  // Only the digits go into the text, which drops a prefix such as "NFe"; the check that follows
  // looks at the value as it is stored.
  w.Gerador.wCampo(tcEsp, "B13", "refNFe", 44, 44, 1, OnlyNumbers(ref.refNFe),
                   "Chave de acesso das NF-e referenciadas");
  if (!IsValidAccessKey(ref.refNFe))
    Alerta(w.Gerador, "B13", "refNFe", "Chave de acesso das NF-e referenciadas");
}

void GerarRefNF(TNFeW& w, const TRefNF& ref) {
  TGerador& g = w.Gerador;
  g.wGrupo("refNF", "B14");
  g.wCampo(tcInt, "B15", "cUF", 2, 2, 1, ref.cUF, kDescCUF);
  if (!IsValidCUF(ref.cUF)) Alerta(g, "B15", "cUF", kDescCUF);
  g.wCampo(tcEsp, "B16", "AAMM", 4, 4, 1, ref.AAMM, kDescAAMM);
  if (!IsValidAAMM(ref.AAMM)) Alerta(g, "B16", "AAMM", kDescAAMM, "Periodo inválido");
  g.wCampoCNPJCPF("B17", "B17", ref.CNPJ);
  g.wCampo(tcInt, "B18", "mod", 2, 2, 1, ref.modelo, kDescModelo);
  // The accepted models depend on the layout version, so the same reference can pass in one layout
  // and raise an alert in another.
  if (!IsValidRefNFModel(ref.modelo, w.NFe.infNFe.Versao()))
    Alerta(g, "B18", "mod", kDescModelo, "Modelo de documento inválido");
  g.wCampo(tcInt, "B19", "serie", 1, 3, 1, ref.serie, kDescSerie);
  g.wCampo(tcInt, "B20", "nNF", 1, 9, 1, ref.nNF, kDescNNF);
  g.wGrupo("/refNF");
}

void GerarRefNFP(TNFeW& w, const TRefNFP& ref) {
  TGerador& g = w.Gerador;
  g.wGrupo("refNFP", "B20a");
  g.wCampo(tcInt, "B20b", "cUF", 2, 2, 1, ref.cUF, kDescCUF);
  if (!IsValidCUF(ref.cUF)) Alerta(g, "B20b", "cUF", kDescCUF);
  g.wCampo(tcEsp, "B20c", "AAMM", 4, 4, 1, ref.AAMM, kDescAAMM);
  if (!IsValidAAMM(ref.AAMM)) Alerta(g, "B20c", "AAMM", kDescAAMM, "Periodo inválido");
  g.wCampoCNPJCPF("B20d", "B20e", ref.CNPJCPF);
  // Written as stored, without OnlyNumbers, so a producer's "ISENTO" survives.
  g.wCampo(tcStr, "B20f", "IE", 1, 14, 1, ref.IE, kDescIE);
  g.wCampo(tcInt, "B20f", "mod", 2, 2, 1, ref.modelo, kDescModelo);
  g.wCampo(tcInt, "B20g", "serie", 1, 3, 1, ref.serie, kDescSerie);
  g.wCampo(tcInt, "B20h", "nNF", 1, 9, 1, ref.nNF, kDescNNF);
  g.wGrupo("/refNFP");
}

void GerarRefCTe(TNFeW& w, const TNFrefCollectionItem& ref) {
  static constexpr char kDesc[] = "Chave de acesso do CT-e referenciado";
  w.Gerador.wCampo(tcEsp, "B20i", "refCTe", 44, 44, 1, OnlyNumbers(ref.refCTe), kDesc);
  if (!IsValidAccessKey(ref.refCTe)) Alerta(w.Gerador, "B20i", "refCTe", kDesc);
}

void GerarRefECF(TNFeW& w, const TRefECF& ref) {
  TGerador& g = w.Gerador;
  g.wGrupo("refECF", "B20j");
  g.wCampo(tcStr, "B20k", "mod", 2, 2, 1, ECFModRefToCodigo(ref.modelo), kDescModelo);
  g.wCampo(tcInt, "B20l", "nECF", 3, 3, 1, ref.nECF, "Número de ordem seqüencial do ECF");
  g.wCampo(tcInt, "B20m", "nCOO", 6, 6, 1, ref.nCOO,
           "Número do Contador de Ordem de Operação - COO");
  g.wGrupo("/refECF");
}

// Each item can hold several kinds of reference, and each kind is written when its own key field
// is filled: a key text for NF-e and CT-e, nNF above zero for refNF and refNFP, nCOO for the ECF.
// An item with none of them still gives an NFref group.
void GerarNFref(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TNFrefCollection& lista = w.NFe.Ide.NFref;
  for (int i = 0; i < lista.Count(); ++i) {
    const TNFrefCollectionItem& ref = lista.Items(i);
    g.wGrupo("NFref", "B12a");
    if (!ref.refNFe.empty()) GerarRefNFe(w, ref);
    if (ref.RefNF.nNF > 0) GerarRefNF(w, ref.RefNF);
    if (ref.RefNFP.nNF > 0) GerarRefNFP(w, ref.RefNFP);
    if (!ref.refCTe.empty()) GerarRefCTe(w, ref);
    if (!ref.RefECF.nCOO.empty()) GerarRefECF(w, ref.RefECF);
    g.wGrupo("/NFref");
  }
  // The limit is checked once after the loop: 501 references are all written, and a single alert
  // reports the excess.
  if (lista.Count() > 500)
    g.wAlerta("B12a", "NFref", "Quantidade de Documento Fiscal", std::string(kMaximo) + "500");
  // Goes back to the id of the enclosing ide group, because below layout 3.00 more ide fields,
  // from tpImp on, follow the references.
  g.IDNivel = "B01";
}

// ---- addresses ----

// The fields every address writes the same way.
struct IdsEndereco {
  // Layout ids in the order GerarLogradouro writes the fields; the initialiser lists rely on that
  // order. The struct owns nothing: the pointers must stay valid during the call, as string
  // literals do.
  const char* xLgr;
  const char* nro;
  const char* xCpl;
  const char* xBairro;
  const char* cMun;
  const char* xMun;
  const char* UF;
};

// Writes the part from xLgr to UF that the addresses share; the caller adds CEP, cPais and what
// follows. mun comes in already settled, so that code, name and UF belong together. minBairro is 2
// for the issuer and 1 for the other addresses.
void GerarLogradouro(TNFeW& w, const IdsEndereco& ids, int minBairro, const std::string& xLgr,
                     const std::string& nro, const std::string& xCpl, const std::string& xBairro,
                     const TNFeW::TMunicipio& mun) {
  TGerador& g = w.Gerador;
  g.wCampo(tcStr, ids.xLgr, "xLgr", 2, 60, 1, xLgr, kDescXLgr);
  g.wCampo(tcStr, ids.nro, "nro", 1, 60, 1, PadAddressNumber(w.Opcoes.AjustarTagNro, nro),
           kDescNro);
  g.wCampo(tcStr, ids.xCpl, "xCpl", 1, 60, 0, xCpl, kDescXCpl);
  g.wCampo(tcStr, ids.xBairro, "xBairro", minBairro, 60, 1, xBairro, kDescXBairro);
  g.wCampo(tcInt, ids.cMun, "cMun", 1, 7, 1, mun.cMun, kDescCMun);
  if (!IsValidMunicipalityCode(mun.cMun)) Alerta(g, ids.cMun, "cMun", kDescCMun);
  g.wCampo(tcStr, ids.xMun, "xMun", 2, 60, 1, mun.xMun, kDescXMun);
  g.wCampo(tcStr, ids.UF, "UF", 2, 2, 1, mun.UF, kDescUF);
  if (!IsValidUF(mun.UF)) Alerta(g, ids.UF, "UF", kDescUF);
}

void GerarCPais(TGerador& g, const char* id, int cPais) {
  g.wCampo(tcInt, id, "cPais", 2, 4, 0, cPais, kDescCPais);
  // A country of 0 means not filled in and is not checked. CheckCountryCode must return exactly 1
  // to pass; any other result raises the alert.
  if (cPais > 0 && CheckCountryCode(cPais) != 1) Alerta(g, id, "cPais", kDescCPais);
}

void GerarEnderEmit(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TenderEmit& e = w.NFe.Emit.EnderEmit;
  // The issuer is taken to be in Brazil: 1058 is used here and in cPais below whatever
  // EnderEmit.cPais holds, so this address cannot turn into "EXTERIOR".
  const TNFeW::TMunicipio mun = w.AjustarMunicipio(e.cMun, e.xMun, e.UF, 1058);
  g.wGrupo("enderEmit", "C05");
  GerarLogradouro(w, {"C06", "C07", "C08", "C09", "C10", "C11", "C12"}, 2, e.xLgr, e.nro, e.xCpl,
                  e.xBairro, mun);
  g.wCampo(tcInt, "C13", "CEP", 8, 8, 1, e.CEP, kDescCEP);
  g.wCampo(tcInt, "C14", "cPais", 4, 4, 0, 1058, kDescCPais);
  g.wCampo(tcStr, "C15", "xPais", 1, 60, 0, e.xPais, kDescXPais);
  g.wCampo(tcStr, "C16", "fone", 6, 14, 0, OnlyNumbers(e.fone), kDescFone);
  g.wGrupo("/enderEmit");
}

// Returns the UF the address was written with, for the recipient's IE check.
std::string GerarEnderDest(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TenderDest& e = w.NFe.Dest.EnderDest;
  // A country never filled in is Brazil: the address must not turn into "EXTERIOR".
  const int cPais = e.cPais == 0 ? 1058 : e.cPais;
  const TNFeW::TMunicipio mun = w.AjustarMunicipio(e.cMun, e.xMun, e.UF, cPais);
  g.wGrupo("enderDest", "E05");
  GerarLogradouro(w, {"E06", "E07", "E08", "E09", "E10", "E11", "E12"}, 1, e.xLgr, e.nro, e.xCpl,
                  e.xBairro, mun);
  g.wCampo(tcInt, "E13", "CEP", 8, 8, 0, e.CEP, kDescCEP);
  GerarCPais(g, "E14", cPais);
  g.wCampo(tcStr, "E15", "xPais", 2, 60, 0, e.xPais, kDescXPais);
  g.wCampo(tcStr, "E16", "fone", 6, 14, 0, OnlyNumbers(e.fone), kDescFone);
  g.wGrupo("/enderDest");
  // For a recipient abroad this is "EX", not the UF stored in the model.
  return mun.UF;
}

// retirada and entrega share their fields; only the ids' letter and the adjustment differ.
template <class Local>
void GerarLocal(TNFeW& w, const Local& l, char letra, const TNFeW::TMunicipio& mun) {
  TGerador& g = w.Gerador;
  // Puts the group's letter before the number: 'F' and "03" give F03 for retirada, 'G' gives G03
  // for entrega.
  auto id = [letra](const char* numero) { return std::string(1, letra) + numero; };
  // Owns the strings that the pointers of IdsEndereco refer to while GerarLogradouro runs.
  const std::string ids[] = {id("03"), id("04"), id("05"), id("06"), id("07"), id("08"), id("09")};
  g.wCampoCNPJCPF(id("02"), id("02a"), l.CNPJCPF, true, false);
  g.wCampo(tcStr, id("02b"), "xNome", 2, 60, 0, l.xNome, kDescXNome);
  GerarLogradouro(w,
                  {ids[0].c_str(), ids[1].c_str(), ids[2].c_str(), ids[3].c_str(), ids[4].c_str(),
                   ids[5].c_str(), ids[6].c_str()},
                  1, l.xLgr, l.nro, l.xCpl, l.xBairro, mun);
  g.wCampo(tcInt, id("10"), "CEP", 8, 8, 0, l.CEP, kDescCEP);
  GerarCPais(g, id("11").c_str(), l.cPais);
  g.wCampo(tcStr, id("12"), "xPais", 2, 60, 0, l.xPais, kDescXPais);
  g.wCampo(tcStr, id("13"), "fone", 6, 14, 0, OnlyNumbers(l.fone), kDescFone);
  g.wCampo(tcStr, id("14"), "email", 1, 60, 0, l.Email, kDescEmail);
  // An exempt IE is written as the plain word, without surrounding blanks; any other is reduced to
  // its digits and is optional.
  if (Isento(l.IE))
    g.wCampo(tcStr, id("15"), "IE", 0, 14, 1, "ISENTO", kDescIE);
  else
    g.wCampo(tcStr, id("15"), "IE", 2, 14, 0, OnlyNumbers(l.IE), kDescIE);
}

}  // namespace

// Settles the country first and then, if the option is set, fills in one missing half of the code
// and name pair. The model is not changed: the result serves the text alone.
TNFeW::TMunicipio TNFeW::AjustarMunicipio(int cMun, const std::string& xMun, const std::string& UF,
                                          int cPais) const {
  TMunicipio m;
  // Only 1058 keeps the stored values. A cPais of 0 falls into the other branch, so callers must
  // replace an unset country themselves if they mean Brazil.
  if (cPais == 1058) {
    m = {UF, xMun, cMun};
  } else {
    m = {"EX", "EXTERIOR", 9999999};
  }
  if (Opcoes.NormatizarMunicipios) {
    // At most one lookup runs. With cMun 0 and the name "SAO PAULO" in SP the code is searched by
    // name and UF; with a code and an empty name the name is searched by UF and code. "EXTERIOR"
    // and 9999999 are left out, as they stand for no municipality and may also be stored under
    // country 1058.
    if (m.cMun == 0 && m.xMun != "EXTERIOR") {
      try {
        m.cMun = LookupMunicipalityCode(m.xMun, m.UF, Opcoes.PathArquivoMunicipios);
      } catch (const std::invalid_argument&) {
        // A damaged municipality file leaves the code unset; the code check then reports it.
        m.cMun = 0;
      }
    } else if (m.xMun.empty() && m.cMun != 9999999) {
      m.xMun = LookupMunicipalityName(m.UF, m.cMun, Opcoes.PathArquivoMunicipios);
    }
  }
  return m;
}

namespace detail {

// Writes ide in the order of the layout, which changes with the version: 3.00 brings date fields
// with UTC offset, idDest, indFinal and indPres, and moves NFref to the end; 4.00 drops indPag.
// Expects infNFe.ID and cDV to be set already, as GerarXml does.
void GerarIde(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TIde& ide = w.NFe.Ide;
  const int versao = versaoDe(w);
  g.wGrupo("ide", "B01");
  g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, ide.cUF, kDescCUF);
  if (!IsValidCUF(ide.cUF)) Alerta(g, "B02", "cUF", kDescCUF);
  // Taken from the key inside infNFe.ID rather than from ide.cNF, so that the field cannot differ
  // from the Id. The code is padded to eight digits: 1234 becomes 00001234.
  g.wCampo(tcStr, "B03", "cNF", 8, 8, 1, IntToZeroPadded(AccessKeyCode(w.NFe.infNFe.ID), 8),
           "Número da Nota Fiscal Eletrônica");
  g.wCampo(tcStr, "B04", "natOp", 1, 60, 1, ide.natOp, "Descrição da Natureza da Operação");
  if (versao < 400)
    g.wCampo(tcStr, "B05", "indPag", 1, 1, 1, IndicadorPagamentoToCodigo(ide.indPag),
             "Indicador da forma de pagamento");
  g.wCampo(tcInt, "B06", "mod", 2, 2, 1, ide.modelo, kDescModelo);
  g.wCampo(tcInt, "B07", "serie", 1, 3, 1, ide.serie, kDescSerie);
  g.wCampo(tcInt, "B08", "nNF", 1, 9, 1, ide.nNF, kDescNNF);
  if (versao < 300) {
    g.wCampo(tcDat, "B09", "dEmi", 10, 10, 1, ide.dEmi, "Data de emissão");
    g.wCampo(tcDat, "B10", "dSaiEnt", 10, 10, 0, ide.dSaiEnt,
             "Data de saída ou entrada da mercadoria/produto");
    // The hour has meaning only beside a date, so hSaiEnt is skipped when dSaiEnt was not set.
    if (ide.dSaiEnt > 0)
      g.wCampo(tcHor, "B10a", "hSaiEnt", 8, 8, 0, ide.hSaiEnt,
               "Hora de saída ou entrada da mercadoria/produto");
  } else {
    g.wCampo(tcStr, "B09", "dhEmi", 25, 25, 1, DataHoraUTC(w, ide.dEmi), "Data de emissão");
    // An NFC-e gets no dhSaiEnt even if the model holds a date for it.
    if (ide.modelo == 55 && ide.dSaiEnt != 0)
      g.wCampo(tcStr, "B10", "dhSaiEnt", 25, 25, 0, DataHoraUTC(w, ide.dSaiEnt),
               "Data de saída ou entrada da mercadoria/produto");
  }
  g.wCampo(tcStr, "B11", "tpNF", 1, 1, 1, TipoNFeToCodigo(ide.tpNF), "Tipo do Documento Fiscal");
  if (versao >= 300)
    g.wCampo(tcStr, "B11a", "idDest", 1, 1, 1, DestinoOperacaoToCodigo(ide.idDest),
             "Destino da Operação");
  g.wCampo(tcInt, "B12", "cMunFG", 7, 7, 1, ide.cMunFG, "Código do Município FG");
  if (!IsValidMunicipalityCode(ide.cMunFG)) Alerta(g, "B12", "cMunFG", "Código do Município FG");
  // Below 3.00 the references belong between cMunFG and tpImp, from 3.00 on after the contingency
  // fields. The two version tests exclude each other, so the list is written once.
  if (versao < 300) GerarNFref(w);
  g.wCampo(tcStr, "B21", "tpImp", 1, 1, 1, TipoImpressaoToCodigo(ide.tpImp),
           "Formato de Impressão do Documento Auxiliar");
  g.wCampo(tcStr, "B22", "tpEmis", 1, 1, 1, TipoEmissaoToCodigo(ide.tpEmis),
           "Forma de Emissão do DF-e");
  g.wCampo(tcInt, "B23", "cDV", 1, 1, 1, ide.cDV, "Digito Verificador");
  g.wCampo(tcStr, "B24", "tpAmb", 1, 1, 1, TipoAmbienteToCodigo(ide.tpAmb),
           "Identificação do Ambiente");
  g.wCampo(tcStr, "B25", "finNFe", 1, 1, 1, FinalidadeNFeToCodigo(ide.finNFe),
           "Finalidade de emissão da NFe");
  if (versao >= 300) {
    g.wCampo(tcStr, "B25a", "indFinal", 1, 1, 1, ConsumidorFinalToCodigo(ide.indFinal),
             "Indicador de Operação com Consumidor Final");
    g.wCampo(tcStr, "B25b", "indPres", 1, 1, 1, PresencaCompradorToCodigo(ide.indPres),
             "Indicador de Presença do Consumidor Final");
  }
  g.wCampo(tcStr, "B26", "procEmi", 1, 1, 1, ProcessoEmissaoToCodigo(ide.procEmi),
           "Processo de emissão do DF-e");
  g.wCampo(tcStr, "B27", "verProc", 1, 20, 1, ide.verProc, "Versão do Processo de emissão do DF-e");
  // One of the two values is enough to write both fields as required, so a contingency with a date
  // but no reason, or the reverse, still shows up in the text with its empty half.
  if (ide.dhCont > 0 || !ide.xJust.empty()) {
    static constexpr char kDesc[] = "Data e Hora de entrada em contingencia";
    // Below 3.00 dhCont has 19 characters and no offset, as in 2012-05-10T09:30:00; later layouts
    // need the 25 characters of DataHoraUTC.
    if (versao < 300)
      g.wCampo(tcStr, "B28", "dhCont", 19, 19, 1,
               ide.dhCont == 0 ? std::string() : DateTimeToISO(ide.dhCont), kDesc);
    else
      g.wCampo(tcStr, "B28", "dhCont", 25, 25, 1, DataHoraUTC(w, ide.dhCont), kDesc);
    g.wCampo(tcStr, "B29", "xJust", 1, 256, 1, ide.xJust,
             "Justificativa de entrada em contingencia");
  }
  if (versao >= 300) GerarNFref(w);
  g.wGrupo("/ide");
}

void GerarEmit(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TEmit& emit = w.NFe.Emit;
  g.wGrupo("emit", "C01");
  g.wCampoCNPJCPF("C02", "C02a", emit.CNPJCPF);
  g.wCampo(tcStr, "C03", "xNome", 2, 60, 1, emit.xNome, kDescXNome);
  g.wCampo(tcStr, "C04", "xFant", 1, 60, 0, emit.xFant, "Nome de Fantasia");
  GerarEnderEmit(w);
  // The address was a nested group; the fields from IE on belong to emit again.
  g.IDNivel = "C01";
  g.wCampo(tcStr, "C17", "IE", 0, 14, 1, Isento(emit.IE) ? "ISENTO" : OnlyNumbers(emit.IE),
           kDescIE);
  // Runs on request and is skipped for documents with procEmi peAvulsaFisco. The IE is checked
  // against the state of ide.cUF, not the UF of the issuer's address.
  if (w.Opcoes.ValidarInscricoes && w.NFe.Ide.procEmi != peAvulsaFisco) {
    if (emit.IE.empty())
      Alerta(g, "C17", "IE", kDescIE, "Nenhum valor informado");
    else if (!IsValidIE(emit.IE, CUFToUF(w.NFe.Ide.cUF)))
      Alerta(g, "C17", "IE", kDescIE);
  }
  g.wCampo(tcStr, "C18", "IEST", 2, 14, 0, emit.IEST,
           "Inscrição Estadual do Substituto tributário");
  g.wCampo(tcStr, "C19", "IM", 1, 15, 0, emit.IM, "Inscrição Municipal");
  // CNAE goes with the municipal registration: without IM it is left out, even when filled.
  if (!emit.IM.empty())
    g.wCampo(tcStr, "C20", "CNAE", 7, 7, 0, emit.CNAE,
             "Classificação Nacional de Atividades Econômicas");
  g.wCampo(tcStr, "C21", "CRT", 1, 1, 1, CRTToCodigo(emit.CRT), "Código de Regime Tributário");
  g.wGrupo("/emit");
}

void GerarAvulsa(TNFeW& w) {
  const TAvulsa& a = w.NFe.Avulsa;
  // The same test as in GerarInfNFe, repeated so that a direct call without an avulsa CNPJ writes
  // nothing.
  if (Trim(a.CNPJ).empty()) return;
  TGerador& g = w.Gerador;
  g.wGrupo("avulsa", "D01");
  // Written as stored, so it must already be the 14 bare characters; with punctuation a CNPJ has
  // 18.
  g.wCampo(tcStr, "D02", "CNPJ", 14, 14, 1, a.CNPJ, "CNPJ(MF)");
  g.wCampo(tcStr, "D03", "xOrgao", 1, 60, 1, a.xOrgao, "Orgão emitente");
  g.wCampo(tcStr, "D04", "matr", 1, 60, 1, a.matr, "Matrícula do agente");
  g.wCampo(tcStr, "D05", "xAgente", 1, 60, 1, a.xAgente, "Nome do agente");
  g.wCampo(tcStr, "D06", "fone", 6, 14, 0, OnlyNumbers(a.fone), kDescFone);
  g.wCampo(tcStr, "D07", "UF", 2, 2, 1, a.UF, kDescUF);
  if (!IsValidUF(a.UF)) Alerta(g, "D07", "UF", kDescUF);
  g.wCampo(tcStr, "D08", "nDAR", 1, 60, 0, a.nDAR, "Número do Documento Arrecadação de Receita");
  g.wCampo(tcDat, "D09", "dEmi", 10, 10, 0, a.dEmi, "Data de emissão");
  g.wCampo(tcDe2, "D10", "vDAR", 1, 15, 0, a.vDAR,
           "Valor total constante no Documento de arrecadação de Receita");
  g.wCampo(tcStr, "D11", "repEmi", 1, 60, 1, a.repEmi, "Repartição Fiscal emitente");
  g.wCampo(tcDat, "D12", "dPag", 10, 10, 0, a.dPag,
           "Data de pagamento do Documento de Arrecadação");
  g.wGrupo("/avulsa");
}

// Writes the recipient and, below layout 3.10, also changes the model by setting indIEDest, which
// is why dest is not const. The address comes before the IE because its UF is needed to check the
// number.
void GerarDest(TNFeW& w) {
  TGerador& g = w.Gerador;
  TDest& dest = w.NFe.Dest;
  const int versao = versaoDe(w);
  const bool nfce = w.NFe.Ide.modelo == 65;
  // Makes the identification and the name required for model 55 and optional for the NFC-e.
  const int ocorrencia55 = w.NFe.Ide.modelo == 55 ? 1 : 0;
  const int cPais = dest.EnderDest.cPais;
  g.wGrupo("dest", "E01");
  // From 3.00 on a filled idEstrangeiro or a foreign country selects this field, even when the
  // foreign id is empty. A country of 0 counts as Brazil here and leads to CNPJ or CPF, as do all
  // older layouts.
  if (versao >= 300 && (!dest.idEstrangeiro.empty() || (cPais != 0 && cPais != 1058)))
    g.wCampo(tcStr, "E03a", "idEstrangeiro", 0, 20, 1, dest.idEstrangeiro,
             "Documento de Identificação do Estrangeiro");
  else
    g.wCampoCNPJCPF("E02", "E03", dest.CNPJCPF, ocorrencia55 == 1, true);
  // In homologation the fixed text replaces the name, even an empty one; dest.xNome itself stays
  // as it was.
  g.wCampo(tcStr, "E04", "xNome", 2, 60, ocorrencia55,
           w.NFe.Ide.tpAmb == taHomologacao ? std::string(kHomologacao) : dest.xNome, kDescXNome);

  std::string ufDest;
  // Model 55 must have an address. An NFC-e gets one only if a street is given; otherwise ufDest
  // stays empty, and the IE check below works with that empty UF.
  if (!nfce || !dest.EnderDest.xLgr.empty()) {
    ufDest = GerarEnderDest(w);
    g.IDNivel = "E01";
  }
  // indIEDest exists in the text from 3.10 on. Older layouts set it to inContribuinte so that an
  // inIsento left in the model cannot suppress the IE below; the new value stays in the model.
  if (versao >= 310)
    g.wCampo(tcStr, "E16a", "indIEDest", 1, 1, 1, IndIEDestToCodigo(dest.indIEDest),
             "Indicador da IE do Destinatário");
  else
    dest.indIEDest = inContribuinte;

  // An inIsento recipient gets no IE. For the others an empty IE is left out from 3.00 on, but
  // below 3.00 the field is still called for with an empty value.
  if (dest.indIEDest != inIsento && (!dest.IE.empty() || versao < 300)) {
    if (dest.IE.empty()) {
      g.wCampo(tcStr, "E17", "IE", 0, 14, 1, "", kDescIE);
    } else if (Isento(dest.IE)) {
      g.wCampo(tcStr, "E17", "IE", 0, 14, 1, "ISENTO", kDescIE);
    } else if (!(nfce && Trim(dest.IE).empty())) {
      // An IE made up of blanks is not empty, so it gets this far; for an NFC-e it is dropped
      // here.
      g.wCampo(tcStr, "E17", "IE", 0, 14, 1, OnlyNumbers(dest.IE), kDescIE);
    }
    // Uses the UF the address was written with, so a recipient abroad is checked with "EX".
    if (w.Opcoes.ValidarInscricoes && !dest.IE.empty() && !Isento(dest.IE) &&
        !IsValidIE(dest.IE, ufDest))
      Alerta(g, "E17", "IE", kDescIE);
  }
  g.wCampo(tcStr, "E18", "ISUF", 8, 9, 0, dest.ISUF, "Inscrição na SUFRAMA");
  if (w.Opcoes.ValidarInscricoes && !dest.ISUF.empty() && !IsValidSuframa(dest.ISUF))
    Alerta(g, "E18", "ISUF", "Inscrição na SUFRAMA");
  g.wCampo(tcStr, "E18a", "IM", 1, 15, 0, dest.IM, "Inscrição Municipal");
  g.wCampo(tcStr, "E19", "email", 1, 60, 0, dest.Email, kDescEmail);
  g.wGrupo("/dest");
}

void GerarRetirada(TNFeW& w) {
  const TRetirada& r = w.NFe.Retirada;
  // The street decides whether there is a pickup place: with a blank xLgr the whole group is left
  // out, whatever its other fields hold.
  if (Trim(r.xLgr).empty()) return;
  // Adjusted with the issuer's country, not the group's own.
  const TNFeW::TMunicipio mun =
      w.AjustarMunicipio(r.cMun, r.xMun, r.UF, w.NFe.Emit.EnderEmit.cPais);
  w.Gerador.wGrupo("retirada", "F01");
  GerarLocal(w, r, 'F', mun);
  w.Gerador.wGrupo("/retirada");
}

void GerarEntrega(TNFeW& w) {
  const TEntrega& e = w.NFe.Entrega;
  if (Trim(e.xLgr).empty()) return;
  w.Gerador.wGrupo("entrega", "G01");
  // Takes the values as stored, without AjustarMunicipio: a foreign country does not turn them
  // into "EXTERIOR", and NormatizarMunicipios has no effect on the delivery address.
  GerarLocal(w, e, 'G', TNFeW::TMunicipio{e.UF, e.xMun, e.cMun});
  w.Gerador.wGrupo("/entrega");
}

// Writes one autXML group for each person allowed to fetch the document, and nothing for an empty
// list.
void GerarAutXML(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TautXMLCollection& lista = w.NFe.autXML;
  for (int i = 0; i < lista.Count(); ++i) {
    g.wGrupo("autXML", "G50");
    g.wCampoCNPJCPF("G51", "G52", lista.Items(i).CNPJCPF);
    g.wGrupo("/autXML");
  }
  // Eleven entries are all written and give one alert; none is cut off to meet the limit.
  if (lista.Count() > 10) g.wAlerta("G50", "autXML", "", std::string(kMaximo) + "10");
}

}  // namespace detail
}  // namespace jox
