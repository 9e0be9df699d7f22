#pragma once

#include <string>
#include <vector>

namespace jox {

// Where in the ERP's TXT a failure seems to lie, as read from the message panel `M_ERROS`: the
// layout field id, the tag, the offending value and the item, all trimmed and upper case.
struct LocalizacaoRejeicao {
  std::string ErroIdCampo;  // "VAZIO" when none was found
  std::string ErroTag;
  std::string ErroValor;  // "CAMPO ESPECÍFICO" when SEFAZ's code names the field
  std::string ErroNItem;  // the item, or the position of the referenced document
  bool encontrado = false;
  // Found: the finger starts its animation at step "C", at top 55 within its panel.
  std::string PassoDedo;
  int topoDedo = 0;

  bool operator==(const LocalizacaoRejeicao&) const = default;
};

// Told to the operator when nothing could be found.
inline constexpr char kLocalizacaoNaoEncontrada[] =
    "A SEFAZ, não retornou a Codificação do campo errado.\r"
    "Você pode interpretar a rejeição retornada pela SEFAZ,\r"
    "ou solicite o suporte da Equipe JOX.";

// Reads the lines of the panel: a writer alert ("... ID:B02/cUF(...) ..."), a schema message of
// an atomic type, an item in double quotes after "nItem=", a referenced document "nRef:n]", a
// SEFAZ rejection "Rejeição: ... [nItem:n]", then SEFAZ's codes over the whole text. Only the
// first line that yields a result fills it.
LocalizacaoRejeicao LocalizarRejeicao(const std::vector<std::string>& linhas);

}  // namespace jox
