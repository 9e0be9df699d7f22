#include "model/TGerador.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "model/EZeltDFeException.h"
#include "model/TZeltValidador.h"
#include "model/TextUtils.h"

namespace jox {
namespace {

constexpr std::string_view kNenhumValor = "Nenhum valor informado";
constexpr std::string_view kConteudoInvalido = "Conteúdo inválido";
constexpr std::string_view kTrema = "\xC2\xA8";           // ¨, the end of a TXT placeholder
constexpr std::string_view kSubstituto = "\xEF\xBF\xBD";  // U+FFFD

std::string_view aparar(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

int casasDecimais(TkdwTipoCampo tipo) {
  switch (tipo) {
    case tcDe2:
      return 2;
    case tcDe3:
      return 3;
    case tcDe4:
      return 4;
    case tcDe6:
      return 6;
    case tcDe10:
      return 10;
    default:
      return 0;
  }
}

// Characters, not bytes; ASCII (nearly every value) is told eight bytes at a time.
std::size_t comprimento(std::string_view s) {
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t oito;
    std::memcpy(&oito, s.data() + i, 8);
    if (oito & 0x8080808080808080ULL) return Utf8Length(s);
  }
  for (; i < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return Utf8Length(s);
  return s.size();
}

// Zeros on the left up to `minimo` characters, after a leading minus sign.
void preencherZeros(std::string& s, int minimo, bool comSinal) {
  // A text that is not empty has one character at least: most minimums ask no more.
  if (minimo <= 0 || (minimo == 1 && !s.empty())) return;
  const std::size_t len = comprimento(s);
  if (len >= static_cast<std::size_t>(minimo)) return;
  const std::size_t pos = comSinal && !s.empty() && s.front() == '-' ? 1 : 0;
  s.insert(pos, static_cast<std::size_t>(minimo) - len, '0');
}

void doisDigitos(std::string& s, int v) {
  s.push_back(static_cast<char>('0' + v / 10 % 10));
  s.push_back(static_cast<char>('0' + v % 10));
}

void quatroDigitos(std::string& s, int v) {
  doisDigitos(s, v / 100);
  doisDigitos(s, v % 100);
}

bool dataZero(const DateParts& p) {
  return p.year == 1899 && p.month == 12 && p.day == 30;
}

// YYYY-MM-DD; YYYYMMDD for the CF-e; DD/MM/YYYY for a due date.
void appendData(std::string& f, TkdwTipoCampo Tipo, const DateParts& p) {
  if (Tipo == tcDatVcto) {
    doisDigitos(f, p.day);
    f += '/';
    doisDigitos(f, p.month);
    f += '/';
    quatroDigitos(f, p.year);
    return;
  }
  const bool cfe = Tipo == tcDatCFe;
  quatroDigitos(f, p.year);
  if (!cfe) f += '-';
  doisDigitos(f, p.month);
  if (!cfe) f += '-';
  doisDigitos(f, p.day);
}

// hh:nn:ss; hhnnss for the CF-e.
void appendHora(std::string& f, bool cfe, const DateParts& p) {
  doisDigitos(f, p.hour);
  if (!cfe) f += ':';
  doisDigitos(f, p.minute);
  if (!cfe) f += ':';
  doisDigitos(f, p.second);
}

// A tag matches a list "|a|b|" when it begins with one of its non-empty items; only items
// closed by a "|" are read.
bool casaLista(std::string_view tag, std::string_view lista) {
  std::size_t inicio = 0;
  for (std::size_t p; (p = lista.find('|', inicio)) != std::string_view::npos; inicio = p + 1) {
    const std::string_view item = lista.substr(inicio, p - inicio);
    if (!item.empty() && tag.starts_with(item)) return true;
  }
  return false;
}

// The first two letters of a tag (the second 0 for a tag of one) as an index of its list's
// beginnings.
std::size_t inicioDeTag(char primeira, unsigned char segunda) {
  return (static_cast<std::size_t>(static_cast<unsigned char>(primeira)) * 31 + segunda) % 1024;
}

// A tag or a value is a few bytes: copied by two moves of up to eight bytes each, whose ends
// overlap, without a call of memcpy for each.
void copiarCurto(char* destino, const char* origem, std::size_t n) {
  if (n >= 8 && n <= 16) {
    std::uint64_t inicio, fim;
    std::memcpy(&inicio, origem, 8);
    std::memcpy(&fim, origem + n - 8, 8);
    std::memcpy(destino, &inicio, 8);
    std::memcpy(destino + n - 8, &fim, 8);
  } else if (n >= 4 && n < 8) {
    std::uint32_t inicio, fim;
    std::memcpy(&inicio, origem, 4);
    std::memcpy(&fim, origem + n - 4, 4);
    std::memcpy(destino, &inicio, 4);
    std::memcpy(destino + n - 4, &fim, 4);
  } else if (n > 0 && n < 4) {
    destino[0] = origem[0];
    destino[n / 2] = origem[n / 2];
    destino[n - 1] = origem[n - 1];
  } else if (n > 16) {
    std::memcpy(destino, origem, n);
  }
}

// "<tag>" appended at once.
void appendMarca(std::string& s, std::string_view tag) {
  char marca[128];
  if (tag.size() + 2 > sizeof marca) {
    s += '<';
    s += tag;
    s += '>';
    return;
  }
  marca[0] = '<';
  copiarCurto(marca + 1, tag.data(), tag.size());
  marca[tag.size() + 1] = '>';
  s.append(marca, tag.size() + 2);
}

bool mesmaLetraAscii(char a, char b) {
  auto maiuscula = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  return maiuscula(a) == maiuscula(b);
}

// Position of `agulha` in `texto`, ASCII letters compared without case.
std::size_t acharSemCaixa(std::string_view texto, std::string_view agulha) {
  if (agulha.size() > texto.size()) return std::string_view::npos;
  for (std::size_t i = 0; i + agulha.size() <= texto.size(); ++i) {
    std::size_t k = 0;
    while (k < agulha.size() && mesmaLetraAscii(texto[i + k], agulha[k])) ++k;
    if (k == agulha.size()) return i;
  }
  return std::string_view::npos;
}

std::vector<std::string> linhasTxt(std::string_view texto) {
  std::vector<std::string> linhas;
  std::size_t inicio = 0;
  for (std::size_t p; (p = texto.find('\r', inicio)) != std::string_view::npos; inicio = p + 1)
    linhas.emplace_back(texto.substr(inicio, p - inicio));
  if (inicio < texto.size()) linhas.emplace_back(texto.substr(inicio));
  return linhas;
}

std::string juntarTxt(const std::vector<std::string>& linhas) {
  std::string texto;
  for (const auto& linha : linhas) {
    texto += linha;
    texto += '\r';
  }
  return texto;
}

// Folding is needed for anything outside 32..126 but BS, LF and CR.
bool precisaDobrarAcentos(std::string_view s) {
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 32 && c != 8 && c != 10 && c != 13) || c > 126) return true;
  }
  return false;
}

