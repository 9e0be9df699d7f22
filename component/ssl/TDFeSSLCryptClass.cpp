/*
 * Carries the default behaviour of a crypto back end: digest, signature check and store operations
 * refuse with an exception, while loading and reading certificate data work through state shared
 * under one recursive lock. The in-memory variants wrap their bytes in a stream and go through the
 * virtual stream methods, so a subclass that overrides those gets both. Each certificate getter
 * first has the data loaded on demand, then copies one field out.
 */
#include "component/ssl/TDFeSSLCryptClass.h"

#include <sstream>

#include "component/ssl/TDFeSSL.h"
#include "model/EZeltDFeException.h"

namespace jox {

// Both data objects exist from construction on, so the accessors that dereference them need no
// null check.
TDFeSSLCryptClass::TDFeSSLCryptClass(TDFeSSL& ADFeSSL)
    : fpDFeSSL_(ADFeSSL),
      dadosCertificado_(std::make_unique<TDadosCertificado>()),
      listaCertificados_(std::make_unique<TListaCertificados>()) {}

// ClassName() is virtual, so the message names the subclass that lacks the operation. As this
// never returns, callers with a result type need no return statement after it.
void TDFeSSLCryptClass::NaoSuportado(const char* operacao) const {
  throw EZeltDFeException(std::string("\"") + operacao + "\" não suportado em: " + ClassName());
}

const CertificateKey* TDFeSSLCryptClass::CertContextWinApi() {
  return nullptr;
}

std::shared_ptr<const CertificateKey> TDFeSSLCryptClass::Chave(bool) {
  return nullptr;
}

bool TDFeSSLCryptClass::CertificadoLido() const {
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  return certificadoLido_;
}

std::string TDFeSSLCryptClass::CertPFXData() {
  return fpDFeSSL_.DadosPFX();
}

void TDFeSSLCryptClass::Clear() {
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  // Both objects are emptied in place, not replaced, so references already handed out by the
  // accessors stay valid.
  dadosCertificado_->Clear();
  listaCertificados_->Clear();
}

std::string TDFeSSLCryptClass::CalcHash(std::istream&, TSSLDgst, bool) {
  NaoSuportado("CalcHash");
}

bool TDFeSSLCryptClass::ValidarHash(std::istream&, TSSLDgst, const std::string&, bool) {
  NaoSuportado("ValidarHash");
}

std::string TDFeSSLCryptClass::CalcHashTexto(std::string_view bytes, TSSLDgst Digest, bool Assina) {
  // The braces matter: with parentheses this line would declare a function instead of a stream.
  std::istringstream stream{std::string(bytes)};
  return CalcHash(stream, Digest, Assina);
}

std::optional<std::string> TDFeSSLCryptClass::CalcHashTrechos(const ProdutorDeTrechos& produzir,
                                                              TSSLDgst Digest) {
  std::string bytes;
  // Pieces are joined in order, so "ab" then "c" gives the digest of "abc". When the producer
  // returns false, whatever was gathered is dropped unhashed.
  if (!produzir([&bytes](std::string_view trecho) { bytes.append(trecho); })) return std::nullopt;
  return CalcHashTexto(bytes, Digest, false);
}

bool TDFeSSLCryptClass::ValidarHashTexto(std::string_view bytes, TSSLDgst Digest,
                                         const std::string& Hash, bool Assinado) {
  std::istringstream stream{std::string(bytes)};
  return ValidarHash(stream, Digest, Hash, Assinado);
}

void TDFeSSLCryptClass::CarregarCertificado() {
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  certificadoLido_ = true;
}

void TDFeSSLCryptClass::DescarregarCertificado() {
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  // Clear() takes the same lock again, which works only because it is recursive. Holding it until
  // the flag falls keeps CertificadoLido() from reporting true over emptied data.
  Clear();
  certificadoLido_ = false;
}

std::string TDFeSSLCryptClass::SelecionarCertificado() {
  NaoSuportado("SelecionarCertificado");
}

void TDFeSSLCryptClass::LerCertificadosStore() {
  NaoSuportado("LerCertificadosStore");
}

bool TDFeSSLCryptClass::CarregarCertificadoPublico(const std::string&) {
  NaoSuportado("CarregarCertificadoPublico");
}

void TDFeSSLCryptClass::CarregarCertificadoSeNecessario() {
  // The look and the load as one step: two callers at once load once.
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  if (!certificadoLido_) CarregarCertificado();
}

void TDFeSSLCryptClass::CarregarDadosCertificado() {
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  // An empty serial number means the data is not filled in yet; data that has one is used even
  // when certificadoLido_ is false. If the flag is already set, nothing is reloaded and the fields
  // stay empty.
  if (dadosCertificado_->NumeroSerie.empty()) CarregarCertificadoSeNecessario();
}

std::string TDFeSSLCryptClass::CertNumeroSerie() {
  // Taken before the load and held until the result is copied, so an unload on another thread
  // cannot empty the data in between; the getters below do the same.
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  CarregarDadosCertificado();
  return dadosCertificado_->NumeroSerie;
}

std::string TDFeSSLCryptClass::CertSubjectName() {
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  CarregarDadosCertificado();
  return dadosCertificado_->SubjectName();
}

std::string TDFeSSLCryptClass::CertIssuerName() {
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  CarregarDadosCertificado();
  return dadosCertificado_->IssuerName();
}

std::string TDFeSSLCryptClass::CertCertificadora() {
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  CarregarDadosCertificado();
  return dadosCertificado_->Certificadora;
}

std::string TDFeSSLCryptClass::CertRazaoSocial() {
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  CarregarDadosCertificado();
  return dadosCertificado_->RazaoSocial;
}

std::string TDFeSSLCryptClass::CertCNPJ() {
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  CarregarDadosCertificado();
  return dadosCertificado_->CNPJ;
}

TDateTime TDFeSSLCryptClass::CertDataVenc() {
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  CarregarDadosCertificado();
  return dadosCertificado_->DataVenc;
}

TSSLTipoCertificado TDFeSSLCryptClass::CertTipo() {
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  CarregarDadosCertificado();
  return dadosCertificado_->Tipo;
}

}  // namespace jox
