/*
 * Exercises the validator of Brazilian document numbers, its check-digit calculator and the
 * display formatters through tables and worked sums. ValidateDocumentNumber does a whole check in
 * one call and returns the message, empty when the number is valid. Tests that need options use a
 * TZeltValidador: the kind is set before SetDocumento cleans the number, Validar judges it, and
 * MsgErro or DigitoCalculado is read afterwards. Messages are compared whole, so a change of
 * wording in the validator has to be made here too. Several tables share CasoValidacao, and each
 * test reads just the fields it needs.
 */
#include "model/TZeltValidador.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/EZeltDFeException.h"
#include "model/TZeltCalcDigito.h"

namespace jox {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Valid numbers are published examples (CNPJ 11.222.333/0001-81, CPF 111.444.777-35, the EAN
// and UPC examples of GS1/Wikipedia, card test numbers) or were computed with an independent
// Python implementation of the published rule, e.g. for CPF:
//   d=[int(c) for c in base9]; d1=sum(v*w for v,w in zip(d,range(10,1,-1)))*10%11%10
//   d2=sum(v*w for v,w in zip(d+[d1],range(11,1,-1)))*10%11%10
struct CasoValidacao {
  TZeltValTipoDocto tipo;
  std::string numero;
  // For docCEP this is the state whose range the number must fall in: 01310100 passes with SP or
  // with an empty text and fails with RJ. A state that does not exist gives the UF message instead
  // of a CEP one.
  std::string complemento;
  std::string mensagem;  // empty: valid
};

// Wrong rows are built to fail at one chosen check. For the CPF ending in 35, 36 spoils the second
// digit and 25 the first; the CNPJ ending in 81 has 82 and 91 for the same purpose. Length and
// character checks come before the digits, so 1114447773 gets the length message. 11111111111 has
// correct check digits and is still refused, with a message of its own.
const CasoValidacao kCasosValidacao[] = {
    {docCPF, "111.444.777-35", "", ""},
    {docCPF, "52998224725", "", ""},
    {docCPF, "01234567890", "", ""},
    {docCPF, "11111111111", "", "CPF inválido !"},
    {docCPF, "1114447773", "", "CPF deve ter 11 dígitos. (Apenas números)"},
    {docCPF, "111444777a5", "", "CPF deve ter 11 dígitos. (Apenas números)"},
    {docCPF, "11144477736", "", "CPF inválido."},
    {docCPF, "11144477725", "", "CPF inválido."},
    {docCNPJ, "11.222.333/0001-81", "", ""},
    {docCNPJ, "01234567000195", "", ""},
    {docCNPJ, "00000000000000", "", "CNPJ inválido."},
    {docCNPJ, "1122233300018", "", "CNPJ deve ter 14 dígitos. (Apenas números)"},
    {docCNPJ, "11222333000182", "", "CNPJ inválido."},
    {docCNPJ, "11222333000191", "", "CNPJ inválido."},
    {docCAEPF, "11222333000181", "", ""},
    {docCAEPF, "11222333000182", "", "CAEPF inválido."},
    {docCAEPF, "1122233300018", "", "CAEPF deve ter 14 dígitos. (Apenas números)"},
    {docUF, "SP", "", ""},
    {docUF, "EX", "", ""},
    {docUF, "sp", "", ""},  // cleaning upper-cases the number
    {docUF, "XX", "", "UF inválido: XX"},
    {docCEP, "01310-100", "SP", ""},
    {docCEP, "01310100", "", ""},
    {docCEP, "01310100", "RJ", "CEP inválido para RJ !"},
    {docCEP, "01310100", "XX", "UF inválido: XX"},
    {docCEP, "76850000", "RO", ""},
    {docCEP, "76850000", "GO", "CEP inválido para GO !"},
    {docCEP, "69400000", "AM", ""},
    {docCEP, "00999999", "", "CEP inválido !"},
    {docCEP, "1310100", "", "CEP deve ter 8 dígitos. (Apenas números)"},
    // 123456 weighted 2..7 from the right: 6*2+5*3+4*4+3*5+2*6+1*7 = 77, 77 mod 11 = 0 -> 0.
    {docNumCheque, "1234560", "", ""},
    {docNumCheque, "1234561", "", "Número de Cheque inválido."},
    {docNumCheque, "12345A0", "", "Digite apenas os números do Cheque"},
    // PIS 1205623193: weights 3,2,9,8,7,6,5,4,3,2 give 120, 120 mod 11 = 10, 11-10 = 1.
    {docPIS, "120.56231.93-1", "", ""},
    {docPIS, "12056231932", "", "PIS inválido."},
    {docPIS, "1205623193", "", "PIS deve ter 11 dígitos. (Apenas números)"},
    {docCartaoCredito, "4111111111111111", "", ""},
    {docCartaoCredito, "5555555555554444", "", ""},
    {docCartaoCredito, "378282246310005", "", ""},  // 15 digits: Luhn counts from the right
    {docCartaoCredito, "4111111111111112", "", "Numero do Cartão Inválido."},
    {docCartaoCredito, "4111 1111", "", "Cartão deve ter apenas Números"},
    // 10100105 weighted 2..9 from the right: 5*2+1*4+1*7+1*9 = 30, 30 mod 11 = 8, 11-8 = 3.
    {docSuframa, "101001053", "", ""},
    {docSuframa, "1010010530", "", ""},
    {docSuframa, "101001054", "", "Número SUFRAMA inválido."},
    {docSuframa, "10100105", "", "Código SUFRAMA deve ter no mínimo 9 dígitos. (Apenas números)"},
    {docGTIN, "4006381333931", "", ""},
    {docGTIN, "9780306406157", "", ""},
    {docGTIN, "96385074", "", ""},
    {docGTIN, "036000291452", "", ""},
    {docGTIN, "17891000315504", "", ""},
    {docGTIN, "4006381333932", "", "Código GTIN inválido."},
    {docGTIN, "123456789", "",
     "Código GTIN inválido, o código GTIN deve ter 8, 12, 13 ou 14 caracteres."},
    {docGTIN, "40063813339X1", "",
     "Código GTIN inválido, o código GTIN deve conter somente números."},
    {docPrefixoGTIN, "7891000315507", "", ""},
    {docPrefixoGTIN, "96385074", "", ""},  // GTIN-8: prefix taken from characters 7-9 (963)
    {docPrefixoGTIN, "1400000000007", "",
     "Prefixo \"140\" do GTIN \"1400000000007\" informado inválido"},
    {docPrefixoGTIN, "00000000000000", "", "Prefixo do código GTIN inválido!"},
    {docPrefixoGTIN, "7891000315508", "", "Código GTIN inválido."},
    // RENAVAM 0063919346: weights 3,2,9,8,7,6,5,4,3,2 give 228; 2280 mod 11 = 3.
    {docRenavam, "00639193463", "", ""},
    {docRenavam, "00639193464", "", "RENAVAM inválido."},
    {docRenavam, "639193463", "", "RENAVAM deve ter 11 dígitos. (Apenas números)"},
    {docEmail, "fulano@exemplo.com.br", "", ""},
    {docEmail, "a@b.com", "", "e-mail não pode conter menos do que 8 caracteres!"},
    {docEmail, "fulano@@exemplo.com", "", "e-mail inválido!"},
    {docEmail, "fulano@exemplo", "", "e-mail inválido!"},
    {docEmail, "fulano.silva@exemplocombr", "", "e-mail inválido!"},
    {docEmail, "fulano.@exemplo.com", "", "e-mail inválido!"},
    {docEmail, "fulano@.exemplo.com", "", "e-mail inválido!"},
    {docEmail, "fulano..x@exemplo.com", "", "e-mail inválido!"},
    {docEmail, ".fulano@exemplo.com", "", "e-mail inválido!"},
    {docEmail, "fulano@exemplo.com.", "", "e-mail inválido!"},
    {docEmail, "ful ano@exemplo.com", "", "e-mail inválido!"},
    {docEmail, "joão@exemplo.com", "", "e-mail inválido!"},
    {docEmail, "fulano#1@exemplo.com", "", "e-mail inválido!"},
    // CNH 123456789: s1 = 165, 165 mod 11 = 0; s2 = 285, 285 mod 11 = 10 -> 0.
    {docCNH, "12345678900", "", ""},
    // CNH 100000001: s1 = 9+1 = 10 -> first digit 0 and -2 on the second; s2 = 1+9 = 10, 10-2 = 8.
    {docCNH, "10000000108", "", ""},
    {docCNH, "10000000100", "", "C.N.H. Inválida !!"},
    {docCNH, "12345678901", "", "C.N.H. Inválida !!"},
    {docCNH, "11111111111", "", "C.N.H. não deve conter números repetidos !"},
    {docCNH, "1234567890", "", "C.N.H. deve ter 11 dígitos. (Apenas números)"},
    {docPlacaMercosul, "ABC1D23", "", ""},
    {docPlacaMercosul, "abc-1d23", "", ""},
    {docPlacaMercosul, "AB1D23", "", "Placa deve ter 7 dígitos. (Somente letras e números)"},
    {docPlacaMercosul, "AB*1D23", "", "Placa deve ter 7 dígitos. (Somente letras e números)"},
};

TEST(TZeltValidador, ValidatesEachKindWithItsMessages) {
  for (const auto& c : kCasosValidacao) {
    // The row is named in a failure, since the loop would otherwise report the same source line
    // for all of them. std::to_string takes the kind because the enum is unscoped and converts to
    // an integer.
    SCOPED_TRACE(std::to_string(c.tipo) + " " + c.numero + " " + c.complemento);
    EXPECT_EQ(ValidateDocumentNumber(c.tipo, c.numero, c.complemento), c.mensagem);
  }
}

TEST(TZeltValidador, EmptyNumberNamesTheKind) {
  // The names are typed out because they can differ from those in the other messages of a kind: an
  // empty number gives "Renavam", a wrong digit "RENAVAM", and an empty card number is "Número de
  // Cartão" while the other card texts say "Cartão".
  const std::vector<std::pair<TZeltValTipoDocto, std::string>> nomes = {
      {docCPF, "CPF"},
      {docCNPJ, "CNPJ"},
      {docUF, "UF"},
      {docInscEst, "Inscrição Estadual"},
      {docNumCheque, "Número de Cheque"},
      {docPIS, "PIS"},
      {docCEP, "CEP"},
      {docCartaoCredito, "Número de Cartão"},
      {docSuframa, "SUFRAMA"},
      {docGTIN, "GTIN"},
      {docRenavam, "Renavam"},
      {docEmail, "E-Mail"},
      {docCNH, "Carteira Nacional de Habilitação"},
      {docPrefixoGTIN, "Prefixo do Código GTIN"},
      {docCAEPF, "CAEPF"},
      {docPlacaMercosul, "Placa"}};
  for (const auto& [tipo, nome] : nomes) {
    SCOPED_TRACE(nome);
    // Only ignored characters and blanks: empty after cleaning (an e-mail is only trimmed).
    EXPECT_EQ(ValidateDocumentNumber(tipo, tipo == docEmail ? "  " : " ./- "),
              nome + " não pode ser vazio.");
    // A fresh object whose number was not set: with PermiteVazio the empty number counts as valid,
    // and the successful Validar leaves an empty message.
    TZeltValidador v;
    v.TipoDocto = tipo;
    v.PermiteVazio = true;
    EXPECT_TRUE(v.Validar());
    EXPECT_EQ(v.MsgErro(), "");
  }
}

// Each position is replaced by the nine other digits, which makes 83 positions times 9, or 747
// changed numbers. A number added here has to be checked beforehand, as the property does not hold
// for all: the CPFs 12345678909 and 22345678909 differ in one digit and are both valid, because
// remainders 0 and 1 give the same check digit 0.
TEST(TZeltValidador, SingleDigitChangesOfValidNumbersFail) {
  // Checked with the Python implementations above: no single change of these keeps them valid.
  const std::pair<TZeltValTipoDocto, std::string> validos[] = {
      {docCPF, "11144477735"},    {docCPF, "52998224725"}, {docCNPJ, "11222333000181"},
      {docGTIN, "4006381333931"}, {docGTIN, "96385074"},   {docGTIN, "036000291452"},
      {docGTIN, "17891000315504"}};
  for (const auto& [tipo, numero] : validos) {
    // The unchanged number must pass first; if it were refused, its changed forms could fail for
    // the same reason and the loop would prove nothing. ASSERT ends the test in that case.
    ASSERT_EQ(ValidateDocumentNumber(tipo, numero), "") << numero;
    for (std::size_t i = 0; i < numero.size(); ++i) {
      for (char d = '0'; d <= '9'; ++d) {
        if (d == numero[i]) continue;
        std::string mudado = numero;
        mudado[i] = d;
        EXPECT_NE(ValidateDocumentNumber(tipo, mudado), "") << mudado;
      }
    }
  }
}

TEST(TZeltValidador, FreeFunctionsPickTheirKind) {
  EXPECT_EQ(ValidateCPF(""), "CPF não pode ser vazio.");
  EXPECT_EQ(ValidateCPF("111.444.777-35"), "");
  EXPECT_TRUE(IsValidCPF("11144477735"));
  EXPECT_FALSE(IsValidCPF("11144477736"));
  EXPECT_EQ(ValidateCNPJ("00000000000000"), "CNPJ inválido.");
  EXPECT_TRUE(IsValidCNPJ("11.222.333/0001-81"));
  // Fourteen valid digits followed by more text: the number is judged as a whole, not by its
  // leading part.
  EXPECT_FALSE(IsValidCNPJ("11222333000181 1"));
  EXPECT_EQ(ValidateGTIN("123456789"),
            "Código GTIN inválido, o código GTIN deve ter 8, 12, 13 ou 14 caracteres.");
  EXPECT_TRUE(IsValidGTIN("7891000315507"));
  EXPECT_TRUE(IsValidGTINPrefix("7891000315507"));
  EXPECT_FALSE(IsValidGTINPrefix("1400000000007"));
  // The word ISENTO is accepted before a state is asked for, while the number 123 without a state
  // gets the request for one.
  EXPECT_TRUE(IsValidIE("ISENTO", ""));
  EXPECT_EQ(ValidateIE("123", ""), "Informe a UF no campo Complemento");
  EXPECT_FALSE(IsValidIE("123456788", "SC"));
}

// The number of digits alone picks the rule: twelve and thirteen digits get the CNPJ length
// message, ten get the CPF one, and an empty text is reported as a CPF. The change from one to the
// other therefore lies between eleven and twelve digits.
TEST(TZeltValidador, CnpjCpfChoosesByDigitCount) {
  const CasoValidacao casos[] = {
      {docCNPJ, "11.222.333/0001-81", "", ""},
      {docCPF, "111.444.777-35", "", ""},
      {docCNPJ, "112223330001", "", "CNPJ deve ter 14 dígitos. (Apenas números)"},
      {docCNPJ, "1122233300018", "", "CNPJ deve ter 14 dígitos. (Apenas números)"},
      {docCPF, "1114447773", "", "CPF deve ter 11 dígitos. (Apenas números)"},
      {docCPF, "", "", "CPF não pode ser vazio."},
  };
  // The tipo of a row is not read here; in the failing rows the message shows which rule was
  // picked.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.numero);
    EXPECT_EQ(ValidateCNPJCPF(c.numero), c.mensagem);
    EXPECT_EQ(IsValidCNPJCPF(c.numero), c.mensagem.empty());
  }
}

TEST(TZeltValidador, ExibeDigitoCorretoAppendsTheComputedDigits) {
  // CPF, CNPJ and CAEPF show both check digits even when one of them was right: 11222333000182
  // gives 81. The GTIN row can be followed by hand: 400638133393 weighted 1 and 3 in turn from the
  // left adds up to 89, and 1 is missing to reach 90. Wording and punctuation before the digit
  // differ by kind, and the CNH message stays without digits.
  const CasoValidacao casos[] = {
      {docCPF, "11144477736", "", "CPF inválido... Dígito calculado: 35"},
      {docCNPJ, "11222333000182", "", "CNPJ inválido... Digito calculado: 81"},
      {docCAEPF, "11222333000182", "", "CAEPF inválido... Digito calculado: 81"},
      {docNumCheque, "1234561", "", "Número de Cheque inválido... Dígito correto: 0"},
      {docPIS, "12056231932", "", "PIS inválido... Dígito calculado: 1"},
      {docCartaoCredito, "4111111111111112", "",
       "Numero do Cartão Inválido... Dígito calculado: 1"},
      {docSuframa, "101001054", "", "Número SUFRAMA inválido. Dígito calculado: 3"},
      {docGTIN, "4006381333932", "", "Código GTIN inválido. Dígito calculado: 1"},
      {docRenavam, "00639193464", "", "RENAVAM inválido... Dígito calculado: 3"},
      {docCNH, "12345678901", "", "C.N.H. Inválida !!"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.numero);
    TZeltValidador v;
    v.TipoDocto = c.tipo;
    v.ExibeDigitoCorreto = true;
    v.SetDocumento(c.numero);
    EXPECT_FALSE(v.Validar());
    EXPECT_EQ(v.MsgErro(), c.mensagem);
  }
}

TEST(TZeltValidador, AjustarTamanhoFillsWithZerosFirst) {
  // Each number has lost one or two leading zeros. The PIS 2056231934 becomes 02056231934:
  // 0205623193 with weights 3,2,9,8,7,6,5,4,3,2 gives 150, 150 mod 11 = 7, and 11-7 = 4, the last
  // digit. For the CEP the filled number must also fall in the range of SP.
  const CasoValidacao casos[] = {
      {docCPF, "1234567890", "", ""},
      {docCNPJ, "1234567000195", "", ""},
      {docCAEPF, "1234567000195", "", ""},
      {docPIS, "2056231934", "", ""},  // 0205623193: 4 (Python)
      {docRenavam, "639193463", "", ""},
      {docCEP, "1310100", "SP", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.numero);
    TZeltValidador v;
    v.TipoDocto = c.tipo;
    v.Complemento = c.complemento;
    v.SetDocumento(c.numero);
    EXPECT_FALSE(v.Validar());
    // The option is switched on after a failed Validar and without a new SetDocumento. The first
    // verdict shows that the short number is refused as it stands, the second that Validar does
    // the filling itself and judges again on each call.
    v.AjustarTamanho = true;
    EXPECT_TRUE(v.Validar()) << v.MsgErro();
  }
}

TEST(TZeltValidador, DocumentoSetterAndCleaning) {
  TZeltValidador v;
  v.SetDocumento(" 111.444.777-35 ");
  // Until Validar has run, MsgErro returns this notice in place of a verdict. The cleaned number
  // is already there, since SetDocumento does the cleaning.
  EXPECT_EQ(v.MsgErro(), "Função Validar não foi chamada");
  EXPECT_EQ(v.DoctoValidado(), "11144477735");
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.MsgErro(), "");
  EXPECT_EQ(v.DigitoCalculado(), "35");
  // The same text again changes nothing: the verdict stays.
  v.SetDocumento(" 111.444.777-35 ");
  // Had the setter taken the text as new, the notice that Validar was not called would be back
  // here.
  EXPECT_EQ(v.MsgErro(), "");

