#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "txt/LinhasTxt.h"

namespace jox {

// The recipient's identification put into the queued TXT: the number typed into a masked box
// checked, and the NF-e TXT or RPS file rebuilt with one CNPJ or CPF record in place of the ones
// it had; and the registry query's answer written into it.

enum class TipoDocumento { Cnpj, Cpf };

// The masked box's text ("99.999.999/9999-99" or "999.999.999-99", a blank where nothing was
// typed) judged: none when the number is valid, else the message. A blank first character or a
// non-digit before the check digits: "C.N.P.J. inválido" (or C.P.F.); a wrong check digit:
// "Atenção: C.N.P.J. inválido !!!".
std::optional<std::string> ConferirCaixa(TipoDocumento tipo, std::string_view caixa);
// The digits of a valid box: 14 or 11.
std::string DigitosDaCaixa(TipoDocumento tipo, std::string_view caixa);

// The working text with the recipient's CNPJ and CPF records ("E02", "E03"; "TOMACNPJ",
// "TOMACPF" in an RPS file) left out and one new record before the first "E05" or "H"
// ("TOMARAZAOSOCIAL" in an RPS file). None when the text has no line to put it before: the old
// numbers would be dropped and none added.
std::optional<std::vector<std::string>> LancarCpfCnpj(const LinhasTxt& texto, TipoDocumento tipo,
                                                      std::string_view digitos, bool rps);

inline constexpr std::string_view kAvisoSemCpf =
    "Atenção: A falta do C.P.F. na nota,\rprovavelmente ocorreu porque não foi\rpreenchido o R.G. do "
    "Cliente no cadastro,\rantes da próxima venda, preencha o R.G. do\rCliente ou coloque pelo menos um "
    "*.";
inline constexpr std::string_view kSemLugarParaCpfCnpj =
    "Este arquivo não tem o registro E05 ou H (TOMARAZAOSOCIAL num R.P.S.),\rantes do qual o "
    "C.N.P.J. ou C.P.F. é lançado: nada foi alterado.";

// The registry query's answer as P_CONSCAD shows it.
struct DadosCadastro {
  std::string nome, cnpj, cpf, ie, endereco, numero, complemento, bairro, codigoMunicipio, municipio,
      uf, cep;
};

// B_GRAVACONSCAD: the answer into the working text: the RPS keys of the recipient take their
// boxes; "E" takes the name and the state registration (its indicator becomes 1 when there is
// one); "E05" takes the address, country 1058 BRASIL, and keeps the telephone. Keys and records
// the text lacks are not added.
std::vector<std::string> GravarCadastro(const LinhasTxt& texto, const DadosCadastro& dados);

inline constexpr std::string_view kLembreteCadastro =
    "Lembre-se de alterar também o cadastro,\rdo Cliente para as próximas vendas ...";

}  // namespace jox