// A printable ASCII character written as it is: not a blank, not one of the five escaped.
constexpr auto kSemEscape = [] {
  std::array<bool, 256> tabela{};
  for (int c = '!'; c < 0x7F; ++c) tabela[static_cast<std::size_t>(c)] = true;
  for (const char c : {'&', '<', '>', '"', '\''}) tabela[static_cast<unsigned char>(c)] = false;
  return tabela;
}();
constexpr bool semEscape(unsigned char c) {
  return kSemEscape[c];
}

// Content the text filter gives back as it stands: printable ASCII needing no escape, its
// words apart by single blanks (by any run of them where runs are kept), none at either end.
// Most values, descriptions and names among them.
bool ComoEsta(std::string_view s, bool RetirarEspacos) {
  if (s.empty() || s.front() == ' ' || s.back() == ' ') return false;
  bool branco = false;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (semEscape(c)) {
      branco = false;
    } else if (c == ' ' && !(branco && RetirarEspacos)) {
      branco = true;
    } else {
      return false;
    }
  }
  return true;
}

// Appends one non-ASCII UTF-8 character starting at t[i]; what is not a character allowed in
// XML (malformed or overlong bytes, surrogates, U+FFFE, U+FFFF) becomes U+FFFD.
void appendCaractereUtf8(std::string& out, std::string_view t, std::size_t& i) {
  const std::size_t inicio = i;
  const char32_t c = Utf8Next(t, i);
  const std::size_t n = i - inicio;
  const std::size_t minimo = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  const bool valido =
      n == minimo && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF;
  if (valido)
    out.append(t.substr(inicio, n));
  else
    out.append(kSubstituto);
}