  v.IgnorarChar = "-";
  // This text lacks the outer blanks of the previous one, so the setter takes it as new and cleans
  // it with the changed IgnorarChar. With just the hyphen ignored, the two dots stay, and the 13
  // characters fail the length check.
  v.SetDocumento("111.444.777-35");
  EXPECT_EQ(v.DoctoValidado(), "111.444.77735");
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(v.MsgErro(), "CPF deve ter 11 dígitos. (Apenas números)");

  // Letters are upper-cased; e-mail is only trimmed.
  v.TipoDocto = docPlacaMercosul;
  v.IgnorarChar = "./-";
  v.SetDocumento("abc-1d23");
  EXPECT_EQ(v.DoctoValidado(), "ABC1D23");
  EXPECT_EQ(v.Formatar(), "ABC-1D23");
  v.TipoDocto = docEmail;
  // IgnorarChar still holds the dot, yet the dots of the address stay: for docEmail the list is
  // not applied. The kind must be set before the text, because the cleaning depends on it.
  v.SetDocumento(" Fulano.Silva@Exemplo.com ");
  EXPECT_EQ(v.DoctoValidado(), "Fulano.Silva@Exemplo.com");
  EXPECT_EQ(v.Formatar(), "Fulano.Silva@Exemplo.com");
}

