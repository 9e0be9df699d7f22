#include "app/pipeline/ImportacaoEmissao.h"

#include <exception>
#include <filesystem>
#include <optional>

#include "app/core/AppCore.h"
#include "app/core/DocumentSession.h"
#include "app/pipeline/Arquivamento.h"
#include "app/pipeline/CadeiaEmissao.h"
#include "app/pipeline/PreExecucao.h"
#include "model/ScopeGuard.h"
#include "platform/FileBytes.h"
#include "platform/SystemFailure.h"
#include "txt/TxtSession.h"

namespace jox {

ImportacaoEmissao::ImportacaoEmissao(AppCore& core, CadeiaEmissao& cadeia, PreExecucao& preExecucao,
                                     Arquivamento& arquivamento)
    : importarEntrada(core.despacho, Dono::Cadeia, "importação da entrada",
                      [this] { ImpTxtNFeNFCe(cadeia_.entrada()); }),
      core_(core),
      cadeia_(cadeia),
      janela_(core.estado, core.portas.waiter, [&cadeia] { cadeia.mostrarProcNFe(); },
              [&cadeia] { cadeia.reiniciarLampadas(); }),
      portasTxt_(core.portas),
      importador_(core.zelt, core.txt, janela_, portasTxt_) {
  EtapasImportacao& etapas = importador_.etapas;
  // What the import read is what the chain signed, sends and files.
  etapas.aposAssinatura = [this, &core] {
    cadeia_.reterEntrada({cadeia_.entrada(), importador_.lido(), importador_.carimboLido(),
                          core.zelt.NotasFiscais().Items(0).NFe().Ide.nNF});
    core.estado.setTimerOn(Temporizador::T_ASS);
  };
  etapas.retornoProducao = [&preExecucao] { preExecucao.retornarProducao(); };
  etapas.CERTVEVENC = [&core](VariaveisImportacao&) { core.certificado.CERTVEVENC(); };
  etapas.previaDanfe = [&arquivamento](TZeltNFe&) { arquivamento.previa(); };
  etapas.jaAutorizada = [&cadeia](const TNFe& nfe) { return cadeia.jaAutorizada(nfe); };
}

void ImportacaoEmissao::ImpTxtNFeNFCe(const std::filesystem::path& arquivo) {
  // Whose import it is follows whose set the dispatch put in place. The chain's emits its own
  // input and is never a preview, whatever the preview flag says by now (an operator's preview
  // that failed leaves it checked); the operator's only previews, into the operator's document
  // and input, so the chain's input stays the one it files and removes.
  const bool daCadeia = core_.documento.emUso();
  if (!daCadeia && !core_.estado.checked(Controle::C_GXML))
    core_.documento.exigirCadeia("importação");
  // One working text for every import and for the editor: while the chain's import lets the
  // window handle its events, nothing else reads a file into it under the chain's records.
  if (!daCadeia && core_.txt.reservada()) {
    core_.portas.dialogs.mensagem(TxtSession::Aguarde(*core_.txt.reservada()));
    return;
  }
  std::optional<TxtSession::Reserva> reserva;
  if (daCadeia) reserva.emplace(core_.txt, arquivo);
  cadeia_.definirEntrada(arquivo);
  ContextoImportacao contexto = JanelaImportacao::Contexto(core_.estado, core_.run);
  contexto.previa = !daCadeia;
  // The operator's own start shows its boxes and tools even in automatic mode. A preview is the
  // operator's click: its failure is told to the operator whatever the mode; while a document is
  // in the chain, in one box naming the file, the chain's status line and message panel left as
  // they are, and no tool taken from the chain's document.
  const bool duranteCadeia = contexto.previa && cadeia_.doOperadorDuranteCadeia();
  contexto.automatico = contexto.previa ? duranteCadeia : cadeia_.semOperador();
  const bool antes = janela_.doOperadorDuranteCadeia();
  janela_.definirDoOperadorDuranteCadeia(duranteCadeia);
  const ScopeExit fimDaJanela(
      [this, antes]() noexcept { janela_.definirDoOperadorDuranteCadeia(antes); });
  const std::string previaFalhou =
      "A pré-visualização do arquivo " + arquivo.filename().string() + " falhou: ";
  try {
    importador_.ImpTxtNFeNFCe(arquivo, contexto, core_.run);
  } catch (const std::exception& e) {
    if (!duranteCadeia) JanelaImportacao::FalhaImportacao(core_.estado);
    if (contexto.previa) {
      core_.portas.dialogs.mensagem(duranteCadeia ? previaFalhou + e.what() : e.what());
      cadeia_.mostrarProcNFe();
      return;
    }
    // The system's failure (a disk, memory, a thread) is no fault of the file: the dispatch
    // tells it, and the file is taken again like any other.
    if (IsSystemFailure(e)) throw;
    // A file that cannot be read is the file's own fault; past the records, the signing's.
    const bool leitura = dynamic_cast<const EFile*>(&e) != nullptr;
    cadeia_.entradaFalhou(arquivo, e.what(), false,
                          leitura ? CadeiaEmissao::Causa::Arquivo : cadeia_.causaDaAssinatura());
    return;
  }
  // A number SEFAZ already has, whose road a crash or a failure cut: it goes on from its mark.
  if (cadeia_.retomarDaEntrada()) return;
  // A preview is the operator's look at the file, not its emission.
  const auto& falha = importador_.falha();
  if (duranteCadeia && falha)
    core_.portas.dialogs.mensagem(previaFalhou + ImportadorTxt::Descricao(*falha));
  if (contexto.previa || !falha) return;
  JanelaImportacao::FalhaImportacao(core_.estado);
  if (falha->entradaMudou) {
    cadeia_.entradaMudou(arquivo);
    return;
  }
  // A record stops the import on the file; no certificate stops it on the certificate.
  const auto tipo = core_.run.DiasCertificado == RunState::kSemCertificado
                        ? CadeiaEmissao::Causa::Certificado
                        : CadeiaEmissao::Causa::Arquivo;
  // The importer showed its own box when the operator was there.
  cadeia_.entradaFalhou(arquivo, ImportadorTxt::Descricao(*falha), !contexto.automatico, tipo);
}

}  // namespace jox