// Pieces of one element put together on the stack and appended at once: an element is a
// handful of short pieces, and each append of its own checks and grows the text anew.
class Pecas {
 public:
  bool Cabe(std::size_t n) const { return n <= sizeof buf_ - n_; }
  void Por(char c) { buf_[n_++] = c; }
  void Por(std::string_view s) {
    copiarCurto(buf_ + n_, s.data(), s.size());
    n_ += s.size();
  }
  void AppendTo(std::string& out) const { out.append(buf_, n_); }

 private:
  char buf_[256];
  std::size_t n_ = 0;
};

}  // namespace

void AppendFilterXmlText(std::string& out, std::string_view texto, bool RetirarEspacos,
                         bool RetirarAcentos, bool substituirQuebras,
                         std::string_view quebraDeLinha) {
  // Most values (numbers, codes, words) need nothing done: they go in as they are.
  if (ComoEsta(texto, RetirarEspacos)) {
    out.append(texto);
    return;
  }
  std::string dobrado;
  if (RetirarAcentos && precisaDobrarAcentos(texto)) {
    dobrado = RemoveAccents(texto);
    texto = dobrado;
  }
  bool temConteudo = false;
  for (char c : texto) temConteudo = temConteudo || static_cast<unsigned char>(c) > ' ';
  // Only blanks and control characters: the final trim leaves nothing.
  if (!temConteudo) return;

  const std::size_t inicio = out.size();
  bool ultimoBranco = false;
  for (std::size_t i = 0; i < texto.size();) {
    auto c = static_cast<unsigned char>(texto[i]);
    if (semEscape(c)) {
      // Most of a value needs nothing done: its run goes in at once.
      std::size_t fim = i + 1;
      while (fim < texto.size() && semEscape(static_cast<unsigned char>(texto[fim]))) ++fim;
      out.append(texto.substr(i, fim - i));
      i = fim;
      ultimoBranco = false;
      continue;
    }
    if (c >= 0x80) {
      appendCaractereUtf8(out, texto, i);
      ultimoBranco = false;
      continue;
    }
    ++i;
    if (substituirQuebras && (c == '\r' || c == '\n')) {
      if (c == '\r' && i < texto.size() && texto[i] == '\n') ++i;
      out.append(quebraDeLinha);
      ultimoBranco = false;
      continue;
    }
    // Control characters other than TAB, LF and CR cannot appear in XML 1.0 at all.
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') c = ' ';
    if (c == ' ') {
      if (!(RetirarEspacos && ultimoBranco)) out.push_back(' ');
      ultimoBranco = true;
      continue;
    }
    ultimoBranco = false;
    switch (c) {
      case '&':
        out.append("&amp;");
        break;
      case '<':
        out.append("&lt;");
        break;
      case '>':
        out.append("&gt;");
        break;
      case '"':
        out.append("&quot;");
        break;
      case '\'':
        out.append("&#39;");
        break;
      default:
        out.push_back(static_cast<char>(c));
    }
  }
  std::size_t b = inicio;
  while (b < out.size() && static_cast<unsigned char>(out[b]) <= ' ') ++b;
  out.erase(inicio, b - inicio);
  while (out.size() > inicio && static_cast<unsigned char>(out.back()) <= ' ') out.pop_back();
}

std::string FilterXmlText(std::string_view texto, bool RetirarEspacos, bool RetirarAcentos,
                          bool substituirQuebras, std::string_view quebraDeLinha) {
  std::string out;
  AppendFilterXmlText(out, texto, RetirarEspacos, RetirarAcentos, substituirQuebras, quebraDeLinha);
  return out;
}

void TGerador::appendIdentacao() {
  const int brancos = Opcoes.TamanhoIdentacao * Opcoes.NivelIdentacao;
  if (brancos > 0) ArquivoFormatoXML.append(static_cast<std::size_t>(brancos), ' ');
}

void TGerador::appendQuebraLinha() {
  ArquivoFormatoXML.append("\r\n");
}

