#include "owed/RegistroDevido.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Hash.h"

namespace jox {

namespace {

constexpr std::string_view kCabecalho = "DEVIDO|1";
constexpr std::string_view kCabecalhoMarca = "FORMATO|2";
constexpr std::string_view kCabecalhoEvento = "MARCAEVENTO|1";
// The names a first line gives a form by, before its version.
constexpr std::string_view kNomesDeForma[] = {"DEVIDO", "FORMATO", "MARCAEVENTO"};
// The texts an event's mark kept in Base64.
constexpr std::string_view kBase64DoEvento[] = {"PEDIDO", "DOCUMENTO", "JUSTIFICATIVA", "RESPOSTA",
                                                "REGISTRADO"};

bool Codificado(unsigned char b) {
  return b < 0x20 || b == 0x7F || b == '%';
}

void Codificar(std::string& texto, std::string_view valor) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t i = 0;
  while (i < valor.size()) {
    // What needs no code goes over as one run (a signed document is thousands of plain bytes).
    std::size_t fim = i;
    while (fim < valor.size() && !Codificado(static_cast<unsigned char>(valor[fim]))) ++fim;
    texto.append(valor.substr(i, fim - i));
    if (fim == valor.size()) break;
    const auto b = static_cast<unsigned char>(valor[fim]);
    texto += '%';
    texto += kHex[b >> 4];
    texto += kHex[b & 0x0F];
    i = fim + 1;
  }
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// None for a value no writer gives (a "%" without two hexadecimal digits).
std::optional<std::string> Decodificar(std::string_view texto) {
  std::string valor;
  valor.reserve(texto.size());
  std::size_t i = 0;
  while (i < texto.size()) {
    const std::size_t pct = texto.find('%', i);
    if (pct == std::string_view::npos) {
      valor.append(texto.substr(i));
      break;
    }
    valor.append(texto.substr(i, pct - i));
    if (pct + 2 >= texto.size()) return std::nullopt;
    const int alto = Hex(texto[pct + 1]), baixo = Hex(texto[pct + 2]);
    if (alto < 0 || baixo < 0) return std::nullopt;
    valor += static_cast<char>(alto * 16 + baixo);
    i = pct + 3;
  }
  return valor;
}

bool NomeValido(std::string_view nome) {
  return !nome.empty() && std::all_of(nome.begin(), nome.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// The lines of the text, each without its line break; only whole ones when `inteiras` (the
// length of those is given back there).
std::vector<std::string_view> Linhas(std::string_view texto, bool soInteiras,
                                     std::size_t& inteiras) {
  std::vector<std::string_view> linhas;
  std::size_t inicio = 0;
  while (inicio < texto.size()) {
    const std::size_t lf = texto.find('\n', inicio);
    if (lf == std::string_view::npos) {
      if (!soInteiras) linhas.push_back(texto.substr(inicio));
      break;
    }
    std::string_view linha = texto.substr(inicio, lf - inicio);
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    linhas.push_back(linha);
    inicio = lf + 1;
  }
  inteiras = soInteiras ? std::min(inicio, texto.size()) : texto.size();
  return linhas;
}

// Why a first line that names a form at a version is not one this program reads; none when it
// names no form (the plain lines of the first form).
std::optional<std::string> FormaDesconhecida(std::string_view primeira) {
  const std::size_t barra = primeira.find('|');
  if (barra == std::string_view::npos ||
      std::find(std::begin(kNomesDeForma), std::end(kNomesDeForma), primeira.substr(0, barra)) ==
          std::end(kNomesDeForma))
    return std::nullopt;
  // A known form's line without its line break is no whole record.
  if (primeira == kCabecalho || primeira == kCabecalhoMarca || primeira == kCabecalhoEvento)
    return "o conteúdo não é o de um registro do aplicativo";
  std::string motivo = "o registro é de uma versão desconhecida do aplicativo";
  // The line named only while it is short and plain text.
  if (primeira.size() <= 24 &&
      std::all_of(primeira.begin(), primeira.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
    motivo.append(" (").append(primeira).append(")");
  return motivo;
}

}  // namespace

const std::string* RegistroDevido::primeiro(std::string_view nome) const {
  for (const auto& [n, v] : valores)
    if (n == nome) return &v;
  return nullptr;
}

std::string RegistroDevido::valor(std::string_view nome) const {
  const std::string* v = primeiro(nome);
  return v ? *v : std::string();
}

std::vector<std::string> RegistroDevido::todos(std::string_view nome) const {
  std::vector<std::string> r;
  for (const auto& [n, v] : valores)
    if (n == nome) r.push_back(v);
  return r;
}

void RegistroDevido::acrescentar(std::string nome, std::string valor) {
  valores.emplace_back(std::move(nome), std::move(valor));
}

std::string LinhaDoRegistro(std::string_view nome, std::string_view valor) {
  std::string linha;
  linha.reserve(nome.size() + valor.size() + 8);
  linha.append(nome).append(1, '|');
  Codificar(linha, valor);
  linha.append("\r\n");
  return linha;
}

std::string TextoDoRegistro(const RegistroDevido& registro) {
  std::size_t tamanho = kCabecalho.size() + 2;
  for (const auto& [n, v] : registro.valores) tamanho += n.size() + v.size() + 8;
  std::string texto;
  texto.reserve(tamanho);
  texto.append(kCabecalho).append("\r\n");
  for (const auto& [n, v] : registro.valores) {
    texto.append(n).append(1, '|');
    Codificar(texto, v);
    texto.append("\r\n");
  }
  return texto;
}

std::optional<RegistroLido> LerRegistro(std::string_view texto, std::string& motivo) {
  RegistroLido lido;
  const std::size_t fimPrimeira = texto.find('\n');
  std::string_view primeira = texto.substr(0, fimPrimeira);
  if (!primeira.empty() && primeira.back() == '\r') primeira.remove_suffix(1);
  const bool inteira = fimPrimeira != std::string_view::npos;
  if (inteira && primeira == kCabecalho) {
    lido.forma = FormaRegistro::Atual;
  } else if (inteira && primeira == kCabecalhoMarca) {
    lido.forma = FormaRegistro::Marca;
  } else if (inteira && primeira == kCabecalhoEvento) {
    lido.forma = FormaRegistro::Evento;
  } else if (auto desconhecida = FormaDesconhecida(primeira)) {
    // A later version's record (or an edit's) is never read as the plain lines of the first
    // form, whose values it may seem to hold.
    motivo = std::move(*desconhecida);
    return std::nullopt;
  } else {
    lido.forma = FormaRegistro::Simples;
  }
  // Records that take lines at their end may end in one a crash cut short; the others were
  // written whole, as their lines stand.
  const bool acrescentaveis =
      lido.forma == FormaRegistro::Atual || lido.forma == FormaRegistro::Evento;
  const std::vector<std::string_view> linhas = Linhas(texto, acrescentaveis, lido.inteiras);
  const std::size_t primeiraDeValor = lido.forma == FormaRegistro::Simples ? 0 : 1;
  for (std::size_t i = primeiraDeValor; i < linhas.size(); ++i) {
    const std::string_view linha = linhas[i];
    const std::size_t barra = linha.find('|');
    if (barra == std::string_view::npos) {
      // The plain lines were read by name: a line without one was passed over.
      if (lido.forma == FormaRegistro::Simples || lido.forma == FormaRegistro::Marca) continue;
      motivo = "o conteúdo não é o de um registro do aplicativo";
      return std::nullopt;
    }
    std::string nome(linha.substr(0, barra));
    const std::string_view bruto = linha.substr(barra + 1);
    std::string valor;
    if (lido.forma == FormaRegistro::Simples) {
      valor = bruto;
    } else if (lido.forma == FormaRegistro::Evento) {
      const bool base64 = std::find(std::begin(kBase64DoEvento), std::end(kBase64DoEvento), nome) !=
                          std::end(kBase64DoEvento);
      try {
        valor = base64 ? Base64Decode(bruto) : std::string(bruto);
      } catch (const std::invalid_argument&) {
        motivo = "o valor " + nome + " do registro não pôde ser lido";
        return std::nullopt;
      }
    } else {
      auto decodificado = Decodificar(bruto);
      if (!decodificado) {
        motivo = "o valor " + nome + " do registro não pôde ser lido";
        return std::nullopt;
      }
      valor = std::move(*decodificado);
    }
    if (lido.forma == FormaRegistro::Atual && !NomeValido(nome)) {
      motivo = "o conteúdo não é o de um registro do aplicativo";
      return std::nullopt;
    }
    lido.registro.acrescentar(std::move(nome), std::move(valor));
  }
  return lido;
}

}  // namespace jox
