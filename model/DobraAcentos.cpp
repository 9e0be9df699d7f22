#include "model/DobraAcentos.h"

#include <algorithm>

#include "model/TextUtils.h"

namespace jox {

namespace {

// The fold table in its order; every target is one ASCII character.
struct Dobra {
  char32_t de;
  char para;
};
constexpr Dobra kDobras[] = {
    {U'á', 'a'}, {U'é', 'e'}, {U'í', 'i'}, {U'ó', 'o'}, {U'ú', 'u'}, {U'ã', 'a'}, {U'õ', 'o'},
    {U'ü', 'u'}, {U'à', 'a'}, {U'ò', 'o'}, {U'â', 'a'}, {U'ê', 'e'}, {U'ô', 'o'}, {U'Á', 'A'},
    {U'É', 'E'}, {U'Í', 'I'}, {U'Ó', 'O'}, {U'Ú', 'U'}, {U'Ã', 'A'}, {U'Õ', 'O'}, {U'Ü', 'U'},
    {U'À', 'A'}, {U'Ò', 'O'}, {U'ç', 'c'}, {U'Ç', 'C'}, {U'Â', 'A'}, {U'Ê', 'E'}, {U'Ô', 'O'},
    {U'º', '.'}, {U'ª', '.'}, {U'´', ' '}, {U'`', ' '}, {U'§', '.'}};

// One character of the table, or 0.
char Alvo(char32_t c) {
  const auto* it = std::find_if(std::begin(kDobras), std::end(kDobras),
                                [c](const Dobra& d) { return d.de == c; });
  return it == std::end(kDobras) ? '\0' : it->para;
}

bool ByteUtf8Valido(std::string_view s, std::size_t pos, std::size_t n) {
  if (pos + n > s.size()) return false;
  for (std::size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[pos + i]) & 0xC0) != 0x80) return false;
  return true;
}

// A byte the fold may change: the start of a multi-byte character, "&" and "`".
bool PodeMudar(unsigned char b) { return b >= 0x80 || b == '&' || b == '`'; }

// Every target is ASCII and only "&&" gives "&", so one pass from left to right gives what the
// table's replacements one after the other give.
void DobrarEm(std::string_view texto, std::string& saida) {
  std::size_t i = 0;
  while (i < texto.size()) {
    // What no fold changes goes over as one run.
    std::size_t fim = i;
    while (fim < texto.size() && !PodeMudar(static_cast<unsigned char>(texto[fim]))) ++fim;
    saida.append(texto.substr(i, fim - i));
    i = fim;
    if (i == texto.size()) break;
    const unsigned char b = static_cast<unsigned char>(texto[i]);
    if (b < 0x80) {
      if (b == '&' && i + 1 < texto.size() && texto[i + 1] == '&') {
        saida += '&';
        i += 2;
      } else {
        saida += b == '`' ? ' ' : static_cast<char>(b);
        ++i;
      }
      continue;
    }
    const std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (n == 1 || !ByteUtf8Valido(texto, i, n)) {
      // Not UTF-8 here: kept as it is.
      saida += static_cast<char>(b);
      ++i;
      continue;
    }
    std::size_t p = i;
    const char alvo = Alvo(Utf8Next(texto, p));
    if (alvo != '\0')
      saida += alvo;
    else
      saida.append(texto.substr(i, n));
    i += n;
  }
}

// The local name of the tag that starts at `lt` ("<ds:Signature ..." gives Signature), with
// the name as written; empty for an end tag, a declaration, a comment or a processing
// instruction.
std::string_view NomeDaTag(std::string_view xml, std::size_t lt, std::string_view& qualificado) {
  std::size_t i = lt + 1;
  if (i >= xml.size() || xml[i] == '/' || xml[i] == '!' || xml[i] == '?') return {};
  std::size_t fim = i;
  while (fim < xml.size() && xml[fim] != '>' && xml[fim] != '/' && xml[fim] != ' ' &&
         xml[fim] != '\t' && xml[fim] != '\r' && xml[fim] != '\n')
    ++fim;
  qualificado = xml.substr(i, fim - i);
  const auto doisPontos = qualificado.find(':');
  return doisPontos == std::string_view::npos ? qualificado : qualificado.substr(doisPontos + 1);
}

}  // namespace

std::string DobraAcentos::Dobrar(std::string_view texto) {
  std::string saida;
  saida.reserve(texto.size());
  DobrarEm(texto, saida);
  return saida;
}

std::string DobraAcentos::DobrarForaDe(std::string_view xml,
                                       std::initializer_list<std::string_view> nomes) {
  std::string saida;
  saida.reserve(xml.size());
  std::size_t pos = 0;
  std::size_t busca = 0;
  while (true) {
    const std::size_t lt = xml.find('<', busca);
    if (lt == std::string_view::npos) break;
    std::string_view qualificado;
    const std::string_view nome = NomeDaTag(xml, lt, qualificado);
    if (nome.empty() || std::find(nomes.begin(), nomes.end(), nome) == nomes.end()) {
      busca = lt + 1;
      continue;
    }
    const std::size_t gt = xml.find('>', lt);
    if (gt == std::string_view::npos) break;
    std::size_t fim = gt + 1;
    if (xml[gt - 1] != '/') {
      const std::string fecho = "</" + std::string(qualificado) + ">";
      // Looked for past thousands of bytes at times; an element left open keeps the rest of
      // the text as it is.
      const std::size_t f = FindFirst(xml, fecho, gt);
      fim = f == std::string_view::npos ? xml.size() : f + fecho.size();
    }
    DobrarEm(xml.substr(pos, lt - pos), saida);
    saida.append(xml.substr(lt, fim - lt));
    pos = busca = fim;
  }
  DobrarEm(xml.substr(pos), saida);
  return saida;
}

}  // namespace jox
