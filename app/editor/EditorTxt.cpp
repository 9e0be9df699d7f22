#include "app/editor/EditorTxt.h"

#include "app/editor/ControlesEditor.h"
#include "app/pipeline/CadeiaEmissao.h"
#include "app/pipeline/PastaEntrada.h"
#include "model/TextFile.h"

namespace jox {

using C = Controle;
namespace ce = controles_editor;

namespace {

// Automatic mode switched off by the operator's opening of the editor.
constexpr char kAutomaticoPeloEditor[] = "o operador abriu o editor do TXT";

}  // namespace

EditorTxt::EditorTxt(AppContext& ctx, CadeiaEmissao& cadeia)
    : ctx_(ctx), cadeia_(cadeia), editor_(ctx.txt, *this, *this) {
  registrarManipuladores();
  sincronizar();
}

void EditorTxt::registrarManipuladores() {
  AppState& e = ctx_.estado;
  // What the operator does on the panel goes into the editor; while the editor's own state is
  // being mirrored these handlers have nothing to do.
  e.onChange(C::S_REESCREVER, Prop::Value, [this] {
    if (!sincronizando_)
      agir([this] { editor_.definirCursor(ctx_.estado.value(C::S_REESCREVER)); });
  });
  e.onChange(C::S_ITEM, Prop::Value, [this] {
    if (!sincronizando_) agir([this] { editor_.definirItem(ctx_.estado.value(C::S_ITEM)); });
  });
  e.onChange(C::A_REESCREVER, Prop::Value, [this] {
    if (sincronizando_) return;
    const int pagina = ctx_.estado.value(C::A_REESCREVER);
    editor_.definirPagina(pagina);
    if (pagina == 2) TabSheet12Show();
  });
  e.onChange(C::E_BUSCATXT, Prop::Text, [this] {
    if (!sincronizando_) editor_.definirTextoBusca(ctx_.estado.text(C::E_BUSCATXT));
  });
  for (int k = 1; k <= 39; ++k) {
    e.onChange(ce::Caixa(k), Prop::Text, [this, k] {
      if (!sincronizando_) editor_.definirCaixa(k, ctx_.estado.text(ce::Caixa(k)));
    });
  }
}

void EditorTxt::sincronizar() {
  if (sincronizando_) return;
  sincronizando_ = true;
  AppState& e = ctx_.estado;
  const CaixasEditor& p = editor_.painel();
  for (int k = 1; k <= 39; ++k) e.setText(ce::Caixa(k), p.caixas[static_cast<std::size_t>(k)]);
  for (int k = 2; k <= 39; ++k) {
    const auto i = static_cast<std::size_t>(k);
    e.setText(ce::Legenda(k), p.legendas[i]);
    e.setVisible(ce::Caixa(k), p.visiveis[i]);
    e.setVisible(ce::Legenda(k), p.visiveis[i]);
  }
  e.setText(C::L_RENOME, p.grupo);
  e.setVisible(C::P_PF, p.legendasPagamento);
  e.setVisible(C::P_BAND, p.legendasPagamento);
  e.setValue(C::S_ITEM, editor_.item());
  e.setValue(C::S_REESCREVER, editor_.cursor());
  e.setVisible(C::B_IR, editor_.exibicaoLigada());
  for (C g : {C::G_SOMAREG, C::G_APOIO, C::P_PREVIA}) e.setValue(g, editor_.progresso());
  e.setValue(C::A_REESCREVER, editor_.pagina());
  e.setText(C::E_BUSCATXT, editor_.textoBusca());
  e.setEnabled(C::B_BUSCATXT, editor_.buscarAtivo());
  e.setEnabled(C::B_CBUSCATXT, editor_.continuarAtivo());
  sincronizando_ = false;
}

void EditorTxt::mensagem(std::string_view texto) {
  sincronizar();
  ctx_.portas.dialogs.mensagem(texto);
}

void EditorTxt::focarCaixa(int posicao) {
  sincronizar();
  ctx_.portas.janela.focar(ce::Caixa(posicao));
}

void EditorTxt::processarMensagens() {}

void EditorTxt::abrirSobreTexto(bool peloOperador) {
  AppState& e = ctx_.estado;
  e.setVisible(C::P_FERRJOX, false);
  editor_.definirBotoesBusca(true, false);
  e.setEnabled(C::P_NFE, false);
  cadeia_.desligarAutomatico(peloOperador ? kAutomaticoPeloEditor : std::string());
  // The path of the file whose text it shows: its save writes there.
  e.setText(C::L_TXTCAMINHO, ctx_.txt.caminho().string());
  editor_.definirMaximoProgresso(ctx_.txt.memo().contagem() - 2);
  sincronizar();
  e.setVisible(C::P_REESCREVER, true);
}

void EditorTxt::abrirPrimeiroArquivo() {
  const auto arquivo = PastaEntrada::Primeiro(ctx_.estado.text(C::VETXT));
  if (!arquivo) {
    ctx_.portas.dialogs.mensagem("Não há nenhum arquivo a ser corrigido.");
    return;
  }
  AppState& e = ctx_.estado;
  e.setVisible(C::P_FERRJOX, false);
  editor_.definirBotoesBusca(true, false);
  e.setEnabled(C::P_NFE, false);
  cadeia_.desligarAutomatico(kAutomaticoPeloEditor);
  try {
    editor_.abrir(*arquivo);
  } catch (const EFile& erro) {
    // The file may have been taken by an emission meanwhile.
    e.setEnabled(C::P_NFE, true);
    sincronizar();
    ctx_.portas.dialogs.mensagem(erro.what());
    return;
  }
  // The file under its own name, once its text is the working text: it is written back over
  // itself, never beside it.
  e.setText(C::L_TXTCAMINHO, ctx_.txt.caminho().string());
  sincronizar();
  e.setVisible(C::P_REESCREVER, true);
}

void EditorTxt::abrirNaImportacao() {
  editor_.definirPagina(0);
  editor_.definirCursor(3);
  editor_.definirCursor(2);
  abrirSobreTexto();
}

EditorTxt::Gravacao EditorTxt::gravar() {
  Gravacao gravacao = Gravacao::Falhou;
  try {
    agir([this] { editor_.gravar(); });
    return Gravacao::Feita;
  } catch (const EGravacaoRecusada& recusa) {
    if (recusa.definitiva()) gravacao = Gravacao::Recusada;
    editor_.definirPagina(0);
    sincronizar();
    ctx_.estado.setVisible(C::P_REESCREVER, true);
    ctx_.portas.dialogs.mensagem(recusa.what());
  } catch (const EFile& erro) {
    editor_.definirPagina(0);
    sincronizar();
    // The editor stays (or comes back) open with the edits, which are not lost.
    ctx_.estado.setVisible(C::P_REESCREVER, true);
    ctx_.portas.dialogs.mensagem(erro.what());
  }
  return gravacao;
}

void EditorTxt::gravarEFechar() {
  // Written first: the editor closes only when the file holds what the operator sees, or when
  // no save of it will ever be taken (a document was issued from it): "Fim" is the editor's only
  // way out, and the operator is not held in it.
  switch (gravar()) {
    case Gravacao::Feita:
      fechar();
      break;
    case Gravacao::Recusada:
      fecharSemGravar();
      break;
    case Gravacao::Falhou:
      break;
  }
}

void EditorTxt::fecharSemGravar() {
  editor_.definirCursor(3);
  editor_.definirCursor(2);
  fechar();
}

void EditorTxt::fechar() {
  AppState& e = ctx_.estado;
  cadeia_.reiniciarLampadas();
  cadeia_.mostrarProcNFe();
  e.setEnabled(C::P_NFE, true);
  e.setVisible(C::P_REESCREVER, false);
  editor_.definirPagina(0);
  sincronizar();
  e.setValue(C::P_PREVIA, 0);
  ctx_.portas.waiter.bombear();
}

void EditorTxt::gravarEPrevisualizar() {
  if (gravar() != Gravacao::Feita) return;
  if (ctx_.portas.telasEventos) ctx_.portas.telasEventos->previsualizarPrimeiroArquivo();
}

void EditorTxt::Button21Click() {
  agir([this] { editor_.irParaObservacoes(); });
}
void EditorTxt::BitBtn10Click() {
  agir([this] { editor_.itemAnterior(); });
}
void EditorTxt::BitBtn11Click() {
  agir([this] { editor_.irParaTotais(); });
}
void EditorTxt::BitBtn12Click() {
  agir([this] { editor_.proximoItem(); });
}
void EditorTxt::B_IRClick() {
  agir([this] { editor_.irParaItem(); });
}

void EditorTxt::BitBtn9Click() {
  if (ctx_.portas.telasEventos) {
    ctx_.portas.telasEventos->irParaDestinatario();
    sincronizar();
    return;
  }
  irParaDestinatario();
}

void EditorTxt::irParaDestinatario() {
  agir([this] { editor_.irParaDestinatario(); });
}

void EditorTxt::sairCaixa(int posicao) {
  agir([this, posicao] { editor_.sairCaixa(posicao); });
}

void EditorTxt::E_BUSCATXTEnter() {
  agir([this] { editor_.iniciarBusca(); });
}
void EditorTxt::E_BUSCATXTExit() {
  agir([this] { editor_.prepararTextoBusca(); });
}
void EditorTxt::B_BUSCATXTClick() {
  agir([this] { editor_.buscar(); });
}
void EditorTxt::B_CBUSCATXTClick() {
  agir([this] { editor_.buscar(); });
}

void EditorTxt::ligarImportador(EtapasImportacao& etapas) {
  etapas.abrirEditor = [this] { abrirNaImportacao(); };
}

}  // namespace jox
