/*
 * Builds and checks the numbers of a fiscal document and writes its XML signature as plain text.
 * BuildAccessKey sets zero-filled fields side by side and closes them with a check digit, drawing
 * a random code when asked; the number checks test length first, then a year against the clock,
 * modulo-11 digits or both. For signing, ExtractReferenceUri finds the Id, BuildSignedInfo and
 * BuildSignature write the filled element and BuildSignatureTemplate an empty one, all from the
 * same algorithm constants. The random generator is the state kept between calls; municipality
 * files are read again on lookup, with nothing cached.
 */
#include "model/DocumentUtils.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

#include "model/EZeltDFeException.h"
#include "model/FiscalHelpers.h"
#include "model/Modulo11.h"
#include "model/TZeltValidador.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/Hash.h"
#include "platform/ParseNumber.h"

namespace jox {
namespace {

// Codes that look made up; SEFAZ refuses them as the numeric part of a key.
inline constexpr int kCodigosProibidos[] = {0,        11111111, 22222222, 33333333, 44444444,
                                            55555555, 66666666, 77777777, 88888888, 99999999,
                                            12345678, 23456789, 34567890, 45678901, 56789012,
                                            67890123, 78901234, 89012345, 90123456, 1234567};

// The process-wide generator of numeric codes, seeded once from the clock.
std::mt19937& randomGenerator() {
  // Static, so later calls continue one sequence instead of seeding again from the clock.
  static std::mt19937 generator(static_cast<std::mt19937::result_type>(
      std::chrono::system_clock::now().time_since_epoch().count()));
  return generator;
}

// Zero-filled decimal field of the key; a value that does not fit would give a wrong key.
std::string keyField(const char* name, long long value, std::size_t width) {
  std::string text = std::to_string(value);
  // The sign needs its own test: -5 is two characters long and would pass for a two-digit field. A
  // series of 7 in three digits comes out as "007".
  if (value < 0 || text.size() > width)
    throw EZeltDFeException("Valor inválido para o campo " + std::string(name) +
                            " da chave de acesso: " + text + " (até " + std::to_string(width) +
                            " dígitos)");
  return std::string(width - text.size(), '0') + text;
}

// Distance between two-digit years, across the turn of the century.
int yearDistance(int a, int b) {
  // Years 99 and 1 differ by 98, and the shorter way round the century gives 2.
  int d = std::abs(a - b) % 100;
  return std::min(d, 100 - d);
}

int currentTwoDigitYear() {
  return DecodeDateTime(Now()).year % 100;
}

// The digit test comes before the arithmetic, so letters are refused instead of being turned into
// a year. The answer depends on the day it is asked: a number accepted now can fail some years
// later.
bool nearCurrentYear(std::string_view twoDigits, int maxDistance) {
  if (twoDigits.size() != 2 || !IsDigitsOnly(twoDigits)) return false;
  int year = (twoDigits[0] - '0') * 10 + (twoDigits[1] - '0');
  return yearDistance(year, currentTwoDigitYear()) <= maxDistance;
}

// Recomputes the check digit from everything before the last character and compares the two as
// texts. The text must not be empty, which callers ensure by testing the length first.
bool lastDigitChecks(const std::string& digits, int first, int last) {
  return ComputeModulo11Digit(digits.substr(0, digits.size() - 1), first, last) ==
         digits.substr(digits.size() - 1);
}

constexpr std::string_view kXmlDsig = "http://www.w3.org/2000/09/xmldsig#";
constexpr std::string_view kC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
// This transform takes the Signature element itself out of what is digested; without it, inserting
// the signature would change the digest it carries.
constexpr std::string_view kEnveloped = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";

struct AlgorithmPair {
  std::string_view signature, digest;
};

// A digest other than SHA-256 and SHA-512 gets the SHA-1 pair. The views point at literals, so the
// pair may outlive the call.
AlgorithmPair algorithmsFor(TSSLDgst digest) {
  switch (digest) {
    case dgstSHA256:
      return {"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256",
              "http://www.w3.org/2001/04/xmlenc#sha256"};
    case dgstSHA512:
      return {"http://www.w3.org/2001/04/xmldsig-more#rsa-sha512",
              "http://www.w3.org/2001/04/xmlenc#sha512"};
    default:
      return {"http://www.w3.org/2000/09/xmldsig#rsa-sha1",
              "http://www.w3.org/2000/09/xmldsig#sha1"};
  }
}

// SP gives "MunIBGE-UF35.txt". A state that UFToCUF does not know gives code 0, hence
// "MunIBGE-UF0.txt".
std::filesystem::path municipalityFile(std::string_view uf, const std::filesystem::path& folder) {
  std::filesystem::path dir = folder.empty() ? ProgramFolder() / "MunIBGE" : folder;
  return dir / ("MunIBGE-UF" + std::to_string(UFToCUF(uf)) + ".txt");
}

// The file's lines without their line ends; false when the file cannot be read.
bool readLines(const std::filesystem::path& file, std::vector<std::string>& lines) {
  const std::optional<std::string> bytes = TryReadFileBytes(file);
  if (!bytes) return false;
  lines = SplitTextLines(*bytes);
  return true;
}

}  // namespace

bool IsAcceptableDocumentCode(int code, int nNF) {
  return code != nNF && std::ranges::find(kCodigosProibidos, code) == std::end(kCodigosProibidos);
}

int NewRandomDocumentCode(int nNF) {
  // Draws are repeated until one passes. At most 21 values are refused, the forbidden list and
  // nNF, so a second draw is rarely needed.
  std::uniform_int_distribution<int> draw(0, 99'999'998);
  int code;
  do {
    code = draw(randomGenerator());
  } while (!IsAcceptableDocumentCode(code, nNF));
  return code;
}

std::string BuildAccessKey(int cUF, TDateTime dEmi, std::string_view CNPJCPF, int serie, int nNF,
                           int tpEmis, int cNF, int modelo) {
  // The order of these two tests matters: were -2 turned into 0 first, it would then be replaced
  // by a random code instead of giving 00000000.
  if (cNF == 0 || cNF == -1) cNF = NewRandomDocumentCode(nNF);
  if (cNF <= -2) cNF = 0;
  // Punctuation is dropped before measuring. An 11-digit CPF is filled with three zeros on the
  // left, which is where IsValidAccessKey looks for it.
  std::string documento = OnlyNumbers(CNPJCPF);
  if (documento.size() > 14)
    throw EZeltDFeException("Valor inválido para o campo CNPJCPF da chave de acesso: " + documento +
                            " (até 14 dígitos)");
  // The widths 2, 4, 14, 2, 3, 9, 1 and 8 add up to 43 digits; the check digit over all of them
  // makes 44. The AccessKey readers in FiscalHelpers cut by position, so a change of order or
  // width here must be made there too.
  std::string key = keyField("cUF", cUF, 2) + FormatDateTime("yymm", dEmi) +
                    std::string(14 - documento.size(), '0') + documento +
                    keyField("modelo", modelo, 2) + keyField("serie", serie, 3) +
                    keyField("nNF", nNF, 9) + keyField("tpEmis", tpEmis, 1) +
                    keyField("cNF", cNF, 8);
  return key + std::to_string(DigitoModulo11(key, kPesoMaiorChave));
}

std::string FormatAccessKey(std::string_view text) {
  std::string digits = OnlyNumbers(text);
  std::string out;
  // A full key gives eleven groups; when the count of digits is not a multiple of four, the last
  // group is shorter.
  for (std::size_t i = 0; i < digits.size(); i += 4) {
    if (i > 0) out += ' ';
    out += digits.substr(i, 4);
  }
  return out;
}

bool IsValidImportDocNumber(std::string_view text) {
  std::string digits = OnlyNumbers(text);
  if (digits.size() != 11 && digits.size() != 12) return false;
  if (digits[0] != '2' && digits[0] != '4') return false;
  // The year sits in the second and third digits, after the leading 2 or 4, and may be one year
  // off, so numbers issued around the new year pass.
  return nearCurrentYear(std::string_view(digits).substr(1, 2), 1) && lastDigitChecks(digits, 2, 9);
}

bool IsValidImportDocNumber12(std::string_view text) {
  // Unlike the check above, this one takes the text as it stands: a dot or dash makes it fail, and
  // there is no check digit.
  return text.size() == 12 && IsDigitsOnly(text) && nearCurrentYear(text.substr(0, 2), 1);
}

bool IsValidRENumber(std::string_view text) {
  if (text.size() != 12 || !IsDigitsOnly(text) || !nearCurrentYear(text.substr(0, 2), 1))
    return false;
  // The last three digits are a sequence, so "000" is what this test refuses.
  const int sequence = ParseInteger<int>(text.substr(9, 3)).value_or(0);
  return sequence >= 1 && sequence <= 999;
}

bool IsValidDrawbackNumber(std::string_view text) {
  std::string digits = OnlyNumbers(text);
  // The eleven-digit form carries two leading digits that are not part of the number.
  if (digits.size() == 11) digits = digits.substr(2);
  // Ten digits fail here, as do eleven-digit texts cut to fewer. The year may be up to two off, a
  // wider margin than for import numbers.
  if (digits.size() != 9) return false;
  return nearCurrentYear(std::string_view(digits).substr(0, 2), 2) && lastDigitChecks(digits, 2, 9);
}

bool IsValidRECOPINumber(std::string_view text) {
  std::string digits = OnlyNumbers(text);
  if (digits.size() != 20) return false;
  // Two check digits: the 19th is computed over the first 18, and the 20th over all 19 before it,
  // the first check digit included.
  return lastDigitChecks(digits.substr(0, 19), 1, 18) && lastDigitChecks(digits, 1, 19);
}

bool IsValidNVECode(std::string_view text) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  // The length is tested first, so the indexed letters exist.
  return text.size() == 6 && letter(text[0]) && letter(text[1]) && IsDigitsOnly(text.substr(2));
}