TEST(TZeltValidador, EventAndExceptionCarryTheMessage) {
  TZeltValidador v;
  std::vector<std::string> recebidas;
  v.OnMsgErro = [&](const std::string& m) { recebidas.push_back(m); };
  v.TipoDocto = docCNPJ;
  v.SetDocumento("11222333000182");
  EXPECT_FALSE(v.Validar());
  v.RaiseExcept = true;
  EXPECT_THAT([&] { v.Validar(); }, ThrowsMessage<EZeltDFeException>(StrEq("CNPJ inválido.")));
  // The second entry comes from the call that threw, so the event is raised before the exception
  // and a listener gets the message in both modes.
  EXPECT_EQ(recebidas, (std::vector<std::string>{"CNPJ inválido.", "CNPJ inválido."}));

  v.SetDocumento("11222333000181");
  EXPECT_TRUE(v.Validar());
  // Still two entries: a valid number does not raise the event.
  EXPECT_EQ(recebidas.size(), 2u);

  v.TipoDocto = static_cast<TZeltValTipoDocto>(42);
  // With RaiseExcept off a wrong number just makes Validar return false. An unknown kind throws
  // all the same, so a caller that relies on the return value must still pass a kind the validator
  // knows.
  v.RaiseExcept = false;
  EXPECT_THAT([&] { v.Validar(); },
              ThrowsMessage<EZeltDFeException>(StrEq("Tipo de documento informado inválido!")));
}

