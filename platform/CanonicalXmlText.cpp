#include "platform/CanonicalXmlText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jox {
namespace {

// The bytes of a name: none of blanks and markup, no ':' (a prefixed name is the tree's).
constexpr auto kCaractereDeNome = [] {
  std::array<bool, 256> tabela{};
  tabela.fill(true);
  for (const char c : {' ', '\t', '\r', '\n', '/', '>', '=', ':', '<', '&', '"', '\'', '!', '?'})
    tabela[static_cast<unsigned char>(c)] = false;
  return tabela;
}();

// What character data cannot copy as it stands.
constexpr auto kEspecialNoTexto = [] {
  std::array<bool, 256> tabela{};
  for (const char c : {'<', '&', '>'}) tabela[static_cast<unsigned char>(c)] = true;
  return tabela;
}();

// Where the name from t[i] ends. Every byte a name cannot hold is below 0x40: a block of
// sixteen bytes at 0x40 or above is all name, and is passed at once.
std::size_t FimDoNome(std::string_view t, std::size_t i) {
#if defined(__SSE2__)
  const __m128i limite = _mm_set1_epi8(0x3F);
  for (; i + 16 <= t.size(); i += 16) {
    const __m128i bloco = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + i));
    const __m128i baixos = _mm_cmpeq_epi8(_mm_min_epu8(bloco, limite), bloco);
    const int mascara = _mm_movemask_epi8(baixos);
    if (mascara != 0) {
      i += static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mascara)));
      break;
    }
  }
#endif
  while (i < t.size() && kCaractereDeNome[static_cast<unsigned char>(t[i])]) ++i;
  return i;
}

// The next '<', '&' or '>' of character data from t[p], or the text's end.
std::size_t ProximoEspecial(std::string_view t, std::size_t p) {
#if defined(__SSE2__)
  const __m128i menor = _mm_set1_epi8('<');
  const __m128i e = _mm_set1_epi8('&');
  const __m128i maior = _mm_set1_epi8('>');
  for (; p + 16 <= t.size(); p += 16) {
    const __m128i bloco = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + p));
    const int mascara = _mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bloco, menor), _mm_cmpeq_epi8(bloco, e)),
                     _mm_cmpeq_epi8(bloco, maior)));
    if (mascara != 0)
      return p + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mascara)));
  }
#endif
  while (p < t.size() && !kEspecialNoTexto[static_cast<unsigned char>(t[p])]) ++p;
  return p;
}

