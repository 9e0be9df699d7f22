#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "component/services/ConsultaReciboLote.h"

namespace jox {

class TNotasFiscais;

// Fetches the result of a batch by its receipt (consReciNFe), asking again while the authority
// answers 105 (still in processing), and joins each protocol to its document.
class TNFeRetRecepcao : public ConsultaReciboLote {
 public:
  TNFeRetRecepcao(IDonoServicos& AOwner, TNotasFiscais& ANotasFiscais);

  std::string ClassName() const override { return "TNFeRetRecepcao"; }
  // Also erases the protocol fields that the previous result gave the documents.
  void Clear() override;
  // Waits AguardarConsultaRet, then asks at most Tentativas + 1 times, at least one second
  // apart; true when the batch was processed and some document confirmed.
  bool Executar() override;
  // Joins the protocols of the last answer to their documents; true when any document of the
  // list is confirmed. A document confirmed by one protocol of the answer stays so: a later
  // protocol of the same answer for its key that says otherwise is not applied, but reported
  // in ProtocolosIgnorados, in the log and at the end of Msg.
  bool ProcessarProtocolosDoLote();
  // One line per protocol of the last answer that was not applied, as described above.
  const std::vector<std::string>& ProtocolosIgnorados() const { return protocolosIgnorados_; }

  const std::string& Protocolo() const { return protocolo_; }
  void SetProtocolo(const std::string& value) { protocolo_ = value; }
  const std::string& ChaveNFe() const { return chaveNFe_; }
  void SetChaveNFe(const std::string& value) { chaveNFe_ = value; }

  // How the loop waits; tests replace it to see the waits without spending them.
  std::function<void(std::chrono::milliseconds)> Aguardar;

 protected:
  // Restores the transport; the loop reports idle once, at its end.
  void EncerrarServico() override;
  std::string TextoLogServico() override;
  std::string PrefixoDataHoraArquivo() override;

 private:
  std::string protocolo_;
  std::string chaveNFe_;
  std::vector<std::string> protocolosIgnorados_;
};

}  // namespace jox
