/*
 * Carries each click and edit of the manifestation screen to the logic objects and brings their
 * result back to the window's controls. A click runs through agir(), usually with a fresh snapshot
 * from contexto(); lista_, distribuicao_ or envio_ does the work, and mostrar() then copies the
 * list's state into the controls. distribuicao_ and envio_ work on the same lista_, so one copying
 * routine serves all three. While it copies, mostrando_ is set, which keeps the edit handlers from
 * taking the program's own writes for the operator's. What does not belong to the list's state,
 * such as messages, the last NSU and proofs, arrives through the listener methods at the end and
 * is written directly.
 */
#include "app/manifestation/TelaManifestacao.h"

#include <exception>

#include "app/stored/TextoMemo.h"

namespace jox {

namespace {

using C = Controle;

// The page of the tabs that shows SEFAZ's last return.
constexpr int kAbaRetorno = 5;

}  // namespace

// distribuicao_ and envio_ are built on lista_, and envio_ on formulario_ too, so those two must
// stay declared before them in the class. The handlers registered below keep `this`, so the screen
// has to stay at one address.
TelaManifestacao::TelaManifestacao(AppContext& ctx, AvisoAfastado aoAfastar)
    : ctx_(ctx),
      aoAfastar_(std::move(aoAfastar)),
      formulario_(ctx),
      lista_(ctx.zelt, *this),
      distribuicao_(ctx.zelt, lista_, *this),
      envio_(ctx.zelt, lista_, *this, formulario_) {
  AppState& e = ctx_.estado;
  // The operator's edits go to the list; the list's own values coming back run nothing.
  e.onChange(C::C_MANIFMES, Prop::Text, [this] {
    // Set without agir(): typing a month or a year stores the value and does not refresh the
    // screen.
    if (!mostrando_) lista_.definirMes(ctx_.estado.text(C::C_MANIFMES));
  });
  e.onChange(C::C_MANIFANO, Prop::Text, [this] {
    if (!mostrando_) lista_.definirAno(ctx_.estado.text(C::C_MANIFANO));
  });
  e.onChange(C::MemoLM, Prop::Text, [this] {
    // Unlike the month and the year, this goes through agir(), so the values shown with the
    // justification, such as the letters left in L_MEMOLM, are refreshed after the edit.
    if (!mostrando_) agir([this] { lista_.definirJustificativa(ctx_.estado.text(C::MemoLM)); });
  });
  for (int n = 0; n < 4; ++n)
    e.onChecked(DeslocadoManifestacao(C::RB_M1, n), [this, n] {
      // The buttons count from 0 and the kinds from 1: the third button has n = 2 and chooses kind
      // 3.
      if (!mostrando_) agir([this, n] { lista_.escolherTipo(n + 1); });
    });
}

// Read anew for each action that needs it, so a setting changed between two clicks counts from the
// next one. The callers build it inside agir(), where a failure to do so would be told like any
// other.
ContextoManifestacao TelaManifestacao::contexto() const {
  const AppState& e = ctx_.estado;
  ContextoManifestacao c;
  c.pastaTrabalho = e.text(C::E_CAMINHOEXE);
  c.mesRede = e.text(C::E_MESNET);
  c.anoRede = e.text(C::E_ANONET);
  c.cnpjEmpresa = e.text(C::E_NETCODE);
  c.serieCertificado = e.text(C::E_CERTNUM);
  c.pinCertificado = e.text(C::E_CERTSENHA);
  c.ultimoNsu = e.text(C::E_NSU);
  c.dataHoraRede = e.text(C::L_HORA);
  c.DataRede = ctx_.run.DataRede;
  c.HoraRede = ctx_.run.HoraRede;
  c.pastaEvento = e.text(C::E_PATHEVENTO);
  // There is no flag for this: the panel P_PROCNFE being visible is what counts as no document in
  // process.
  c.semDocumentoEmProcesso = e.visible(C::P_PROCNFE);
  c.aoAfastar = aoAfastar_;
  return c;
}

// Runs the action at once, before returning, which is why callers may capture locals by reference.
// Only std::exception is caught, and it goes no further: code after a call to agir() runs even
// when the action failed.
template <class F>
void TelaManifestacao::agir(F&& acao) {
  // A failure of the component ends the action with its text in a message box, as the window's
  // own error box did; the screen shows what the action left before it stopped.
  try {
    acao();
  } catch (const std::exception& erro) {
    // Copied before the box opens, so the controls already agree with the list while the operator
    // reads the text.
    mostrar();
    ctx_.portas.dialogs.mensagem(erro.what());
    return;
  }
  mostrar();
}

// The only way from the list's state to the controls. A call made while a copy is under way
// returns at once, so a handler set off by a setter cannot start a second copy inside the first.
void TelaManifestacao::mostrar() {
  if (mostrando_) return;
  mostrando_ = true;
  const EstadoManifestacao& m = lista_.estado();
  AppState& e = ctx_.estado;
  e.setVisible(C::P_MANIFMESANO, m.escolhaVisivel);
  e.setVisible(C::G_MANIF, m.grupoXmlVisivel);
  e.setVisible(C::B_MANIFXML, m.manifestarXmlVisivel);
  e.setVisible(C::B_BUSCARMANIF, m.buscarMesVisivel);
  e.setVisible(C::B_CONTMANIF, m.continuarMesVisivel);
  e.setText(C::C_MANIFMES, m.mes);
  e.setText(C::C_MANIFANO, m.ano);
  e.setText(C::E_MANIFNUM, m.xmlNumero);
  e.setText(C::E_MANIFEMISS, m.xmlEmissao);
  e.setText(C::E_MANIFNAT, m.xmlNatureza);
  e.setText(C::E_MANIFREM, m.xmlRemetente);
  e.setText(C::E_MANIFTPROD, m.xmlTotalProdutos);
  e.setText(C::E_MANIFTNFE, m.xmlTotalNFe);
  e.setValue(C::S_MANIFMAX, m.linhas);
  e.setValue(C::S_MANIF, m.linhaAtual);
  e.setText(C::L_MANIFPOS, m.posicao);
  e.setVisible(C::L_MANIFPOS, m.posicaoVisivel);
  e.setText(C::M_CHAVE, m.chave);
  e.setText(C::M_CNPJ, m.cnpjEmitente);
  e.setText(C::M_EMISSAO, m.emissao);
  e.setText(C::M_NOME, m.nomeEmitente);
  e.setText(C::M_NNF, m.numero);
  e.setText(C::M_VNF, m.valor);
  e.setText(C::M_NPROT, m.protocolo);
  for (int n = 0; n < 4; ++n) {
    const SlotManifestacaoTela& s = m.envios[static_cast<std::size_t>(n)];
    // The order here must be the order of the eight controls within a slot, since only the
    // position links a field to its control. For the third sending, n = 2, cStat is i = 3 and
    // lands 8 * 2 + 3 = 19 places after ME1_MANIF.
    const std::string* campos[] = {&s.tipo,    &s.dataHora,        &s.justificativa, &s.cStat,
                                   &s.xMotivo, &s.dataHoraRetorno, &s.evento,        &s.protocolo};
    for (int i = 0; i < 8; ++i)
      e.setText(DeslocadoManifestacao(C::ME1_MANIF, 8 * n + i), *campos[i]);
    e.setText(DeslocadoManifestacao(C::E_VEMANIF1, n), m.resumoEnvios[static_cast<std::size_t>(n)]);
  }
  // A kind outside 1 to 4 matches none of the buttons, so all four are set unchecked.
  for (int n = 0; n < 4; ++n)
    e.setChecked(DeslocadoManifestacao(C::RB_M1, n), m.tipoEscolhido == n + 1);
  e.setText(C::MemoLM, m.justificativa);
  e.setText(C::L_MEMOLM, m.letrasRestantes);
  e.setEnabled(C::B_PREPMANIF2, m.prepararHabilitado);
  e.setEnabled(C::B_MANIF2, m.enviarHabilitado);
  e.setText(C::M_MANIFRETSEFAZ, TextoMemo(m.retornoSefaz));
  // The screen last: it opens on its values, and closing it hides them together.
  e.setVisible(C::P_PESQMANIF, m.telaVisivel);
  // Cleared after the last setter; were it cleared earlier, the handlers of the remaining controls
  // would send the list's own values back to it.
  mostrando_ = false;
}

void TelaManifestacao::Image40Click() {
  agir([this] { lista_.abrirPorMes(contexto()); });
}

void TelaManifestacao::Image30Click() {
  const auto arquivo = ctx_.portas.dialogs.escolherArquivo(ctx_.estado.text(C::E_CAMINHOEXE),
                                                           "Arquivos XML (*.xml *.XML)");
  // A cancelled choice ends here, before agir(), so neither the list nor the controls change.
  if (!arquivo) return;
  agir([this, &arquivo] { lista_.abrirPorArquivo(contexto(), *arquivo); });
}

void TelaManifestacao::B_CONTMANIFClick() {
  agir([this] { lista_.manifestarMes(contexto()); });
}

void TelaManifestacao::B_BUSCARMANIFClick() {
  agir([this] { distribuicao_.buscarNovas(contexto()); });
}

void TelaManifestacao::B_MANIFXMLClick() {
  agir([this] { lista_.manifestarArquivo(contexto()); });
}

void TelaManifestacao::Image43Click() {
  agir([this] { lista_.fecharEscolha(); });
}

void TelaManifestacao::Image41Click() {
  agir([this] { lista_.fecharLista(); });
}

void TelaManifestacao::Button8Click() {
  agir([this] { lista_.proxima(); });
}

void TelaManifestacao::Button5Click() {
  agir([this] { lista_.anterior(); });
}

void TelaManifestacao::Button7Click() {
  agir([this] { lista_.primeira(); });
}

void TelaManifestacao::Button9Click() {
  agir([this] { lista_.ultima(); });
}

void TelaManifestacao::BitBtn3Click() {
  agir([this] { lista_.procurarPorNome(); });
}

void TelaManifestacao::BitBtn4Click() {
  agir([this] { lista_.procurarPorChave(); });
}

// Entering the name field takes the list back to its first row. The text itself reaches the list
// in E_PROCNOMEExit, and BitBtn3Click passes none, so the search uses what was stored on leaving
// the field.
void TelaManifestacao::E_PROCNOMEEnter() {
  agir([this] { lista_.primeira(); });
}

void TelaManifestacao::E_PROCNOMEExit() {
  agir([this] { lista_.definirNomeProcurado(ctx_.estado.text(C::E_PROCNOME)); });
}

void TelaManifestacao::E_PROCXVEnter() {
  agir([this] { lista_.primeira(); });
}

void TelaManifestacao::E_PROCXVExit() {
  agir([this] { lista_.definirChaveProcurada(ctx_.estado.text(C::E_PROCXV)); });
  // The search edits are the operator's: only leaving the key's edit changes it (to its digits).
  ctx_.estado.setText(C::E_PROCXV, lista_.estado().chaveProcurada);
}

void TelaManifestacao::B_PREPMANIF2Click() {
  agir([this] { lista_.prepararEnvio(); });
}

void TelaManifestacao::B_MANIF2Click() {
  // The check below also runs after a failed sending, because agir() has already told the failure
  // and returned; the tab then depends on what the list holds.
  agir([this] { envio_.enviar(contexto()); });
  // SEFAZ's return is read on its own tab.
  if (lista_.estado().retornoSefazNaFrente) ctx_.estado.setValue(C::PC_MANIF, kAbaRetorno);
}

void TelaManifestacao::IMPMANIFEVE(int linha) {
  ctx_.estado.setValue(C::S_TMPMANIFIMPENV, linha);
  agir([this, linha] { envio_.IMPMANIFEVE(contexto(), linha); });
  // A year of 0 or less leaves S_TMPMANIFANO with its previous value.
  if (envio_.anoPesquisado() > 0) ctx_.estado.setValue(C::S_TMPMANIFANO, envio_.anoPesquisado());
}

void TelaManifestacao::Image37Click() {
  agir([this] { lista_.mostrarDanfe(formulario_); });
}

void TelaManifestacao::mensagem(std::string_view texto) {
  ctx_.portas.dialogs.mensagem(texto);
}

void TelaManifestacao::chaveAtual(const std::string& chave) {
  ctx_.run.ChaveAtual = chave;
}

// contexto() reads E_NSU back as ultimoNsu, so the next action carries on from the number received
// here.
void TelaManifestacao::nsuRecebido(const std::string& ultNSU) {
  ctx_.estado.setText(C::E_NSU, ultNSU);
}

void TelaManifestacao::mostrarInterrogacao() {
  ctx_.estado.setVisible(C::L_INTERROG);
}

void TelaManifestacao::mostrarComprovante(const std::string& texto,
                                          const std::filesystem::path& pdf) {
  AppState& e = ctx_.estado;
  // Only the text is set; whether M_ERROS is visible stays as it was.
  e.setText(C::M_ERROS, texto);
  // The viewer lets the last file go before it takes the new one.
  e.setText(C::WebBrowser5, "about:blank");
  e.setText(C::WebBrowser5, pdf.string());
  e.setVisible(C::WebBrowser5);
  e.setVisible(C::P_AVBOL);
  for (Controle c : {C::Label209, C::L_WEB5, C::Q_WEB5}) e.setVisible(c, false);
  e.setVisible(C::B_PASTAVEE);
}

}  // namespace jox