bool XmlIsSigned(std::string_view xml) {
  // Searched in place, without a lower-case copy of a whole batch or envelope: from each '<',
  // the next letters compared in ASCII.
  constexpr std::string_view kMarca = "signature";
  // The name must follow '<' directly, so a closing tag does not count, its '/' matching no
  // letter. Setting bit 0x20 turns an ASCII capital into its small letter.
  for (std::size_t p = xml.find('<'); p != std::string_view::npos; p = xml.find('<', p + 1)) {
    // Too little text is left for the name here, and a later '<' would have less still.
    if (xml.size() - p - 1 < kMarca.size()) return false;
    std::size_t i = 0;
    while (i < kMarca.size() && (xml[p + 1 + i] | 0x20) == kMarca[i]) ++i;
    if (i == kMarca.size()) return true;
  }
  return false;
}

// idSignature is pasted right after the closing quote of xmlns, so it must bring its own leading
// blank, as in ' Id="x"'. Values are not escaped. An empty uri gives URI="", which refers to the
// whole document; any other gets "#" in front.
std::string BuildSignatureTemplate(std::string_view uri, bool addX509Data,
                                   std::string_view idSignature, TSSLDgst digest) {
  const AlgorithmPair algorithms = algorithmsFor(digest);
  std::string out;
  out.reserve(900);
  for (const std::string_view part :
       {std::string_view("<Signature xmlns=\""),
        kXmlDsig,
        std::string_view("\""),
        idSignature,
        std::string_view("><SignedInfo><CanonicalizationMethod Algorithm=\""),
        kC14N,
        std::string_view("\" /><SignatureMethod Algorithm=\""),
        algorithms.signature,
        std::string_view("\" /><Reference URI=\""),
        std::string_view(uri.empty() ? "" : "#"),
        uri,
        std::string_view("\"><Transforms><Transform Algorithm=\""),
        kEnveloped,
        std::string_view("\" /><Transform Algorithm=\""),
        kC14N,
        std::string_view("\" /></Transforms><DigestMethod Algorithm=\""),
        algorithms.digest,
        std::string_view("\" /><DigestValue></DigestValue></Reference></SignedInfo>"
                         "<SignatureValue></SignatureValue><KeyInfo>"),
        std::string_view(addX509Data ? "<X509Data><X509Certificate></X509Certificate></X509Data>"
                                     : ""),
        std::string_view("</KeyInfo></Signature>")})
    out += part;
  return out;
}

