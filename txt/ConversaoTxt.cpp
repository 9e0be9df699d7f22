#include "txt/ConversaoTxt.h"

#include <charconv>
#include <limits>
#include <stdexcept>

#include "model/TextUtils.h"
#include "txt/EImportacaoTxt.h"

namespace jox {
namespace {

bool EhDigito(char c) {
  return c >= '0' && c <= '9';
}

[[noreturn]] void FalhaInteiro(std::string_view texto) {
  throw EImportacaoTxt("'" + std::string(texto) + "' não é um valor inteiro válido");
}

[[noreturn]] void FalhaDecimal(std::string_view texto) {
  throw EImportacaoTxt("'" + std::string(texto) + "' não é um valor de ponto flutuante válido");
}

// A number of the TXT, split into its parts: value = (-1)^negativo x digitos x 10^expoente.
struct NumeroLido {
  bool negativo = false;
  std::string digitos;  // without leading zeros; "" for zero
  long long expoente = 0;
};

// [+-] digits [, digits] [(e|E) [+-] digits], at least one digit in the mantissa; the TXT's "."
// reads as the ",", so the text needs no copy with its "." turned first.
bool LerNumero(std::string_view t, NumeroLido& n) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) n.negativo = t[i++] == '-';
  bool algumDigito = false;
  long long casas = 0;
  for (; i < t.size() && EhDigito(t[i]); ++i) {
    if (!n.digitos.empty() || t[i] != '0') n.digitos += t[i];
    algumDigito = true;
  }
  if (i < t.size() && (t[i] == ',' || t[i] == '.')) {
    for (++i; i < t.size() && EhDigito(t[i]); ++i) {
      if (!n.digitos.empty() || t[i] != '0') n.digitos += t[i];
      ++casas;
      algumDigito = true;
    }
  }
  if (!algumDigito) return false;
  long long expoente = 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool negativo = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negativo = t[i++] == '-';
    if (i >= t.size() || !EhDigito(t[i])) return false;
    // Past a few hundred the value is out of range or zero anyway; the cap keeps it bounded.
    for (; i < t.size() && EhDigito(t[i]); ++i)
      if (expoente < 100000) expoente = expoente * 10 + (t[i] - '0');
    if (negativo) expoente = -expoente;
  }
  if (i != t.size()) return false;
  n.expoente = expoente - casas;
  return true;
}

