/*
 * Draws the inutilização document as an A4 form in two phases. The constructor places the bands
 * with their captions and empty, named value elements; the report's beforePrint hook then sets
 * margins and font family and fills those elements from the authority's answer and the component's
 * settings. The names are the link between the two phases, so renaming an element means changing
 * both the method that creates it and the one that fills it.
 */
#include "reports/TfrmNFeDAInutRLRetrato.h"

#include <cassert>
#include <vector>

#include "component/messages/TinutNFe.h"
#include "model/TextUtils.h"
#include "reports/TDFeReportBandas.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "reports/detail/ElementosBanda.h"
#include "reports/detail/SaidaFormulario.h"

namespace jox {

using detail::AplicarFamilia;
using detail::Arial;
using detail::Caixa;
using detail::DataHora;
using detail::LinhaH;
using detail::LinhaV;
using detail::NovoMemo;
using detail::NovoRotulo;
using detail::kLargura;

namespace {

// One cell of a row: x0 and x1 are its left and right edges in the band, and nome is both the
// value label's name and the stem of its caption's and divider's names.
struct CelInut {
  const char* nome;
  const char* legenda;
  double x0, x1;
  HAlign alinhamento = HAlign::Left;
  bool negrito = false;
};

// One row of the block: captions at the top of the cells (7 px), values under them (13 px).
void Linha(ReportBand& b, double topo, double altura, const std::vector<CelInut>& cels) {
  for (const CelInut& c : cels) {
    // A cell starting at 0 needs no divider, as the frame around the block already draws that
    // edge.
    if (c.x0 > 0) LinhaV(b, std::string(c.nome) + "Divisor", c.x0, topo, altura);
    // In the row at 50, 32 high, the caption takes 52 to 61 and the value 61 to 81, one pixel
    // above the line at 82; a cell from 120 to 240 has its text from 123 to 237.
    NovoRotulo(b, std::string(c.nome) + "Legenda", c.legenda, c.x0 + 3, topo + 2, c.x1 - c.x0 - 6, 9, Arial(7));
    auto& v = NovoRotulo(b, c.nome, "", c.x0 + 3, topo + 11, c.x1 - c.x0 - 6, altura - 12, Arial(13, c.negrito), 0,
                         c.alinhamento);
    v.valign = VAlign::Center;
  }
}

}  // namespace

TfrmNFeDAInutRLRetrato::TfrmNFeDAInutRLRetrato(TZeltNFeDANFeRL& ADANFe, const TinutNFe& AInutNFe, const TNFe* ANFe,
                                               ReportFonts& fonts)
    : TfrmNFeDAInutRL(ADANFe, AInutNFe, ANFe, fonts) {
  CriarTitulo();
  CriarInutilizacao();
  CriarRodape();
  // Capturing this is valid for the report's whole life: the report is a member of the form, and
  // the base class forbids copying.
  rlNFeInut_.beforePrint = [this] { RLInutBeforePrint(); };
}

TfrmNFeDAInutRLRetrato::~TfrmNFeDAInutRLRetrato() = default;

// The name must be one that a Criar method gave to a band; the assert checks it in debug builds
// only.
ReportBand& TfrmNFeDAInutRLRetrato::Banda(const std::string& nome) const {
  ReportBand* b = rlNFeInut_.Band(nome);
  assert(b && "band missing");
  return *b;
}

void TfrmNFeDAInutRLRetrato::CriarTitulo() {
  ReportBand& b = rlNFeInut_.AddTitle("rlb_01_Titulo", 76);
  b.autoExpand = true;
  Caixa(b, "rlsTitulo", 0, 0, kLargura, 72).anchor = ReportElement::Anchor::Stretch;
  NovoRotulo(b, "rllLinha1", "INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E", 0, 8, kLargura, 20, Arial(16, true), 0,
             HAlign::Center);
  NovoRotulo(b, "rllLinha2", "Não possui valor fiscal, simples representação do fato indicado abaixo.", 0, 32,
             kLargura, 16, Arial(13), 0, HAlign::Center);
  NovoRotulo(b, "rllLinha3", "CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA.", 0, 50, kLargura, 16,
             Arial(13), 0, HAlign::Center);
}

void TfrmNFeDAInutRLRetrato::CriarInutilizacao() {
  ReportBand& b = rlNFeInut_.AddTitle("rlb_03_Inutilizacao", 220);
  NovoRotulo(b, "rllTituloEvento", "INUTILIZAÇÃO DE NUMERAÇÃO", 0, 2, 400, 13, Arial(11, true));
  // The frame runs from 18 to 218; the lines at 50, 82 and 114 split it into three rows of 32 and
  // the justification, which gets the remaining 104.
  Caixa(b, "rlsInutilizacao", 0, 18, kLargura, 200);
  for (double y : {50, 82, 114}) LinhaH(b, "rldLinha" + std::to_string(int(y)), 0, y, kLargura);
  Linha(b, 18, 32,
        {{"rllOrgao", "ORGÃO", 0, 120, HAlign::Center}, {"rllTipoAmbiente", "AMBIENTE", 120, kLargura, HAlign::Left, true}});
  Linha(b, 50, 32,
        {{"rllAno", "ANO", 0, 120}, {"rllModelo", "MODELO", 120, 240}, {"rllSerie", "SÉRIE", 240, 360},
         {"rllNumeracao", "NÚMERAÇÃO INUTILIZADA", 360, kLargura}});
  Linha(b, 82, 32, {{"rllStatus", "STATUS", 0, 480}, {"rllProtocolo", "Nº PROTOCOLO", 480, kLargura, HAlign::Center}});
  NovoRotulo(b, "rllJustificativaLegenda", "JUSTIFICATIVA", 3, 116, 300, 9, Arial(7));
  NovoMemo(b, "rllJustificativa", 20, 127, 699, 87, Arial(13));
}

void TfrmNFeDAInutRLRetrato::CriarRodape() {
  ReportBand& b = rlNFeInut_.AddPageFooter("rlb_07_Rodape", 20);
  LinhaH(b, "rldRodape", 0, 1, kLargura);
  NovoRotulo(b, "rllDataHoraImpressao", "", 0, 5, 440, 12, Arial(9));
  // Starts at 449 and ends flush with the right edge, clear of the print time, which ends at 440.
  NovoRotulo(b, "rllblSistema", "", kLargura - 291, 5, 291, 12, Arial(9), 0, HAlign::Right);
}

void TfrmNFeDAInutRLRetrato::RLInutBeforePrint() {
  InicializarLayout();
  PreencherInutilizacao();
}

void TfrmNFeDAInutRLRetrato::InicializarLayout() {
  TDFeReportBandas::AjustarMargem(rlNFeInut_, fpDANFe);
  AplicarFamilia(rlNFeInut_, fpDANFe.Fonte().Nome);
}

void TfrmNFeDAInutRLRetrato::PreencherInutilizacao() {
  // Names the print job and the preview.
  rlNFeInut_.title = "Inutilização";
  // The range, year, model and series printed are those of the answer, not of the request.
  const TRetInutNFe& r = fpInutNFe.RetInutNFe;
  ReportBand& b = Banda("rlb_03_Inutilizacao");
  // Get takes the element's type as well as its name, so the justification, a memo, is set apart
  // from the labels.
  auto set = [&b](const char* nome, const std::string& texto) { b.Get<ReportLabel>(nome).text = texto; };
  set("rllOrgao", std::to_string(r.cUF));
  set("rllTipoAmbiente", r.tpAmb == taProducao ? "PRODUÇÃO" : "HOMOLOGAÇÃO - SEM VALOR FISCAL");
  set("rllAno", std::to_string(r.ano));
  set("rllModelo", std::to_string(r.Modelo));
  set("rllSerie", std::to_string(r.Serie));
  set("rllNumeracao", std::to_string(r.nNFIni) + " a " + std::to_string(r.nNFFin));
  set("rllStatus", std::to_string(r.cStat) + " - " + r.xMotivo);
  set("rllProtocolo", r.nProt + " " + (r.dhRecbto == 0 ? std::string() : DataHora(r.dhRecbto)));
  b.Get<ReportMemo>("rllJustificativa").text = r.xJust;

  ReportBand& rodape = Banda("rlb_07_Rodape");
  rodape.Get<ReportLabel>("rllDataHoraImpressao").text = "DATA E HORA DA IMPRESSÃO: " + DataHora(Now());
  // The system text, the user after it, or our own credit line when neither is set.
  std::string sistema = Trim(fpDANFe.Sistema);
  // Trim makes a system text of blanks count as unset. "ERP" with the user "ana" gives "ERP -
  // ana", and the user alone gives "ana".
  if (!fpDANFe.Usuario.empty()) sistema = sistema.empty() ? fpDANFe.Usuario : sistema + " - " + fpDANFe.Usuario;
  if (sistema.empty()) sistema = kSistemaPadrao;
  rodape.Get<ReportLabel>("rllblSistema").text = sistema;
}

}  // namespace jox
