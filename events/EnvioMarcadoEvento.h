#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "events/IOuvinteEnvioMarcado.h"
#include "events/MarcasEventos.h"

namespace jox {

class TDFeWebService;
class TZeltNFe;

// The send of one event or inutilização marked before its request leaves, and SEFAZ's answer
// group that registers it kept in that mark as soon as it is read, before any file it brings is
// written: a crash, a full disk or a file that cannot be written from the send on never loses
// what SEFAZ registered. The caller decides what follows from what `enviar` left.
class EnvioMarcadoEvento {
 public:
  // `marca`: what is sent (kind, Id, key, author, proof's version, what the later steps read);
  // the request is added once it is signed.
  EnvioMarcadoEvento(TZeltNFe& zelt, const MarcasEventos& marcas, MarcaEvento marca)
      : zelt_(zelt), marcas_(marcas), marca_(std::move(marca)) {}

  // Runs the component's call with the component told to mark the request and hand the answer
  // over; its exception is kept (`falha`), never raised.
  void enviar(const std::function<void()>& chamada);

  // The mark on the disk, from before the request left; none when the request never got so far
  // (nothing was sent) or its mark could not be written (`falhaAoMarcar`).
  std::optional<MarcasEventos::Aberta>& marca() { return aberta_; }
  const std::string& falhaAoMarcar() const { return falhaAoMarcar_; }
  // SEFAZ's answer was read (whatever it said).
  bool respondido() const { return respondido_; }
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
  // mark not written (told). Raises the component's failure otherwise: a request refused before
  // it left, a batch she refused (its mark goes), or no answer (its mark stays: she may hold it).
  enum class Desfecho { Registrado, Recusado, NaoEnviado };
  Desfecho desfecho(IOuvinteEnvioMarcado& ouvinte, const std::string& nome, bool feminino);

 private:
  void requisicaoPronta(const TDFeWebService& servico);
  void respostaLida(const TDFeWebService& servico);

  TZeltNFe& zelt_;
  const MarcasEventos& marcas_;
  MarcaEvento marca_;
  std::optional<MarcasEventos::Aberta> aberta_;
  std::string falhaAoMarcar_;
  bool respondido_ = false;
  std::string resposta_;
  std::string falhaNaMarca_;
  std::exception_ptr falha_;
};

}  // namespace jox
