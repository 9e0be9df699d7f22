/*
 * Runs the monthly package from the panel P_PDF and shows its progress. The panel's boxes are
 * copied into a context, the package object does the gathering, and it calls back here for
 * messages, gauges, the PDF folder, form binding and the final report. The PDF folder has to be
 * announced before a form is bound, because the binding uses the copy kept here. Several callbacks
 * pump the window's messages, so the controls that could start a competing run are switched off
 * meanwhile.
 */
#include "app/stored/TelaPacoteMensal.h"

#include <exception>

#include "app/core/AjustesDANFE.h"
#include "app/stored/TextoMemo.h"
#include "events/RetornoSefaz.h"

namespace jox {

namespace {

using C = Controle;

// The gauge callback below finds a control by adding to GEC01, so inserting or reordering a
// control inside this run has to stop the build.
static_assert(static_cast<int>(C::GEC50) - static_cast<int>(C::GEC01) == GradeGEC::kGauges - 1,
              "the gauges GEC01 to GEC50 follow one another");

}  // namespace

TelaPacoteMensal::TelaPacoteMensal(AppContext& ctx)
    : ctx_(ctx),
      pacote_(ctx.zelt, *this),
      gec_(
          [this](int n, int valor) {
            // Gauge numbers start at 1: n = 1 gives GEC01 + 0 and n = 50 gives GEC01 + 49, which
            // is GEC50. A number outside that range would address an unrelated control.
            ctx_.estado.setValue(static_cast<Controle>(static_cast<int>(C::GEC01) + n - 1), valor);
          },
          [this] { ctx_.portas.waiter.bombear(); }) {}

void TelaPacoteMensal::abrirPainel() {
  AppState& e = ctx_.estado;
  e.setText(C::G_AUT, " Iniciar a emissão ");
  e.setTimerOn(Temporizador::T_1A1, false);
  e.setValue(C::P_AUT, 0);
  e.setValue(C::G_PDFDEL, 0);
  e.setValue(C::G_PDF, 0);
  e.setVisible(C::P_FERRJOX, false);
  // The index goes one past the last gauge, 50 + 1 = 51, before the step is taken; the two lines
  // belong together in this order.
  gec_.IndiceGEC = GradeGEC::kGauges + 1;
  gec_.AvancarGEC();
  e.setText(C::E_PATHXMLPDF, (std::filesystem::path(e.text(C::E_CAMINHOEXE)) / "DOCMES").string());
  e.setVisible(C::P_PDF);
}

void TelaPacoteMensal::Image53Click() {
  ctx_.estado.setVisible(C::P_PDF, false);
}

// Works on values copied at the start, so editing the month or year while messages are pumped does
// not change the run under way.
void TelaPacoteMensal::gerarPacote() {
  const AppState& e = ctx_.estado;
  ContextoPacoteMensal p;
  p.pastaTrabalho = e.text(C::E_CAMINHOEXE);
  p.mes = e.text(C::C_MESPDF);
  p.ano = e.text(C::C_ANOPDF);
  p.serieCertificado = e.text(C::E_CERTNUM);
  p.pinCertificado = e.text(C::E_CERTSENHA);
  p.pastaEmail = e.text(C::E_PATHEMAIL);
  try {
    pacote_.gerarPacote(p);
  } catch (const std::exception& erro) {
    ctx_.portas.dialogs.mensagem(erro.what());
  }
}

void TelaPacoteMensal::mensagem(std::string_view texto) {
  ctx_.portas.dialogs.mensagem(texto);
}
void TelaPacoteMensal::processarMensagens() {
  ctx_.portas.waiter.bombear();
}

void TelaPacoteMensal::progressoExclusao(int posicao, int maximo) {
  ctx_.estado.setPercent(C::G_PDFDEL, posicao, maximo);
}

void TelaPacoteMensal::progressoDocumentos(int posicao, int maximo) {
  ctx_.estado.setPercent(C::G_PDF, posicao, maximo);
}

// The closing "/" is part of the stored value, and both the NF-e and NFC-e components get the same
// folder, whichever model comes next.
void TelaPacoteMensal::pastaPDF(const std::filesystem::path& pasta) {
  pastaPDF_ = pasta.string() + "/";
  ctx_.danfe.PathPDF = pastaPDF_;
  ctx_.danfce.PathPDF = pastaPDF_;
}

void TelaPacoteMensal::vincularFormulario(int modelo, bool cancelada) {
  // The settings block, but the package keeps its own PDF folder and mark, and nothing is
  // previewed or printed.
  VincularParaPDF(ctx_, modelo, cancelada, pastaPDF_);
}

// Clears the mark on both components whatever the model was, so that a cancelled document does not
// leave its mark on the next one.
void TelaPacoteMensal::documentoConcluido() {
  ctx_.danfe.Cancelada = false;
  ctx_.danfce.Cancelada = false;
  ctx_.estado.setText(C::M_ERROS, "");
}

void TelaPacoteMensal::chaveAtual(std::string_view chave) {
  ctx_.run.ChaveAtual = chave;
}

void TelaPacoteMensal::abrirPasta(const std::filesystem::path& pasta) {
  ctx_.portas.enderecos.abrirArquivo(pasta);
}

void TelaPacoteMensal::etapa(Etapa) {
  // Each stage of a document (its copy, its events, its PDF) may take a while on a slow disk.
  ctx_.portas.waiter.bombear();
}

void TelaPacoteMensal::relatorio(const std::vector<std::string>& linhas) {
  mostrarRelatorio(linhas);
}

// Each line goes to the panel and the log, the heading to the panel only. With no lines the panel
// still opens, showing just the heading, such as "Pacote do mês 03/2024:".
void TelaPacoteMensal::mostrarRelatorio(const std::vector<std::string>& linhas) {
  std::vector<std::string> painel = {
      kFecharMensagens, "",
      "Pacote do mês " + ctx_.estado.text(C::C_MESPDF) + "/" + ctx_.estado.text(C::C_ANOPDF) + ":",
      ""};
  for (const std::string& l : linhas) {
    painel.push_back(l);
    ctx_.portas.log.linha("Pacote do mês: " + l);
  }
  ctx_.estado.setText(C::M_ERROS, TextoMemo(painel));
  ctx_.estado.setVisible(C::M_ERROS);
}

void TelaPacoteMensal::emCurso(bool sim) {
  ctx_.estado.setEnabled(C::Button19, !sim);
  // Nor the accountant's archive, which empties the same folder, while the window handles its
  // messages meanwhile.
  ctx_.estado.setVisible(C::Image118, !sim);
}

}  // namespace jox
