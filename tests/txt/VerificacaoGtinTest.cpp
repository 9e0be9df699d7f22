#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextosTxt.h"
#include "txt/VerificacaoGtin.h"

namespace jox {
namespace {

using test::LinhasDoTexto;
using test::TextoTxt;
using test::TextoTresItens;

struct CasoGtin {
  const char* nome;
  TextoTxt texto;
  FimVerificacaoGtin esperado;
};

TEST(Gtin, TheWalkStopsAtTheFirstBadCode) {
  using F = FimVerificacaoGtin::Fim;
  const std::string nenhum;
  // Without the Z record the text is padded with M records to 20010 lines, past the 20,000 that
  // the limit message names.
  auto semZ = TextoTresItens().remover("Z");
  while (semZ.linhas().size() < 20010) semZ.acrescentar("M|1|");
  // For 789100031550 the weights 1 and 3 in turn sum to 73, so the check digit is 7 and endings 0
  // and 9 must fail.
  const CasoGtin casos[] = {
      {"good 13-digit codes and SEM GTIN", TextoTresItens(), {F::Nenhum, 2, 0, "", 3}},
      {"a good 8-digit code", TextoTresItens().campo("I", 1, 3, "96385074"), {F::Nenhum, 2, 0, "", 3}},
      {"a changed last digit", TextoTresItens().campo("I", 3, 3, "7891000315500"),
       {F::Falha, 19, 3, "O dígito do código de barras deste produto é inválido!", 3}},
      {"10 digits", TextoTresItens().campo("I", 1, 3, "7891000315"),
       {F::Falha, 10, 3, "O Código de Barras deve conter\r8, 12, 13 ou 14 números, verfique !!!!", 1}},
      {"eight characters not all digits", TextoTresItens().campo("I", 1, 3, "7891A003"),
       {F::Falha, 10, 3, "O dígito do código de barras deste produto é inválido!", 1}},
      {"empty and jox are passed over", TextoTresItens().campo("I", 1, 3, "").campo("I", 3, 3, "jox"), {F::Nenhum, 2, 0, "", 3}},
      {"a good cEAN and a bad cEANTrib", TextoTresItens().campo("I", 1, 12, "7891000315509"),
       {F::Falha, 10, 12, "O dígito do código de barras da unidade tributável\rdeste produto é inválido!", 1}},
      {"no Z", semZ, {F::Limite, 2, 0, "A busca ultrapassou 20.000 linhas !!!", 0}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    auto r = VerificarGtins(LinhasDoTexto(c.texto), 0);
    // A clean walk's final line is overwritten and so not compared; failures and the limit keep
    // their own.
    if (c.esperado.fim == F::Nenhum) r.linha = 2;
    EXPECT_EQ(r, c.esperado);
  }
}

}  // namespace
}  // namespace jox
