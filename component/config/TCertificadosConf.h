#pragma once

#include <string>

#include "component/ssl/SenhaEmbaralhada.h"

namespace jox {

class TConfiguracoes;
class TDFeSSL;

// Which certificate the component uses (serial number in the store, PFX file or PFX bytes)
// and its password or PIN; every change is forwarded to the certificate object.
class TCertificadosConf {
 public:
  explicit TCertificadosConf(TConfiguracoes& owner) : owner_(owner) {}
  virtual ~TCertificadosConf() = default;
  TCertificadosConf(const TCertificadosConf&) = delete;
  TCertificadosConf& operator=(const TCertificadosConf&) = delete;

  const std::string& ArquivoPFX() const { return arquivoPFX_; }
  void SetArquivoPFX(const std::string& value);
  const std::string& DadosPFX() const { return dadosPFX_; }
  void SetDadosPFX(const std::string& value);
  // Stored without blanks and in upper case.
  const std::string& NumeroSerie() const { return numeroSerie_; }
  void SetNumeroSerie(const std::string& value);
  // Kept scrambled; the plain text exists only in the value returned. Never log or show it.
  std::string Senha() const { return senha_.Ler(); }
  void SetSenha(const std::string& value);

  bool VerificarValidade = true;  // refuse to transmit with an expired certificate

 private:
  TDFeSSL* SSLDoDono() const;

  TConfiguracoes& owner_;
  std::string arquivoPFX_;
  std::string dadosPFX_;
  std::string numeroSerie_;
  SenhaEmbaralhada senha_;
};

}  // namespace jox