// One object serves all the cases, and its settings stay between calls to Calcular. CalculoPadrao
// brings back the rising weights that start at 2; without it the next case would run on with the
// weights of the one before. Documento holds the number without its check digit.
TEST(TZeltValidador, CalcDigitoWeighsFromTheRight) {
  TZeltCalcDigito c;
  // 261533, weights 2..9: 3*2+3*3+5*4+1*5+6*6+2*7 = 90; 90 mod 11 = 2; 11-2 = 9.
  c.Documento = "261533";
  c.Calcular();
  EXPECT_EQ(c.SomaDigitos(), 90);
  EXPECT_EQ(c.ModuloFinal(), 2);
  EXPECT_EQ(c.DigitoFinal(), 9);
  // Descending 9..2 over nine ones: 9+8+7+6+5+4+3+2+9 = 53; 53 mod 11 = 9; 11-9 = 2.
  c.Documento = "111111111";
  c.MultiplicadorInicial = 9;
  c.MultiplicadorFinal = 2;
  c.Calcular();
  EXPECT_EQ(c.SomaDigitos(), 53);
  EXPECT_EQ(c.DigitoFinal(), 2);
  // Starting at the current multiplier 5 of 2..9: "111" weighs 5+6+7 = 18; 18 mod 11 = 7 -> 4.
  c.CalculoPadrao();
  // Set after CalculoPadrao, which puts the starting weight back: the single "6" in the next case
  // weighs 6*2 = 12 again, not 6*5.
  c.MultiplicadorAtual = 5;
  c.Documento = "111";
  c.Calcular();
  EXPECT_EQ(c.SomaDigitos(), 18);
  EXPECT_EQ(c.DigitoFinal(), 4);
  // Remainders 0 and 1 give 0: "6" weighs 12, 12 mod 11 = 1.
  c.CalculoPadrao();
  c.Documento = "6";
  c.Calcular();
  EXPECT_EQ(c.ModuloFinal(), 1);
  EXPECT_EQ(c.DigitoFinal(), 0);
  // Luhn with weights 2,1 from the right: 7992739871 has check digit 3 (published example).
  c.Documento = "7992739871";
  c.MultiplicadorInicial = 2;
  c.MultiplicadorFinal = 1;
  c.FormulaDigito = frModulo10;
  // Products of two digits are reduced to the sum of their digits before being added: from the
  // right 2+7+7+9+6+7+4+9+9+7 = 67, where 8*2 = 16 counts as 7 and 9*2 = 18 as 9. The digit is
  // what is missing to the next ten, 70-67 = 3.
  c.Calcular();
  EXPECT_EQ(c.SomaDigitos(), 67);
  EXPECT_EQ(c.DigitoFinal(), 3);
  // PIS formula: 11 - remainder, 10 and 11 giving 0; a letter counts as 0 but takes a weight.
  c.CalculoPadrao();
  c.FormulaDigito = frModulo10PIS;
  c.Documento = "A1";  // 1*2 = 2 -> 9
  c.Calcular();
  EXPECT_EQ(c.DigitoFinal(), 9);
  c.Documento = "0";  // 0 -> 11 -> 0
  c.Calcular();
  EXPECT_EQ(c.DigitoFinal(), 0);
  // An accented letter is one position, not its two bytes: "1é" weighs 1x3 = 3, not 1x4.
  c.CalculoPadrao();
  c.Documento = "1\u00e9";
  c.Calcular();
  EXPECT_EQ(c.SomaDigitos(), 3);
}

