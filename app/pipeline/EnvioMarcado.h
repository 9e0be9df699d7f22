#pragma once

#include <optional>
#include <string>

#include "app/core/AppContext.h"
#include "app/pipeline/CadeiaEmissao.h"
#include "app/pipeline/DocumentoAutorizado.h"
#include "app/pipeline/MarcasPendentes.h"
#include "app/pipeline/PreExecucao.h"

namespace jox {

class TDFeWebService;

// A document's send recorded before it goes, and SEFAZ's verdict kept as soon as it is in hand,
// before anything else is written: a crash or a full disk from the send on never leaves a
// document SEFAZ holds without its mark, so it is filed once and never sent again.
//
// The mark of the send (`<key>.T_VALIDOU.pendente`) is on the disk before the request leaves;
// the answer that brings the verdict to file (an authorisation, a denial) turns it into the
// filing's mark with SEFAZ's protocol (`<key>.T_TXRX.pendente`) before its record or the
// document rewritten with it is written. A send that ends without that verdict takes its mark
// away: the road goes on as it did. A start that finds the mark of a send asks SEFAZ about the
// document before anything else: her protocol turns it into the filing's mark, a "not found"
// takes it away (the document is sent again), and no answer keeps it and the input waits.
class EnvioMarcado {
 public:
  EnvioMarcado(AppContext& ctx, CadeiaEmissao& cadeia, PreExecucao& preExecucao,
               DocumentoAutorizado& autorizado)
      : ctx_(ctx), cadeia_(cadeia), preExecucao_(preExecucao), autorizado_(autorizado) {}

  // Right before the current document is sent: its mark on the disk (none during the
  // homologation pre-run, whose answers file nothing). False, the operator told the cause and
  // nothing sent, when it cannot be written.
  bool marcar();
  // An answer the component has just read: a verdict to file for the current document is kept
  // (for the judgement and the filing) and recorded in its mark at once.
  void respostaLida(const TDFeWebService& servico);
  // The exchange is over: without a verdict to file, the send's mark goes.
  void concluir();
  // SEFAZ's verdict kept from the last send of the current document.
  const std::optional<ProtocoloGuardado>& guardado() const { return autorizado_.guardado(); }

  // At start, or when the check before signing meets it, a mark from before the filing: a send's
  // mark is answered by SEFAZ's protocol query; the filing's mark, once its protocol is checked
  // against the document it names (else told, and answered as a send's mark), makes the work
  // document whole from that protocol, so the chain loads it with the protocol. The mark the
  // chain goes on from, or none (the mark taken away, or kept for the next start; told in the
  // log).
  std::optional<MarcaPendente> completar(const MarcaPendente& marca);

  // What the failure of the send's record tells, before its cause.
  static constexpr char kNaoEnviado[] = "o registro do envio não pôde ser gravado";

 private:
  // A send's mark answered by SEFAZ's protocol query: the filing's mark with her protocol, or
  // none (the mark taken away when she does not have the document, else kept).
  std::optional<MarcaPendente> perguntar(MarcaPendente marca);
  // The signed document the send's mark names, into the component's list; false, the list
  // empty and the reason in `motivo`, when it cannot be read or is not the key's.
  bool carregar(const MarcaPendente& marca, std::string& motivo);
  // Why the filing's mark is not SEFAZ's verdict on the document it names: that document is not
  // the key's, or a protocol (the mark's, the processed document's) does not hold by the rule of
  // kept protocols, or there is none (but for a document issued in contingency). None when it is.
  std::optional<std::string> naoConfere(const MarcaPendente& marca) const;

  AppContext& ctx_;
  CadeiaEmissao& cadeia_;
  PreExecucao& preExecucao_;
  DocumentoAutorizado& autorizado_;
  // The key whose send is marked, while its exchange runs.
  std::string marcada_;
  // Its mark as written before the request left, and the marks' folder it was written in: the
  // answer's mark goes beside it, with no folder looked up again in between.
  MarcaPendente enviada_;
  std::optional<MarcasPendentes> marcasDoEnvio_;
};

}  // namespace jox
