/*
 * Runs the main panel's tools on the documents held by ctx_.zelt, with their input taken from the
 * controls in ctx_.estado. The mail screen and the reprint both pass through recusar first and
 * then read Items(0) as the located document. The preview instead takes the first queued file and
 * picks a route by its name. The prints made here link the form through formulario_ before
 * Imprimir runs, and the reprint then passes the operator's answer on to the pipeline's cadeia.
 */
#include "app/stored/FerramentasDocumento.h"

#include <optional>
#include <string>

#include "app/core/IFormulariosImpressos.h"
#include "app/editor/EditorTxt.h"
#include "app/pipeline/Emissao.h"
#include "app/pipeline/PastaEntrada.h"
#include "app/stored/TextoMemo.h"
#include "component/TZeltNFe.h"
#include "component/services/TNFeConsulta.h"
#include "component/services/TWebServices.h"
#include "mail/TextoCliente.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "reports/engine/ImpressoraEmSegundoPlano.h"

namespace jox {

namespace {

using C = Controle;

constexpr char kLocalizeAntes[] = "Localize antes o arquivo XML";

}  // namespace

FerramentasDocumento::FerramentasDocumento(AppContext& ctx, Emissao& emissao, EditorTxt& editor)
    : ctx_(ctx), emissao_(emissao), editor_(editor), formulario_(ctx) {}

// True means that a message was shown and the caller must stop. The RPS test reads the fifth line
// of M_ERROS (index 4), so a panel of four lines or fewer skips it. It comes first, so an RPS gets
// the tool's own advice even while L_INTERROG is visible.
bool FerramentasDocumento::recusar(const char* mensagemRps) {
  const auto linhas = SplitTextLines(ctx_.estado.text(C::M_ERROS));
  if (linhas.size() > 4 && linhas[4].find("RPS") != std::string::npos) {
    ctx_.portas.dialogs.mensagem(mensagemRps);
    return true;
  }
  if (ctx_.estado.visible(C::L_INTERROG)) {
    ctx_.portas.dialogs.mensagem(kLocalizeAntes);
    return true;
  }
  return false;
}

void FerramentasDocumento::abrirEmail() {
  if (recusar("Para o reenvio de e-mail de R.P.S.,\rutilize a opcão que se encontra do\rlado "
              "direito: \"Env. "
              "anexos\"."))
    return;
  AppState& e = ctx_.estado;
  for (Controle c : {C::C_21, C::C_22, C::C_23, C::C_24, C::C_25}) e.setChecked(c, false);
  e.setText(C::E_2EMAIL, "");
  e.setText(C::L_ANEXOS, "00");
  e.setVisible(C::P_EMAIL);
  e.setVisible(C::Image50);
  e.setText(C::M_ANEXOS, "");
  ctx_.portas.janela.focar(C::E_2EMAIL);
  e.setText(C::M_EMAIL, "");
  const TNFe& nfe = ctx_.zelt.NotasFiscais().Items(0).NFe();
  ctx_.run.TipoDocumentoAtual = TipoDocumento(nfe.Ide.modelo);
  e.setText(C::M_EMAIL, TextoMemo(CorpoReenvio(
                            nfe, e.text(C::E_PATHEMAIL),
                            {e.text(C::E_EMAILNOME), e.text(C::E_ID), e.text(C::E_EMAILFONE)})));
  ctx_.portas.waiter.bombear();
}

void FerramentasDocumento::Image49Click() {
  ctx_.estado.setVisible(C::P_EMAIL, false);
}

void FerramentasDocumento::reimprimirDanfe() {
  if (recusar("Para a re-impressão do R.P.S.,\rutilize a opcão imprimir que se\rencontra passando "
              "o mouse "
              "na\rvisualização do R.P.S."))
    return;
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  ImpressaoDocumento impressao;
  impressao.modelo = notas.Items(0).NFe().Ide.modelo;
  impressao.previa = true;
  impressao.copias = 1;
  impressao.pastaPDF = ctx_.estado.text(C::E_PATHEMAIL);
  // Status 101 in the query's answer is SEFAZ's code for a cancelled NF-e; with another status,
  // such as 100, the mark stays off.
  impressao.cancelada = ctx_.zelt.WebServices().Consulta().cStat() == 101;
  MarcasLimpas marcas(formulario_);
  formulario_.vincular(impressao);
  // The forms reach the printer through it: it keeps what the operator did with the preview.
  IFormulariosImpressos* formularios = ctx_.portas.formularios;
  ImpressoraEmSegundoPlano* impressora = formularios ? formularios->emSegundoPlano() : nullptr;
  // The result is dropped on purpose: the answer read after Imprimir must belong to this preview,
  // not to an earlier one.
  if (impressora) impressora->respostaDaPrevia();
  notas.Imprimir();
  const std::string chave = emissao_.cadeia.chaveDocumento();
  // A preview only looked at printed nothing: a print its mark owes stays owed. Without an
  // answer (no preview reached the printer's port) nothing is known to be printed either.
  const std::optional<bool> impressa = impressora ? impressora->respostaDaPrevia() : std::nullopt;
  if (!impressa) return;
  // The optional holds a value here, so this tests the answer itself: false also reaches the
  // pipeline, while a missing answer has already returned.
  if (*impressa)
    emissao_.cadeia.impressoPeloOperador(chave);
  else
    emissao_.cadeia.naoImpressoPeloOperador(chave);
}

void FerramentasDocumento::previsualizarPrimeiroArquivo() {
  AppState& e = ctx_.estado;
  const auto arquivo = PastaEntrada::Primeiro(e.text(C::VETXT));
  if (!arquivo) return;
  // The path keeps its case: the folder may hold names that differ only in case.
  e.setText(C::L_TXTCAMINHO, arquivo->string());
  e.setChecked(C::C_GXML);
  const std::string nome = arquivo->filename().string();
  // RPS is looked for before the extension, so rps_7.txt takes the NFS-e route and not the TXT
  // importer. It counts anywhere in the name, in either case.
  if (UpperCase(nome).find("RPS") != std::string::npos) {
    if (ctx_.portas.rotaNFSe)
      ctx_.portas.rotaNFSe->PROCNFSe(true, *arquivo);
    else
      ctx_.portas.dialogs.mensagem("O arquivo " + nome +
                                   " é um RPS de NFS-e, e a emissão de NFS-e não está disponível.");
  } else if (LowerCase(nome).find(".txt") == std::string::npos) {
    // A finished XML: shown as it is filed, not issued; the preview mark stays until the next
    // issue.
    TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
    // Emptied first so that Items(0) below is the file just loaded, not a document left from
    // before.
    notas.Clear();
    notas.LoadFromFile(*arquivo, false);
    ImpressaoDocumento impressao;
    impressao.modelo = notas.Items(0).NFe().Ide.modelo;
    impressao.previa = true;
    impressao.copias = 1;
    MarcasLimpas marcas(formulario_);
    formulario_.vincular(impressao);
    notas.Imprimir();
  } else {
    emissao_.importacao.ImpTxtNFeNFCe(*arquivo);
  }
  emissao_.cadeia.mostrarBotaoAutomatico();
}

void FerramentasDocumento::irParaDestinatario() {
  editor_.irParaDestinatario();
}

void FerramentasDocumento::confirmarContingencia() {
  // Calling an empty std::function throws, so with no handler set the confirmation does nothing.
  if (contingencia) contingencia();
}

}  // namespace jox
