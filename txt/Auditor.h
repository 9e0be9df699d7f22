#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "txt/LinhasTxt.h"

namespace jox {

// Who runs the audit: the operator from the editor (the panel shown), or the importer before it
// imports (the panel hidden), when a few rules more apply and a clean text is not announced.
enum class ModoAuditoria { Editor, PreValidacao };

// Where the audit of the queued TXT ended and what the operator is to see.
struct ResultadoAuditoria {
  enum class Fim {
    Limpo,        // nothing found (the editor, when it ran it, says so)
    Falha,        // a field: message, the editor on the line, the focus in the box
    SemIcms,      // an item without ICMS record: a box opens to insert one
    SemCpfCnpj,   // the recipient's CNPJ or CPF is missing or wrong: a box asks for it
    LimiteLinhas  // past line 20000
  };
  enum class FocoCpfCnpj { Nenhum, Cnpj, Cpf };

  Fim fim = Fim::Limpo;
  // The line cursor where the audit stopped.
  int linha = 2;
  // The box (2 to 39) that takes the focus; 0: none.
  int posicao = 0;
  std::string mensagem;
  // A bar code's check digit: the line is shown again and the box focused before the message.
  bool mensagemAposFoco = false;
  // The caption of the blank field reported (the window keeps it, hidden).
  std::string campoEmBranco;
  // The item box as pass two left it (none: untouched).
  std::optional<int> item;

  // The box that inserts an ICMS record: its two captions, and the CSOSN group instead of the CST
  // group (Simples Nacional).
  std::string legendaCst1;
  std::string legendaCst2;
  bool csosn = false;

  // The box that asks for the recipient's CNPJ or CPF: its two captions, the two masked texts
  // and the one focused.
  std::string legendaCpfCnpj1;
  std::string legendaCpfCnpj2;
  std::string cnpjDigitado;
  std::string cpfDigitado;
  FocoCpfCnpj focoCpfCnpj = FocoCpfCnpj::Nenhum;

  // Lines the audit wrote into the working text (a payment of type 90 without value gets
  // "0.00"), by line number.
  std::vector<std::pair<int, std::string>> linhasReescritas;

  static constexpr const char* kNadaEncontrado =
      "Não foi encontrado nenhum registro\rconsiderado errado pela Equipe JOX!";
};

// The two passes over the working text from line 2: pass one gathers the model, the tax regime,
// the states and the instalment and payment sums and checks postcodes, countries, the regime's
// ICMS records, bar codes and NCM; pass two checks coded fields, registry numbers, states
// against the destination, the values and their sums, and blank required fields. It stops at
// the first fault. Nothing of one audit survives it.
ResultadoAuditoria AuditarTxt(const LinhasTxt& texto, ModoAuditoria modo);

}  // namespace jox
