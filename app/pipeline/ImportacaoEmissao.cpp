#include "app/pipeline/ImportacaoEmissao.h"

#include <exception>

#include "app/core/AppCore.h"
#include "app/pipeline/Arquivamento.h"
#include "app/pipeline/CadeiaEmissao.h"
#include "app/pipeline/PreExecucao.h"

namespace jox {

ImportacaoEmissao::ImportacaoEmissao(AppCore& core, CadeiaEmissao& cadeia,
                                     PreExecucao& preExecucao, Arquivamento& arquivamento)
    : core_(core),
      cadeia_(cadeia),
      janela_(core.estado, core.portas.waiter, [&cadeia] { cadeia.HABDESBOTOES(); }),
      portasTxt_(core.portas),
      importador_(core.zelt, core.txt, janela_, portasTxt_) {
  EtapasImportacao& etapas = importador_.etapas;
  etapas.T_ASS = [&core] { core.estado.setTimerOn(Temporizador::T_ASS); };
  etapas.retornoProducao = [&preExecucao] { preExecucao.retornarProducao(); };
  etapas.CERTVEVENC = [&core](VariaveisImportacao&) { core.certificado.CERTVEVENC(); };
  etapas.previaDanfe = [&arquivamento](TZeltNFe&) { arquivamento.previa(); };
}

void ImportacaoEmissao::ImpTxtNFeNFCe() {
  core_.txt.definirCaminho(core_.estado.text(Controle::L_TXTCAMINHO));
  try {
    importador_.ImpTxtNFeNFCe(JanelaImportacao::Contexto(core_.estado, core_.run), core_.run);
  } catch (const std::exception& e) {
    JanelaImportacao::FalhaImportacao(core_.estado);
    core_.portas.dialogs.mensagem(e.what());
    cadeia_.mostrarProcNFe();
  }
}

}  // namespace jox