void TGerador::wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao,
                       std::string_view Alerta) {
  if (aparar(Alerta).empty()) return;
  // One pass over the pattern, so a value that happens to hold a marker stays as it is.
  const std::pair<std::string_view, std::string_view> marcas[] = {
      {"%TAGNIVEL%", tagNivel_},
      {"%TAG%", TAG},
      {"%ID%", ID},
      {"%MSG%", Alerta},
      {"%DESCRICAO%", aparar(Descricao)}};
  const std::string_view formato = Opcoes.FormatoAlerta;
  std::string linha;
  for (std::size_t i = 0; i < formato.size();) {
    bool trocou = false;
    if (formato[i] == '%') {
      for (const auto& [marca, valor] : marcas) {
        if (formato.substr(i).starts_with(marca)) {
          linha.append(valor);
          i += marca.size();
          trocou = true;
          break;
        }
      }
    }
    if (!trocou) linha.push_back(formato[i++]);
  }
  ListaDeAlertas.push_back(std::move(linha));
}

bool TGerador::CasaLista(std::string_view tag, const std::string& lista, ListaDeTags& vista) {
  // Most writers leave a list empty: nothing to match.
  if (lista.empty() || tag.empty()) return false;
  if (lista != vista.fonte) {
    vista.fonte = lista;
    vista.inicios.reset();
    std::size_t inicio = 0;
    for (std::size_t p; (p = lista.find('|', inicio)) != std::string::npos; inicio = p + 1) {
      const std::size_t n = p - inicio;
      if (n == 1) {
        for (int segunda = 0; segunda < 256; ++segunda)
          vista.inicios.set(inicioDeTag(lista[inicio], static_cast<unsigned char>(segunda)));
      } else if (n > 1) {
        vista.inicios.set(
            inicioDeTag(lista[inicio], static_cast<unsigned char>(lista[inicio + 1])));
      }
    }
  }
  const unsigned char segunda = tag.size() > 1 ? static_cast<unsigned char>(tag[1]) : 0;
  return vista.inicios.test(inicioDeTag(tag.front(), segunda)) && casaLista(tag, lista);
}

void TGerador::wGrupo(std::string_view TAG, std::string_view ID, bool Identar) {
  // Most groups (every end) come without a name: it is only cleared.
  if (ID.empty())
    IDNivel.clear();
  else
    gtNivel(ID);
  if (!LayoutArquivoTXT.empty() &&
      (TAG.find("=\"") != std::string_view::npos || TAG.find("= \"") != std::string_view::npos)) {
    const std::size_t branco = TAG.find(' ');
    const std::size_t igual = TAG.find('=', branco == std::string_view::npos ? 0 : branco + 1);
    const std::size_t aspas1 = TAG.find('"');
    const std::size_t aspas2 = TAG.find('"', aspas1 + 1);
    if (branco != std::string_view::npos && igual != std::string_view::npos &&
        aspas2 != std::string_view::npos)
      gtCampo(TAG.substr(branco + 1, igual - branco - 1),
              TAG.substr(aspas1 + 1, aspas2 - aspas1 - 1));
  }

  const bool fechamento = TAG.starts_with('/');
  if (IgnorarTagNivel.empty() || !CasaLista(TAG, IgnorarTagNivel, ignorarNivel_)) {
    if (!fechamento) {
      appendMarca(tagNivel_, TAG);
    } else {
      const std::string_view nome = TAG.substr(1);
      if (nome.starts_with("det")) {
        // Item-like groups are opened with attributes ("det nItem=..."): cut the path at the
        // innermost opening of this very group, so that closing detExport inside an item
        // keeps the item in the path.
        const std::string abertura = "<" + std::string(nome);
        for (std::size_t p = tagNivel_.rfind(abertura); p != std::string::npos;
             p = p == 0 ? std::string::npos : tagNivel_.rfind(abertura, p - 1)) {
          const std::size_t depois = p + abertura.size();
          if (depois < tagNivel_.size() && (tagNivel_[depois] == ' ' || tagNivel_[depois] == '>')) {
            tagNivel_.resize(p);
            break;
          }
        }
      } else {
        // The first "<nome>" of the path, found by the name alone: no marker string built for
        // every group closed.
        for (std::size_t p = tagNivel_.find(nome, 1); p != std::string::npos;
             p = tagNivel_.find(nome, p + 1)) {
          const std::size_t depois = p + nome.size();
          if (tagNivel_[p - 1] == '<' && depois < tagNivel_.size() && tagNivel_[depois] == '>') {
            tagNivel_.erase(p - 1, nome.size() + 2);
            break;
          }
        }
      }
    }
  }

  if (fechamento && Identar) --Opcoes.NivelIdentacao;
  if (!IgnorarTagIdentacao.empty() && CasaLista(TAG, IgnorarTagIdentacao, ignorarIdentacao_))
    --Opcoes.NivelIdentacao;
  if (Opcoes.IdentarXML) appendIdentacao();
  appendMarca(ArquivoFormatoXML, TAG);
  if (Opcoes.IdentarXML) appendQuebraLinha();
  if (!fechamento && Identar) ++Opcoes.NivelIdentacao;
}

