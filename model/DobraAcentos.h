#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace jox {

// The folding the stored documents and protocols get before they are filed, and the values of an
// NFS-e request before they are escaped: the accented letters of the table to plain ones, "º",
// "ª" and "§" to ".", "´" and "`" to blanks and "&&" to "&". UTF-8 in, UTF-8 out; letters
// outside the table (è, ñ, ...) stay.
class DobraAcentos {
 public:
  static std::string Dobrar(std::string_view texto);
  // The same over an XML text, leaving the elements of the given local names (with their tags
  // and everything inside) byte for byte as they are, so that what is signed still verifies.
  static std::string DobrarForaDe(std::string_view xml, std::initializer_list<std::string_view> nomes);
  // The processed document: its infNFe and every Signature spared.
  static std::string DobrarDocumento(std::string_view xml) {
    return DobrarForaDe(xml, {"infNFe", "Signature"});
  }
  // A protocol as SEFAZ sent it: only a signature SEFAZ placed in it is spared.
  static std::string DobrarProtocolo(std::string_view xml) { return DobrarForaDe(xml, {"Signature"}); }
};

}  // namespace jox
