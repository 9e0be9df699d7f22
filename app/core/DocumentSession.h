#pragma once

#include <functional>
#include <string>

#include "app/core/OpcoesDANFE.h"
#include "component/documents/TNotasFiscais.h"

namespace jox {

struct RunState;
class TZeltNFe;

// The document in flight, the chain's own. The window answers while the chain works, and the
// operator's screens (finders, reprints, the mail tools, the events) load their documents into
// the one component, name them in the document's variables (ChaveAtual, NumeroNFAtual,
// EmailDestinatario, TipoDocumentoAtual) and set the printed forms' options meanwhile. So the
// chain keeps a set of these of its own: its documents, its variables and its forms' options.
// While a step of the chain works (`Uso`) its set stands in the component's and the window's
// place, and the operator's waits aside; the operator's comes back when the step ends, and
// while the step lets the window handle its events (`foraDaCadeia`), so a screen opened then
// works on the operator's own. Nothing is copied: the sets change places.
class DocumentSession {
 public:
  DocumentSession(TZeltNFe& zelt, RunState& run, OpcoesDANFE& danfe, OpcoesDANFCe& danfce);
  DocumentSession(const DocumentSession&) = delete;
  DocumentSession& operator=(const DocumentSession&) = delete;

  // Held while the chain works on its document: its set in place from the first one taken to
  // the last one let go (steps may nest).
  class Uso {
   public:
    explicit Uso(DocumentSession& sessao);
    ~Uso();
    Uso(const Uso&) = delete;
    Uso& operator=(const Uso&) = delete;

   private:
    DocumentSession& sessao_;
    bool trocou_ = false;
  };

  // Whether the chain's set is in place now.
  bool emUso() const { return emUso_; }
  // Runs `acao` with the operator's set in place (the window handles its events in it), and puts
  // the chain's back after, even when `acao` throws; when the chain's is not in place, just runs
  // it.
  void foraDaCadeia(const std::function<void()>& acao);

  // The chain's document key (ChaveAtual), wherever its set is now.
  const std::string& chave() const;

 private:
  // The sets change places.
  void trocar();

  TZeltNFe& zelt_;
  RunState& run_;
  OpcoesDANFE& danfe_;
  OpcoesDANFCe& danfce_;
  // The set that is not in place: the chain's while none of its steps works, the operator's
  // while one does.
  struct Conjunto {
    TNotasFiscais::Itens notas;
    std::string ChaveAtual;
    std::string NumeroNFAtual;
    std::string EmailDestinatario;
    std::string TipoDocumentoAtual;
    OpcoesDANFE danfe;
    OpcoesDANFCe danfce;
  };
  Conjunto aparte_;
  bool emUso_ = false;
};

}  // namespace jox