void TGerador::wCampo(TkdwTipoCampo Tipo, std::string_view ID, std::string_view TAG, int min,
                      int max, int ocorrencias, const ValorCampo& valor, std::string_view Descricao,
                      bool ParseTextoXML, std::string_view Atributo) {
  Campo c{.Tipo = Tipo,
          .ID = ID,
          .TAG = aparar(TAG),
          .Descricao = Descricao,
          .Atributo = aparar(Atributo),
          .min = min,
          .max = max,
          .ocorrencias = ocorrencias,
          .valor = valor,
          .ParseTextoXML = ParseTextoXML,
          .casas = casasDecimais(Tipo)};
  if (c.casas > 0 && !Opcoes.SuprimirDecimais) {
    ++c.min;
    ++c.max;
  }
  bool vazio = false;
  const std::string_view conteudo = FormatarValor(c, vazio);
  ConferirCampo(c, conteudo, vazio);
  if (Opcoes.SomenteValidar) return;
  if (!LayoutArquivoTXT.empty()) gtCampo(c.TAG, vazio ? std::string_view() : conteudo);
  EscreverElemento(c, conteudo, vazio);
}

// A view: of the caller's text for the text kinds, else of formatado_.
std::string_view TGerador::FormatarValor(const Campo& c, bool& vazio) {
  const ValorCampo& valor = c.valor;
  std::string& f = formatado_;
  f.clear();
  vazio = false;
  switch (c.Tipo) {
    case tcStr:
    case tcStrOrig:
    case tcEsp:
    case tcNumStr: {
      const std::string_view texto = valor.ComoTexto(textoValor_);
      const std::string_view conteudo = c.Tipo == tcStrOrig ? texto : aparar(texto);
      vazio = conteudo.empty();
      if (c.Tipo != tcNumStr || vazio ||
          comprimento(conteudo) >= static_cast<std::size_t>(std::max(c.min, 0)))
        return conteudo;
      f.assign(conteudo);
      preencherZeros(f, c.min, false);
      return f;
    }
    case tcInt: {
      const std::int64_t n = valor.ComoInteiro();
      vazio = n == 0 && c.ocorrencias == 0;
      if (!vazio) {
        f = std::to_string(n);
        preencherZeros(f, c.min, true);
      }
      return f;
    }
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe6:
    case tcDe10: {
      const bool zero =
          valor.AppendDecimal(f, c.casas, Opcoes.DecimalChar, Opcoes.SuprimirDecimais);
      vazio = zero && c.ocorrencias == 0;
      if (vazio)
        f.clear();
      else
        preencherZeros(f, c.min, true);
      return f;
    }
    case tcDat:
    case tcDatCFe:
    case tcDatVcto:
    case tcDatHor:
    case tcDatHorCFe: {
      const DateParts p = DecodeDateTime(valor.ComoDataHora());
      vazio = dataZero(p);
      if (vazio) return f;
      if (c.Tipo == tcDatHor) {
        appendData(f, tcDat, p);
        f += 'T';
        appendHora(f, false, p);
      } else if (c.Tipo == tcDatHorCFe) {
        appendData(f, tcDatCFe, p);
        appendHora(f, true, p);
      } else {
        appendData(f, c.Tipo, p);
      }
      return f;
    }
    case tcHor:
    case tcHorCFe: {
      const DateParts p = DecodeDateTime(valor.ComoDataHora());
      vazio = p.hour == 0 && p.minute == 0 && p.second == 0;
      if (!vazio) appendHora(f, c.Tipo == tcHorCFe, p);
      return f;
    }
    case tcBoolStr:
      f = valor.ComoLogico() ? "true" : "false";
      return f;
  }
  return f;
}

