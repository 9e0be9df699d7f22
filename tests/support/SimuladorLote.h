#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "support/SefazSimulator.h"

namespace jox::test {

// The batch services (submission and its result) sharing one state: the documents of each
// batch are kept by receipt, and every document gets the protocol the test asked for, with the
// digest the request carried unless the test asked for another. Answers follow the version of
// the request.
class SimuladorLote {
 public:
  SimuladorLote();

  // enviNFe of layout 4.00: 103 with a receipt; with indSinc 1, 104 and the protocol at once,
  // or 452 when the batch holds more than one document.
  // The batch may come compressed (nfeAutorizacaoLoteZIP).
  SimServicoSefaz Autorizacao4() const;
  // consReciNFe of layout 4.00: 104 with the protocols of the receipt's batch.
  SimServicoSefaz RetAutorizacao4() const;
  // consSitNFe of layout 4.00: the protocol last given for the key, with the answer's code
  // (usually 100); a key of a batch received whose result was never asked for gets its protocol
  // then; 217 when no batch holds the key. An answer that is no authorisation or cancellation
  // carries no protocol.
  SimServicoSefaz Consulta4() const;
  // The same two before layout 4.00, under their WSDL name ("NfeAutorizacao", "NfeRecepcao2";
  // "NfeRetAutorizacao", "NfeRetRecepcao2"), which is also their SOAP action.
  SimServicoSefaz Recepcao(const std::string& wsdl) const;
  SimServicoSefaz RetRecepcao(const std::string& wsdl) const;

  // The protocol's code and reason for the document of that key (default 100 "Autorizado o
  // uso da NF-e").
  void ProtocoloPara(const std::string& chave, int cStat, const std::string& xMotivo);
  // A second protocol for the document of that key, right after its own in the answers, as
  // an answer that contradicts itself would carry it (with that number when cStat is 100; the
  // first protocol's number is 135260000000001).
  void ProtocoloRepetidoPara(const std::string& chave, int cStat, const std::string& xMotivo,
                             const std::string& nProt = "135260000000002");
  // The protocols the next sends of that key get, one per send and in order, before the usual
  // one (ProtocoloPara, else 100). An empty key: the next sends of any key.
  void ProtocolosEmSequencia(const std::string& chave,
                             std::vector<std::pair<int, std::string>> protocolos);
  // On: a key already authorised (100 or 150) in an environment gets 204, duplicity, when it
  // is sent there again, as the authorities answer a document they already hold.
  void DuplicidadeAposAutorizar(bool valor);
  // The protocols given so far for that key (one per send).
  int ProtocolosDados(const std::string& chave) const;
  // The digest the protocol of that key carries instead of the one of the request.
  void DigestPara(const std::string& chave, const std::string& digVal);
  // Synchronous batches are kept for later too (103 with a receipt), as some authorities do.
  void SincronoComRecibo(bool valor);
  // The authority's message (cMsg, xMsg) in the result answers.
  void MensagemSefaz(int cMsg, const std::string& xMsg);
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
    bool sincronoComRecibo = false;
    std::string mensagemSefaz;                            // the cMsg and xMsg elements
    std::map<std::string, std::vector<Documento>> lotes;  // by receipt
    std::map<std::string, std::pair<int, std::string>> protocolos;
    struct Repetido {
      int cStat;
      std::string xMotivo, nProt;
    };
    std::map<std::string, Repetido> repetidos;
    std::map<std::string, std::string> digests;
    std::map<std::string, std::string> enviados;
    std::map<std::string, std::deque<std::pair<int, std::string>>> sequencias;
    bool duplicidadeAposAutorizar = false;
    std::set<std::string> autorizadas;  // environment + key
    std::map<std::string, int> protocolosDados;
  };
  // The sequence and the duplicity rule over the code and reason chosen so far.
  static void Decidir(Estado& estado, const std::string& chave, const std::string& tpAmb,
                      int& cStat, std::string& xMotivo);
  using Responder = std::string (*)(Estado&, const SimMensagem&, int cStat,
                                    const std::string& xMotivo);
  // A service whose answers are written, one at a time, from the shared state.
  SimServicoSefaz Servico(const std::string& wsdlNamespace, const std::string& soapAction,
                          int cStat, const std::string& xMotivo, Responder responder) const;
  static std::string RespostaEnvio(Estado& estado, const SimMensagem& m, int cStat,
                                   const std::string& xMotivo);
  static std::string RespostaResultado(Estado& estado, const SimMensagem& m, int cStat,
                                       const std::string& xMotivo);
  static std::string RespostaConsulta(Estado& estado, const SimMensagem& m, int cStat,
                                      const std::string& xMotivo);
  static std::string Protocolos(Estado& estado, const std::vector<Documento>& documentos,
                                const std::string& tpAmb, const std::string& versao);
  std::shared_ptr<Estado> estado_;
};

}  // namespace jox::test
