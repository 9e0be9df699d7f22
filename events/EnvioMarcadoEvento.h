#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "component/messages/TRetInfEvento.h"
#include "events/IOuvinteEnvioMarcado.h"
#include "events/MarcasEventos.h"

namespace jox {

class TDFeWebService;
class TZeltNFe;

// The send of one event or inutilização marked before its request leaves, and SEFAZ's answer
// group that registers it kept in that mark as soon as it is read, before any file it brings is
// written: a crash, a full disk or a file that cannot be written from the send on never loses
// what SEFAZ registered. A request whose mark already holds her registration is never sent
// again: the caller finishes it from that mark. The caller decides what follows from what
// `enviar` left.
class EnvioMarcadoEvento {
 public:
  // `marca`: what is sent (kind, Id, key, author, proof's version, what the later steps read);
  // the request is added once it is signed.
  EnvioMarcadoEvento(TZeltNFe& zelt, const MarcasEventos& marcas, MarcaEvento marca)
      : zelt_(zelt), marcas_(marcas), marca_(std::move(marca)) {}

  // Runs the component's call with the component told to mark the request and hand the answer
  // over; its exception is kept (`falha`), never raised. Nothing is called when the mark of the
  // same request holds SEFAZ's registration (`jaRegistrado`), or when a mark of it is there and
  // cannot be opened (told as a mark that could not be written).
  void enviar(const std::function<void()>& chamada);

  // The mark on the disk, from before the request left; none when the request never got so far
  // (nothing was sent) or its mark could not be written (`falhaAoMarcar`).
  std::optional<MarcasEventos::Aberta>& marca() { return aberta_; }
  const std::string& falhaAoMarcar() const { return falhaAoMarcar_; }
  // SEFAZ's answer was read (whatever it said).
  bool respondido() const { return respondido_; }
  // Her registration came with an earlier send and its mark was there: nothing went now, and
  // `marca` is that mark, holding her answer and the steps done since.
  bool jaRegistrado() const { return jaRegistrado_; }
  // An earlier send of the same request left its mark without her answer: she may hold it.
  bool enviadoSemResposta() const { return enviadoSemResposta_; }
  // Her answer group that registers the request, in hand even when the mark could not take it
  // (`falhaNaMarca` then tells why); empty when she registered nothing.
  const std::string& resposta() const { return resposta_; }
  const std::string& falhaNaMarca() const { return falhaNaMarca_; }
  // The component's failure, if any; and its text.
  std::exception_ptr falha() const { return falha_; }
  std::string textoDaFalha() const;

  // Where the send leaves the request, once told under its name (feminine or not, as Portuguese
  // agrees with it): SEFAZ registered it, her answer in hand (what failed after it, and a mark
  // that could not take it, are lines of the log); she answered without registering it and
  // nothing failed (its mark is left for the caller to judge her answer); or it never left, its
  // mark not written (told); or registered on an earlier send, nothing sent now. Raises the
  // component's failure otherwise: a request refused before it left, a batch she refused (its
  // mark goes), or no answer (its mark stays: she may hold it).
  enum class Desfecho { Registrado, Recusado, NaoEnviado, JaRegistrado };
  Desfecho desfecho(IOuvinteEnvioMarcado& ouvinte, const std::string& nome, bool feminino);

  // The event's result as an answer group that registers it says (retEvento); empty fields when
  // the group holds none.
  static TRetInfEvento RetornoDoGrupo(const std::string& grupo);
  // The component's event list holding the mark's event alone, as the printed form reads it:
  // from its proof's text when given, else from the request as sent and her answer.
  static void CarregarEvento(TZeltNFe& zelt, const MarcaEvento& marca,
                             const std::string& prova = {});
  // What a mark still owes and when it is done, as the operator's lines end ("Fica por fazer: o
  // comprovante, a impressão e os e-mails ao cliente e ao backup, na próxima tentativa ou no
  // próximo início do programa."); `comEmails`: the kind mails its proof.
  static std::string FicaPorFazer(const MarcaEvento& marca, bool comEmails);
  // The same list alone: "o comprovante, a impressão e o e-mail ao backup".
  static std::string Devido(const MarcaEvento& marca, bool comEmails);

 private:
  void requisicaoPronta(const TDFeWebService& servico);
  void respostaLida(const TDFeWebService& servico);

  TZeltNFe& zelt_;
  const MarcasEventos& marcas_;
  MarcaEvento marca_;
  std::optional<MarcasEventos::Aberta> aberta_;
  std::string falhaAoMarcar_;
  // The mark took its name but its folder could not be synced.
  bool marcaNaoConfirmada_ = false;
  bool respondido_ = false;
  bool jaRegistrado_ = false;
  bool enviadoSemResposta_ = false;
  std::string resposta_;
  std::string falhaNaMarca_;
  std::exception_ptr falha_;
};

}  // namespace jox