// The element is written whatever the checks find.
void TGerador::ConferirCampo(const Campo& c, std::string_view conteudo, bool vazio) {
  if (c.Tipo == tcEsp && (vazio || !IsDigitsOnlyText(conteudo)))
    wAlerta(aparar(c.ID), c.TAG, c.Descricao, kConteudoInvalido);
  if (c.casas > 0 && !vazio) {
    // Digits beyond the allowed decimals (up to ten of them) that are not all zero.
    const std::size_t sep = conteudo.find(Opcoes.DecimalChar);
    if (sep != std::string_view::npos && sep + 1 + c.casas < conteudo.size()) {
      const std::string_view alem = conteudo.substr(sep + 1 + c.casas, 10);
      if (IsDigitsOnlyText(alem) && alem.find_first_not_of('0') != std::string_view::npos)
        wAlerta(aparar(c.ID), c.TAG, c.Descricao,
                "Numero máximo de casas decimais permitidas " + std::to_string(c.casas));
    }
  }

  std::string_view mensagem;
  // Characters are counted only where the bytes leave the answer open: a text has no more
  // characters than bytes, and one at least when it is not empty.
  const auto bytes = static_cast<long long>(conteudo.size());
  const auto caracteres = [&] { return static_cast<long long>(comprimento(conteudo)); };
  if (c.ocorrencias == 1 && vazio && c.min > 0)
    mensagem = kNenhumValor;
  else if (!conteudo.empty() && c.min > 1 && (bytes < c.min || caracteres() < c.min))
    mensagem = "Tamanho menor que o mínimo permitido";
  if (bytes > c.max && caracteres() > c.max) mensagem = "Tamanho maior que o máximo permitido";
  if (mensagem.empty()) return;
  if (mensagem != kNenhumValor && !vazio) {
    std::string comValor(mensagem);
    comValor += " [";
    c.valor.AppendTexto(comValor);
    comValor += ']';
    wAlerta(aparar(c.ID), c.TAG, c.Descricao, comValor);
  } else {
    wAlerta(aparar(c.ID), c.TAG, c.Descricao, mensagem);
  }
}

void TGerador::EscreverElemento(const Campo& c, std::string_view conteudo, bool vazio) {
  const bool obrigatorio = c.ocorrencias == 1;
  if (!obrigatorio && vazio) return;
  std::string& x = ArquivoFormatoXML;
  if (Opcoes.IdentarXML) appendIdentacao();
  if (!vazio && (!c.ParseTextoXML || ComoEsta(conteudo, Opcoes.RetirarEspacos))) {
    Pecas pecas;
    if (pecas.Cabe(2 * c.TAG.size() + c.Atributo.size() + conteudo.size() + 6)) {
      pecas.Por('<');
      pecas.Por(c.TAG);
      if (!c.Atributo.empty()) {
        pecas.Por(' ');
        pecas.Por(c.Atributo);
      }
      pecas.Por('>');
      pecas.Por(conteudo);
      pecas.Por('<');
      pecas.Por('/');
      pecas.Por(c.TAG);
      pecas.Por('>');
      pecas.AppendTo(x);
      if (Opcoes.IdentarXML) appendQuebraLinha();
      return;
    }
  }
  x += '<';
  x += c.TAG;
  if (!c.Atributo.empty()) {
    x += ' ';
    x += c.Atributo;
  }
  if (obrigatorio && vazio) {
    if (Opcoes.TagVaziaNoFormatoResumido) {
      x.append("/>", 2);
    } else {
      x.append("></", 3);
      x += c.TAG;
      x += '>';
    }
  } else {
    x += '>';
    if (c.ParseTextoXML)
      AppendFilterXmlText(x, conteudo, Opcoes.RetirarEspacos, Opcoes.RetirarAcentos, true, ";");
    else
      x += conteudo;
    x.append("</", 2);
    x += c.TAG;
    x += '>';
  }
  if (Opcoes.IdentarXML) appendQuebraLinha();
}

