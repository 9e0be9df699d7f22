/*
 * Walks the TXT line by line, remembering the number of the latest filled "H", and hands both code
 * fields of each "I" line to Conferir. The first non-empty message ends the walk and is returned
 * with its line, field and item.
 */
#include "txt/VerificacaoGtin.h"

#include "model/TextUtils.h"
#include "txt/CaminhadasEditor.h"
#include "txt/DigitosVerificadores.h"
#include "txt/LayoutTxt.h"

namespace jox {

namespace {

constexpr std::string_view kTamanho = "O Código de Barras deve conter\r8, 12, 13 ou 14 números, verfique !!!!";

// The message for a bad code, empty when it passes.
std::string Conferir(const std::string& codigo, std::string_view mensagemDigito) {
  // These skip conditions come first, so a placeholder never reaches the length or digit test.
  if (Trim(codigo).empty() || UpperCase(codigo).find("JOX") != std::string::npos || codigo == "SEM GTIN")
    return {};
  const std::size_t n = Utf8Length(codigo);
  if (n != 8 && n != 12 && n != 13 && n != 14) return std::string(kTamanho);
  if (!GtinDigitoValido(codigo)) return std::string(mensagemDigito);
  return {};
}

}  // namespace

FimVerificacaoGtin VerificarGtins(const LinhasTxt& texto, int item) {
  FimVerificacaoGtin r;
  for (int c = 2; texto.id(c) != "Z";) {
    ++c;
    const CamposLinha campos = texto.campos(c);
    const std::string id = LayoutTxt::NormalizarId(campos[1]);
    if (id == "H" && !Trim(campos[2]).empty()) item = NumeroItem(campos[2]);
    if (id == "I") {
      const std::pair<int, std::string_view> codigos[] = {
          {3, "O dígito do código de barras deste produto é inválido!"},
          {12, "O dígito do código de barras da unidade tributável\rdeste produto é inválido!"}};
      for (const auto& [k, mensagem] : codigos) {
        std::string falha = Conferir(campos[k], mensagem);
        if (falha.empty()) continue;
        return {FimVerificacaoGtin::Fim::Falha, c, k, std::move(falha), item};
      }
    }
    // Ends the walk when no "Z" turns up.
    if (c > kLimiteCaminhada) return {FimVerificacaoGtin::Fim::Limite, 2, 0, std::string(kMsgLimiteCaminhada), 0};
  }
  r.item = item;
  return r;
}

}  // namespace jox