// Both forms differ in the namespace alone. The elements, their order and the algorithms must
// match BuildSignatureTemplate, and since the signature covers the exact bytes, even an added
// blank changes what is signed.
std::string BuildSignedInfo(std::string_view uri, TSSLDgst digest, std::string_view digestValue,
                            bool canonical) {
  const AlgorithmPair algorithms = algorithmsFor(digest);
  std::string out;
  out.reserve(700);
  for (const std::string_view part :
       {std::string_view(canonical ? "<SignedInfo xmlns=\"" : "<SignedInfo>"),
        canonical ? kXmlDsig : std::string_view(), std::string_view(canonical ? "\">" : ""),
        std::string_view("<CanonicalizationMethod Algorithm=\""), kC14N,
        std::string_view("\"></CanonicalizationMethod><SignatureMethod Algorithm=\""),
        algorithms.signature, std::string_view("\"></SignatureMethod><Reference URI=\""),
        std::string_view(uri.empty() ? "" : "#"), uri,
        std::string_view("\"><Transforms><Transform Algorithm=\""), kEnveloped,
        std::string_view("\"></Transform><Transform Algorithm=\""), kC14N,
        std::string_view("\"></Transform></Transforms><DigestMethod Algorithm=\""),
        algorithms.digest, std::string_view("\"></DigestMethod><DigestValue>"), digestValue,
        std::string_view("</DigestValue></Reference></SignedInfo>")})
    out += part;
  return out;
}

