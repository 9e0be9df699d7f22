#pragma once

#include <string>
#include <string_view>

#include "txt/IAreaTransferencia.h"
#include "txt/IMensagensTxt.h"

namespace jox {

// The spin edits of the "Chave" tab, as whole numbers.
struct CamposChave {
  int mes = 0;     // the month of issue
  int ano = 0;     // the year of issue, two digits
  int tipo = 1;    // the emission type: 1 normal, 4 EPEC, 6 SVC-AN
  int serie = 1;   // the series
  int numero = 0;  // the document's number
};

// The access-key tool: rebuilds the key of a document from its number, so that the operator can
// look the document up at SEFAZ.
class FerramentaChave {
 public:
  static constexpr std::string_view kMensagemCopiada =
      "A chave já está na memória do teclado [ Ctrl ] + [ C ].";

  FerramentaChave(IAreaTransferencia& areaTransferencia, IMensagensTxt& mensagens)
      : areaTransferencia_(areaTransferencia), mensagens_(mensagens) {}

  // The series the tab proposes when shown: 920 for a company with a CPF, else 1.
  static int SerieProposta(std::string_view cpfCnpj);

  // The 43 leading digits (state, year, month, the company's document with "000" in front of a
  // CPF, model, series, number, emission type, numeric code) and the check digit; empty when
  // the number is 0 or less. `netcode` is the company CNPJ the numeric code is derived from.
  static std::string MontarChave(int ufCodigo, const CamposChave& campos, std::string_view cpfCnpj,
                                 std::string_view netcode, int modelo);

  // Modulo 11 of the characters at positions 43 down to 1 weighted 2 to 9 from the right;
  // 0 for a remainder of 0 or 1. A position that is missing or not a digit weighs nothing.
  static int DigitoVerificador(std::string_view digitos);

  // The key for E_CHAVE of the model (55 or 65); while the settings panel is shown it also goes
  // to the clipboard and the operator is told so.
  std::string Gerar(int ufCodigo, const CamposChave& campos, std::string_view cpfCnpj,
                    std::string_view netcode, int modelo, bool painelConfiguracaoVisivel);

 private:
  IAreaTransferencia& areaTransferencia_;
  IMensagensTxt& mensagens_;
};

}  // namespace jox