void TGerador::wCampoCNPJCPF(std::string_view ID1, std::string_view ID2, std::string_view CNPJCPF,
                             bool obrigatorio, bool PreencheZeros) {
  std::string digitos = OnlyNumbers(CNPJCPF);
  const std::size_t n = digitos.size();
  std::size_t conta = n;
  const int ocorrencias = obrigatorio ? 1 : 0;
  if (n == 0 || n > 11) {
    if (PreencheZeros && n != 14 && (obrigatorio || n > 0)) {
      digitos = n < 14 ? std::string(14 - n, '0') + digitos : digitos.substr(0, 14);
      conta = 14;
    }
    wCampo(tcStr, ID1, "CNPJ", 0, 14, ocorrencias, digitos, "CNPJ");
    if (!digitos.empty() && !IsValidCNPJ(digitos)) wAlerta(ID1, "CNPJ", "CNPJ", kConteudoInvalido);
  } else {
    if (PreencheZeros && n != 11) {
      digitos.insert(0, 11 - n, '0');
      conta = 11;
    }
    wCampo(tcStr, ID2, "CPF", 0, 11, ocorrencias, digitos, "CPF");
    if (!IsValidCPF(digitos)) wAlerta(ID2, "CPF", "CPF", kConteudoInvalido);
  }
  if (conta != 0 && conta != 11 && conta != 14)
    wAlerta(std::string(ID2) + "-" + std::string(ID1), "CNPJ-CPF", "CNPJ/CPF", kConteudoInvalido);
}

void TGerador::wCampoCNPJ(std::string_view ID, std::string_view CNPJ, int cPais, bool obrigatorio) {
  if (cPais != 1058) {
    wCampo(tcStr, ID, "CNPJ", 0, 0, 1, "", "CNPJ(MF)");
    return;
  }
  const std::string digitos = OnlyNumbers(CNPJ);
  wCampo(tcEsp, ID, "CNPJ", 14, 14, obrigatorio ? 1 : 0, digitos, "CNPJ(MF)");
  if (!IsValidCNPJ(digitos)) wAlerta(ID, "CNPJ", "CNPJ(MF)", kConteudoInvalido);
}

void TGerador::wCampoCPF(std::string_view ID, std::string_view CPF, int cPais, bool obrigatorio) {
  if (cPais != 1058) {
    wCampo(tcStr, ID, "CPF", 0, 0, 1, "", "CPF");
    return;
  }
  const std::string digitos = OnlyNumbers(CPF);
  wCampo(tcEsp, ID, "CPF", 11, 11, obrigatorio ? 1 : 0, digitos, "CPF");
  if (!IsValidCPF(digitos)) wAlerta(ID, "CPF", "CPF", kConteudoInvalido);
}

bool TGerador::SalvarArquivo(const std::filesystem::path& CaminhoArquivo,
                             TkdwFormatoGravacao FormatoGravacao) const {
  const std::string& texto = FormatoGravacao == fgTXT ? ArquivoFormatoTXT : ArquivoFormatoXML;
  std::ofstream arquivo(CaminhoArquivo, std::ios::binary | std::ios::trunc);
  if (arquivo) {
    arquivo << texto << "\r\n";
    arquivo.close();
  }
  if (!arquivo)
    throw EZeltDFeException("Não foi possível gravar o arquivo \"" + CaminhoArquivo.string() +
                            "\"");
  return true;
}

void TGerador::wCampoNFSe(TkdwTipoCampo Tipo, std::string_view ID, std::string_view TAG, int min,
                          int max, int ocorrencias, const ValorCampo& valor,
                          std::string_view Descricao, bool ParseTextoXML,
                          std::string_view Atributo) {
  wCampo(Tipo, ID, Prefixo + std::string(aparar(TAG)), min, max, ocorrencias, valor, Descricao,
         ParseTextoXML, Atributo);
}

void TGerador::wGrupoNFSe(std::string_view TAG, std::string_view ID, bool Identar) {
  if (TAG.starts_with('/'))
    wGrupo("/" + Prefixo + std::string(TAG.substr(1)), ID, Identar);
  else
    wGrupo(Prefixo + std::string(TAG), ID, Identar);
}