// The number times 10^4, rounded half to even; false when it does not fit an int64.
bool EmQuatroCasas(const NumeroLido& n, std::int64_t& raw) {
  if (n.digitos.empty()) {
    raw = 0;
    return true;
  }
  const long long deslocamento = n.expoente + 4;
  const long long tamanho = static_cast<long long>(n.digitos.size());
  std::string inteiro;
  bool arredondaParaCima = false;
  if (deslocamento >= 0) {
    if (tamanho + deslocamento > 19) return false;
    inteiro = n.digitos + std::string(static_cast<std::size_t>(deslocamento), '0');
  } else {
    const long long manter = tamanho + deslocamento;
    std::string_view descartados = n.digitos;
    if (manter > 0) {
      inteiro = n.digitos.substr(0, static_cast<std::size_t>(manter));
      descartados.remove_prefix(static_cast<std::size_t>(manter));
    }
    // A first dropped digit exists only when nothing was padded in front of the digits.
    if (manter >= 0 && !descartados.empty()) {
      const char primeiro = descartados.front();
      const bool restoNaoNulo =
          descartados.substr(1).find_first_not_of('0') != std::string_view::npos;
      const bool impar = !inteiro.empty() && ((inteiro.back() - '0') % 2 == 1);
      arredondaParaCima = primeiro > '5' || (primeiro == '5' && (restoNaoNulo || impar));
    }
  }
  std::uint64_t valor = 0;
  for (char c : inteiro) {
    if (valor > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) return false;
    valor = valor * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (arredondaParaCima) ++valor;
  if (valor > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
  raw = static_cast<std::int64_t>(valor);
  if (n.negativo) raw = -raw;
  return true;
}

// The common form, [+-] up to 14 digits [separator up to 4 digits], read straight into the
// raw value: exact, no rounding, far from the int64 range. Anything else is left to the full
// reading.
bool DecimalSimples(std::string_view t, std::int64_t& raw) {
  std::size_t i = 0;
  const bool negativo = i < t.size() && t[i] == '-';
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::int64_t valor = 0;
  std::size_t inteiros = 0;
  for (; i < t.size() && EhDigito(t[i]); ++i, ++inteiros) {
    if (inteiros == 14) return false;
    valor = valor * 10 + (t[i] - '0');
  }
  std::size_t casas = 0;
  if (i < t.size() && (t[i] == ',' || t[i] == '.')) {
    for (++i; i < t.size() && EhDigito(t[i]); ++i, ++casas) {
      if (casas == 4) return false;
      valor = valor * 10 + (t[i] - '0');
    }
  }
  if (i != t.size() || inteiros + casas == 0) return false;
  for (; casas < 4; ++casas) valor *= 10;
  raw = negativo ? -valor : valor;
  return true;
}

std::string PontoParaVirgula(std::string_view campo) {
  std::string texto(campo);
  for (char& c : texto)
    if (c == '.') c = ',';
  return texto;
}

int LerParte(std::string_view t, std::size_t& i, std::size_t minimo, std::size_t maximo) {
  const std::size_t inicio = i;
  int valor = 0;
  while (i < t.size() && EhDigito(t[i]) && i - inicio < maximo) valor = valor * 10 + (t[i++] - '0');
  if (i - inicio < minimo) throw std::invalid_argument("parte");
  return valor;
}

void Esperar(std::string_view t, std::size_t& i, char c) {
  if (i >= t.size() || t[i] != c) throw std::invalid_argument("separador");
  ++i;
}

// [+-] digits within the range of I.
template <class I>
I LerInteiro(std::string_view texto) {
  std::size_t i = 0;
  bool negativo = false;
  if (i < texto.size() && (texto[i] == '+' || texto[i] == '-')) negativo = texto[i++] == '-';
  if (i >= texto.size()) FalhaInteiro(texto);
  // The magnitude of the type's minimum is one more than its maximum.
  const std::uint64_t limite =
      static_cast<std::uint64_t>(std::numeric_limits<I>::max()) + (negativo ? 1 : 0);
  std::uint64_t valor = 0;
  for (; i < texto.size(); ++i) {
    if (!EhDigito(texto[i])) FalhaInteiro(texto);
    const auto d = static_cast<std::uint64_t>(texto[i] - '0');
    if (valor > (limite - d) / 10) FalhaInteiro(texto);
    valor = valor * 10 + d;
  }
  if (!negativo) return static_cast<I>(valor);
  return valor == limite ? std::numeric_limits<I>::min() : static_cast<I>(-static_cast<I>(valor));
}

}  // namespace

std::int32_t TxtInteiro(std::string_view texto) {
  return LerInteiro<std::int32_t>(texto);
}

std::int64_t TxtInteiro64(std::string_view texto) {
  return LerInteiro<std::int64_t>(texto);
}

std::int64_t TxtInteiroDecimal(std::string_view campo) {
  return TxtInteiro64(PontoParaVirgula(campo));
}

Decimal4 TxtDecimal(std::string_view campo) {
  std::int64_t raw = 0;
  if (DecimalSimples(campo, raw)) return Decimal4::FromRaw(raw);
  NumeroLido n;
  if (!LerNumero(campo, n) || !EmQuatroCasas(n, raw)) FalhaDecimal(PontoParaVirgula(campo));
  return Decimal4::FromRaw(raw);
}

double TxtDouble(std::string_view campo) {
  NumeroLido n;
  if (!LerNumero(campo, n)) FalhaDecimal(PontoParaVirgula(campo));
  // The grammar is checked; from_chars reads the same text with "." and never a locale.
  char curto[64];
  std::string longo;
  char* c = curto;
  if (campo.size() > sizeof curto) {
    longo.resize(campo.size());
    c = longo.data();
  }
  std::size_t tamanho = 0;
  for (char ch : campo)
    if (ch != '+') c[tamanho++] = ch == ',' ? '.' : ch;
  double valor = 0;
  const auto [fim, erro] = std::from_chars(c, c + tamanho, valor);
  if (erro != std::errc() || fim != c + tamanho) FalhaDecimal(PontoParaVirgula(campo));
  return valor;
}

TDateTime LerDataHoraLocal(std::string_view texto) {
  const std::string t = Trim(texto);
  try {
    std::size_t i = 0;
    const int dia = LerParte(t, i, 1, 2);
    Esperar(t, i, '/');
    const int mes = LerParte(t, i, 1, 2);
    Esperar(t, i, '/');
    const int ano = LerParte(t, i, 4, 4);
    int hora = 0, minuto = 0, segundo = 0;
    if (i < t.size()) {
      Esperar(t, i, ' ');
      hora = LerParte(t, i, 1, 2);
      Esperar(t, i, ':');
      minuto = LerParte(t, i, 2, 2);
      if (i < t.size()) {
        Esperar(t, i, ':');
        segundo = LerParte(t, i, 2, 2);
      }
      if (i != t.size()) throw std::invalid_argument("resto");
    }
    return EncodeDateTime(ano, mes, dia, hora, minuto, segundo);
  } catch (const std::invalid_argument&) {
    throw EImportacaoTxt("'" + t + "' não é uma data e hora válida");
  }
}

// The failures quote the field as the file has it: the editor's search looks for that text.
TDateTime TxtData(std::string_view campo) {
  try {
    return DateOf(LerDataHoraLocal(Utf8Mid(campo, 8, 2) + "/" + Utf8Mid(campo, 5, 2) + "/" +
                                   Utf8Mid(campo, 0, 4)));
  } catch (const EImportacaoTxt&) {
    throw EImportacaoTxt("'" + std::string(campo) + "' não é uma data válida");
  }
}

TDateTime TxtDataHora(std::string_view campo) {
  try {
    return LerDataHoraLocal(Utf8Mid(campo, 8, 2) + "/" + Utf8Mid(campo, 5, 2) + "/" +
                            Utf8Mid(campo, 0, 4) + " " + Utf8Mid(campo, 11, 8));
  } catch (const EImportacaoTxt&) {
    throw EImportacaoTxt("'" + std::string(campo) + "' não é uma data e hora válida");
  }
}

std::string FormatarDataHoraLocal(TDateTime valor) {
  return FormatDateTime("dd/mm/yyyy hh:nn:ss", valor);
}

std::string FormatarMoeda(const Decimal4& valor) {
  std::string numero = valor.ToString(2, ',');
  const bool negativo = !numero.empty() && numero.front() == '-';
  if (negativo) numero.erase(0, 1);
  const std::size_t virgula = numero.find(',');
  std::string inteiro = numero.substr(0, virgula);
  std::string agrupado;
  for (std::size_t k = 0; k < inteiro.size(); ++k) {
    if (k > 0 && (inteiro.size() - k) % 3 == 0) agrupado += '.';
    agrupado += inteiro[k];
  }
  return std::string(negativo ? "-" : "") + "R$ " + agrupado + numero.substr(virgula);
}

}  // namespace jox
