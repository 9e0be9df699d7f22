/*
 * Turns the compressed and escaped content of distributed documents into plain data.
 * DescompactarDocZip decodes the Base64 text and hands the bytes to InflatePayload with the size
 * limit. LerTextoDecodificado reads one field and resolves its entities in two passes, the
 * accented letters first and DecodeXmlText last. Both rely on constant tables and keep no state
 * between calls.
 */
#include "component/messages/detail/DocZip.h"

#include <array>
#include <cstdint>

namespace jox::detail {

namespace {

constexpr std::array<std::int8_t, 256> tabelaBase64() {
  std::array<std::int8_t, 256> t{};
  // -1 marks a byte outside the alphabet, which is how the decoder knows what to skip.
  for (auto& v : t) v = -1;
  constexpr std::string_view alfabeto =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alfabeto.size(); ++i)
    t[static_cast<unsigned char>(alfabeto[i])] = static_cast<std::int8_t>(i);
  return t;
}

struct EntidadeLetra {
  std::string_view nome;
  std::string_view letra;
};

// Each name ends in its semicolon, so no entry is a prefix of another and their order is free;
// case matters.
constexpr EntidadeLetra kLetras[] = {
    {"&aacute;", "á"}, {"&Aacute;", "Á"}, {"&agrave;", "à"}, {"&Agrave;", "À"}, {"&acirc;", "â"},
    {"&Acirc;", "Â"},  {"&atilde;", "ã"}, {"&Atilde;", "Ã"}, {"&eacute;", "é"}, {"&Eacute;", "É"},
    {"&ecirc;", "ê"},  {"&Ecirc;", "Ê"},  {"&iacute;", "í"}, {"&Iacute;", "Í"}, {"&oacute;", "ó"},
    {"&Oacute;", "Ó"}, {"&ocirc;", "ô"},  {"&Ocirc;", "Ô"},  {"&otilde;", "õ"}, {"&Otilde;", "Õ"},
    {"&uacute;", "ú"}, {"&Uacute;", "Ú"}, {"&uuml;", "ü"},   {"&Uuml;", "Ü"},   {"&ccedil;", "ç"},
    {"&Ccedil;", "Ç"}};

}  // namespace

std::string DecodificarBase64Tolerante(std::string_view texto) {
  static constexpr auto kValor = tabelaBase64();
  std::string out;
  out.reserve(texto.size() / 4 * 3 + 2);
  std::uint32_t acumulado = 0;
  int bits = 0;
  for (char c : texto) {
    const int v = kValor[static_cast<unsigned char>(c)];
    if (v < 0) continue;
    acumulado = (acumulado << 6 | static_cast<std::uint32_t>(v)) & 0xFFFFFF;
    bits += 6;
    // For "TWE=" the values 19, 22 and 4 make 18 bits: "M" comes out after the second character,
    // "a" after the third, and the 2 bits left over are dropped.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>(acumulado >> bits & 0xFF));
    }
  }
  return out;
}

Inflated DescompactarDocZip(std::string_view infZip, std::size_t limite) {
  return InflatePayload(DecodificarBase64Tolerante(infZip), limite);
}

std::string LerTextoDecodificado(const TLeitor& leitor, std::string_view tag) {
  const std::string bruto = leitor.rCampo(tcEsp, tag).Texto();
  // Letters first, on the raw text: "&amp;aacute;" holds no "&aacute;", so nothing is
  // decoded twice; inside CDATA nothing is an entity.
  if (bruto.find('&') == std::string::npos || bruto.find("<![CDATA[") != std::string::npos)
    return DecodeXmlText(bruto);
  std::string texto;
  texto.reserve(bruto.size());
  for (std::size_t i = 0; i < bruto.size();) {
    bool trocou = false;
    if (bruto[i] == '&') {
      for (const EntidadeLetra& e : kLetras) {
        if (std::string_view(bruto).substr(i).starts_with(e.nome)) {
          texto.append(e.letra);
          i += e.nome.size();
          trocou = true;
          break;
        }
      }
    }
    // An "&" that opens none of these names is copied as it is and left to DecodeXmlText.
    if (!trocou) texto.push_back(bruto[i++]);
  }
  return DecodeXmlText(texto);
}

}  // namespace jox::detail
