#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/AjustesDocumento.h"
#include "app/core/OpcoesDANFE.h"
#include "component/TZeltNFe.h"
#include "txt/VariaveisImportacao.h"

namespace jox {

class AppState;
struct RunState;

// The document in flight, the chain's own. The window answers while the chain works, and the
// operator's screens (finders, reprints, the mail tools, the events, an import's preview, the
// settings page) load their documents into the one component, read back its answers, name their
// documents in the document's variables and set the component's configuration and the printed
// forms' options meanwhile. So the chain keeps a set of all of these of its own: the component's
// work (its documents, its events, each service's last answer), the component's configuration a
// document is made and sent by (model, layout version, emission type, environment, the NFC-e's
// security code), the document's variables (VariaveisDocumento) and the forms' options. Only one
// set is in place at a time, and the other waits aside; the sets change places whole, nothing is
// copied. Which set is in place is decided where the window's events, timers and handlers reach
// the logic (Despacho), never by the step itself: a step of the chain only checks that its set
// is there. Beside its set, the chain's document keeps the settings it entered the chain with
// (AjustesDocumento), which its steps read instead of the window's.
class DocumentSession {
 public:
  DocumentSession(TZeltNFe& zelt, RunState& run, OpcoesDANFE& danfe, OpcoesDANFCe& danfce,
                  const AppState& estado);
  DocumentSession(const DocumentSession&) = delete;
  DocumentSession& operator=(const DocumentSession&) = delete;

  // Held while the chain works on its document: its set in place from the first one taken to
  // the last one let go (steps may nest). Taken by the dispatch only (and by tests that look at
  // the chain's set).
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
  // Runs `acao` with the operator's set in place, and puts the chain's back after, even when
  // `acao` throws; when the chain's is not in place, just runs it.
  void foraDaCadeia(const std::function<void()>& acao);

  // A step of the chain about to work: the chain's set must be in place. Reached without it (a
  // step or handler registered for the wrong owner), it refuses to work on the operator's
  // document: std::logic_error, which the dispatch tells, and the step stops there.
  void exigirCadeia(std::string_view onde) const;

  // The chain's document key (ChaveAtual), wherever its set is now.
  const std::string& chave() const;
  // The model and number of the chain's document as its component's list holds it, wherever its
  // set is now; none before its import has read them.
  struct Identificacao {
    int modelo = 55;
    int numero = 0;
  };
  std::optional<Identificacao> identificacao() const;

  // A document enters the chain (its set in place): it takes the settings as they are now, and
  // the component's configuration the operator's set holds. Until the next one enters, its
  // steps read these.
  void tomarAjustes();
  // A document resumed from its record of owed work enters with the settings it kept there.
  void tomarAjustes(AjustesDocumento guardados);
  // The settings the chain's document entered with while the chain's set is in place (and one
  // has entered); anywhere else, the settings as they are now.
  AjustesDocumento ajustes() const;

  // A value that describes the document in flight beyond the set (the input the chain will file
  // and remove, what it resumes after its import): each owner keeps one of its own, and the one
  // in reach is that of the owner whose set is in place, as the dispatch decided. So a handler
  // of the operator that writes it writes the operator's, and the chain reads back its own.
  template <class T>
  class PorDono {
   public:
    explicit PorDono(const DocumentSession& sessao, const T& inicial = T{})
        : sessao_(sessao), cadeia_(inicial), operador_(inicial) {}
    PorDono(const PorDono&) = delete;
    PorDono& operator=(const PorDono&) = delete;

    T& operator*() { return sessao_.emUso() ? cadeia_ : operador_; }
    const T& operator*() const { return sessao_.emUso() ? cadeia_ : operador_; }
    T* operator->() { return &**this; }
    const T* operator->() const { return &**this; }

   private:
    const DocumentSession& sessao_;
    T cadeia_;
    T operador_;
  };

 private:
  // The sets change places.
  void trocar();

  // The component's configuration a document is made and sent by.
  struct Configuracao {
    TkdwModeloDF modelo = moNFe;
    TkdwVersaoDF versao = ve400;
    TkdwTipoEmissao forma = teNormal;
    TkdwTipoAmbiente ambiente = taHomologacao;
    std::string idCSC;
    std::string csc;
    TkdwVersaoQrCode versaoQRCode = veqr000;
  };
  Configuracao configuracao() const;
  void aplicar(const Configuracao& c);

  TZeltNFe& zelt_;
  RunState& run_;
  OpcoesDANFE& danfe_;
  OpcoesDANFCe& danfce_;
  const AppState& estado_;
  // The set that is not in place: the chain's while none of its steps works, the operator's
  // while one does.
  struct Conjunto {
    TZeltNFe::Trabalho componente;
    VariaveisDocumento variaveis;
    OpcoesDANFE danfe;
    OpcoesDANFCe danfce;
    // None until a document has entered the chain: till then the chain works with the
    // component's configuration as it is.
    std::optional<Configuracao> configuracao = std::nullopt;
  };
  Conjunto aparte_;
  // The settings the chain's document entered with; none before the first one.
  std::optional<AjustesDocumento> ajustes_;
  bool emUso_ = false;
};

}  // namespace jox
