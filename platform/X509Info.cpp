/*
 * Turns OpenSSL certificates into plain strings and parses them back from DER or PEM. ReadX509Info
 * fills X509Info through the helpers here: names pass through ShortName, Utf8Value and QuoteValue,
 * while the serial number and the thumbprint are taken from DER bytes. Failed conversions leave
 * through ThrowOpenSslError, and the buffers OpenSSL allocates for its encoders are copied into a
 * std::string and freed at once. The parse functions return an owning X509Ptr; the others only
 * borrow the certificate passed to them.
 */
#include "platform/X509Info.h"

#include <openssl/asn1.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstring>
#include <memory>

#include "platform/CertificateError.h"
#include "platform/Hash.h"

namespace jox {

namespace {

// Frees the stack together with the names in it, so pointers taken from it end with the
// unique_ptr.
struct GeneralNamesFree {
  void operator()(GENERAL_NAMES* p) const { GENERAL_NAMES_free(p); }
};

// Windows writes a few attributes under other short names than OpenSSL.
constexpr std::pair<int, const char*> kWindowsShortNames[] = {
    {NID_stateOrProvinceName, "S"},
    {NID_pkcs9_emailAddress, "E"},
    {NID_givenName, "G"},
    {NID_title, "T"},
    {NID_serialNumber, "SERIALNUMBER"},
    {NID_streetAddress, "STREET"},
};

std::string ObjectText(const ASN1_OBJECT* object, bool numeric) {
  char buffer[128];
  const int length = OBJ_obj2txt(buffer, sizeof buffer, object, numeric ? 1 : 0);
  if (length < 0) ThrowOpenSslError("OBJ_obj2txt");
  // OBJ_obj2txt returns the length of the whole text even when it was cut to the buffer: of 200
  // characters, 127 are kept, the last byte being the terminator.
  return std::string(buffer,
                     std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 1));
}

// The Windows table goes first, so stateOrProvinceName gives S and not OpenSSL's ST; commonName is
// not in it and gives CN. A type OpenSSL does not know gives "OID." and its dotted number.
std::string ShortName(const ASN1_OBJECT* object) {
  const int nid = OBJ_obj2nid(object);
  for (const auto& [n, name] : kWindowsShortNames)
    if (n == nid) return name;
  if (nid != NID_undef) return OBJ_nid2sn(nid);
  return "OID." + ObjectText(object, true);
}

std::string Utf8Value(const ASN1_STRING* value) {
  unsigned char* out = nullptr;
  const int length = ASN1_STRING_to_UTF8(&out, value);
  if (length < 0) ThrowOpenSslError("ASN1_STRING_to_UTF8");
  std::string text(reinterpret_cast<const char*>(out), static_cast<std::size_t>(length));
  OPENSSL_free(out);
  return text;
}

std::string QuoteValue(const std::string& value) {
  const bool quote = value.find_first_of(",+=\"\n<>#;") != std::string::npos ||
                     (!value.empty() && (value.front() == ' ' || value.back() == ' '));
  if (!quote) return value;
  std::string out = "\"";
  for (char c : value) {
    // A quote inside is doubled: a"b comes out as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

bool IsStringType(int type) {
  switch (type) {
    case V_ASN1_OCTET_STRING:
    case V_ASN1_UTF8STRING:
    case V_ASN1_PRINTABLESTRING:
    case V_ASN1_IA5STRING:
    case V_ASN1_VISIBLESTRING:
    case V_ASN1_T61STRING:
    case V_ASN1_NUMERICSTRING:
      return true;
    default:
      return false;
  }
}

std::vector<X509OtherName> ReadOtherNames(X509* certificate) {
  std::vector<X509OtherName> result;
  int critical = 0;
  std::unique_ptr<GENERAL_NAMES, GeneralNamesFree> names(static_cast<GENERAL_NAMES*>(
      X509_get_ext_d2i(certificate, NID_subject_alt_name, &critical, nullptr)));
  if (!names) {
    // -1: no such extension; anything else is an extension that does not decode.
    if (critical != -1) ThrowOpenSslError("subjectAltName");
    return result;
  }
  for (int i = 0; i < sk_GENERAL_NAME_num(names.get()); ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names.get(), i);
    if (name->type != GEN_OTHERNAME) continue;
    const OTHERNAME* other = name->d.otherName;
    X509OtherName entry;
    entry.oid = ObjectText(other->type_id, true);
    const ASN1_TYPE* value = other->value;
    if (value != nullptr && IsStringType(value->type)) {
      // The content bytes are taken as stored, with no conversion to UTF-8, unlike the values of a
      // name.
      const ASN1_STRING* s = value->value.asn1_string;
      entry.value.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                         static_cast<std::size_t>(ASN1_STRING_length(s)));
    } else if (value != nullptr) {
      unsigned char* der = nullptr;
      const int length = i2d_ASN1_TYPE(value, &der);
      if (length < 0) ThrowOpenSslError("i2d_ASN1_TYPE");
      entry.value.assign(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
      OPENSSL_free(der);
    }
    result.push_back(std::move(entry));
  }
  return result;
}

}  // namespace

std::string X509NameToString(const X509_NAME* name) {
  std::string result;
  int previousSet = -1;
  for (int i = 0; i < X509_NAME_entry_count(name); ++i) {
    const X509_NAME_ENTRY* entry = X509_NAME_get_entry(name, i);
    const int set = X509_NAME_ENTRY_set(entry);
    // Entries of one set form a single multi-valued part: sets 0, 0, 1 give "A + B, C".
    if (i > 0) result += set == previousSet ? " + " : ", ";
    previousSet = set;
    result += ShortName(X509_NAME_ENTRY_get_object(entry));
    result += '=';
    result += QuoteValue(Utf8Value(X509_NAME_ENTRY_get_data(entry)));
  }
  return result;
}

std::string X509SerialHex(X509* certificate) {
  const ASN1_INTEGER* serial = X509_get0_serialNumber(certificate);
  unsigned char* der = nullptr;
  const int length = i2d_ASN1_INTEGER(serial, &der);
  // Tag and length take at least one octet each, so bytes[1] below exists.
  if (length < 2) ThrowOpenSslError("i2d_ASN1_INTEGER");
  std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
  OPENSSL_free(der);
  // Skip the tag and the length octets (short form, or 0x80 + count of length bytes).
  std::size_t start = 2;
  const auto first = static_cast<unsigned char>(bytes[1]);
  // 02 03 01 E2 40 has the short length 03, so the value starts at offset 2 and gives 01E240. A
  // length octet of 81 announces one more length byte and moves the start to 3.
  if (first & 0x80) start += first & 0x7F;
  return ToHex(std::string_view(bytes).substr(std::min(start, bytes.size())), true);
}

X509Info ReadX509Info(X509* certificate) {
  X509Info info;
  info.serialHex = X509SerialHex(certificate);
  info.subject = X509NameToString(X509_get_subject_name(certificate));
  info.issuer = X509NameToString(X509_get_issuer_name(certificate));
  std::tm tm{};
  if (ASN1_TIME_to_tm(X509_get0_notAfter(certificate), &tm) != 1)
    ThrowOpenSslError("ASN1_TIME_to_tm");
  // The broken-down time is in UTC, which timegm expects; mktime would apply the local time zone.
  info.notAfter = timegm(&tm);
  info.der = X509ToDer(certificate);
  // Needs info.der filled just above, as the hash covers the whole encoded certificate.
  info.thumbprint = ToHex(Sha1(info.der), true);
  info.otherNames = ReadOtherNames(certificate);
  return info;
}

X509Ptr ParseX509Der(std::string_view der) {
  // d2i_X509 moves the pointer it is given past what it read, so it gets one of its own.
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  X509Ptr certificate(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
  if (!certificate) ThrowOpenSslError("d2i_X509");
  return certificate;
}

X509Ptr ParseX509PemOrDer(std::string_view bytes) {
  // The marker may stand anywhere, so text ahead of the PEM block is accepted. PEM_read_bio_X509
  // skips blocks of other kinds, such as a key, until it meets a certificate.
  if (bytes.find("-----BEGIN") != std::string_view::npos) {
    BioPtr bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
    if (!bio) ThrowOpenSslError("BIO_new_mem_buf");
    X509Ptr certificate(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!certificate) ThrowOpenSslError("PEM_read_bio_X509");
    return certificate;
  }
  return ParseX509Der(bytes);
}

std::string X509ToDer(X509* certificate) {
  unsigned char* der = nullptr;
  const int length = i2d_X509(certificate, &der);
  if (length <= 0) ThrowOpenSslError("i2d_X509");
  std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
  OPENSSL_free(der);
  return bytes;
}

std::string X509ToPem(X509* certificate) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), certificate) != 1)
    ThrowOpenSslError("PEM_write_bio_X509");
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio.get(), &data);
  // data points into the BIO's own memory, which goes with bio on return, so the text is copied
  // out.
  return std::string(data, static_cast<std::size_t>(length));
}

}  // namespace jox
