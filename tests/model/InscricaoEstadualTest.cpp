/*
 * Checks state registration numbers by two routes: the functions ValidateIE and IsValidIE, which
 * take the number and the state code, and a TZeltValidador set up field by field. One table of
 * samples feeds two tests: one wants every sample accepted, the other changes each digit in turn
 * and wants the outcome the table predicts. The other tests pin down the exact messages, the
 * padding or cutting of the number and the digit reported. With the object, the settings and
 * SetDocumento come before Validar, and message, digit and working text are read after it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/EZeltDFeException.h"
#include "model/TZeltValidador.h"

namespace jox {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Valid registrations: the first block are the sample registrations the states publish
// through SINTEGRA; the second block were completed by a separate Python implementation of each
// state's published routine (weights written per state, not from our weight table). The same
// Python routines listed, for every single-digit change of each sample, the changes that stay
// valid: those the check-digit rule cannot see (remainders 0 and 1 both giving 0, positions
// outside the weighted span, RR's modulus 9). Every other change must fail.
struct Amostra {
  std::string uf;
  std::string ie;
  // Whole numbers, not positions, that must still validate after one digit of ie is replaced. An
  // empty list means every replacement must fail. The list has to be complete: a valid change left
  // out fails the test just as a wrong one put in.
  std::vector<std::string> mudancasValidas;
};

// A state comes more than once where length or prefix selects another rule: BA with 8 and 9
// digits, PE with 9 and 14, RN with 9 and 10, SP with 12 digits or P plus 12. RO 101625213 lists
// 26 changes, not 27: its first three digits may vary, but a leading 0 must be refused.
const Amostra kAmostras[] = {
    {"AC", "0100482300112", {}},
    {"AL", "240000048", {}},
    {"AP", "030123459", {"037123459"}},
    {"BA", "12345663", {}},
    {"BA", "123456748", {}},
    {"BA", "100000306", {}},
    {"CE", "060000015", {}},
    {"DF", "0730000100109", {}},
    {"GO", "109876547", {}},
    {"MA", "120000385", {}},
    {"MT", "00130000019", {}},
    {"MG", "0623079040081", {}},
    {"PA", "159999995", {}},
    {"PR", "1234567850", {}},
    {"PE", "032141840", {}},
    {"PE", "18100100000049", {}},
    {"RJ", "99999993", {}},
    {"RN", "200400401", {}},
    {"RN",
     "2000400400",
     {"2040400400", "2003400400", "2000200400", "2000420400", "2000408400", "2000400000",
      "2000400450"}},
    {"RS", "2243658792", {}},
    {"RO",
     "101625213",
     {"201625213", "301625213", "401625213", "501625213", "601625213", "701625213", "801625213",
      "901625213", "111625213", "121625213", "131625213", "141625213", "151625213", "161625213",
      "171625213", "181625213", "191625213", "100625213", "102625213", "103625213", "104625213",
      "105625213", "106625213", "107625213", "108625213", "109625213"}},
    {"RO", "00000000625213", {}},
    {"RR",
     "240066281",
     {"243066281", "246066281", "249066281", "240966281", "240060281", "240063281", "240069281"}},
    {"SC", "251040852", {}},
    {"SP", "110042490114", {}},
    {"SP", "P011004243002", {"P011004243102", "P011004243202", "P011004243302", "P011004243402",
                             "P011004243502", "P011004243602", "P011004243702", "P011004243802",
                             "P011004243902", "P011004243012", "P011004243022", "P011004243032",
                             "P011004243042", "P011004243052", "P011004243062", "P011004243072",
                             "P011004243082", "P011004243092", "P011004243000", "P011004243001",
                             "P011004243003", "P011004243004", "P011004243005", "P011004243006",
                             "P011004243007", "P011004243008", "P011004243009"}},
    {"SE", "271234563", {}},
    {"TO", "29010227836", {"29910227836", "29020227836", "29030227836", "29090227836"}},

    {"AC", "011234504", {}},
    {"AP", "030000101", {"037000101"}},
    // First of the second AP range: its constants give 1 (those of the first range give 5).
    {"AP", "030170011", {"036170011", "030870011", "030173011", "030170411", "030170071"}},
    // First of the third AP range: 1 (the second range's constants give 3).
    {"AP", "030190231", {}},
    {"AM",
     "043414800",
     {"643414800", "083414800", "046414800", "043214800", "043434800", "043411800", "043414400",
      "043414850"}},
    {"BA", "061234557", {}},  // second character 6: modulus 11
    {"BA", "765432188", {}},
    {"ES", "080004407", {}},
    // Inside GO's range the computed 10 becomes 1.
    {"GO",
     "101031051",
     {"107031051", "101731051", "101071051", "101036051", "101031351", "101031041"}},
    {"GO", "152000003", {}},
    {"MS", "283115904", {}},
    {"PB",
     "161234500",
     {"164234500", "161034500", "161254500", "161231500", "161234100", "161234550"}},
    {"PI", "191234508", {}},
    {"TO",
     "290102200",
     {"790102200", "250102200", "298102200", "290302200", "290192200", "290105200", "290102600",
      "290102260"}},
    {"MT", "130000019", {}},
};

TEST(InscricaoEstadual, PublishedAndComputedSamplesAreValid) {
  for (const auto& a : kAmostras) {
    SCOPED_TRACE(a.uf + " " + a.ie);
    EXPECT_EQ(ValidateIE(a.ie, a.uf), "");
  }
}

// RR shows why some changes pass: 24006628 with weights 1 to 8 gives 2+8+30+36+14+64 = 154, and
// 154 mod 9 = 1. Raising the third digit from 0 to 3 adds 9, so the remainder and the check digit
// stay 1.
TEST(InscricaoEstadual, SingleDigitChangesFailUnlessTheRuleCannotSeeThem) {
  for (const auto& a : kAmostras) {
    for (std::size_t i = 0; i < a.ie.size(); ++i) {
      // The P of SP's long form is not varied, so that sample yields 12 x 9 = 108 variants, of
      // which the 27 listed are valid.
      if (a.ie[i] < '0' || a.ie[i] > '9') continue;
      for (char d = '0'; d <= '9'; ++d) {
        if (d == a.ie[i]) continue;
        std::string mudado = a.ie;
        mudado[i] = d;
        const bool esperado = std::find(a.mudancasValidas.begin(), a.mudancasValidas.end(),
                                        mudado) != a.mudancasValidas.end();
        EXPECT_EQ(IsValidIE(mudado, a.uf), esperado) << a.uf << " " << mudado;
      }
    }
  }
}

TEST(InscricaoEstadual, PunctuationIsIgnoredAsTyped) {
  // Without punctuation each entry is one of the samples above, so a failure here points to the
  // skipping of characters and not to the check-digit rules.
  const std::pair<std::string, std::string> casos[] = {
      {"SC", "251.040.852"},      {"SP", "110.042.490.114"},   {"SP", "P-01100424.3/002"},
      {"MG", "062.307.904/0081"}, {"AC", "01.004.823/001-12"}, {"PE", "18.1.001.0000004-9"},
      {"DF", "07.300001.001-09"}, {"RS", "224/3658792"}};
  for (const auto& [uf, ie] : casos) {
    SCOPED_TRACE(ie);
    // The pair holds the state first but ValidateIE takes the number first; both are strings, so a
    // swap would still compile.
    EXPECT_EQ(ValidateIE(ie, uf), "");
  }
}

struct Mensagem {
  std::string uf;
  std::string ie;
  std::string esperada;
};

// A P passes the character check only in front: 1P2345678 fails there, while P12345678 gets as far
// as the rule for digit 1. For SP the P raises the expected length from 12 to 13.
TEST(InscricaoEstadual, FailuresCarryTheirMessages) {
  const std::string p = "Insc.Estadual inválida para ";
  // Where a number breaks two rules, the case fixes which error wins: SC 1 is too short but
  // reports its characters, and AL 023456789 also has a wrong check digit (147 mod 11 = 4, so 7 is
  // due) but reports digit 1. For GO, 10120003 weighs 34 and 10103105 weighs 45; both leave 1, and
  // the range alone decides between 0 and 1.
  const Mensagem casos[] = {
      {"", "251040852", "Informe a UF no campo Complemento"},
      {"sc", "251040852", "UF inválido: sc"},
      {"XX", "251040852", "UF inválido: XX"},
      {"SC", "1", "Caracteres inválidos na Inscrição Estadual"},
      {"SC", "12A45", "Caracteres inválidos na Inscrição Estadual"},
      {"SC", "1P2345678", "Caracteres inválidos na Inscrição Estadual"},
      // 1*9+2*8+3*7+4*6+5*5+6*4+7*3+8*2 = 156; 156 mod 11 = 2; 11-2 = 9.
      {"SC", "123456789", ""},
      {"SC", "123456788", p + "SC Dígito verificador inválido."},
      {"SC", "12345",
       p + "SC Tamanho inválido: Esperado 9 caracteres, mas foram digitados somente 5 "
           "caracteres."},
      {"MG", "062307904008",
       p + "MG Tamanho inválido: Esperado 13 caracteres, mas foram digitados somente 12 "
           "caracteres."},
      {"SP", "P01100424300",
       p + "SP Tamanho inválido: Esperado 13 caracteres, mas foram digitados somente 12 "
           "caracteres."},
      {"EX", "123456789",
       p + "EX Tamanho inválido: Esperado 0 caracteres, mas foram digitados somente 9 "
           "caracteres."},
      {"AL", "023456789", p + "AL Dígito 1 deveria ser 2 "},
      {"DF", "0830000100109", p + "DF Dígito 2 deveria ser 7 "},
      {"RJ", "29999993", p + "RJ Dígito 1 deveria ser 1,7,8,9 "},
      {"RS", "5243658792", p + "RS Dígito 1 deveria ser 0-4 "},
      {"TO", "29410227836", p + "TO Dígito 3 deveria ser 0,9 "},
      {"TO", "29050227836", p + "TO Dígito 4 deveria ser 1,2,3,9 "},
      {"PE", "18000100000049", p + "PE Dígito 3 deveria ser 1-9 "},
      {"SC", "P12345678", p + "SC Dígito 1 deveria ser 0-9 "},
      {"SP", "110042490115", p + "SP Dígito verificador inválido."},
      // Computed 10 outside GO's range gives 0, so 1 is wrong there; inside, 0 is wrong.
      {"GO", "101200030", ""},
      {"GO", "101200031", p + "GO Dígito verificador inválido."},
      {"GO", "101031050", p + "GO Dígito verificador inválido."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.uf + " " + c.ie);
    EXPECT_EQ(ValidateIE(c.ie, c.uf), c.esperada);
  }
}

TEST(InscricaoEstadual, IsentoIsAcceptedWithoutLookingFurther) {
  // The word wins over the state check as well: the empty and the unknown state, refused above
  // even with a valid number, pass here. Case and outer blanks do not matter.
  for (const std::string ie : {"ISENTO", " isento ", "Isento"}) {
    for (const std::string uf : {"", "SP", "XX"}) {
      SCOPED_TRACE(ie + "/" + uf);
      EXPECT_EQ(ValidateIE(ie, uf), "");
    }
  }
}

TEST(InscricaoEstadual, ExibeDigitoCorretoNamesTheComputedDigit) {
  const std::string p = "Insc.Estadual inválida para ";
  struct C {
    // digito is the last digit worked out, which is set for valid numbers too. PR 1234567850 has
    // check digits 5 and 0 and reports 0; 1234567860 stops at the first and reports 5.
    std::string uf, ie, mensagem, digito;
  };
  const C casos[] = {
      {"SC", "123456788", p + "SC Dígito verificador inválido... Calculado: 9", "9"},
      // PR 12345678: 3,2,7,6,5,4,3,2 give 138, 138 mod 11 = 6 -> 5; the second is not reached.
      {"PR", "1234567860", p + "PR Dígito verificador inválido... Calculado: 5", "5"},
      // PR 123456785: 4,3,2,7,6,5,4,3,2 give 166, 166 mod 11 = 1 -> 0.
      {"PR", "1234567851", p + "PR Dígito verificador inválido... Calculado: 0", "0"},
      {"PR", "1234567850", "", "0"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.ie);
    TZeltValidador v;
    v.TipoDocto = docInscEst;
    v.Complemento = c.uf;
    v.ExibeDigitoCorreto = true;
    v.SetDocumento(c.ie);
    EXPECT_EQ(v.Validar(), c.mensagem.empty());
    EXPECT_EQ(v.MsgErro(), c.mensagem);
    EXPECT_EQ(v.DigitoCalculado(), c.digito);
  }
}

TEST(InscricaoEstadual, PaddingStaysInTheWorkingText) {
  struct C {
    std::string uf, ie;
    // Value for AjustarTamanho, which fills a short number with zeros on the left and cuts a long
    // one on the right. BA and MT get their zeros without it.
    bool ajustar;
    std::string docto, mensagem, digito;
  };
  const std::string p = "Insc.Estadual inválida para ";
  // BA 12345663 reports 6, its first check digit, because the second is worked out before it:
  // 123456 weighs 77 with weights 7 to 2, 77 mod 10 = 7, so 3; then 1234563 weighs 104 with
  // weights 8 to 2, remainder 4, so 6. EX allows no characters, so the number is cut to nothing
  // and no digit results.
  const C casos[] = {
      {"BA", "12345663", false, "012345663", "", "6"},
      {"MT", "130000019", false, "00130000019", "", "9"},
      // 000012345: 1*5+2*4+3*3+4*2 = 30, 30 mod 11 = 8 -> 3.
      {"SC", "12345", true, "000012345", p + "SC Dígito verificador inválido.", "3"},
      {"SC", "251040852", true, "251040852", "", "2"},
      // Cut to its first 9: 12510408 weighs 9+16+35+6+16+16 = 98, 98 mod 11 = 10 -> 1.
      {"SC", "1251040852", true, "125104085", p + "SC Dígito verificador inválido.", "1"},
      {"EX", "123456789", true, "",
       p + "EX Tamanho inválido: Esperado 0 caracteres, mas foram digitados somente 0 "
           "caracteres.",
       ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.uf + " " + c.ie);
    TZeltValidador v;
    v.TipoDocto = docInscEst;
    v.Complemento = c.uf;
    v.AjustarTamanho = c.ajustar;
    v.SetDocumento(c.ie);
    v.Validar();
    EXPECT_EQ(v.MsgErro(), c.mensagem);
    EXPECT_EQ(v.DoctoValidado(), c.docto);
    EXPECT_EQ(v.DigitoCalculado(), c.digito);
  }
}

TEST(InscricaoEstadual, ValidatorSettingsApply) {
  // One validator goes through all four steps, so a setting holds until it is changed; the state
  // stays SC throughout.
  TZeltValidador v;
  v.TipoDocto = docInscEst;
  v.Complemento = "SC";
  v.IgnorarChar = "";
  v.SetDocumento("12.345");
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(v.MsgErro(), "Caracteres inválidos na Inscrição Estadual");

  v.IgnorarChar = "./-";
  v.SetDocumento("251.040.852");
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.Formatar(), "251.040.852");

  v.SetDocumento("251.040.853");
  v.RaiseExcept = true;
  EXPECT_THAT([&] { v.Validar(); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq("Insc.Estadual inválida para SC Dígito verificador inválido.")));

  v.SetDocumento("");
  // Has to be off again before the next Validar, whose failure is read from the return value and
  // MsgErro; an exception would leave the test.
  v.RaiseExcept = false;
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(v.MsgErro(), "Inscrição Estadual não pode ser vazio.");
}

}  // namespace
}  // namespace jox
