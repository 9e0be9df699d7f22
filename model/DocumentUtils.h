#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "model/DateTime.h"
#include "model/TSSLDgst.h"

namespace jox {

// Helpers about whole fiscal documents: the access key and its numeric code, the number checks
// of import, export, drawback and RECOPI documents, the signature template and reference Id,
// municipality files and the hash of the technical responsible's code.

// A random numeric code from 0 to 99 999 998 that IsAcceptableDocumentCode accepts.
int NewRandomDocumentCode(int nNF);
// The code differs from the document number and from each forbidden value.
bool IsAcceptableDocumentCode(int code, int nNF);

// The 44-digit access key. cNF 0 or -1 draws a random code, -2 or below gives 00000000.
// tpEmis is the code number of the emission type. A value that does not fit its field (or is
// negative) throws EZeltDFeException naming the field, rather than yield a wrong key.
std::string BuildAccessKey(int cUF, TDateTime dEmi, std::string_view CNPJCPF, int serie, int nNF,
                           int tpEmis, int cNF, int modelo);
// The text's digits in groups of four separated by blanks, as printed documents show the key.
std::string FormatAccessKey(std::string_view text);

// Import declaration (nDI): 11 or 12 digits, first 2 or 4, a year near the current one, and a
// modulo-11 check digit.
bool IsValidImportDocNumber(std::string_view text);
bool IsValidImportDocNumber12(std::string_view text);
bool IsValidRENumber(std::string_view text);        // export registry (nRE)
bool IsValidDrawbackNumber(std::string_view text);  // nDraw
bool IsValidRECOPINumber(std::string_view text);    // nRECOPI
bool IsValidNVECode(std::string_view text);         // two letters and four digits

bool XmlIsSigned(std::string_view xml);
// The empty Signature element that the signer fills, on one line.
std::string BuildSignatureTemplate(std::string_view uri, bool addX509Data,
                                   std::string_view idSignature, TSSLDgst digest);
// The template's SignedInfo and whole Signature filled in, as a parse of them writes them back
// (an empty element as start and end tag): the signer builds them without a tree when it signs
// a text whose values need no escape. The SignedInfo as signed (`canonical`) carries the
// xmldsig namespace, as Canonical XML renders it; in the Signature it inherits it.
std::string BuildSignedInfo(std::string_view uri, TSSLDgst digest, std::string_view digestValue,
                            bool canonical);
std::string BuildSignature(std::string_view signedInfo, std::string_view signatureValue,
                           std::string_view x509Certificate);
// The value of the Id attribute of the element to sign; "" when the element or the attribute
// is absent. An attribute value not in double quotes throws EZeltDFeException.
std::string ExtractReferenceUri(std::string_view xml, std::string_view docElement,
                                std::string_view idAttribute = "");

// The folder of the running program (the working folder when it cannot be told).
std::filesystem::path ProgramFolder();

// Municipality files "MunIBGE-UF<cUF>.txt": code in columns 1-7, a separator, the name from
// column 9. An empty folder means the "MunIBGE" folder beside the program.
std::string LookupMunicipalityName(std::string_view uf, int code,
                                   const std::filesystem::path& folder = {});
// Throws std::invalid_argument when the matching line's code is not a number.
int LookupMunicipalityCode(std::string_view name, std::string_view uf,
                           const std::filesystem::path& folder = {});

// Base64 of the SHA-1 of the CSRT followed by the access key (hashCSRT of the NF-e).
std::string ComputeCSRTHash(std::string_view csrt, std::string_view accessKey);

}  // namespace jox
