#include "component/ssl/TDFeSSLCryptClass.h"

#include <sstream>

#include "component/ssl/TDFeSSL.h"
#include "model/EZeltDFeException.h"

namespace jox {

TDFeSSLCryptClass::TDFeSSLCryptClass(TDFeSSL& ADFeSSL)
    : fpDFeSSL_(ADFeSSL),
      dadosCertificado_(std::make_unique<TDadosCertificado>()),
      listaCertificados_(std::make_unique<TListaCertificados>()) {}

void TDFeSSLCryptClass::NaoSuportado(const char* operacao) const {
  throw EZeltDFeException(std::string("\"") + operacao + "\" não suportado em: " + ClassName());
}

const CertificateKey* TDFeSSLCryptClass::CertContextWinApi() {
  return nullptr;
}

std::string TDFeSSLCryptClass::CertPFXData() {
  return fpDFeSSL_.DadosPFX();
}

void TDFeSSLCryptClass::Clear() {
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
  std::istringstream stream{std::string(bytes)};
  return CalcHash(stream, Digest, Assina);
}

bool TDFeSSLCryptClass::ValidarHashTexto(std::string_view bytes, TSSLDgst Digest,
                                         const std::string& Hash, bool Assinado) {
  std::istringstream stream{std::string(bytes)};
  return ValidarHash(stream, Digest, Hash, Assinado);
}

void TDFeSSLCryptClass::CarregarCertificado() {
  certificadoLido_ = true;
}

void TDFeSSLCryptClass::DescarregarCertificado() {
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
  if (!certificadoLido_) CarregarCertificado();
}

void TDFeSSLCryptClass::CarregarDadosCertificado() {
  if (dadosCertificado_->NumeroSerie.empty()) CarregarCertificadoSeNecessario();
}

std::string TDFeSSLCryptClass::CertNumeroSerie() {
  CarregarDadosCertificado();
  return dadosCertificado_->NumeroSerie;
}

std::string TDFeSSLCryptClass::CertSubjectName() {
  CarregarDadosCertificado();
  return dadosCertificado_->SubjectName();
}

std::string TDFeSSLCryptClass::CertIssuerName() {
  CarregarDadosCertificado();
  return dadosCertificado_->IssuerName();
}

std::string TDFeSSLCryptClass::CertCertificadora() {
  CarregarDadosCertificado();
  return dadosCertificado_->Certificadora;
}

std::string TDFeSSLCryptClass::CertRazaoSocial() {
  CarregarDadosCertificado();
  return dadosCertificado_->RazaoSocial;
}

std::string TDFeSSLCryptClass::CertCNPJ() {
  CarregarDadosCertificado();
  return dadosCertificado_->CNPJ;
}

TDateTime TDFeSSLCryptClass::CertDataVenc() {
  CarregarDadosCertificado();
  return dadosCertificado_->DataVenc;
}

TSSLTipoCertificado TDFeSSLCryptClass::CertTipo() {
  CarregarDadosCertificado();
  return dadosCertificado_->Tipo;
}

}  // namespace jox