// The second argument is the weight of the rightmost digit and the third the highest weight, after
// which the weights start over. 112223330001 has twelve digits, so the ninth from the right weighs
// 2 again: the sum is 102, 102 mod 11 = 3, and 11-3 = 8. The digit is returned as text.
TEST(TZeltValidador, ComputeModulo11Digit) {
  EXPECT_EQ(ComputeModulo11Digit("261533", 2, 9), "9");
  // Weights 1 up to 18: "12" weighs 2*1 + 1*2 = 4; 11-4 = 7.
  EXPECT_EQ(ComputeModulo11Digit("12", 1, 18), "7");
  // Access-key style: CNPJ base 112223330001 weighted 2..9 gives the first CNPJ digit 8.
  EXPECT_EQ(ComputeModulo11Digit("112223330001", 2, 9), "8");
  // A 43-digit access key: weights 2..9 from the right add up to 471, 471 mod 11 = 9, 11-9 = 2.
  EXPECT_EQ(ComputeModulo11Digit("3524051122233300018155001000000001112345678", 2, 9), "2");
  // Weights 2 and 3 only: "12" weighs 2*2 + 1*3 = 7; 11-7 = 4.
  EXPECT_EQ(ComputeModulo11Digit("12", 2, 3), "4");
  // "0" weighs 0 (remainder 0 gives 0), "5" weighs 10 (digit 1), "11" weighs 2+3 = 5 (digit 6).
  EXPECT_EQ(ComputeModulo11Digit("0", 2, 9), "0");
  EXPECT_EQ(ComputeModulo11Digit("5", 2, 9), "1");
  EXPECT_EQ(ComputeModulo11Digit("11", 2, 9), "6");
  // A character other than a digit counts as 0 in its position.
  EXPECT_EQ(ComputeModulo11Digit("1a", 2, 9), "8");
}

