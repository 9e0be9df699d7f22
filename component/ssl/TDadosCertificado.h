#pragma once

#include <string>

#include "component/ssl/TDFeSSLTypes.h"
#include "model/DateTime.h"

namespace jox {

// The data of one certificate as the operator and the document layers see them. Setting the
// subject derives the holder's name and CNPJ; setting the issuer derives the issuing authority.
class TDadosCertificado {
 public:
  std::string ThumbPrint;     // SHA-1 of the certificate, 40 upper-case hexadecimal digits
  std::string Certificadora;  // issuing authority, derived from IssuerName
  std::string CNPJ;           // holder's CNPJ (or CPF), digits
  TDateTime DataVenc = 0;     // end of validity, local time
  std::string NumeroSerie;    // upper-case hexadecimal, most significant byte first
  std::string RazaoSocial;    // holder's name, derived from SubjectName
  TSSLTipoCertificado Tipo = tpcDesconhecido;
  std::string DERBase64;

  const std::string& SubjectName() const { return subjectName_; }
  void SetSubjectName(const std::string& value);
  const std::string& IssuerName() const { return issuerName_; }
  void SetIssuerName(const std::string& value);

  void Clear();

 private:
  std::string subjectName_;
  std::string issuerName_;
};

}  // namespace jox
