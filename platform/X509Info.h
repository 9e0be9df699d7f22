#pragma once

#include <openssl/types.h>

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OpenSslHandles.h"

namespace jox {

// One otherName entry of the subject-alternative-name extension. For a value of a string kind
// (OCTET STRING, PrintableString, UTF8String, IA5String...) `value` is its content bytes, for
// any other kind its DER.
struct X509OtherName {
  std::string oid;  // dotted form, e.g. "2.16.76.1.3.3"
  std::string value;
  bool operator==(const X509OtherName&) const = default;
};

// What the certificate layer reads from a certificate.
struct X509Info {
  std::string serialHex;   // bytes of the DER integer, most significant first, upper-case hex
  std::string subject;     // X.500 string form: "C=BR, O=..., CN=..." in encoded order
  std::string issuer;      // same form
  std::time_t notAfter{};  // end of validity, UTC
  std::string thumbprint;  // SHA-1 of the DER, upper-case hex
  std::string der;
  std::vector<X509OtherName> otherNames;  // in the order of the extension
  bool operator==(const X509Info&) const = default;
};

X509Info ReadX509Info(X509* certificate);

// The DER bytes of a certificate; throws CertificateError for bytes that are not one.
X509Ptr ParseX509Der(std::string_view der);
// The first certificate of PEM text or DER bytes.
X509Ptr ParseX509PemOrDer(std::string_view bytes);
std::string X509ToDer(X509* certificate);
std::string X509ToPem(X509* certificate);

// "C=BR, O=ICP-Brasil, CN=NAME:CNPJ": each entry as short name, "=" and value in UTF-8, joined
// by ", " in encoded order; a value with a separator or quote is set between double quotes,
// inner quotes doubled, as the Windows X.500 string form writes it.
std::string X509NameToString(const X509_NAME* name);

// The serial number as upper-case hexadecimal of the bytes of its DER integer.
std::string X509SerialHex(X509* certificate);

}  // namespace jox
