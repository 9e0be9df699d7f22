#include "app/core/AjustesDocumento.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "app/core/AppState.h"

namespace jox {
namespace {

using C = Controle;
using testing::Contains;
using testing::Not;
using testing::Pair;

// The settings as a document keeps them and as its record carries them: read back whole, each a
// record does not hold (an earlier version's) as the window holds it then, and the password never
// on the disk.
TEST(AjustesDocumento, WhatTheRecordCarriesComesBackAndTheRestIsAsTheWindowHoldsIt) {
  AppState entrada;
  entrada.setChecked(C::R_AMBHOMO);
  entrada.setText(C::E_EMAILCONT, "contador@contabil.com.br");
  entrada.setText(C::E_SENHA, "segredo");
  entrada.setValue(C::S_NUMCOPIAS, 3);
  entrada.setChecked(C::R_DANFEINFADPRODNAO);
  entrada.setText(C::E_PATHTXT, "/dados/entrada/");
  const AjustesDocumento guardados = AjustesDocumento::Atuais(entrada);
  const AjustesDocumento::Valores valores = guardados.valores();
  EXPECT_THAT(valores, Contains(Pair("E_EMAILCONT", "contador@contabil.com.br")));
  EXPECT_THAT(valores, Contains(Pair("R_AMBHOMO", "S")));
  EXPECT_THAT(valores, Contains(Pair("R_AMBPROD", "N")));
  EXPECT_THAT(valores, Contains(Pair("S_NUMCOPIAS", "3")));
  EXPECT_THAT(valores, Not(Contains(Pair("E_SENHA", testing::_))));

  // A start after the settings changed.
  AppState agora;
  agora.setChecked(C::R_AMBPROD);
  agora.setText(C::E_EMAILCONT, "novo@contabil.com.br");
  agora.setText(C::E_SENHA, "outra senha");
  agora.setValue(C::S_NUMCOPIAS, 1);
  agora.setText(C::E_PATHTXT, "/dados/entrada2/");
  const AjustesDocumento lidos = AjustesDocumento::Guardados(agora, valores);
  EXPECT_TRUE(lidos.checked(C::R_AMBHOMO));
  EXPECT_FALSE(lidos.checked(C::R_AMBPROD));
  EXPECT_EQ(lidos.text(C::E_EMAILCONT), "contador@contabil.com.br");
  EXPECT_EQ(lidos.value(C::S_NUMCOPIAS), 3);
  EXPECT_TRUE(lidos.checked(C::R_DANFEINFADPRODNAO));
  EXPECT_EQ(lidos.text(C::E_PATHTXT), "/dados/entrada/");
  EXPECT_EQ(lidos.text(C::E_SENHA), "outra senha");

  // An earlier version's record: the settings as they are then.
  EXPECT_EQ(AjustesDocumento::Guardados(agora, {}), AjustesDocumento::Atuais(agora));
  // One of a later version: what it holds of these, its other names passed over.
  const AjustesDocumento depois =
      AjustesDocumento::Guardados(agora, {{"E_NOVIDADE", "x"}, {"E_EMAILBKP", "b@x.com"}});
  EXPECT_EQ(depois.text(C::E_EMAILBKP), "b@x.com");
  EXPECT_EQ(depois.text(C::E_EMAILCONT), "novo@contabil.com.br");
}

// What a record may hold: a box "S" or "N", a number within its setting's range, a text without
// a NUL; a name no setting kept has is no concern of these.
TEST(AjustesDocumento, ARecordsValueIsOneItsSettingCanHave) {
  struct Caso {
    const char* nome;
    std::string valor;
    bool valido;
  };
  const Caso casos[] = {
      {"C_CONTPDF", "S", true},
      {"C_CONTPDF", "N", true},
      {"C_CONTPDF", "s", false},
      {"R_AMBPROD", "", false},
      {"S_NUMCOPIAS", "99", true},
      {"S_NUMCOPIAS", "100", false},
      {"S_NUMCOPIAS", "-1", false},
      {"S_NUMCOPIAS", " 2", false},
      {"S_DANFEDECIMAIS", "1", false},
      {"E_EMAILCONT", "a@b; c@d", true},
      {"E_PATHTXT", std::string("/a\0b", 4), false},
      {"E_NOVIDADE", "qualquer", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.nome) + "=" + c.valor);
    EXPECT_EQ(AjustesDocumento::ValorValido(c.nome, c.valor), c.valido);
  }
}

// Each setting a document keeps is one of the window's controls and has a name a record can
// carry; asked for one it does not keep, the program's own fault is told.
TEST(AjustesDocumento, EachKeptSettingIsAControlARecordCanName) {
  const auto controles = AjustesDocumento::Controles();
  for (Controle c : controles) {
    const std::string_view nome = NomeControle(c);
    SCOPED_TRACE(std::string(nome));
    EXPECT_TRUE(std::all_of(nome.begin(), nome.end(), [](char ch) {
      return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
    }));
    EXPECT_EQ(std::count(controles.begin(), controles.end(), c), 1);
  }
  AppState e;
  EXPECT_THROW(AjustesDocumento::Atuais(e).text(C::E_CERTNUM), std::logic_error);
}

}  // namespace
}  // namespace jox
