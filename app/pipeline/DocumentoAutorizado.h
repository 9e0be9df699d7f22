#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/AppContext.h"
#include "app/pipeline/CadeiaEmissao.h"
#include "app/pipeline/CapturaTela.h"
#include "app/pipeline/PreExecucao.h"

namespace jox {

// SEFAZ's verdict on a document as her answer brought it, kept from the moment it is in hand:
// the key, her protocol (protNFe as she sent it), its code and reason.
struct ProtocoloGuardado {
  std::string chave;
  std::string xml;
  int cStat = 0;
  std::string xMotivo;
  bool operator==(const ProtocoloGuardado&) const = default;
};

// The one place that decides a sent document is authorised, and that writes the protocol of an
// authorised or denied document: the stored work-folder document must hold the code 100 or 150
// with a reason beginning "Autorizado" (the answer's code alone is not enough). The protocol
// file and the stored document are then folded, their signed parts left as they are.
class DocumentoAutorizado {
 public:
  DocumentoAutorizado(AppContext& ctx, CadeiaEmissao& cadeia, PreExecucao& preExecucao,
                      CapturaTela& captura)
      : ctx_(ctx), cadeia_(cadeia), preExecucao_(preExecucao), captura_(captura) {}

  // The predicate, in its two halves: the code (100, or 150 authorised late) and the reason.
  // The bytes of a document file; empty when it cannot be read.
  static std::string LerDocumento(const std::filesystem::path& arquivo);
  static bool TemCodigoAutorizado(std::string_view documento);
  static bool TemMotivoAutorizado(std::string_view documento);
  static bool Autorizado(std::string_view documento) {
    return TemCodigoAutorizado(documento) && TemMotivoAutorizado(documento);
  }

  // The work folder's key + "-nfe.xml".
  std::filesystem::path documentoTrabalho(const std::string& chave) const;

  // The environment code ("1" production, "2" homologation) a document's identification gives;
  // empty when it names none.
  static std::string Ambiente(std::string_view documento);
  // Whether a protocol's code and reason authorise the document, as the stored document's must.
  static bool AutorizadoPeloProtocolo(int cStat, std::string_view xMotivo);
  // How one of SEFAZ's answers stands against the document of that key whose signature has
  // that digest: its key, then (when digests are checked and it carries one) its digest. The
  // live answer and the protocol query are held to this; what the program kept, to the rule
  // below.
  enum class Conferencia { Confere, OutraChave, OutroDigest };
  static Conferencia ConferirProtocolo(std::string_view chProtocolo, std::string_view digVal,
                                       std::string_view chave, std::string_view digest,
                                       bool validarDigest);
  // The one rule a protocol the program kept (a mark's, the one a processed document carries)
  // must meet to be believed without asking SEFAZ: read from its text (protNFe), it authorises
  // or denies the document, names its key, carries its signature's digest and its environment
  // ("1", "2"), SEFAZ's number and her time of receipt. Why it does not, for the operator; none
  // when it holds. SEFAZ's own answers are judged as answers, not by this rule.
  static std::optional<std::string> ProtocoloGuardadoNaoConfere(std::string_view protocolo,
                                                                std::string_view chave,
                                                                std::string_view digest,
                                                                std::string_view ambiente);
  // The verdict a processed document (nfeProc, its bytes) carries, when its protocol holds by
  // that rule against the document itself: the document's key, the code and the reason. None
  // when it cannot be read, carries no protocol, or one that does not hold.
  struct VereditoGuardado {
    std::string chave;
    int cStat = 0;
    std::string xMotivo;
  };
  static std::optional<VereditoGuardado> VereditoDoDocumento(std::string_view documento);
  // Whether it is the document of that key authorised by a protocol that holds: what the
  // program may take for its authorised document without asking SEFAZ.
  static bool AutorizacaoGuardada(std::string_view documento, std::string_view chave);
  // The processed document (nfeProc) of a signed document and its protocol; the document as it
  // is when the protocol does not fit it.
  static std::string Processado(const std::string& documento, const std::string& protocolo);

  // The check after an answer no branch of the judgement took: on success the protocol is
  // written and filing enabled; during the pre-run production comes back and the document is
  // issued again. SEFAZ's authorisation kept from her answer is enough when the component could
  // not write the processed document: the filing makes it whole from her protocol.
  void VerificarAutorizacao();
  // The protocol file (the answer's first protocol, folded) into the month's NF-e folder and
  // the stored document folded in place; SEFAZ's kept verdict, when there is one, is the
  // protocol. EFile when a file cannot be written.
  void GravarProtocolo();
  // The same for the key's protocol as it was kept: the work folder's document, when it does
  // not hold the processed document yet, becomes it; with `substituir`, also when it holds
  // another protocol (one that was not believed). What is already so is not written again.
  void GravarProtocolo(const std::string& chave, const std::string& protocolo,
                       bool substituir = false);

  // SEFAZ's verdict on the document of the send running now, kept by the transmission.
  void guardar(ProtocoloGuardado protocolo) { guardado_ = std::move(protocolo); }
  void esquecer() {
    guardado_.reset();
    gravado_.reset();
  }
  const std::optional<ProtocoloGuardado>& guardado() const { return guardado_; }

 private:
  AppContext& ctx_;
  CadeiaEmissao& cadeia_;
  PreExecucao& preExecucao_;
  CapturaTela& captura_;
  // With the text of the work document the caller has just read (none: read here).
  void GravarProtocolo(const std::string* lido);
  void GravarProtocolo(const std::string& chave, const std::string& protocolo,
                       const std::string* lido, bool substituir);

  std::optional<ProtocoloGuardado> guardado_;
  // The last protocol written and its files, until the next call.
  struct Gravado {
    std::string chave;
    std::string protocolo;
    std::filesystem::path arquivo;
    std::filesystem::path documento;
    bool operator==(const Gravado&) const = default;
  };
  std::optional<Gravado> gravado_;
};

}  // namespace jox
