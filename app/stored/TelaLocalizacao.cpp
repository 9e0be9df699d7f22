/*
 * Connects the search screen's finders to the window. Box values are gathered into a context and
 * handed to the search object, and its results come back through the listener methods, which write
 * them to the state, the dialogs and the focus. The context is rebuilt for each run, so a box
 * edited between two runs counts in the next one.
 */
#include "app/stored/TelaLocalizacao.h"

#include "app/stored/CaixaNumero.h"
#include "app/stored/TextoMemo.h"

namespace jox {

namespace {

using C = Controle;

}  // namespace

TelaLocalizacao::TelaLocalizacao(AppContext& ctx)
    : ctx_(ctx), formulario_(ctx), localizacao_(ctx.zelt, *this, formulario_) {}

ContextoLocalizacao TelaLocalizacao::contexto() const {
  const AppState& e = ctx_.estado;
  ContextoLocalizacao c;
  c.pastaTrabalho = e.text(C::E_CAMINHOEXE);
  c.pastaNFe = e.text(C::E_PATHNFE);
  c.anoBusca = e.text(C::C_ANOACHA);
  c.serieCertificado = e.text(C::E_CERTNUM);
  c.pinCertificado = e.text(C::E_CERTSENHA);
  c.pastaConsulta = e.text(C::E_PATHCONS);
  c.pastaEmail = e.text(C::E_PATHEMAIL);
  return c;
}

void TelaLocalizacao::porNumero(int modelo) {
  localizacao_.PorNumero(contexto(), modelo, ctx_.estado.value(CaixaNumero(modelo)));
}

// Cancelling the dialog returns before anything is written, so E_PATHREIMP keeps its earlier path.
void TelaLocalizacao::reabrir() {
  const auto arquivo = ctx_.portas.dialogs.escolherArquivo(ctx_.estado.text(C::E_PATHNFE),
                                                           "Arquivos XML (*.xml *.XML)");
  if (!arquivo) return;
  ctx_.estado.setText(C::E_PATHREIMP, arquivo->string());
  localizacao_.Reabrir(contexto(), *arquivo);
}

void TelaLocalizacao::mensagem(std::string_view texto) {
  ctx_.portas.dialogs.mensagem(texto);
}
void TelaLocalizacao::mesPesquisado(const std::string& mes) {
  ctx_.estado.setText(C::C_MESACHA, mes);
}
void TelaLocalizacao::focarNumero(int modelo) {
  ctx_.portas.janela.focar(CaixaNumero(modelo));
}

// A hit also closes the search screen; both path boxes get the same full path, which later steps
// read from the state.
void TelaLocalizacao::localizado(const std::filesystem::path& arquivo) {
  AppState& e = ctx_.estado;
  e.setText(C::E_PATHREIMP, arquivo.string());
  e.setText(C::E_NOMECONS, arquivo.string());
  e.setVisible(C::P_PESQXML, false);
  e.setVisible(C::L_INTERROG, false);
}

void TelaLocalizacao::relatorio(const std::vector<std::string>& linhas) {
  ctx_.estado.setText(C::M_ERROS, TextoMemo(linhas));
  ctx_.estado.setVisible(C::M_ERROS);
}

}  // namespace jox
