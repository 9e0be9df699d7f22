#include "xml/detail/NFeRLeitura.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "model/EZeltNFeException.h"
#include "model/TextUtils.h"

namespace jox::detail {
namespace {

constexpr std::size_t kFim = std::string_view::npos;

bool EhDigito(char c) {
  return c >= '0' && c <= '9';
}

// Rewrites decimal character references as hexadecimal ones and &apos; as &#39;, the forms
// DecodeXmlText decodes in its single pass; what is not a valid reference stays as written.
std::string NormalizarReferencias(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  for (std::size_t amp; (amp = s.find('&', i)) != kFim;) {
    out.append(s.substr(i, amp - i));
    const std::string_view resto = s.substr(amp);
    if (resto.starts_with("&apos;")) {
      out += "&#39;";
      i = amp + 6;
      continue;
    }
    if (resto.size() > 3 && resto[1] == '#' && EhDigito(resto[2])) {
      std::size_t fim = 2;
      char32_t cp = 0;
      for (; fim < resto.size() && EhDigito(resto[fim]); ++fim) {
        if (cp <= 0x10FFFF) cp = cp * 10 + static_cast<char32_t>(resto[fim] - '0');
      }
      const bool valido = cp > 0 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
      if (valido && fim < resto.size() && resto[fim] == ';') {
        std::string hex;
        for (char32_t v = cp; v > 0; v /= 16) hex.insert(hex.begin(), kHex[v % 16]);
        out += "&#x";
        out += hex;
        out += ';';
        i = amp + fim + 1;
        continue;
      }
    }
    out += '&';
    i = amp + 1;
  }
  out.append(s.substr(i));
  return out;
}

bool EhTerminador(char c) {
  return EhBranco(c) || c == '>' || c == '/' || c == ':' || c == '<';
}

unsigned char Maiuscula(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

// FNV-1a over the bytes upper-cased (ASCII): tag names of the layout are ASCII, and the
// case-sensitive lookups compare the names themselves after the key.
std::uint64_t Chave(std::string_view s) {
  std::uint64_t h = 1469598103934665603ULL;
  for (char c : s) h = (h ^ Maiuscula(static_cast<unsigned char>(c))) * 1099511628211ULL;
  return h;
}

bool IguaisIgnorandoCaixa(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Maiuscula(static_cast<unsigned char>(a[i])) != Maiuscula(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string_view SemBrancosADireita(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// Bytes of the first n characters of s.
std::size_t PrefixoUtf8(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t k = 0; k < n && i < s.size(); ++k) Utf8Next(s, i);
  return i;
}

std::string_view SemBrancos(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::string DecodificarTexto(std::string_view bruto) {
  if (bruto.find('&') == kFim || bruto.find("<![CDATA[") != kFim) return DecodeXmlText(bruto);
  return DecodeXmlText(NormalizarReferencias(bruto));
}

bool AtributoDaTagInicial(std::string_view grupo, std::string_view nome, std::string& valor) {
  std::size_t i = grupo.find('<');
  if (i == kFim) return false;
  const std::size_t n = grupo.size();
  for (++i; i < n && !EhBranco(grupo[i]) && grupo[i] != '>' && grupo[i] != '/';) ++i;
  for (;;) {
    while (i < n && EhBranco(grupo[i])) ++i;
    if (i >= n || grupo[i] == '>' || grupo[i] == '/') return false;
    const std::size_t inicioNome = i;
    while (i < n && !EhBranco(grupo[i]) && grupo[i] != '=' && grupo[i] != '>' && grupo[i] != '/')
      ++i;
    const std::string_view atual = grupo.substr(inicioNome, i - inicioNome);
    while (i < n && EhBranco(grupo[i])) ++i;
    if (i >= n || grupo[i] != '=') return false;
    for (++i; i < n && EhBranco(grupo[i]);) ++i;
    if (i >= n || (grupo[i] != '"' && grupo[i] != '\'')) return false;
    const std::size_t fim = grupo.find(grupo[i], i + 1);
    if (fim == kFim) return false;
    if (atual == nome) {
      valor.assign(grupo.substr(i + 1, fim - i - 1));
      return true;
    }
    i = fim + 1;
  }
}

void IndiceDeTags::Indexar(std::string_view texto) {
  texto_ = texto;
  nomes_.clear();
  marcas_.clear();
  lidas_.clear();
  // Open addressing, at most half full: one name per tag at worst.
  const std::size_t tags = static_cast<std::size_t>(std::count(texto.begin(), texto.end(), '<'));
  std::size_t capacidade = 16;
  while (capacidade < 2 * tags + 2) capacidade *= 2;
  mascara_ = capacidade - 1;
  tabela_.assign(capacidade, -1);
  lidas_.reserve(tags);

  const std::size_t n = texto.size();
  // Every "<" is looked at, as TLeitor looks at every one (also inside a CDATA section).
  // Only the tags TLeitor can match are kept: the name followed by ">", " " or ":".
  for (std::size_t p = texto.find('<'); p != kFim; p = texto.find('<', p + 1)) {
    std::size_t q = p + 1;
    const bool fecha = q < n && texto[q] == '/';
    if (fecha) ++q;
    std::size_t e = q;
    while (e < n && !EhTerminador(texto[e])) ++e;
    if (e == q || e >= n) continue;
    const char t = texto[e];
    if (t != '>' && t != ':' && (t != ' ' || fecha)) continue;
    const std::string_view nome = texto.substr(q, e - q);
    const std::uint64_t chave = Chave(nome);
    std::size_t i = chave & mascara_;
    for (;; i = (i + 1) & mascara_) {
      const std::int32_t slot = tabela_[i];
      if (slot < 0) break;
      const Nome& conhecido = nomes_[static_cast<std::size_t>(slot)];
      if (conhecido.chave == chave && IguaisIgnorandoCaixa(conhecido.nome, nome)) break;
    }
    if (tabela_[i] < 0) {
      tabela_[i] = static_cast<std::int32_t>(nomes_.size());
      nomes_.push_back({chave, nome, 0, 0});
    }
    const char forma = fecha ? (t == '>' ? 'F' : 'f') : t;
    lidas_.push_back({static_cast<std::uint32_t>(tabela_[i]), Marca{p, forma}});
    ++nomes_[static_cast<std::size_t>(tabela_[i])].fim;  // a count for now
  }
  // Tags grouped by name, each group in text order (a counting sort).
  std::uint32_t inicio = 0;
  for (Nome& nome : nomes_) {
    const std::uint32_t quantos = nome.fim;
    nome.primeira = nome.fim = inicio;
    inicio += quantos;
  }
  marcas_.resize(lidas_.size());
  for (const auto& [nome, marca] : lidas_) marcas_[nomes_[nome].fim++] = marca;
}

const IndiceDeTags::Nome* IndiceDeTags::Procurar(std::string_view nome) const {
  if (tabela_.empty()) return nullptr;
  const std::uint64_t chave = Chave(nome);
  for (std::size_t i = chave & mascara_;; i = (i + 1) & mascara_) {
    const std::int32_t slot = tabela_[i];
    if (slot < 0) return nullptr;
    const Nome& n = nomes_[static_cast<std::size_t>(slot)];
    if (n.chave == chave && IguaisIgnorandoCaixa(n.nome, nome)) return &n;
  }
}

std::uint32_t IndiceDeTags::Primeira(const Nome& n, std::size_t a) const {
  const auto it = std::lower_bound(marcas_.begin() + n.primeira, marcas_.begin() + n.fim, a,
                                   [](const Marca& m, std::size_t pos) { return m.pos < pos; });
  return static_cast<std::uint32_t>(it - marcas_.begin());
}

bool IndiceDeTags::Localizar(std::string_view nome, int item, std::size_t a, std::size_t b,
                             std::size_t& inicio, std::size_t& fim) const {
  const Nome* n = Procurar(nome);
  if (n == nullptr) return false;
  const std::size_t tamanhoFecha = nome.size() + 3;  // "</nome>" or "</nome:"
  const std::size_t tamanhoAbre = nome.size() + 2;   // "<nome>", "<nome " or "<nome:"
  // Tags of this name as written (rExtrai matches letter case) that lie whole in the text.
  auto daTag = [&](const Marca& m, bool fecha, std::size_t limite) {
    const std::size_t tamanho = fecha ? tamanhoFecha : tamanhoAbre;
    return m.pos + tamanho <= limite &&
           texto_.compare(m.pos + (fecha ? 2 : 1), nome.size(), nome) == 0;
  };
  const std::uint32_t primeira = Primeira(*n, a);
  // Each earlier item skips one "</nome>".
  std::size_t deslocamento = a;
  std::uint32_t k = primeira;
  for (int pulados = 0; pulados < item - 1; ++pulados) {
    while (k < n->fim && !(marcas_[k].forma == 'F' && daTag(marcas_[k], true, b))) ++k;
    if (k >= n->fim) return false;
    deslocamento = marcas_[k].pos + tamanhoFecha;
    ++k;
  }
  const std::uint32_t desde = Primeira(*n, deslocamento);
  // The text is cut after the next "</nome>", or else after the next "</nome:".
  std::size_t corte = kFim;
  for (char forma : {'F', 'f'}) {
    for (std::uint32_t j = desde; j < n->fim && marcas_[j].pos < b; ++j) {
      if (marcas_[j].forma == forma && daTag(marcas_[j], true, b)) {
        corte = marcas_[j].pos + tamanhoFecha;
        break;
      }
    }
    if (corte != kFim) break;
  }
  if (corte == kFim) {
    // No closing tag at all: TLeitor keeps only as many characters as the closing tag has,
    // so a group is found only when its start tag stands right there (and is then only
    // that stub).
    const std::size_t toco =
        deslocamento + PrefixoUtf8(texto_.substr(deslocamento, b - deslocamento), tamanhoFecha);
    for (char forma : {'>', ' ', ':'}) {
      for (std::uint32_t j = desde; j < n->fim && marcas_[j].pos < toco; ++j) {
        if (marcas_[j].forma == forma && daTag(marcas_[j], false, toco)) {
          inicio = marcas_[j].pos;
          fim = inicio + SemBrancosADireita(texto_.substr(inicio, toco - inicio)).size();
          return true;
        }
      }
    }
    return false;
  }
  // The group starts at the first "<nome>" of the cut text, or else "<nome ", or "<nome:",
  // and ends at that same closing tag, the first after its start.
  for (char forma : {'>', ' ', ':'}) {
    for (std::uint32_t j = desde; j < n->fim && marcas_[j].pos < corte; ++j) {
      if (marcas_[j].forma == forma && daTag(marcas_[j], false, corte)) {
        inicio = marcas_[j].pos;
        fim = corte;
        return true;
      }
    }
  }
  return false;
}

std::string_view IndiceDeTags::Conteudo(std::string_view nome, std::size_t a, std::size_t b) const {
  const Nome* n = Procurar(nome);
  if (n == nullptr) return {};
  std::size_t abre = kFim;
  std::size_t fecha = kFim;
  for (std::uint32_t j = Primeira(*n, a); j < n->fim && marcas_[j].pos < b; ++j) {
    const Marca& m = marcas_[j];
    if (m.forma == '>' && abre == kFim && m.pos + nome.size() + 2 <= b) abre = m.pos;
    if (m.forma == 'F' && fecha == kFim && m.pos + nome.size() + 3 <= b) fecha = m.pos;
    if (abre != kFim && fecha != kFim) break;
  }
  if (fecha == kFim) return {};
  std::size_t inicio;
  if (abre != kFim) {
    if (fecha < abre) return {};  // closed before it opens
    inicio = abre + nome.size() + 2;
  } else {
    // A start tag with attributes: the content follows the last ">" before the closing tag.
    const std::size_t gt = texto_.substr(a, fecha - a).rfind('>');
    if (gt == kFim) return {};
    inicio = a + gt + 1;
  }
  if (fecha < inicio) return {};
  return SemBrancos(texto_.substr(inicio, fecha - inicio));
}

void LeitorNFe::DefinirEscopo(std::string_view texto) {
  indice_.Indexar(texto);
  niveis_.fill({0, 0});
  niveis_[0] = {0, texto.size()};
  grupoIni_ = grupoFim_ = 0;
  l.Grupo.clear();
}

bool LeitorNFe::Extrair(int nivel, std::string_view tag, int item) {
  const auto [a, b] = niveis_.at(static_cast<std::size_t>(nivel - 1));
  std::size_t inicio = 0;
  std::size_t fim = 0;
  if (!indice_.Localizar(tag, item, a, b, inicio, fim)) {
    // As after a failed rExtrai: no current group, the level keeps what it held.
    grupoIni_ = grupoFim_ = 0;
    l.Grupo.clear();
    return false;
  }
  DefinirGrupo(nivel, inicio, fim);
  return true;
}

void LeitorNFe::DefinirGrupo(int nivel, std::size_t inicio, std::size_t fim) {
  niveis_.at(static_cast<std::size_t>(nivel)) = {inicio, fim};
  grupoIni_ = inicio;
  grupoFim_ = fim;
  l.Grupo.assign(Grupo());
}

std::string LeitorNFe::Texto(std::string_view tag) const {
  return DecodificarTexto(indice_.Conteudo(tag, grupoIni_, grupoFim_));
}

std::string LeitorNFe::Bruto(std::string_view tag) const {
  return std::string(indice_.Conteudo(tag, grupoIni_, grupoFim_));
}

long long LeitorNFe::Inteiro64(std::string_view tag) const {
  try {
    return l.rCampo(tcInt, tag).InteiroLido();
  } catch (const std::invalid_argument&) {
    // The element's digits are read whatever stands between them: only more digits than 64
    // bits hold fail.
    ConteudoInvalido(tag, Bruto(tag));
  }
}

int LeitorNFe::Inteiro(std::string_view tag) const {
  const long long valor = Inteiro64(tag);
  if (valor < std::numeric_limits<int>::min() || valor > std::numeric_limits<int>::max())
    ConteudoInvalido(tag, Bruto(tag));
  return static_cast<int>(valor);
}

int InteiroDoCampo(std::string_view tag, std::string_view texto) {
  long long valor = 0;
  try {
    valor = ValorCampo(texto).InteiroLido();
  } catch (const std::invalid_argument&) {
    // Digits beyond 64 bits are told by their field; any other text that is not an integer
    // fails as the conversion says.
    std::string_view digitos = TrimView(texto);
    if (!digitos.empty() && (digitos.front() == '-' || digitos.front() == '+'))
      digitos.remove_prefix(1);
    if (digitos.empty() || !IsDigitsOnlyText(digitos)) throw;
    LeitorNFe::ConteudoInvalido(tag, texto);
  }
  if (valor < std::numeric_limits<int>::min() || valor > std::numeric_limits<int>::max())
    LeitorNFe::ConteudoInvalido(tag, texto);
  return static_cast<int>(valor);
}

Decimal4 LeitorNFe::Dec(std::string_view tag) const {
  Decimal4 valor;
  return Decimal4::TryParse(indice_.Conteudo(tag, grupoIni_, grupoFim_), valor) ? valor
                                                                                : Decimal4();
}

Decimal10 LeitorNFe::Dec10(std::string_view tag) const {
  Decimal10 valor;
  return Decimal10::TryParse(indice_.Conteudo(tag, grupoIni_, grupoFim_), valor) ? valor
                                                                                 : Decimal10();
}

double LeitorNFe::Real(std::string_view tag) const {
  double valor = 0;
  return TryStrToFloat(indice_.Conteudo(tag, grupoIni_, grupoFim_), valor) ? valor : 0.0;
}

TDateTime LeitorNFe::Data(std::string_view tag) const {
  return l.rCampo(tcDat, tag).DataHoraLida();
}

TDateTime LeitorNFe::DataHora(std::string_view tag) const {
  return l.rCampo(tcDatHor, tag).DataHoraLida();
}

TDateTime LeitorNFe::Hora(std::string_view tag) const {
  return l.rCampo(tcHor, tag).DataHoraLida();
}

std::string LeitorNFe::CNPJCPF() const {
  std::string cnpj = Texto("CNPJ");
  if (!Trim(cnpj).empty()) return cnpj;
  return Texto("CPF");
}

void LeitorNFe::ConteudoInvalido(std::string_view tag, std::string_view valor) {
  throw EZeltNFeException("Tag <" + std::string(tag) + "> com conteúdo inválido. " +
                          std::string(valor));
}

}  // namespace jox::detail
