/*
 * Turns the B, BA02 and BA20 records into the document's identification: LerB fills Ide, and each
 * of the other two appends one referenced document. LerB's steps depend on their order: the model
 * and number feed the numeric code before cNF is taken, the model is stored before LerDatas
 * chooses a dating rule, and the emission date exists before the contingency date copies it.
 * Settings of the run come from e.contexto, while counters, code inputs and the dating text are
 * left in e.variaveis.
 */
#include "component/TZeltNFe.h"
#include "model/TextUtils.h"
#include "txt/CodigoNumerico.h"
#include "txt/detail/EstadoImportacao.h"

namespace jox::detail {
namespace {

constexpr CodePair<TkdwIndicadorPagamento> kIndPag[] = {
    {"0", ipVista}, {"1", ipPrazo}, {"2", ipOutras}};
constexpr CodePair<TkdwTipoNFe> kTpNF[] = {{"0", tnEntrada}, {"1", tnSaida}};
constexpr CodePair<TkdwDestinoOperacao> kIdDest[] = {
    {"1", doInterna}, {"2", doInterestadual}, {"3", doExterior}};
constexpr CodePair<TkdwTipoImpressao> kTpImp[] = {{"0", tiSemGeracao}, {"1", tiRetrato},
                                                  {"2", tiPaisagem},   {"3", tiSimplificado},
                                                  {"4", tiNFCe},       {"5", tiMsgEletronica}};
constexpr CodePair<TkdwFinalidadeNFe> kFinNFe[] = {
    {"1", fnNormal}, {"2", fnComplementar}, {"3", fnAjuste}, {"4", fnDevolucao}};
constexpr CodePair<TkdwConsumidorFinal> kIndFinal[] = {{"0", cfNao}, {"1", cfConsumidorFinal}};
constexpr CodePair<TkdwPresencaComprador> kIndPres[] = {{"0", pcNao},
                                                        {"1", pcPresencial},
                                                        {"2", pcInternet},
                                                        {"3", pcTeleatendimento},
                                                        {"4", pcEntregaDomicilio},
                                                        {"5", pcPresencialForaEstabelecimento},
                                                        {"9", pcOutros}};
constexpr CodePair<TkdwECFModRef> kModECF[] = {
    {"2B", ECFModRef2B}, {"2C", ECFModRef2C}, {"2D", ECFModRef2D}};

// A new number ends the counting of the previous one, and its homologation pre-run.
void VerificarNovoNumero(EstadoImportacao& e, std::int32_t numero) {
  // The same number imported again returns here, so its send attempts and duplicity answers keep
  // adding up.
  if (numero == e.variaveis.UltimoNF) return;
  e.variaveis.UltimoNF = numero;
  e.variaveis.TentativasEnvio = 0;
  e.variaveis.ContadorDuplicidade = 0;
  // The callback is optional, hence the test of retornoProducao before the call.
  if (e.contexto.preExecucaoHomologacao && e.etapas.retornoProducao) e.etapas.retornoProducao();
}

// Reads ide.modelo, so it must run after the model is stored. Only model 55 takes its dates from
// the TXT.
void LerDatas(EstadoImportacao& e, const CamposLinha& c) {
  TIde& ide = e.nfe.Ide;
  if (ide.modelo == 55) {
    if (!c[9].empty()) ide.dEmi = TxtDataHora(c[9]);
    if (!c[10].empty()) {
      ide.dSaiEnt = TxtDataHora(c[10]);
      // An exit earlier than the emission is raised to it: emitted at 10:00 with exit at 09:30
      // gives 10:00 for both.
      if (ide.dEmi > ide.dSaiEnt) ide.dSaiEnt = ide.dEmi;
    } else {
      ide.dSaiEnt = ide.dEmi;
    }
    return;
  }
  // An NFC-e is dated by the network clock, a minute back so that SEFAZ never sees it ahead of
  // its own clock; whole seconds, as the text carries them.
  const TDateTime relogio = LerDataHoraLocal(e.contexto.dataHoraRede);
  e.variaveis.TextoDataImportacao = FormatarDataHoraLocal(IncMinute(relogio, -1));
  // Parsed back from the saved text rather than taken from the clock, so the document and
  // TextoDataImportacao hold the same moment.
  ide.dEmi = LerDataHoraLocal(e.variaveis.TextoDataImportacao);
  ide.dSaiEnt = ide.dEmi;
}

void LerB(EstadoImportacao& e, const CamposLinha& c) {
  TIde& ide = e.nfe.Ide;
  TConfiguracoesNFe& config = e.zelt.Configuracoes();
  SeInteiro(c[2], ide.cUF);
  // The TXT's own cNF (field 3) is never read: the same company, number and model always give
  // the same code, so a document issued again keeps its key.
  e.variaveis.NumeroParaCodigo = TxtInteiro(c[8]);
  // Both inputs must be in place before JOXRANDOM, whose result is picked up from CodigoNumerico
  // right after it.
  e.variaveis.ModeloParaCodigo = TxtInteiro(c[6]);
  JOXRANDOM(e.variaveis, e.contexto.cnpjEmpresa);
  ide.cNF = TxtInteiro(e.variaveis.CodigoNumerico);
  ide.natOp = c[4];
  SeCodigo(c[5], kIndPag, ide.indPag);
  SeInteiro(c[6], ide.modelo);
  // Every model other than 65 configures the component as NF-e.
  config.Geral().SetModeloDF(ide.modelo == 65 ? moNFCe : moNFe);
  SeInteiro(c[7], ide.serie);
  SeInteiro(c[8], ide.nNF);
  // A preview leaves the last number and its counters untouched.
  if (!e.contexto.previa) VerificarNovoNumero(e, TxtInteiro(c[8]));
  LerDatas(e, c);
  SeCodigo(c[11], kTpNF, ide.tpNF);
  SeCodigo(c[12], kIdDest, ide.idDest);
  SeInteiro(c[13], ide.cMunFG);
  SeCodigo(c[14], kTpImp, ide.tpImp);
  // Overrides whatever field 14 chose, so an NFC-e is given the NFC-e print type even when the TXT
  // says "1".
  if (ide.modelo == 65) ide.tpImp = tiNFCe;
  // The first flag set wins, in this order; with none set, tpEmis keeps the value it had.
  if (e.contexto.emissaoNormal)
    ide.tpEmis = teNormal;
  else if (e.contexto.emissaoEpec)
    ide.tpEmis = teDPEC;
  else if (e.contexto.emissaoSvcan)
    ide.tpEmis = teSVCAN;
  ide.tpAmb = config.WebServices().Ambiente;
  SeCodigo(c[18], kFinNFe, ide.finNFe);
  SeCodigo(c[19], kIndFinal, ide.indFinal);
  SeCodigo(c[20], kIndPres, ide.indPres);
  ide.procEmi = peAplicativoContribuinte;
  ide.verProc = e.contexto.versaoPrograma;
  if (!e.contexto.emissaoNormal) {
    // Copies the emission date, so this must stay after LerDatas.
    ide.dhCont = ide.dEmi;
    ide.xJust = e.contexto.justificativa;
  }
}

}  // namespace

void LerIdentificacao(EstadoImportacao& e, std::string_view id, const CamposLinha& c) {
  if (id == "B") {
    LerB(e, c);
  } else if (id == "BA02") {
    // The key may be written with dots between its groups; they are removed before it is stored.
    e.nfe.Ide.NFref.New().refNFe = ReplaceAll(c[2], ".", "");
  } else {  // BA20
    TRefECF& ecf = e.nfe.Ide.NFref.New().RefECF;
    SeCodigo(UpperCase(c[2]), kModECF, ecf.modelo);
    // Empty fields leave the new reference's defaults in place.
    if (!c[3].empty()) ecf.nECF = c[3];
    if (!c[4].empty()) ecf.nCOO = c[4];
  }
}

}  // namespace jox::detail
