#include "app/stored/TelaComprovantes.h"

#include "app/stored/CaixaNumero.h"
#include "app/stored/TextoMemo.h"
#include "model/TextFile.h"

namespace jox {

namespace {

using C = Controle;

}  // namespace

std::filesystem::path TelaComprovantes::pastaVisualizacao() const {
  // The folder tree makes it as "VEEvento" under the working folder; that name is kept, as the
  // file system tells letter cases apart.
  return std::filesystem::path(ctx_.estado.text(C::E_CAMINHOEXE)) / "VEEvento";
}

bool TelaComprovantes::localizar(TipoComprovante tipo) {
  const ComprovanteProcurado& procurado = Comprovante(tipo);
  const AppState& e = ctx_.estado;
  ContextoComprovante c;
  c.pastaEvento = e.text(C::E_PATHEVENTO);
  c.pastaInutilizacao = e.text(C::E_PATHINU);
  c.anoBusca = e.text(C::C_ANOACHA);
  c.pastaVisualizacao = pastaVisualizacao();
  return LocalizarComprovante(procurado, c, e.value(CaixaNumero(procurado.modelo)), *this);
}

void TelaComprovantes::B_PASTAVEEClick() {
  ctx_.portas.enderecos.abrirArquivo(pastaVisualizacao());
}

void TelaComprovantes::mensagem(std::string_view texto) {
  ctx_.portas.dialogs.mensagem(texto);
}
void TelaComprovantes::mesPesquisado(const std::string& mes) {
  ctx_.estado.setText(C::C_MESACHA, mes);
}
void TelaComprovantes::focarNumero(int modelo) {
  ctx_.portas.janela.focar(CaixaNumero(modelo));
}

void TelaComprovantes::mostrarComprovante(const std::string& texto,
                                          const std::filesystem::path& pdf) {
  AppState& e = ctx_.estado;
  // The proof's text stays on the message panel, whether it is shown or not.
  e.setText(C::M_ERROS, TextoMemo(SplitTextLines(texto)));
  // The PDF in the archive, not its copy in VEEvento, which the next finder empties.
  e.setText(C::WebBrowser5, pdf.string());
  e.setVisible(C::WebBrowser5);
  for (Controle c : {C::Label209, C::L_WEB5, C::Q_WEB5}) e.setVisible(c, false);
  e.setVisible(C::B_PASTAVEE);
  e.setVisible(C::P_AVBOL);
}

}  // namespace jox
