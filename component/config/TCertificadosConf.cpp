/*
 * Stores the choice of certificate and its password, and passes each change on to the owner's
 * TDFeSSL object. The setters share one pattern: leave if nothing changed, store, then forward if
 * there is an owner.
 */
#include "component/config/TCertificadosConf.h"

#include "component/config/IDonoConfiguracoes.h"
#include "component/config/TConfiguracoes.h"
#include "component/ssl/TDFeSSL.h"
#include "model/TextUtils.h"

namespace jox {

// Null when the configuration tree has no owner; callers must test it, and then the value is only
// stored.
TDFeSSL* TCertificadosConf::SSLDoDono() const {
  return owner_.Owner() ? &owner_.Owner()->SSL() : nullptr;
}

void TCertificadosConf::SetArquivoPFX(const std::string& value) {
  if (value == arquivoPFX_) return;
  arquivoPFX_ = value;
  if (TDFeSSL* ssl = SSLDoDono()) ssl->SetArquivoPFX(value);
}

void TCertificadosConf::SetDadosPFX(const std::string& value) {
  if (value == dadosPFX_) return;
  dadosPFX_ = value;
  if (TDFeSSL* ssl = SSLDoDono()) ssl->SetDadosPFX(value);
}

void TCertificadosConf::SetNumeroSerie(const std::string& value) {
  if (value == numeroSerie_) return;
  // The cleaned form is both stored and forwarded, so the two sides agree: "1a 2b" becomes "1A2B".
  numeroSerie_ = Trim(UpperCase(ReplaceAll(value, " ", "")));
  if (TDFeSSL* ssl = SSLDoDono()) ssl->SetNumeroSerie(numeroSerie_);
}

void TCertificadosConf::SetSenha(const std::string& value) {
  // Definir decides whether the password counts as set; when it returns false, nothing is
  // forwarded.
  if (!senha_.Definir(value)) return;
  if (TDFeSSL* ssl = SSLDoDono()) ssl->SetSenha(value);
}

}  // namespace jox
