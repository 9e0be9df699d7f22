#include "txt/CodigoNumerico.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "model/TextUtils.h"
#include "txt/ConversaoTxt.h"
#include "txt/EImportacaoTxt.h"

namespace jox {
namespace {

// Every value the accumulator takes is a whole number well below 10^15, which a 64-bit integer
// holds and prints exactly as "%.0f" does, without the floating-point formatting; anything else
// (never seen) goes through the formatting itself.
struct TextoInteiro {
  explicit TextoInteiro(double valor) {
    constexpr double kExato = 9007199254740992.0;  // 2^53
    if (valor > -kExato && valor < kExato && std::trunc(valor) == valor &&
        !(valor == 0 && std::signbit(valor))) {
      const auto inteiro = static_cast<std::int64_t>(valor);
      tamanho = static_cast<std::size_t>(
          std::to_chars(buffer, buffer + sizeof buffer, inteiro).ptr - buffer);
    } else {
      const int n = std::snprintf(buffer, sizeof buffer, "%.0f", valor);
      tamanho = n < 0 ? 0 : std::min(static_cast<std::size_t>(n), sizeof buffer - 1);
    }
  }
  std::string_view texto() const { return {buffer, tamanho}; }
  char buffer[40];
  std::size_t tamanho = 0;
};

// A round normally stops the loop after a few passes; an all-zero CNPJ root with number 0 never
// grows, and the bound keeps that input from hanging the importer.
constexpr int kMaxRodadas = 64;

}  // namespace

std::string GerarCodigoNumerico(std::string_view cnpj, std::int32_t numero, std::int32_t modelo) {
  if (modelo < 1) modelo = 55;
  std::string c(cnpj);
  std::erase_if(c, [](char ch) { return ch == '.' || ch == '/' || ch == '-'; });
  // Each window is three digits; a CNPJ shorter than eight digits leaves one short, which fails
  // like any unreadable number.
  auto janela = [&](std::size_t inicio) {
    const std::string_view texto =
        inicio < c.size() ? std::string_view(c).substr(inicio, 3) : std::string_view();
    if (texto.size() < 3)
      throw EImportacaoTxt("'" + std::string(texto) + "' não é um valor inteiro válido");
    return TxtInteiro(texto);
  };
  const std::int32_t raiz[6] = {janela(0), janela(1), janela(2), janela(3), janela(4), janela(5)};
  // The product wraps like a 32-bit register, as the code was always computed.
  const auto produto = static_cast<std::int32_t>(static_cast<std::uint32_t>(
      static_cast<std::int64_t>(numero) * static_cast<std::int64_t>(modelo)));
  const double n = numero;

  double acumulador = 0;
  auto passoDosDigitos = [&] {
    const TextoInteiro digitos(acumulador);
    for (char ch : digitos.texto()) {
      // A number large enough to wrap the product turns the accumulator negative: its sign
      // carries no digit.
      if (ch < '0' || ch > '9') continue;
      const double d = ch - '0';
      acumulador += d;
      acumulador += d * n;
    }
  };

  std::string codigo;
  for (int rodada = 0; rodada < kMaxRodadas && codigo.size() < 12; ++rodada) {
    acumulador += produto;
    acumulador += raiz[0];
    acumulador += raiz[1];
    acumulador += raiz[2];
    passoDosDigitos();
    acumulador *= 3;
    passoDosDigitos();
    acumulador += produto;
    acumulador += raiz[3];
    acumulador += raiz[4];
    acumulador += raiz[5];
    passoDosDigitos();
    acumulador *= 5;
    passoDosDigitos();
    codigo = TextoInteiro(acumulador).texto();
  }
  return codigo.size() > 8 ? codigo.substr(codigo.size() - 8) : codigo;
}

void JOXRANDOM(VariaveisImportacao& variaveis, std::string_view netcode) {
  variaveis.CodigoNumerico.clear();
  if (variaveis.ModeloParaCodigo < 1) variaveis.ModeloParaCodigo = 55;
  variaveis.CodigoNumerico =
      GerarCodigoNumerico(netcode, variaveis.NumeroParaCodigo, variaveis.ModeloParaCodigo);
}

}  // namespace jox
