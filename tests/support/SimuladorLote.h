#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/SefazSimulator.h"

namespace jox::test {

// The batch services of layout 4.00 (authorisation and its result) sharing one state: the
// documents of each batch are kept by receipt, and every document gets the protocol the test
// asked for, with the digest the request carried.
class SimuladorLote {
 public:
  SimuladorLote();

  // enviNFe: 103 with a receipt; with indSinc 1, 104 and the protocols at once.
  SimServicoSefaz Autorizacao4() const;
  // consReciNFe: 104 with the protocols of the receipt's batch.
  SimServicoSefaz RetAutorizacao4() const;

  // The protocol's code and reason for the document of that key (default 100 "Autorizado o
  // uso da NF-e").
  void ProtocoloPara(const std::string& chave, int cStat, const std::string& xMotivo);
  // The protNFe element last sent for the key, as written into the answer.
  std::string ProtNFeEnviado(const std::string& chave) const;

 private:
  struct Documento {
    std::string chave;
    std::string digVal;
  };
  struct Estado {
    mutable std::mutex mutex;
    int proximoRecibo = 1;
    std::map<std::string, std::vector<Documento>> lotes;  // by receipt
    std::map<std::string, std::pair<int, std::string>> protocolos;
    std::map<std::string, std::string> enviados;
  };
  static std::string Protocolos(Estado& estado, const std::vector<Documento>& documentos,
                                const std::string& tpAmb);
  std::shared_ptr<Estado> estado_;
};

}  // namespace jox::test