constexpr bool Branco(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void PularBrancos(std::string_view t, std::size_t& p) {
  while (p < t.size() && Branco(t[p])) ++p;
}

// A name up to a blank or markup; a prefixed one (with ':') is refused.
bool LerNome(std::string_view t, std::size_t& p, std::string_view& nome) {
  const std::size_t i = FimDoNome(t, p);
  if (i == p || (i < t.size() && !Branco(t[i]) && t[i] != '/' && t[i] != '>' && t[i] != '='))
    return false;
  nome = t.substr(p, i - p);
  p = i;
  return true;
}

// The length of the start tag at t[p] when its bytes already are its canonical form: its name,
// then each attribute as ` name="value"` in ascending order of names, no value needing an
// escape or a normalization, closed by '>' (not "/>"); else 0. `fimNome` gets where the name
// ends. The usual tag of a writer's text: copied whole.
std::size_t MarcaJaCanonica(std::string_view t, std::size_t p, std::size_t& fimNome) {
  std::size_t i = FimDoNome(t, p + 1);
  if (i == p + 1 || i >= t.size()) return 0;
  fimNome = i;
  std::string_view anterior;
  for (;;) {
    if (t[i] == '>') return i + 1 - p;
    if (t[i] != ' ') return 0;
    const std::size_t inicioNome = ++i;
    i = FimDoNome(t, i);
    if (i == inicioNome || i + 1 >= t.size() || t[i] != '=' || t[i + 1] != '"') return 0;
    const std::string_view atributo(t.data() + inicioNome, i - inicioNome);
    if (atributo.compare(anterior) <= 0 || atributo == "xmlns") return 0;
    anterior = atributo;
    for (i += 2; i < t.size() && t[i] != '"'; ++i)
      if (t[i] == '&' || t[i] == '<' || t[i] == '\t') return 0;
    if (++i >= t.size()) return 0;
  }
}

// A character XML allows, in UTF-8.
bool AcrescentarCaractere(std::string& out, unsigned long c) {
  const bool permitido = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
  if (!permitido) return false;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return true;
}

// The reference at t[p] ('&'): one of the five predefined entities or a character reference,
// its character appended to `out` and p past the ';'. Any other entity is refused: without a
// DTD the parse would refuse it too.
bool LerReferencia(std::string_view t, std::size_t& p, std::string& out) {
  const std::size_t fim = t.find(';', p + 1);
  if (fim == std::string_view::npos || fim - p > 12) return false;
  const std::string_view ref = t.substr(p + 1, fim - p - 1);
  p = fim + 1;
  static constexpr std::pair<std::string_view, char> kEntidades[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& [nome, c] : kEntidades)
    if (ref == nome) {
      out += c;
      return true;
    }
  if (ref.size() < 2 || ref[0] != '#') return false;
  const bool hexa = ref[1] == 'x';
  const std::string_view digitos = ref.substr(hexa ? 2 : 1);
  if (digitos.empty()) return false;
  unsigned long valor = 0;
  for (const char c : digitos) {
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (hexa && c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (hexa && c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return false;
    }
    valor = valor * (hexa ? 16 : 10) + static_cast<unsigned long>(d);
  }
  return AcrescentarCaractere(out, valor);
}

// Canonical XML's escapes of decoded characters: in text & < > and CR; in attribute values
// & < " and TAB, LF, CR.
void Escapar(std::string& out, std::string_view s, bool atributo) {
  for (const char c : s) {
    const char* escape = nullptr;
    switch (c) {
      case '&':
        escape = "&amp;";
        break;
      case '<':
        escape = "&lt;";
        break;
      case '\r':
        escape = "&#xD;";
        break;
      case '>':
        escape = atributo ? nullptr : "&gt;";
        break;
      case '"':
        escape = atributo ? "&quot;" : nullptr;
        break;
      case '\t':
        escape = atributo ? "&#x9;" : nullptr;
        break;
      case '\n':
        escape = atributo ? "&#xA;" : nullptr;
        break;
      default:
        break;
    }
    if (escape)
      out += escape;
    else
      out += c;
  }
}

struct Atributo {
  std::string_view nome;
  std::string valor;  // decoded and normalized
};

// A start tag from t[p] ('<'): its name, its attributes decoded (a literal blank in a value
// becomes a space, as the parse normalizes it), whether it closes itself; p past its '>'.
bool LerMarcaInicial(std::string_view t, std::size_t& p, std::string_view& nome,
                     std::vector<Atributo>& atributos, std::size_t& usados, bool& vazio) {
  ++p;
  if (!LerNome(t, p, nome)) return false;
  usados = 0;
  for (;;) {
    const std::size_t antes = p;
    PularBrancos(t, p);
    if (p >= t.size()) return false;
    if (t[p] == '>') {
      ++p;
      vazio = false;
      return true;
    }
    if (t[p] == '/') {
      if (p + 1 >= t.size() || t[p + 1] != '>') return false;
      p += 2;
      vazio = true;
      return true;
    }
    if (p == antes) return false;
    if (usados == atributos.size()) atributos.emplace_back();
    Atributo& a = atributos[usados++];
    a.valor.clear();
    if (!LerNome(t, p, a.nome)) return false;
    PularBrancos(t, p);
    if (p >= t.size() || t[p] != '=') return false;
    ++p;
    PularBrancos(t, p);
    if (p >= t.size() || (t[p] != '"' && t[p] != '\'')) return false;
    const char aspas = t[p++];
    for (;;) {
      if (p >= t.size()) return false;
      const char c = t[p];
      if (c == aspas) break;
      if (c == '<') return false;
      if (c == '&') {
        if (!LerReferencia(t, p, a.valor)) return false;
        continue;
      }
      a.valor += Branco(c) ? ' ' : c;
      ++p;
    }
    ++p;
  }
}

// scheme ":" ..., as Canonical XML requires of a namespace name.
bool UriAbsoluta(std::string_view uri) {
  std::size_t i = 0;
  auto letra = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (uri.empty() || !letra(uri[0])) return false;
  while (i < uri.size() && (letra(uri[i]) || (uri[i] >= '0' && uri[i] <= '9') || uri[i] == '+' ||
                            uri[i] == '-' || uri[i] == '.'))
    ++i;
  return i < uri.size() && uri[i] == ':';
}

// The canonical form into `out`, or, with `trecho`, handed to it in pieces: `out` then only
// gathers what is not a span of the text, and is handed over before each span and at the end.
bool Canonicalizar(std::string_view t, std::string_view nome, std::string& out,
                   const std::function<void(std::string_view)>* trecho) {
  if (nome.empty() || std::memchr(t.data(), '\r', t.size()) != nullptr ||
      std::memchr(t.data(), '\n', t.size()) != nullptr)
    return false;
  std::size_t p = 0;
  if (t.starts_with("<?xml")) {
    const std::size_t fim = t.find("?>");
    if (fim == std::string_view::npos) return false;
    p = fim + 2;
  }
  // Between the declaration and the root nothing (a DOCTYPE, a comment).
  if (p + 1 >= t.size() || t[p] != '<' || t[p + 1] == '!' || t[p + 1] == '?') return false;

  std::vector<Atributo> atributos;
  std::size_t usados = 0;
  std::string_view raiz;
  bool vazio = false;
  if (!LerMarcaInicial(t, p, raiz, atributos, usados, vazio) || vazio || raiz == nome)
    return false;
  std::string_view espacoDeNomes;
  for (std::size_t i = 0; i < usados; ++i)
    if (atributos[i].nome == "xmlns") espacoDeNomes = atributos[i].valor;
  if (!espacoDeNomes.empty() && (!UriAbsoluta(espacoDeNomes) ||
                                 espacoDeNomes.find_first_of("\"'&<\t") != std::string_view::npos))
    return false;
  const std::string xmlns =
      espacoDeNomes.empty() ? std::string() : " xmlns=\"" + std::string(espacoDeNomes) + "\"";
  if (!t.substr(p).starts_with("<") || !t.substr(p + 1).starts_with(nome) ||
      p + 1 + nome.size() >= t.size())
    return false;
  const char depois = t[p + 1 + nome.size()];
  if (!Branco(depois) && depois != '>' && depois != '/') return false;

  if (trecho == nullptr) out.reserve(t.size() - p + 64);
  // The bytes from `igual` to p stand in the canonical form as they are, and are copied in one
  // go (or handed as they stand) when something differs or at the end: in a writer's text,
  // nearly all of it.
  std::size_t igual = p;
  const auto ate = [&](std::size_t fim) {
    if (trecho == nullptr) {
      out.append(t.data() + igual, fim - igual);
    } else {
      if (!out.empty()) {
        (*trecho)(out);
        out.clear();
      }
      if (fim > igual) (*trecho)(t.substr(igual, fim - igual));
    }
    igual = fim;
  };
  std::vector<std::string_view> abertos;
  abertos.reserve(16);
  std::string decodificado;
  do {
    if (t[p] != '<') {
      // Character data up to the next tag.
      while (p < t.size() && t[p] != '<') {
        p = ProximoEspecial(t, p);
        if (p >= t.size() || t[p] == '<') break;
        ate(p);
        if (t[p] == '>') {
          out += "&gt;";
          igual = ++p;
          continue;
        }
        decodificado.clear();
        if (!LerReferencia(t, p, decodificado)) return false;
        Escapar(out, decodificado, false);
        igual = p;
      }
    } else if (p + 1 < t.size() && (t[p + 1] == '!' || t[p + 1] == '?')) {
      // A comment, CDATA or processing instruction: its bytes are not what the tree holds.
      return false;
    } else if (p + 1 < t.size() && t[p + 1] == '/') {
      const std::string_view aberto = abertos.back();
      const std::size_t fimNome = p + 2 + aberto.size();
      // Bytes compared in place: every end tag of the element passes here.
      if (fimNome < t.size() && t[fimNome] == '>' &&
          std::memcmp(t.data() + p + 2, aberto.data(), aberto.size()) == 0) {
        p = fimNome + 1;
      } else {
        ate(p);
        p += 2;
        std::string_view fim;
        if (!LerNome(t, p, fim)) return false;
        PularBrancos(t, p);
        if (p >= t.size() || t[p] != '>' || fim != aberto) return false;
        ++p;
        out += "</";
        out += fim;
        out += '>';
        igual = p;
      }
      abertos.pop_back();
    } else if (std::size_t fimNome = 0, tamanho = MarcaJaCanonica(t, p, fimNome); tamanho > 0) {
      if (abertos.empty()) {
        ate(fimNome);
        out += xmlns;
      }
      abertos.emplace_back(t.data() + p + 1, fimNome - p - 1);
      p += tamanho;
    } else {
      ate(p);
      std::string_view elemento;
      if (!LerMarcaInicial(t, p, elemento, atributos, usados, vazio)) return false;
      const auto primeiro = atributos.begin();
      const auto ultimo = primeiro + static_cast<std::ptrdiff_t>(usados);
      std::sort(primeiro, ultimo,
                [](const Atributo& a, const Atributo& b) { return a.nome < b.nome; });
      out += '<';
      out += elemento;
      if (abertos.empty()) out += xmlns;
      for (auto a = primeiro; a != ultimo; ++a) {
        // A namespace declared below the root, or an attribute given twice: the tree knows
        // better.
        if (a->nome == "xmlns" || (a + 1 != ultimo && a->nome == (a + 1)->nome))
          return false;
        out += ' ';
        out += a->nome;
        out += "=\"";
        Escapar(out, a->valor, true);
        out += '"';
      }
      out += '>';
      if (vazio) {
        out += "</";
        out += elemento;
        out += '>';
      } else {
        abertos.push_back(elemento);
      }
      igual = p;
    }
    if (p >= t.size() && !abertos.empty()) return false;
  } while (!abertos.empty());
  ate(p);
  if (trecho != nullptr && !out.empty()) (*trecho)(out);
  return true;
}

}  // namespace

std::optional<std::string> CanonicalizeElementText(std::string_view t, std::string_view nome) {
  std::string out;
  if (!Canonicalizar(t, nome, out, nullptr)) return std::nullopt;
  return out;
}

bool CanonicalizeElementTextInto(std::string_view t, std::string_view nome,
                                 const std::function<void(std::string_view)>& trecho) {
  std::string fora;
  return Canonicalizar(t, nome, fora, &trecho);
}

}  // namespace jox