// Pass the SignedInfo made with canonical false: the namespace is declared here on Signature and
// inherited.
std::string BuildSignature(std::string_view signedInfo, std::string_view signatureValue,
                           std::string_view x509Certificate) {
  std::string out;
  out.reserve(signedInfo.size() + signatureValue.size() + x509Certificate.size() + 200);
  out += "<Signature xmlns=\"";
  out += kXmlDsig;
  out += "\">";
  out += signedInfo;
  out += "<SignatureValue>";
  out += signatureValue;
  out += "</SignatureValue><KeyInfo><X509Data><X509Certificate>";
  out += x509Certificate;
  out += "</X509Certificate></X509Data></KeyInfo></Signature>";
  return out;
}

// From '<infNFe Id="NFe35">' this returns "NFe35", without "#", which the builders above add.
std::string ExtractReferenceUri(std::string_view xml, std::string_view docElement,
                                std::string_view idAttribute) {
  if (idAttribute.empty()) idAttribute = "Id";
  if (docElement.empty()) return "";
  std::size_t element = xml.find("<" + std::string(docElement));
  if (element == std::string_view::npos) return "";
  std::size_t attribute = xml.find(std::string(idAttribute) + "=", element);
  if (attribute == std::string_view::npos) return "";
  // The value must open right after "=" (blanks allowed, as XML does); taking the next double
  // quote anywhere further on would hand back another attribute's value as the Id.
  std::size_t open = attribute + idAttribute.size() + 1;
  while (open < xml.size() &&
         (xml[open] == ' ' || xml[open] == '\t' || xml[open] == '\r' || xml[open] == '\n'))
    ++open;
  // The end of the text, a single quote or a bare value all end up here.
  if (open >= xml.size() || xml[open] != '"')
    throw EZeltDFeException("Não encontrei inicio do URI: aspas inicial");
  std::size_t close = xml.find('"', open + 1);
  if (close == std::string_view::npos)
    throw EZeltDFeException("Não encontrei inicio do URI: aspas final");
  return std::string(xml.substr(open + 1, close - open - 1));
}

// An unreadable file and an unknown code both give "". The code is cut out of the matching line
// and the blanks left around the name are trimmed.
std::string LookupMunicipalityName(std::string_view uf, int code,
                                   const std::filesystem::path& folder) {
  std::vector<std::string> lines;
  if (!readLines(municipalityFile(uf, folder), lines)) return "";
  std::string digits = std::to_string(code);
  for (std::string& line : lines) {
    std::size_t at = line.find(digits);
    if (at != std::string::npos) return Trim(line.erase(at, digits.size()));
  }
  return "";
}

int LookupMunicipalityCode(std::string_view name, std::string_view uf,
                           const std::filesystem::path& folder) {
  std::string wanted = UpperCase(RemoveAccents(name));
  std::vector<std::string> lines;
  // An empty name would match the first line long enough to hold one, so it is answered with 0
  // before reading.
  if (wanted.empty() || !readLines(municipalityFile(uf, folder), lines)) return 0;
  for (const std::string& line : lines) {
    std::string folded = UpperCase(RemoveAccents(line));
    // The name column starts at column 9; a match elsewhere is part of another name.
    if (folded.size() < 8 || folded.compare(8, wanted.size(), wanted) != 0) continue;
    std::string code = Trim(line.substr(0, 7));
    const std::optional<int> value = ParseInteger<int>(code);
    // A broken code in a matching line throws, to keep it apart from the 0 that means not found.
    if (!value) throw std::invalid_argument("'" + code + "' não é um número inteiro válido");
    return *value;
  }
  return 0;
}

std::string ComputeCSRTHash(std::string_view csrt, std::string_view accessKey) {
  return Base64Encode(Sha1(std::string(csrt) + std::string(accessKey)));
}

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  // With ec passed, a failed read of the link is reported instead of thrown, and the working
  // folder is used.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : exe.parent_path();
}

}  // namespace jox
