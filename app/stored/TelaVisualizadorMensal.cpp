/*
 * Runs the month viewer, which generates a month's PDFs and lets the operator step through them.
 * The start button only arms a timer; its tick does the generation, and the viewer object then
 * calls back to show a file, its position and the navigation buttons.
 */
#include "app/stored/TelaVisualizadorMensal.h"

#include <exception>

namespace jox {

namespace {

using C = Controle;

}  // namespace

// The registered step captures this object, so it must stay alive for as long as the core can run
// that step.
TelaVisualizadorMensal::TelaVisualizadorMensal(AppCore& core)
    : core_(core), formulario_(core.ctx), visualizador_(core.zelt, *this, formulario_) {
  core_.registrarPasso(Temporizador::T_VEPDF, Dono::Operador, [this] { T_VEPDFTimer(); });
}

// The timer is armed only when the viewer object accepts the start; a refusal leaves it as it was.
void TelaVisualizadorMensal::BitBtn14Click() {
  if (visualizador_.iniciarGeracao()) core_.estado.setTimerOn(Temporizador::T_VEPDF);
}

// The timer goes off before the work begins because the generation pumps the window's messages,
// and another tick could otherwise enter here again.
void TelaVisualizadorMensal::gerarPdfs() {
  AppState& e = core_.estado;
  // One generation per start.
  e.setTimerOn(Temporizador::T_VEPDF, false);
  ContextoVisualizadorMensal c;
  c.pastaTrabalho = e.text(C::E_CAMINHOEXE);
  c.mes = e.text(C::C_VEMES);
  c.ano = e.text(C::C_VEANO);
  c.filtro = e.text(C::E_VE);
  c.copias = e.value(C::S_IMPNFENC);
  try {
    visualizador_.gerarPdfs(c);
  } catch (const std::exception& erro) {
    // What was written stays in DOCMES; the navigation stays hidden.
    core_.portas.dialogs.mensagem(erro.what());
  }
}

void TelaVisualizadorMensal::Image69Click() {
  core_.aparencia.redimensionar(AparenciaJanela::kPrincipalLargura,
                                AparenciaJanela::kPrincipalAltura);
  core_.estado.setVisible(C::P_VEPDFS, false);
}

void TelaVisualizadorMensal::mensagem(std::string_view texto) {
  core_.portas.dialogs.mensagem(texto);
}
void TelaVisualizadorMensal::processarMensagens() {
  core_.portas.waiter.bombear();
}

void TelaVisualizadorMensal::progresso(int posicao, int maximo) {
  core_.estado.setPercent(C::G_VE, posicao, maximo);
}

// An empty path blanks the browser and hides it.
void TelaVisualizadorMensal::mostrarPdf(const std::filesystem::path& pdf) {
  AppState& e = core_.estado;
  // A new file is shown even when it has the name of the one shown before.
  e.setText(C::WebBrowser2, "");
  e.setText(C::WebBrowser2, pdf.string());
  e.setVisible(C::WebBrowser2, !pdf.empty());
}

void TelaVisualizadorMensal::navegacao(bool visivel) {
  for (Controle c : {C::B_VEPDF1, C::B_VEPDF2, C::B_VEPDF3, C::B_VEPDF4, C::L_VE})
    core_.estado.setVisible(c, visivel);
}

void TelaVisualizadorMensal::textoPosicao(const std::string& texto) {
  core_.estado.setText(C::L_VE, texto);
}
// Keeps the start button disabled during a generation, when pumped messages could still deliver a
// click.
void TelaVisualizadorMensal::emCurso(bool sim) {
  core_.estado.setEnabled(C::BitBtn14, !sim);
}

}  // namespace jox