TEST(TZeltValidador, FormatsForDisplay) {
  // ApplyMask fills the asterisks from the right: "123456" has two digits too many for "**-**" and
  // loses the first two, while " 12 " is trimmed and filled with zeros to 0012. In a CEP up to
  // five digits are taken as its first part, so 123 becomes 00123-000, and seven digits get a zero
  // in front. FormatCNPJCPF returns an empty text when there is no digit, rather than a mask full
  // of zeros.
  const std::pair<std::string, std::string> casos[] = {
      {ApplyMask("123456", "**-**"), "34-56"},
      {ApplyMask(" 12 ", "***-*"), "001-2"},
      {FormatCPF("11144477735"), "111.444.777-35"},
      {FormatCPF("1"), "000.000.000-01"},
      {FormatCNPJ("11222333000181"), "11.222.333/0001-81"},
      {FormatCAEPF("11222333000181"), "112.223.330/001-81"},
      {FormatCNPJCPF(""), ""},
      {FormatCNPJCPF("abc"), ""},
      {FormatCNPJCPF("111.444.777-35"), "111.444.777-35"},
      {FormatCNPJCPF("11222333000181"), "11.222.333/0001-81"},
      {FormatCNPJCPF("123"), "000.000.001-23"},
      {FormatCEPText("01310"), "01310-000"},
      {FormatCEPText("123"), "00123-000"},
      {FormatCEPText("1310100"), "01310-100"},
      {FormatCEPText("01310-100"), "01310-100"},
      {FormatCEP(1310100), "01310-100"},
      {FormatCEP(12345), "12345-000"},
      {FormatCheque("123456"), "012345-6"},
      {FormatPIS("12056231931"), "12.05623.193.1"},
      {FormatPlate(" abc1d23 "), "ABC-1D23"},
      {FormatSuframa("10.1001-053"), "10.1001-053"},
  };
  for (const auto& [obtido, esperado] : casos) EXPECT_EQ(obtido, esperado);
}

