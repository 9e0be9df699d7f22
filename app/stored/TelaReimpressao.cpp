/*
 * Handles printing from the search screen: reprinting our own documents, producing the DANFE of a
 * chosen third-party XML, and opening the month viewer. The constructor installs change handlers
 * that keep the number range and the month from being filled together. Each action reads its boxes
 * at the start and passes the values to a worker object, whose progress and results return through
 * the listener methods.
 */
#include "app/stored/TelaReimpressao.h"

#include "app/core/AparenciaJanela.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

using C = Controle;

constexpr int kVisualizadorLargura = 815, kVisualizadorAltura = 730;

}  // namespace

// The form is declared before the two workers in the class, so it is already built when they
// receive it.
TelaReimpressao::TelaReimpressao(AppContext& ctx, AparenciaJanela& aparencia)
    : ctx_(ctx),
      aparencia_(aparencia),
      formulario_(ctx),
      reimpressao_(ctx.zelt, *this, formulario_),
      terceiros_(ctx.zelt, formulario_) {
  AppState& e = ctx_.estado;
  // Typing a range forgets the month; choosing a month or a year forgets the range.
  const auto esquecerMes = [this] {
    // Blanking the boxes fires their own handlers. With the flag raised those return at once;
    // otherwise clearing one mode could trigger the clearing of the other.
    if (reiniciando_) return;
    reiniciando_ = true;
    ctx_.estado.setText(C::C_MESREIMP, "");
    ctx_.estado.setText(C::C_ANOREIMP, "");
    reiniciando_ = false;
  };
  const auto esquecerFaixa = [this](Controle escolhido) {
    // An emptied month or year is not a choice. Picking "05" sets both range boxes to 0, while
    // blanking the month leaves a typed range alone.
    if (reiniciando_ || ctx_.estado.text(escolhido).empty()) return;
    reiniciando_ = true;
    ctx_.estado.setValue(C::S_IMPNFEINI, 0);
    ctx_.estado.setValue(C::S_IMPNFEFIM, 0);
    reiniciando_ = false;
  };
  e.onChange(C::S_IMPNFEINI, Prop::Value, esquecerMes);
  e.onChange(C::S_IMPNFEFIM, Prop::Value, esquecerMes);
  e.onChange(C::C_MESREIMP, Prop::Text, [esquecerFaixa] { esquecerFaixa(C::C_MESREIMP); });
  e.onChange(C::C_ANOREIMP, Prop::Text, [esquecerFaixa] { esquecerFaixa(C::C_ANOREIMP); });
}

// Both the range and the month are passed on as they stand; the handlers above have already left
// the unused mode at 0 or blank.
void TelaReimpressao::reimprimir() {
  const AppState& e = ctx_.estado;
  ContextoReimpressao c;
  c.pastaTrabalho = e.text(C::E_CAMINHOEXE);
  c.pastaNFe = e.text(C::E_PATHNFE);
  c.anoBusca = e.text(C::C_ANOACHA);
  c.mesRede = e.text(C::E_MESNET);
  c.anoRede = e.text(C::E_ANONET);
  c.numeroInicial = e.value(C::S_IMPNFEINI);
  c.numeroFinal = e.value(C::S_IMPNFEFIM);
  c.mesReimpressao = e.text(C::C_MESREIMP);
  c.anoReimpressao = e.text(C::C_ANOREIMP);
  c.copias = e.value(C::S_IMPNFENC);
  c.serieCertificado = e.text(C::E_CERTNUM);
  c.pinCertificado = e.text(C::E_CERTSENHA);
  reimpressao_.reimprimir(c);
}

void TelaReimpressao::gerarDanfeDeTerceiros() {
  AppState& e = ctx_.estado;
  const std::string anterior = Trim(e.text(C::E_PATHXMLTERC));
  const auto arquivo = ctx_.portas.dialogs.escolherArquivo(
      anterior.empty() ? e.text(C::E_CAMINHOEXE) : anterior, "Arquivos XML (*.xml *.XML)");
  if (!arquivo) return;
  // Joining an empty name adds the closing separator: /notas/a.xml is remembered as /notas/. It is
  // stored as soon as a file is chosen, even if the DANFE then fails.
  e.setText(C::E_PATHXMLTERC, (arquivo->parent_path() / "").string());
  ContextoDanfeDeTerceiros c;
  c.serieCertificado = e.text(C::E_CERTNUM);
  c.pinCertificado = e.text(C::E_CERTSENHA);
  c.pastaEmail = e.text(C::E_PATHEMAIL);
  const auto chave = terceiros_.gerarDanfe(
      c, *arquivo, [this](const std::string& t) { ctx_.portas.dialogs.mensagem(t); });
  // Without a key the current key and the message panel stay as they were.
  if (!chave) return;
  // The file's text went through the message panel, which is left empty.
  e.setText(C::M_ERROS, "");
  ctx_.run.ChaveAtual = *chave;
}

// The search screen is hidden first and the viewer shown last, after its size is set and the
// controls of an earlier generation are hidden.
void TelaReimpressao::abrirVisualizadorMensal() {
  AppState& e = ctx_.estado;
  e.setVisible(C::P_DOWNINS, false);
  e.setVisible(C::P_PESQXML, false);
  e.setText(C::C_VEMES, e.text(C::E_MESNET));
  e.setText(C::C_VEANO, e.text(C::E_ANONET));
  e.setVisible(C::P_NFE);
  aparencia_.redimensionarAcima(kVisualizadorLargura, kVisualizadorAltura, 20, 10);
  for (Controle c : {C::WebBrowser2, C::B_VEPDF1, C::B_VEPDF2, C::B_VEPDF3, C::B_VEPDF4, C::L_VE})
    e.setVisible(c, false);
  e.setVisible(C::P_VEPDFS);
}

void TelaReimpressao::mensagem(std::string_view texto) {
  ctx_.portas.dialogs.mensagem(texto);
}
void TelaReimpressao::processarMensagens() {
  ctx_.portas.waiter.bombear();
}
void TelaReimpressao::progresso(int posicao, int maximo) {
  ctx_.estado.setPercent(C::G_REIMP, posicao, maximo);
}
// Writes to the box the operator types in, so a changed value also runs the handler that blanks
// the month and year. The run is unaffected, since its context was filled beforehand.
void TelaReimpressao::numeroAtual(int numero) {
  ctx_.estado.setValue(C::S_IMPNFEINI, numero);
}
void TelaReimpressao::mesPesquisado(const std::string& mes) {
  ctx_.estado.setText(C::C_MESACHA, mes);
}
void TelaReimpressao::impresso(const std::filesystem::path& arquivo) {
  ctx_.estado.setText(C::E_PATHREIMP, arquivo.string());
}
// The callback is optional; when nobody has set it, the printed key is simply dropped.
void TelaReimpressao::documentoImpresso(const std::string& chave) {
  if (aoImprimir) aoImprimir(chave);
}

}  // namespace jox
