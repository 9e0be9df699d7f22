#pragma once

#include <functional>

#include "app/core/Despacho.h"
#include "app/pipeline/Arquivamento.h"
#include "app/pipeline/CadeiaEmissao.h"
#include "app/pipeline/CapturaTela.h"
#include "app/pipeline/ContingenciaOffline.h"
#include "app/pipeline/DocumentoAutorizado.h"
#include "app/pipeline/EnvioMarcado.h"
#include "app/pipeline/EtapasEmissao.h"
#include "app/pipeline/ImportacaoEmissao.h"
#include "app/pipeline/PreExecucao.h"
#include "app/pipeline/SituacaoSefaz.h"
#include "app/pipeline/Transmissao.h"
#include "owed/TrabalhoDevido.h"

namespace jox {

class AppCore;

// The emission of documents as one part of the program: the chain with its automatic mode,
// the transmission and judgement, the pre-run, the authorised document with its protocol, the
// filing and the printed form, and the screenshots of failures. It registers the chain's
// timer steps with the core; the program fills `etapas` with the other parts it hands over to.
// It tells the dispatch what a failure of the chain's work tells: its document, what becomes of
// it, and whether anyone is there; and which document the chain holds, for the operator's clicks
// on the chain's handlers.
class Emissao : private IRelatoDeFalhas, private IDocumentoNaCadeia {
 public:
  explicit Emissao(AppCore& core);
  ~Emissao() override;
  Emissao(const Emissao&) = delete;
  Emissao& operator=(const Emissao&) = delete;

  // The main panel has just opened at start: the temporary files a crash left are removed, the
  // work owed from before is finished (concluirTrabalhoDevido), and SEFAZ's state is watched
  // from then on (T_SEFAZ).
  void aoAbrirPainel();
  // Everything earlier runs left owed, at start, in one place: every record of owed work of
  // every kind the walk knows (a document's road, an offline sale's send, an event's or an
  // inutilização's steps), finished oldest first, one at a time, without waiting on a box. The
  // chain's own work, on its own document.
  Tratador concluirTrabalhoDevido;

  EtapasEmissao etapas;
  CapturaTela captura;
  PreExecucao preExecucao;
  CadeiaEmissao cadeia;
  // Whether SEFAZ answers; declared before the parts that report to it.
  SituacaoSefaz sefaz;
  ContingenciaOffline offline;
  DocumentoAutorizado autorizado;
  EnvioMarcado envio;
  Transmissao transmissao;
  Arquivamento arquivamento;
  ImportacaoEmissao importacao;
  // The start's walk over owed work; other parts of the program register their kinds of it.
  TrabalhoDevido trabalho;

 private:
  void iniciarTrabalhoDevido();
  // What follows a step of the chain, whether it ended or failed: the start's next owed work
  // after a chain that ended or stopped, and automatic mode off once the chain waits for the
  // operator.
  void aposPasso();

  // The document a failure at `origem` stopped: the chain's, from its own steps on; the input,
  // when the emission had taken it and failed before them; none otherwise.
  struct DocumentoDaFalha {
    std::string chave;
    int numero = 0;
    bool nfce = false;
    std::filesystem::path arquivo;
  };
  DocumentoDaFalha documentoDaFalha(std::string_view origem) const;

  Relato relatar(std::string_view origem, const std::string& causa) override;
  void avisar(const std::string& texto, const std::string& registro) override;
  void aposFalha(std::string_view origem) override;
  void aposAcao() override;
  std::string emEmissao() override { return cadeia.emEmissao(); }

  AppCore& core_;
};

}  // namespace jox