TEST(TZeltValidador, FormatPhoneByDigitCount) {
  struct C {
    std::string numero, ddd, esperado;
  };
  // Leading zeros are dropped before the digits are counted: (011) 3333-4444 has eleven digits but
  // is read as area 11 plus eight, not as area 01 plus nine. A number starting with 0800 keeps its
  // zero. Twelve and thirteen digits start with the country code, and zeros after it are dropped
  // too, as in 550011987654321. The ddd is used when the number has no area code of its own, and a
  // number of zeros alone gives an empty text even with a ddd.
  const C casos[] = {
      {"1133334444", "", "(11)3333-4444"},
      {"(011) 3333-4444", "", "(11)3333-4444"},
      {"0800 123 4567", "", "0800-123-4567"},
      {"33334444", "11", "(11)3333-4444"},
      {"33334444", "", "3333-4444"},
      {"987654321", "", "98765-4321"},
      {"987654321", "21", "(21)98765-4321"},
      {"11987654321", "", "(11)98765-4321"},
      {"551133334444", "", "+55(11)3333-4444"},
      {"5511987654321", "", "+55(11)98765-4321"},
      {"550011987654321", "", "+55(11)98765-4321"},
      {"0000", "11", ""},
      {"", "11", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.numero);
    EXPECT_EQ(FormatPhone(c.numero, c.ddd), c.esperado);
  }
}

