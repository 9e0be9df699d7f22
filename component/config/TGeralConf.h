#pragma once

#include <string>

#include "component/ssl/TDFeSSLTypes.h"
#include "model/CodigosGerais.h"

namespace jox {

class TConfiguracoes;
class TDFeSSL;

// General options of the document component: back ends of the certificate object, emission
// type, saving of exchanges and the writer's options.
class TGeralConf {
 public:
  explicit TGeralConf(TConfiguracoes& owner) : owner_(owner) {}
  virtual ~TGeralConf() = default;
  TGeralConf(const TGeralConf&) = delete;
  TGeralConf& operator=(const TGeralConf&) = delete;

  // Sets the three back-end kinds at once (libCustom sets none); recomputed from them.
  TSSLLib SSLLib() const { return sslLib_; }
  void SetSSLLib(TSSLLib value);
  // Each is forwarded to the certificate object, which replaces that back end.
  TSSLCryptLib SSLCryptLib() const { return sslCryptLib_; }
  void SetSSLCryptLib(TSSLCryptLib value);
  TSSLHttpLib SSLHttpLib() const { return sslHttpLib_; }
  void SetSSLHttpLib(TSSLHttpLib value);
  TSSLXmlSignLib SSLXmlSignLib() const { return sslXmlSignLib_; }
  void SetSSLXmlSignLib(TSSLXmlSignLib value);

  TkdwTipoEmissao FormaEmissao() const { return formaEmissao_; }
  void SetFormaEmissao(TkdwTipoEmissao value) { formaEmissao_ = value; }
  // The code of FormaEmissao ("1" to "9") as a number.
  int FormaEmissaoCodigo() const;

  // The stored pattern when it holds at least one of the alert markers, else the default one.
  std::string FormatoAlerta() const;
  void SetFormatoAlerta(const std::string& value) { formatoAlerta_ = value; }

  bool Salvar = true;  // save the request and answer of every exchange
  bool ExibirErroSchema = true;
  bool RetirarAcentos = true;
  bool RetirarEspacos = true;
  bool IdentarXML = false;
  bool ValidarDigest = true;

 protected:
  TConfiguracoes& owner_;

 private:
  TDFeSSL* SSLDoDono() const;
  void RecalcularSSLLib();

  TSSLLib sslLib_ = libNone;
  TSSLCryptLib sslCryptLib_ = cryNone;
  TSSLHttpLib sslHttpLib_ = httpNone;
  TSSLXmlSignLib sslXmlSignLib_ = xsNone;
  // Off while SSLLib itself sets the three kinds.
  bool recalcularSSLLib_ = true;
  TkdwTipoEmissao formaEmissao_ = teNormal;
  std::string formatoAlerta_;
};

}  // namespace jox
