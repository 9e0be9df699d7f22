#include "model/TLeitor.h"

#include <cassert>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "model/DateTime.h"
#include "model/EZeltNFeException.h"
#include "model/TextUtils.h"
#include "platform/FileBytes.h"
#include "platform/ParseNumber.h"

namespace jox {
namespace {

constexpr std::size_t npos = std::string_view::npos;

std::string_view trimView(std::string_view s) {
  while (!s.empty() && IsBlankChar(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlankChar(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view trimRightView(std::string_view s) {
  while (!s.empty() && IsBlankChar(s.back())) s.remove_suffix(1);
  return s;
}

// Whether `text` at `at` reads `upper` once upper-cased. UpperCase folds ASCII letters and the
// Latin-1 small letters U+00E0..U+00FE (but U+00F7), which in UTF-8 are C3 A0..BE against the
// capitals C3 80..9E: byte lengths never change, so a match here is a match in the upper-cased
// text at the same position, found without copying the group.
bool matchesUpper(std::string_view text, std::size_t at, std::string_view upper) {
  if (text.size() - at < upper.size()) return false;
  for (std::size_t i = 0; i < upper.size(); ++i) {
    unsigned char t = static_cast<unsigned char>(text[at + i]);
    unsigned char p = static_cast<unsigned char>(upper[i]);
    if (t == p) continue;
    if (p >= 'A' && p <= 'Z' && t == p + 32) continue;
    if (i > 0 && static_cast<unsigned char>(upper[i - 1]) == 0xC3 && p >= 0x80 && p <= 0x9E &&
        p != 0x97 && t == p + 0x20)
      continue;
    return false;
  }
  return true;
}

// 1-based position of `upper` (which starts with "<") in the upper-cased text, 0 when absent.
std::size_t posUpper(std::string_view text, std::string_view upper) {
  assert(!upper.empty() && upper.front() == '<');
  for (std::size_t at = text.find('<'); at != npos; at = text.find('<', at + 1))
    if (matchesUpper(text, at, upper)) return at + 1;
  return 0;
}

// Byte length of the first n characters of s.
std::size_t utf8PrefixBytes(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t k = 0; k < n && i < s.size(); ++k) Utf8Next(s, i);
  return i;
}

// A date or time part at 1-based character positions: digits only, else the conversion error
// of the integer routine.
int parte(std::string_view s, std::size_t pos, std::size_t n) {
  const std::string texto = Utf8Mid(s, pos - 1, n);
  const auto valor = ParseInteger<int>(texto, 0);
  if (!valor) throw std::invalid_argument("'" + texto + "' não é um valor inteiro válido");
  return *valor;
}

// The digits of the content, negative when a minus sign comes before the first digit.
long long lerInteiro(std::string_view s) {
  const std::string digitos = OnlyNumbers(s);
  if (digitos.empty()) return 0;
  const std::size_t primeiro = s.find_first_of("0123456789");
  const bool negativo = s.substr(0, primeiro).find('-') != npos;
  long long valor = 0;
  for (char c : digitos) {
    int d = c - '0';
    if (valor > (std::numeric_limits<long long>::max() - d) / 10)
      throw std::invalid_argument("'" + digitos + "' não é um valor inteiro válido");
    valor = valor * 10 + d;
  }
  return negativo ? -valor : valor;
}

TDateTime lerDataHora(std::string_view s) {
  if (s.find('/') == npos)  // YYYY-MM-DDThh:nn:ss, any UTC offset after it ignored
    return EncodeDateTime(parte(s, 1, 4), parte(s, 6, 2), parte(s, 9, 2), parte(s, 12, 2),
                          parte(s, 15, 2), parte(s, 18, 2));
  // DD/MM/YYYY, alone or followed by one separator and hh:nn:ss.
  TDateTime data = EncodeDate(parte(s, 7, 4), parte(s, 4, 2), parte(s, 1, 2));
  if (Utf8Length(s) <= 10) return data;
  return data + EncodeTime(parte(s, 12, 2), parte(s, 15, 2), parte(s, 18, 2));
}

ValorCampo converte(TkdwTipoCampo tipo, std::string_view tag, std::string_view conteudo) {
  if (tipo == tcStr) return DecodeXmlText(conteudo);
  if (tipo == tcEsp) return std::string(conteudo);
  if (conteudo.empty()) return tipo == tcInt ? ValorCampo(0) : ValorCampo(0.0);
  switch (tipo) {
    case tcInt:
      return lerInteiro(conteudo);
    case tcDat:
      return EncodeDate(parte(conteudo, 1, 4), parte(conteudo, 6, 2), parte(conteudo, 9, 2));
    case tcDatHor:
      return lerDataHora(conteudo);
    case tcHor:
      return EncodeTime(parte(conteudo, 1, 2), parte(conteudo, 4, 2), parte(conteudo, 7, 2));
    case tcDatCFe:
      return EncodeDate(parte(conteudo, 1, 4), parte(conteudo, 5, 2), parte(conteudo, 7, 2));
    case tcHorCFe:
      return EncodeTime(parte(conteudo, 1, 2), parte(conteudo, 3, 2), parte(conteudo, 5, 2));
    case tcDatVcto:
      return EncodeDate(parte(conteudo, 7, 4), parte(conteudo, 4, 2), parte(conteudo, 1, 2));
    case tcDatHorCFe:
      return EncodeDateTime(parte(conteudo, 1, 4), parte(conteudo, 5, 2), parte(conteudo, 7, 2),
                            parte(conteudo, 9, 2), parte(conteudo, 11, 2), parte(conteudo, 13, 2));
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe6:
    case tcDe10: {
      double valor = 0;
      return TryStrToFloat(conteudo, valor) ? valor : 0.0;
    }
    default:
      throw EZeltNFeException("Tag <" + std::string(tag) + "> com conteúdo inválido. " +
                              std::string(conteudo));
  }
}

bool ehDigito(char c, bool hex) {
  return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// Appends the value of a character reference in the given base; false when `digitos` do not
// name a character.
bool appendCharReference(std::string& out, std::string_view digitos, int base) {
  if (digitos.empty()) return false;
  char32_t cp = 0;
  for (char c : digitos) {
    int d = c >= '0' && c <= '9'                 ? c - '0'
            : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
            : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
    if (d < 0) return false;
    cp = cp * base + d;
    if (cp > 0x10FFFF) return false;
  }
  if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  Utf8Append(out, cp);
  return true;
}

}  // namespace

std::string DecodeXmlText(std::string_view text) {
  static constexpr std::string_view kCdataInicio = "<![CDATA[";
  if (std::size_t c = text.find(kCdataInicio); c != npos) {
    std::string s(text);
    s.erase(c, kCdataInicio.size());
    if (std::size_t f = s.find("]]>"); f != npos) s.erase(f, 3);
    return Trim(s);
  }
  struct Entidade {
    std::string_view nome;
    char valor;
  };
  static constexpr Entidade kEntidades[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  // One pass: what a reference yields is never read again, so "&amp;lt;" stays "&lt;".
  for (std::size_t amp; (amp = text.find('&', i)) != npos;) {
    out.append(text.substr(i, amp - i));
    const std::string_view resto = text.substr(amp);
    i = amp + 1;
    bool feito = false;
    for (const Entidade& e : kEntidades) {
      if (resto.starts_with(e.nome)) {
        out.push_back(e.valor);
        i = amp + e.nome.size();
        feito = true;
        break;
      }
    }
    // Other issuers' XML may carry any character as a decimal or hexadecimal reference.
    if (!feito && resto.starts_with("&#")) {
      const bool hex = resto.starts_with("&#x");
      const std::size_t inicio = hex ? 3 : 2;
      // Only the digits are looked at, not the text up to the next ";": a text of many "&#"
      // is then decoded in one pass instead of once to its end for each of them.
      std::size_t fim = inicio;
      while (fim < resto.size() && ehDigito(resto[fim], hex)) ++fim;
      if (fim < resto.size() && resto[fim] == ';' &&
          appendCharReference(out, resto.substr(inicio, fim - inicio), hex ? 16 : 10)) {
        i = amp + fim + 1;
        feito = true;
      }
    }
    if (!feito) out.push_back('&');  // not a reference we decode: kept as written
  }
  out.append(text.substr(i));
  return Trim(out);
}

bool TLeitor::CarregarArquivo(const std::filesystem::path& caminhoArquivo) {
  const std::optional<std::string> bytes = TryReadFileBytes(caminhoArquivo);
  if (!bytes) throw EZeltNFeException("Não foi possível ler o arquivo: " + caminhoArquivo.string());
  const std::string texto = TextFileBytesToUtf8(*bytes);
  std::string linhas;
  linhas.reserve(texto.size() + texto.size() / 32);
  // Lines end at CR LF, LF or CR; a final line break adds no empty line.
  for (std::size_t i = 0; i < texto.size();) {
    std::size_t fim = texto.find_first_of("\r\n", i);
    linhas.append(texto, i, fim == npos ? npos : fim - i).append("\r\n");
    if (fim == npos) break;
    i = fim + (texto[fim] == '\r' && fim + 1 < texto.size() && texto[fim + 1] == '\n' ? 2 : 1);
  }
  Arquivo = std::move(linhas);
  return true;
}

bool TLeitor::CarregarArquivo(std::istream& stream) {
  Arquivo.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  return true;
}

const std::string& TLeitor::Nivel(int k) const {
  return k == 0 ? Arquivo : niveis_.at(k);
}

const std::string& TLeitor::rExtrai(int nivel, std::string_view tagInicio, std::string_view tagFim,
                                    int item) {
  assert(nivel >= 1 && nivel < kNiveis);
  niveis_.at(nivel);  // a level outside 1..10 throws here
  const std::string inicio = Trim(tagInicio);
  std::string fim = Trim(tagFim);
  if (fim.empty()) fim = inicio;
  const int fonte = nivel - 1;
  const std::string_view origem = Nivel(fonte);
  Grupo.clear();

  const std::string fecha = "</" + fim + ">";
  // Skip one closing tag per earlier item. A walk through items 1, 2, 3... of the same level
  // goes on from where the previous call stopped instead of from the start (levels 1 to 9
  // only: Arquivo may be changed by callers at any time; rExtraiCada walks level 1).
  std::size_t offset = 0;
  int pulados = 0;
  Passo& passo = passos_[fonte];
  if (fonte > 0 && passo.valido && passo.fim == fim && passo.pulados <= item - 1) {
    offset = passo.offset;
    pulados = passo.pulados;
  }
  bool esgotado = false;
  for (; pulados < item - 1; ++pulados) {
    std::size_t p = origem.find(fecha, offset);
    if (p == npos) {
      esgotado = true;
      break;
    }
    offset = p + fecha.size();
  }
  if (fonte > 0) passo = {true, fim, pulados, offset};
  if (esgotado) return Grupo;
  return extrairDe(nivel, inicio, fim, origem, offset);
}

void TLeitor::rExtraiCada(int nivel, std::string_view tagInicio,
                          const std::function<bool(const std::string& grupo)>& visita) {
  assert(nivel >= 1 && nivel < kNiveis);
  const std::string inicio = Trim(tagInicio);
  const std::string fecha = "</" + inicio + ">";
  // A copy: the visitor may extract groups at any level, this one's source included.
  const std::string origem = Nivel(nivel - 1);
  // Item n + 1 starts after the first closing tag at or after where item n was searched
  // from, as rExtrai's skipping of n closing tags from the start gives it.
  for (std::size_t offset = 0;;) {
    Grupo.clear();
    if (extrairDe(nivel, inicio, inicio, origem, offset).empty() || !visita(Grupo)) return;
    const std::size_t p = origem.find(fecha, offset);
    if (p == npos) return;
    offset = p + fecha.size();
  }
}

const std::string& TLeitor::extrairDe(int nivel, const std::string& inicio,
                                      const std::string& fim, std::string_view origem,
                                      std::size_t offset) {
  std::string& destino = niveis_.at(nivel);
  const std::string fecha = "</" + fim + ">";
  const std::string fechaPrefixada = "</" + fim + ":";
  std::string_view texto = origem.substr(offset);

  auto ateOFechamento = [&](std::string_view t) {
    std::size_t p = t.find(fecha);
    if (p == npos) p = t.find(fechaPrefixada);
    // Without a closing tag only a stub is kept, so that the group is normally not found.
    if (p == npos) return t.substr(0, utf8PrefixBytes(t, fim.size() + 3));
    return t.substr(0, p + fecha.size());
  };
  texto = ateOFechamento(texto);

  std::size_t p = texto.find("<" + inicio + ">");
  if (p == npos) p = texto.find("<" + inicio + " ");
  if (p == npos) p = texto.find("<" + inicio + ":");
  if (p == npos) return Grupo;

  destino.assign(trimRightView(ateOFechamento(texto.substr(p))));
  passos_[nivel].valido = false;  // its text changed
  Grupo = destino;
  return Grupo;
}

ValorCampo TLeitor::rCampo(TkdwTipoCampo tipo, std::string_view tag,
                           std::string_view tagParada) const {
  const std::string nome = UpperCase(Trim(tag));
  const std::string abre = "<" + nome + ">";
  const std::string_view g = Grupo;
  // 1-based positions as the rules are written, 0 for absent.
  const std::size_t b = posUpper(g, abre);
  const std::size_t f = posUpper(g, "</" + nome + ">");
  const std::string parada = UpperCase(Trim(tagParada));
  const std::size_t s = parada.empty() ? 0 : posUpper(g, "<" + parada + ">");
  const std::size_t c = parada.empty() ? f : (s > 0 ? s : b);

  std::string_view conteudo;
  if (c >= b) {                 // else the stop tag comes before the field
    std::size_t inicio = npos;  // 0-based
    if (b > 0) {
      inicio = b - 1 + abre.size();
    } else if (c > 0) {  // the start tag carries attributes: the content follows its '>'
      std::size_t gt = g.substr(0, c - 1).rfind('>');
      if (gt != npos) inicio = gt + 1;
    }
    // A field with attributes that closes past the stop tag belongs after it.
    const bool depoisDaParada = b == 0 && s > 0 && f > s;
    if (inicio != npos && f > 0 && f - 1 >= inicio && !depoisDaParada)
      conteudo = trimView(g.substr(inicio, f - 1 - inicio));
  }
  return converte(tipo, nome, conteudo);
}

std::string TLeitor::rCampoCNPJCPF(std::string_view tagParada) const {
  std::string cnpj = rCampo(tcStr, "CNPJ", tagParada).Texto();
  if (!Trim(cnpj).empty()) return cnpj;
  return rCampo(tcStr, "CPF", tagParada).Texto();
}

std::string TLeitor::rAtributo(std::string_view atributo, std::string_view tag) const {
  const std::string nome = Trim(atributo);
  const std::string marca = Trim(tag);
  if (nome.empty()) return {};
  const std::string_view g = Grupo;
  struct Achado {
    std::size_t pos, tamanho;
  };
  auto localiza = [&](std::size_t de) -> Achado {
    if (nome.ends_with('=')) return {g.find(nome, de), nome.size()};
    std::size_t p = g.find(nome + "=", de);
    if (p == npos) p = g.find(nome + " ", de);
    return {p, nome.size() + 1};
  };
  Achado a = localiza(0);
  if (!marca.empty()) {
    std::size_t t = g.find(marca);
    if (t != npos && a.pos < t) a = localiza(t);
  }
  if (a.pos == npos) return {};

  const std::string_view resto = g.substr(a.pos + a.tamanho);
  const char aspas = resto.find('\'') < resto.find('"') ? '\'' : '"';
  const std::size_t abre = resto.find(aspas);
  if (abre == npos) return {};
  const std::size_t fecha = resto.find(aspas, abre + 1);
  if (fecha == npos) return {};
  std::string_view valor = resto.substr(abre + 1, fecha - abre - 1);
  while (!valor.empty() && IsBlankChar(valor.front())) valor.remove_prefix(1);
  if (valor.empty()) return {};
  return DecodeXmlText(valor);
}

int TLeitor::PosLast(std::string_view subStr, std::string_view s) {
  if (subStr.empty()) return 0;
  std::size_t p = s.rfind(subStr);
  return p == npos ? 0 : static_cast<int>(p) + 1;
}

}  // namespace jox