TEST(TZeltValidador, FormatIEUsesTheStateMask) {
  struct C {
    std::string ie, uf, esperado;
  };
  // Within a state the length can pick the mask: PE has one for 9 digits and one for 14, RN for 9
  // and 10, RO for 9 and 14, TO for 9 and 11. In SP a leading P selects a mask of its own.
  // Punctuation already present makes no difference, nor does a state in lower case. "Isento"
  // comes back untouched, blanks included, and so does a number whose state is unknown.
  const C casos[] = {
      {" Isento ", "SP", " Isento "},
      {"110042490114", "SP", "110.042.490.114"},
      {"110.042.490.114", "SP", "110.042.490.114"},
      {"P011004243002", "SP", "P-01100424.3/002"},
      {"0623079040081", "mg", "062.307.904/0081"},
      {"0100482300112", "AC", "01.004.823/001-12"},
      {"032141840", "PE", "0321418-40"},
      {"18100100000049", "PE", "18.1.001.0000004-9"},
      {"200400401", "RN", "20.040.040-1"},
      {"2000400400", "RN", "20.0.040.040-0"},
      {"101625213", "RO", "101.62521-3"},
      {"00000000625213", "RO", "0000000062521-3"},
      {"29010227836", "TO", "29.01.022783-6"},
      {"290102278", "TO", "29.010.227-8"},
      {"2243658792", "RS", "224/3658792"},
      {"12345", "XX", "12345"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.ie + " " + c.uf);
    EXPECT_EQ(FormatIE(c.ie, c.uf), c.esperado);
  }
}

// A party number given as its bare digits (as the writer holds it) and given any other way
// gets the same verdict; the digits checked by hand with the modulo-11 weights.
TEST(TZeltValidador, BareDigitsOfCnpjAndCpfJudgedAsAnyText) {
  struct Caso {
    TZeltValTipoDocto tipo;
    const char* numero;
    bool valido;
  };
  // 45000000000120 reaches remainder 1 in its second digit. The first sum is 4*5+5*4+1*2 = 42, 42
  // mod 11 = 9, digit 2; the second is 4*6+5*5+1*3+2*2 = 56, 56 mod 11 = 1, digit 0. For the CPF
  // 12345678909 the first sum is 210 with remainder 1, and with a leading 2 it is 220 with
  // remainder 0.
  const Caso casos[] = {
      {docCNPJ, "11222333000181", true},
      {docCNPJ, "45000000000120", true},  // second remainder 1: digit 0
      {docCNPJ, "45000000000121", false},
      {docCNPJ, "00000000000000", false},  // digits that add up, refused by rule
      {docCNPJ, "11111111111111", false},
      {docCNPJ, "1122233300018", false},
      {docCNPJ, "112223330001811", false},
      {docCNPJ, "1122233300018a", false},
      {docCPF, "11144477735", true},
      {docCPF, "12345678909", true},  // first remainder 1: digit 0
      {docCPF, "22345678909", true},  // first remainder 0: the same digit 0
      {docCPF, "12345678919", false},
      {docCPF, "52998224725", true},
      {docCPF, "11111111111", false},  // the check digits hold; one digit repeated is refused
      {docCPF, "00000000000", false},
      {docCPF, "1114447773", false},
      {docCPF, "111444777355", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.numero);
    const std::string numero = c.numero;
    const bool cnpj = c.tipo == docCNPJ;
    EXPECT_EQ(cnpj ? IsValidCNPJ(numero) : IsValidCPF(numero), c.valido);
    // Both entry points are held to the hand-checked verdict here, so the comparison further down
    // starts from a number on which they agree.
    EXPECT_EQ(ValidateDocumentNumber(c.tipo, numero).empty(), c.valido);
    if (!c.valido) continue;
    // Each one digit changed: the verdict of the text read by the validator.
    for (std::size_t i = 0; i < numero.size(); ++i) {
      for (char d = '0'; d <= '9'; ++d) {
        if (d == numero[i]) continue;
        std::string mudado = numero;
        mudado[i] = d;
        // The two verdicts are compared with each other instead of with false, because a changed
        // number may still be valid: replacing the first digit of 12345678909 by 2 gives
        // 22345678909, another valid row of the table.
        EXPECT_EQ(cnpj ? IsValidCNPJ(mudado) : IsValidCPF(mudado),
                  ValidateDocumentNumber(c.tipo, mudado).empty())
            << mudado;
      }
    }
  }
}

}  // namespace
}  // namespace jox
