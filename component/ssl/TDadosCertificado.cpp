#include "component/ssl/TDadosCertificado.h"

#include "model/TZeltValidador.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

// The text after the first "CN=", or npos when there is none.
std::size_t AfterCN(const std::string& name) {
  const std::size_t p = name.find("CN=");
  return p == std::string::npos ? p : p + 3;
}

// From start, up to the first of the given ends that occurs (tried in order), else to the end.
std::string UpTo(const std::string& text, std::size_t start,
                 std::initializer_list<const char*> ends) {
  for (const char* end : ends) {
    const std::size_t p = text.find(end, start);
    if (p != std::string::npos) return text.substr(start, p - start);
  }
  return text.substr(start);
}

// ICP-Brasil writes the holder's common name as "NAME:CNPJ" (or "NAME:CPF").
std::string RazaoSocialDe(const std::string& subject) {
  const std::size_t start = AfterCN(subject);
  if (start == std::string::npos) return "";
  return UpTo(subject, start, {":", ","});
}

std::string CNPJDe(const std::string& subject) {
  const std::size_t start = AfterCN(subject);
  if (start == std::string::npos) return "";
  const std::size_t colon = subject.find(':', start);
  if (colon == std::string::npos) return "";
  const std::string digits = OnlyNumbers(subject.substr(colon + 1, 14));
  return IsValidCNPJ(digits) || IsValidCPF(digits) ? digits : "";
}

std::string CertificadoraDe(const std::string& issuer) {
  const std::size_t start = AfterCN(issuer);
  if (start == std::string::npos) return "";
  return Trim(UpTo(issuer, start, {"RFB", ","}));
}

}  // namespace

void TDadosCertificado::SetSubjectName(const std::string& value) {
  if (value == subjectName_) return;
  subjectName_ = value;
  RazaoSocial = RazaoSocialDe(value);
  CNPJ = CNPJDe(value);
}

void TDadosCertificado::SetIssuerName(const std::string& value) {
  if (value == issuerName_) return;
  issuerName_ = value;
  Certificadora = CertificadoraDe(value);
}

void TDadosCertificado::Clear() {
  *this = TDadosCertificado();
}

}  // namespace jox
