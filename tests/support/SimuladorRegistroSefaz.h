#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/SefazSimulator.h"

namespace jox::test {

// What SEFAZ keeps of the events and voided ranges she registered, shared by her services as she
// answers from one registry: the event reception (layout 4.00, batch 128) registers each event
// once, 135 with a protocol of its own (136 for an EPEC), and answers a repeat of it (same key,
// type and sequence) 573; the protocol query of a key gives its authorisation (100, or 101 once a
// cancellation is registered) and every event registered for it as she keeps it (procEventoNFe:
// the event as sent and her answer); the inutilização voids a range once, 102 with a protocol of its own, and
// answers a repeat 563. A turn that loses its answer (SimTurno::perderResposta) still registers.
class SimuladorRegistroSefaz {
 public:
  SimuladorRegistroSefaz();

  SimServicoSefaz Recepcao4() const;
  // The EPEC's reception (the national one of the NF-e), from the same registry: she registers
  // an EPEC with 136, as no NF-e of its key exists yet.
  SimServicoSefaz RecepcaoEPEC() const;
  // `digVal`: the digest of the authorisation's protocol.
  SimServicoSefaz Consulta4(const std::string& digVal = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=") const;
  SimServicoSefaz Inutilizacao4() const;

  // How often the request of that Id (an event's or an inutilização's, "ID" and its digits) was
  // asked for, and the protocol it was registered under (empty when it was not).
  int Pedidos(const std::string& id) const;
  std::string Protocolo(const std::string& id) const;
  // The protocols given so far, in order: one per request registered.
  std::vector<std::string> Protocolos() const;

  static constexpr char kDuplicidadeEvento[] = "Rejeição: Duplicidade de evento";
  static constexpr char kDuplicidadeInutilizacao[] =
      "Rejeição: Já existe pedido de Inutilização com a mesma faixa de inutilização";

 private:
  struct Registro {
    std::string evento;     // the event as sent (empty for a range)
    std::string retEvento;  // her answer group
    std::string protocolo;
  };
  struct Estado {
    mutable std::mutex mutex;
    std::map<std::string, int> pedidos;
    std::map<std::string, Registro> registros;  // by Id
    std::vector<std::string> protocolos;
    std::vector<std::string> ordem;  // Ids as registered
  };
  SimServicoSefaz Recepcao(const std::string& wsdl) const;

  std::shared_ptr<Estado> estado_;
};

}  // namespace jox::test