void TGerador::gtNivel(std::string_view ID) {
  // Every group's end comes without a name.
  if (ID.empty()) {
    IDNivel.clear();
    return;
  }
  // Every group passes here: an ASCII name (all the layouts' names are) is upper-cased in the
  // string kept, in one pass, with no new string each time.
  IDNivel.assign(ID);
  bool ascii = true;
  for (char& c : IDNivel) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 32);
    else
      ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  }
  if (!ascii) IDNivel = UpperCase(ID);
  if (LayoutArquivoTXT.empty()) return;
  const std::string marca = "<" + IDNivel + ">";
  for (const auto& modelo : LayoutArquivoTXT) {
    if (UpperCase(modelo).find(marca) != std::string::npos) {
      ArquivoFormatoTXT += modelo;
      ArquivoFormatoTXT += '\r';
    }
  }
}

void TGerador::gtCampo(std::string_view Tag, std::string_view ConteudoProcessado) {
  if (LayoutArquivoTXT.empty()) return;
  const std::string nivel = "<" + IDNivel + ">";
  const std::string procura = "|" + std::string(Tag) + std::string(kTrema);
  const std::string marcador = "|" + std::string(aparar(Tag)) + std::string(kTrema);
  std::string valor(1, '|');
  valor += ConteudoProcessado;
  std::vector<std::string> linhas = linhasTxt(ArquivoFormatoTXT);
  for (auto& linha : linhas) {
    if (linha.find(nivel) == std::string::npos) continue;
    if (acharSemCaixa(linha, procura) == std::string_view::npos) continue;
    const std::size_t p = acharSemCaixa(linha, marcador);
    if (p != std::string_view::npos) linha.replace(p, marcador.size(), valor);
  }
  ArquivoFormatoTXT = juntarTxt(linhas);
}

void TGerador::gtAjustarRegistros(std::string_view ID) {
  if (LayoutArquivoTXT.empty()) return;
  // Every placeholder of the templates: a "|", a tag and a "¨".
  std::vector<std::string> marcadores;
  for (const auto& modelo : LayoutArquivoTXT) {
    for (std::size_t fim = modelo.find(kTrema); fim != std::string::npos;
         fim = modelo.find(kTrema, fim + kTrema.size())) {
      const std::size_t barra = modelo.rfind('|', fim);
      if (barra == std::string::npos) continue;
      std::string m = modelo.substr(barra, fim + kTrema.size() - barra);
      if (std::find(marcadores.begin(), marcadores.end(), m) == marcadores.end())
        marcadores.push_back(std::move(m));
    }
  }

  std::vector<std::string> linhas;
  for (auto& linha : linhasTxt(ArquivoFormatoTXT)) {
    const bool intocada = std::find(LayoutArquivoTXT.begin(), LayoutArquivoTXT.end(), linha) !=
                          LayoutArquivoTXT.end();
    if (intocada && linha.find(kTrema) != std::string::npos) continue;
    const std::size_t id = linha.find("^ID^");
    if (id != std::string::npos && id > 0) linha.replace(id, 4, ID);
    for (const auto& m : marcadores) {
      const std::size_t p = linha.find(m);
      if (p != std::string::npos) linha.replace(p, m.size(), 1, '|');
    }
    const std::size_t fecha = linha.find('>');
    if (fecha != std::string::npos) {
      linha = std::string(aparar(std::string_view(linha).substr(fecha + 1)));
      const std::size_t barra = linha.find('|');
      const std::size_t fimId = barra == std::string::npos ? linha.size() : barra;
      const std::string_view registro = std::string_view(linha).substr(0, fimId);
      if (registro.size() > 2 && UpperCase(registro) != "NOTA FISCAL" &&
          !(registro.back() >= '0' && registro.back() <= '9')) {
        char& ultimo = linha[fimId - 1];
        if (ultimo >= 'A' && ultimo <= 'Z') ultimo = static_cast<char>(ultimo + 32);
      }
    }
    linhas.push_back(std::move(linha));
  }
  ArquivoFormatoTXT = juntarTxt(linhas);
}

}  // namespace jox
