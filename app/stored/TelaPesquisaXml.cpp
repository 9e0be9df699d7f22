/*
 * Drives the search screen that lists stored sales by the recipient's CNPJ or CPF. Opening
 * prepares the panel, entering a box selects that kind of document, and the search runs on a
 * context filled from the state. Progress, month, name and row changes return through the listener
 * methods; the rows themselves stay in the search object, and the screen is only told to redraw.
 */
#include "app/stored/TelaPesquisaXml.h"

#include "app/pipeline/CadeiaEmissao.h"
#include "stored/ConsultaProtocolo.h"

namespace jox {

namespace {

using C = Controle;

constexpr Controle kLampadas[] = {C::OK_ASS,   C::OK_XML, C::OK_VALIDOU, C::OK_TXRX,
                                  C::OK_DANFE, C::OK_TX,  C::OK_EMAIL};

}  // namespace

TelaPesquisaXml::TelaPesquisaXml(AppContext& ctx, CadeiaEmissao& cadeia)
    : ctx_(ctx), cadeia_(cadeia), pesquisa_(ctx.zelt, *this) {}

// The lamps are put out by setting their width to 0. The message panel is emptied and hidden even
// while a document is in the chain.
void TelaPesquisaXml::abrirPesquisa() {
  AppState& e = ctx_.estado;
  e.setText(C::M_ERROS, "");
  e.setVisible(C::M_ERROS, false);
  e.setVisible(C::P_FERRJOX, false);
  if (!cadeia_.doOperadorDuranteCadeia()) {
    e.setText(C::G_STATUS, " Status da NFE: Aguardando ... ");
    for (Controle c : kLampadas) e.setWidth(c, 0);
  }
  e.setVisible(C::P_PESQXML);
  e.setText(C::C_ANOACHA, e.text(C::E_ANONET));
}

void TelaPesquisaXml::Image47Click() {
  ctx_.estado.setVisible(C::P_PESQXML, false);
}

// The other box gets back the text of its control definition, not a plain empty string.
void TelaPesquisaXml::M_PCNPJEnter() {
  ctx_.estado.setText(C::M_PCPF, std::string(Definicao(C::M_PCPF).texto));
  ctx_.estado.setChecked(C::R_PCNPJ);
}

void TelaPesquisaXml::M_PCPFEnter() {
  ctx_.estado.setText(C::M_PCNPJ, std::string(Definicao(C::M_PCNPJ).texto));
  ctx_.estado.setChecked(C::R_PCPF);
}

void TelaPesquisaXml::M_PCNPJExit() {
  ctx_.portas.janela.focar(C::Button12);
}
void TelaPesquisaXml::M_PCPFExit() {
  ctx_.portas.janela.focar(C::Button12);
}

void TelaPesquisaXml::pesquisar() {
  AppState& e = ctx_.estado;
  ContextoPesquisa p;
  p.pastaTrabalho = e.text(C::E_CAMINHOEXE);
  p.anoBusca = e.text(C::C_ANOACHA);
  p.porCnpj = e.checked(C::R_PCNPJ);
  p.porCpf = e.checked(C::R_PCPF);
  p.cnpj = e.text(C::M_PCNPJ);
  p.cpf = e.text(C::M_PCPF);
  p.serieCertificado = e.text(C::E_CERTNUM);
  p.pinCertificado = e.text(C::E_CERTSENHA);
  // The search may turn off porCnpj or porCpf in the context; the lines after it carry that back
  // to the radio buttons, touching only one that is still checked.
  pesquisa_.pesquisar(p);
  if (!p.porCnpj && e.checked(C::R_PCNPJ)) e.setChecked(C::R_PCNPJ, false);
  if (!p.porCpf && e.checked(C::R_PCPF)) e.setChecked(C::R_PCPF, false);
}

// The jox:: prefix is required: inside this method the bare name finds the method itself, which
// takes no arguments.
void TelaPesquisaXml::CONSULTA_PROTOCOLO() {
  jox::CONSULTA_PROTOCOLO(ctx_.zelt, ctx_.estado.text(C::E_PATHCONS),
                          ctx_.estado.text(C::E_NOMECONS));
}

void TelaPesquisaXml::mensagem(std::string_view texto) {
  ctx_.portas.dialogs.mensagem(texto);
}
void TelaPesquisaXml::processarMensagens() {
  ctx_.portas.waiter.bombear();
}
// The gauge takes the raw position, not a percentage, so the maximum is ignored.
void TelaPesquisaXml::progresso(int posicao, int) {
  ctx_.estado.setValue(C::G_PESQDOC, posicao);
}
void TelaPesquisaXml::mesPesquisado(std::string_view mes) {
  ctx_.estado.setText(C::C_MESACHA, std::string(mes));
}
void TelaPesquisaXml::nomeEncontrado(std::string_view nome) {
  ctx_.estado.setText(C::E_NOMEPESQ, std::string(nome));
}
void TelaPesquisaXml::gradeAlterada(const std::vector<LinhaPesquisa>&) {
  if (aoMudarGrade_) aoMudarGrade_();
}
// The search pumps the window's messages, so its button is disabled to keep a second click from
// starting another search inside the first.
void TelaPesquisaXml::pesquisaEmCurso(bool emCurso) {
  ctx_.estado.setEnabled(C::Button12, !emCurso);
}

}  // namespace jox
