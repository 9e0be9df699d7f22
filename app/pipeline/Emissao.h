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
class Emissao {
 public:
  explicit Emissao(AppCore& core);
  ~Emissao();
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

  // A handler of the window run as the window runs its handlers: an error that escapes it is
  // shown in a message box with its text and ends it.
  void protegido(const std::function<void()>& acao);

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

  AppCore& core_;
};

}  // namespace jox
