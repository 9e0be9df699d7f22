/*
 * Checks TGerador, which builds XML text field by field and collects alerts for values that break
 * their limits, and FilterXmlText, which cleans and escapes the text on its way there. A test
 * makes a generator, sets its options, calls wGrupo and wCampo in document order and compares the
 * XML and the alerts. The groups open at that moment supply the path shown in an alert and the
 * indentation. The same calls can also fill a second output, text records made from templates,
 * which gtAjustarRegistros finishes at the end.
 */
#include "model/TGerador.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/DateTime.h"
#include "model/Decimal.h"
#include "model/EZeltDFeException.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Alert line of field X01/campo (description "Campo") written outside any group.
std::string alerta(const std::string& msg) {
  // With no group open the path between TAG: and ID: is empty, which leaves a single blank. The
  // final point belongs to the default alert format, so msg comes without one.
  return "TAG: ID:X01/campo(Campo) - " + msg + ".";
}

struct CasoCampo {
  const char* nome;
  TkdwTipoCampo tipo;
  // 1 for a mandatory field, 0 for an optional one. An optional field without a value is left out;
  // a mandatory one is written, as an empty tag or, for numbers, as zero.
  int ocorrencias;
  // Length limits in characters, not bytes: ação has 4 characters though UTF-8 needs 6 bytes.
  // Number types are filled with zeros up to min, so 1234 with min 8 becomes 00001234. For
  // decimals both limits grow by one for the separator, so 1.5 with min 5 becomes 001.50.
  int min, max;
  std::function<ValorCampo()> valor;
  std::string xml;
  // Expected alerts in the order they arise; an empty esp field raises two, first for its content
  // and then for the missing value.
  std::vector<std::string> alertas;
};

// Expected texts typed from the layout rules; decimal roundings are half away from zero on
// the number as written in the source (Python: Decimal("2.675").quantize(.01, ROUND_HALF_UP)).
const CasoCampo kCasosCampo[] = {
    {"str vazio obrigatorio min 2",
     tcStr,
     1,
     2,
     60,
     [] { return ""; },
     "<campo/>",
     {alerta("Nenhum valor informado")}},
    {"str vazio obrigatorio min 0", tcStr, 1, 0, 60, [] { return ""; }, "<campo/>", {}},
    {"str vazio opcional", tcStr, 0, 2, 60, [] { return ""; }, "", {}},
    {"str so brancos obrigatorio",
     tcStr,
     1,
     1,
     60,
     [] { return "   "; },
     "<campo/>",
     {alerta("Nenhum valor informado")}},
    {"str aparado", tcStr, 1, 1, 60, [] { return "  abc  "; }, "<campo>abc</campo>", {}},
    {"str maior que max",
     tcStr,
     1,
     1,
     3,
     [] { return "abcd"; },
     "<campo>abcd</campo>",
     {alerta("Tamanho maior que o máximo permitido [abcd]")}},
    {"str menor que min cita o valor dado",
     tcStr,
     0,
     3,
     5,
     [] { return " ab "; },
     "<campo>ab</campo>",
     {alerta("Tamanho menor que o mínimo permitido [ ab ]")}},
    {"str conta caracteres, nao bytes",
     tcStr,
     1,
     4,
     4,
     [] { return "ação"; },
     "<campo>acao</campo>",
     {}},
    {"str de 3 caracteres em 5 bytes maior que max 2",
     tcStr,
     1,
     1,
     2,
     [] { return "ção"; },
     "<campo>cao</campo>",
     {alerta("Tamanho maior que o máximo permitido [ção]")}},
    {"str de 3 caracteres em 5 bytes menor que min 4",
     tcStr,
     1,
     4,
     10,
     [] { return "ção"; },
     "<campo>cao</campo>",
     {alerta("Tamanho menor que o mínimo permitido [ção]")}},
    {"numstr preenchido conta caracteres",
     tcNumStr,
     1,
     3,
     3,
     [] { return "é"; },
     "<campo>00e</campo>",
     {}},
    {"strorig nao aparado", tcStrOrig, 1, 5, 5, [] { return "  x  "; }, "<campo>x</campo>", {}},
    {"esp vazio",
     tcEsp,
     1,
     4,
     4,
     [] { return ""; },
     "<campo/>",
     {alerta("Conteúdo inválido"), alerta("Nenhum valor informado")}},
    {"esp com letra",
     tcEsp,
     1,
     4,
     4,
     [] { return "12a4"; },
     "<campo>12a4</campo>",
     {alerta("Conteúdo inválido")}},
    {"esp digitos", tcEsp, 1, 4, 4, [] { return " 1234 "; }, "<campo>1234</campo>", {}},
    {"numstr preenchido", tcNumStr, 1, 4, 4, [] { return "12"; }, "<campo>0012</campo>", {}},
    {"numstr vazio opcional", tcNumStr, 0, 4, 4, [] { return ""; }, "", {}},
    {"int preenchido a min", tcInt, 1, 8, 8, [] { return 1234; }, "<campo>00001234</campo>", {}},
    {"int zero opcional", tcInt, 0, 1, 2, [] { return 0; }, "", {}},
    {"int zero obrigatorio", tcInt, 1, 1, 2, [] { return 0; }, "<campo>0</campo>", {}},
    {"int texto invalido vale zero", tcInt, 1, 1, 2, [] { return "abc"; }, "<campo>0</campo>", {}},
    {"int de texto", tcInt, 1, 1, 2, [] { return " 35 "; }, "<campo>35</campo>", {}},
    {"int negativo preenchido", tcInt, 1, 3, 3, [] { return -5; }, "<campo>-05</campo>", {}},
    {"int maior que max",
     tcInt,
     1,
     1,
     2,
     [] { return 123LL; },
     "<campo>123</campo>",
     {alerta("Tamanho maior que o máximo permitido [123]")}},
    {"de2 zero obrigatorio", tcDe2, 1, 1, 15, [] { return 0.0; }, "<campo>0.00</campo>", {}},
    {"de2 zero opcional", tcDe2, 0, 1, 15, [] { return 0.0; }, "", {}},
    {"de2 sem agrupamento", tcDe2, 1, 1, 15, [] { return 1234.5; }, "<campo>1234.50</campo>", {}},
    {"de2 2.675", tcDe2, 1, 1, 15, [] { return 2.675; }, "<campo>2.68</campo>", {}},
    {"de2 1.005", tcDe2, 1, 1, 15, [] { return 1.005; }, "<campo>1.01</campo>", {}},
    {"de2 -2.675", tcDe2, 1, 1, 15, [] { return -2.675; }, "<campo>-2.68</campo>", {}},
    {"de2 9.995 leva o vai-um", tcDe2, 1, 1, 15, [] { return 9.995; }, "<campo>10.00</campo>", {}},
    {"de2 negativo que arredonda a zero",
     tcDe2,
     1,
     1,
     15,
     [] { return -0.004; },
     "<campo>0.00</campo>",
     {}},
    {"de2 quase zero opcional nao e vazio",
     tcDe2,
     0,
     1,
     15,
     [] { return 0.001; },
     "<campo>0.00</campo>",
     {}},
    {"de2 preenchido a min mais um",
     tcDe2,
     1,
     5,
     15,
     [] { return 1.5; },
     "<campo>001.50</campo>",
     {}},
    {"de2 max conta o separador",
     tcDe2,
     1,
     1,
     5,
     [] { return 123456.5; },
     "<campo>123456.50</campo>",
     {alerta("Tamanho maior que o máximo permitido [123456.5]")}},
    {"de3 texto invalido vale zero",
     tcDe3,
     1,
     1,
     15,
     [] { return "abc"; },
     "<campo>0.000</campo>",
     {}},
    {"de2 de texto com virgula",
     tcDe2,
     1,
     1,
     15,
     [] { return "1234,567"; },
     "<campo>1234.57</campo>",
     {}},
    {"de4 de Decimal4",
     tcDe4,
     1,
     1,
     15,
     [] { return Decimal4::Parse("12.3456"); },
     "<campo>12.3456</campo>",
     {}},
    {"de2 de Decimal4",
     tcDe2,
     1,
     1,
     15,
     [] { return Decimal4::Parse("12.3450"); },
     "<campo>12.35</campo>",
     {}},
    {"de2 de Decimal4 0.0125",
     tcDe2,
     1,
     1,
     15,
     [] { return Decimal4::FromRaw(125); },
     "<campo>0.01</campo>",
     {}},
    {"de2 de Decimal4 negativo",
     tcDe2,
     1,
     1,
     15,
     [] { return Decimal4::Parse("-0.0050"); },
     "<campo>-0.01</campo>",
     {}},
    {"de2 Decimal4 zero opcional", tcDe2, 0, 1, 15, [] { return Decimal4(); }, "", {}},
    {"de6 decimal exato",
     tcDe6,
     1,
     1,
     21,
     [] { return ValorCampo::DecimalExato("123456789012.1234565"); },
     "<campo>123456789012.123457</campo>",
     {}},
    {"de10 um terco",
     tcDe10,
     1,
     1,
     21,
     [] { return 1.0 / 3.0; },
     "<campo>0.3333333333</campo>",
     {}},
    {"de10 0.1", tcDe10, 1, 1, 21, [] { return 0.1; }, "<campo>0.1000000000</campo>", {}},
    {"dat",
     tcDat,
     1,
     10,
     10,
     [] { return EncodeDate(2019, 3, 7); },
     "<campo>2019-03-07</campo>",
     {}},
    {"dat zero obrigatorio",
     tcDat,
     1,
     10,
     10,
     [] { return 0.0; },
     "<campo/>",
     {alerta("Nenhum valor informado")}},
    {"dat zero opcional", tcDat, 0, 10, 10, [] { return 0.0; }, "", {}},
    {"dat so hora no dia zero", tcDat, 0, 10, 10, [] { return 0.75; }, "", {}},
    {"dat de texto",
     tcDat,
     1,
     10,
     10,
     [] { return "2019-03-07"; },
     "<campo>2019-03-07</campo>",
     {}},
    {"dathor sem fuso",
     tcDatHor,
     1,
     19,
     19,
     [] { return EncodeDateTime(2019, 3, 7, 14, 5, 9); },
     "<campo>2019-03-07T14:05:09</campo>",
     {}},
    {"dathor de texto",
     tcDatHor,
     1,
     19,
     19,
     [] { return "07/03/2019 14:05:09"; },
     "<campo>2019-03-07T14:05:09</campo>",
     {}},
    {"hor", tcHor, 1, 8, 8, [] { return EncodeTime(14, 5, 9); }, "<campo>14:05:09</campo>", {}},
    {"hor meia-noite opcional", tcHor, 0, 8, 8, [] { return EncodeDate(2019, 3, 7); }, "", {}},
    {"datcfe",
     tcDatCFe,
     1,
     8,
     8,
     [] { return EncodeDate(2019, 3, 7); },
     "<campo>20190307</campo>",
     {}},
    {"horcfe", tcHorCFe, 1, 6, 6, [] { return EncodeTime(14, 5, 9); }, "<campo>140509</campo>", {}},
    {"datvcto",
     tcDatVcto,
     1,
     10,
     10,
     [] { return EncodeDate(2019, 3, 7); },
     "<campo>07/03/2019</campo>",
     {}},
    {"dathorcfe",
     tcDatHorCFe,
     1,
     14,
     14,
     [] { return EncodeDateTime(2019, 3, 7, 14, 5, 9); },
     "<campo>20190307140509</campo>",
     {}},
    {"boolstr verdadeiro", tcBoolStr, 1, 4, 5, [] { return true; }, "<campo>true</campo>", {}},
    {"boolstr falso opcional e escrito",
     tcBoolStr,
     0,
     4,
     5,
     [] { return false; },
     "<campo>false</campo>",
     {}},
};

// The table settles what counts as no value. A decimal is empty only when exactly zero: an
// optional 0.001 is still written as 0.00. A date is judged by its day, so 0.75 is left out, and a
// time by its fraction, so midnight is left out. False is a value and is written even when
// optional.
TEST(TGerador, CampoPorTipoOcorrenciaELimites) {
  for (const auto& c : kCasosCampo) {
    SCOPED_TRACE(c.nome);
    TGerador g;
    // wCampo takes min, max and then the occurrence, while the table lists the occurrence first;
    // all three are ints, so a mix-up would compile.
    g.wCampo(c.tipo, "X01", "campo", c.min, c.max, c.ocorrencias, c.valor(), "Campo");
    EXPECT_EQ(g.ArquivoFormatoXML, c.xml);
    // Alerts quote the value as given, not as written: ção keeps its accents in the alert while
    // the XML has cao.
    EXPECT_THAT(g.ListaDeAlertas, ElementsAreArray(c.alertas));
  }
}

TEST(TGerador, SuprimirDecimaisEscreveValorInteiroSemDecimaisENaoAjustaLimites) {
  TGerador g;
  // A whole number loses its decimals, so 5.0 is one character long and fits limits 1 to 1. 5.5
  // keeps both decimals, and its 4 characters just fit 1 to 4.
  g.Opcoes.SuprimirDecimais = true;
  g.wCampo(tcDe2, "X01", "campo", 1, 1, 1, 5.0, "Campo");
  g.wCampo(tcDe2, "X01", "campo", 1, 4, 1, 5.5, "Campo");
  EXPECT_EQ(g.ArquivoFormatoXML, "<campo>5</campo><campo>5.50</campo>");
  EXPECT_THAT(g.ListaDeAlertas, IsEmpty());

  // Without the option the bounds 1-1 grow to 2-2 and "5.00" breaks them.
  TGerador h;
  h.wCampo(tcDe2, "X01", "campo", 1, 1, 1, 5.0, "Campo");
  EXPECT_THAT(h.ListaDeAlertas, ElementsAre(alerta("Tamanho maior que o máximo permitido [5]")));
}

// The model's exact decimals and integers are written from their own digits: rounding half
// away from zero with its carry, more decimals than the value holds, the sign of a value that
// rounds to zero, the largest values, and the writer's decimal options.
TEST(TGerador, DecimaisExatosDoModelo) {
  struct Caso {
    const char* nome;
    TkdwTipoCampo tipo;
    ValorCampo valor;
    bool suprimir;
    char separador;
    const char* esperado;
  };
  // Whether decimals are dropped depends on the value and not on its rounded text: 12.0000 gives
  // 12, but 12.0040 has decimals and gives 12.00. The raw number 922337203685477580 stands for
  // 92233720368547.7580 and rounds up to .76.
  const Caso casos[] = {
      {"vai-um ate o inteiro", tcDe2, Decimal4::Parse("0.9950"), false, '.', "<campo>1.00</campo>"},
      {"negativo que arredonda a zero", tcDe2, Decimal4::Parse("-0.0049"), false, '.',
       "<campo>0.00</campo>"},
      {"meio negativo se afasta do zero", tcDe3, Decimal4::Parse("-12.3455"), false, '.',
       "<campo>-12.346</campo>"},
      {"abaixo do meio fica", tcDe3, Decimal4::Parse("2.3454"), false, '.',
       "<campo>2.345</campo>"},
      {"mais casas que o valor", tcDe6, Decimal4::Parse("7.5"), false, '.',
       "<campo>7.500000</campo>"},
      {"dez casas", tcDe10, Decimal10::FromRaw(1), false, '.', "<campo>0.0000000001</campo>"},
      {"inteiro", tcDe2, ValorCampo(42), false, '.', "<campo>42.00</campo>"},
      {"inteiro negativo com virgula", tcDe4, ValorCampo(-3), false, ',',
       "<campo>-3,0000</campo>"},
      {"maior valor", tcDe2, Decimal4::FromRaw(922337203685477580), false, '.',
       "<campo>92233720368547.76</campo>"},
      {"suprimido sem decimais", tcDe2, Decimal4::Parse("12.0000"), true, '.',
       "<campo>12</campo>"},
      {"suprimido com decimais que arredondam", tcDe2, Decimal4::Parse("12.0040"), true, '.',
       "<campo>12.00</campo>"},
      {"suprimido zero", tcDe2, Decimal4(), true, '.', "<campo>0</campo>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TGerador g;
    g.Opcoes.SuprimirDecimais = c.suprimir;
    g.Opcoes.DecimalChar = c.separador;
    // The longest text here has 17 characters, so limits of 1 to 30 keep length alerts out of
    // every case.
    g.wCampo(c.tipo, "X01", "campo", 1, 30, 1, c.valor, "Campo");
    EXPECT_EQ(g.ArquivoFormatoXML, c.esperado);
    EXPECT_THAT(g.ListaDeAlertas, IsEmpty());
  }
}

TEST(TGerador, DecimalCharVirgula) {
  TGerador g;
  g.Opcoes.DecimalChar = ',';
  g.wCampo(tcDe2, "X01", "campo", 1, 15, 1, 1234.5, "Campo");
  EXPECT_EQ(g.ArquivoFormatoXML, "<campo>1234,50</campo>");
}

TEST(TGerador, DataInvalidaLancaErroDeConversao) {
  TGerador g;
  // A date that cannot be read throws, unlike the number types, where the case table has abc
  // written as zero. The 1e12 below is a day count billions of years away.
  EXPECT_THROW(g.wCampo(tcDat, "X01", "campo", 10, 10, 1, "amanhã", "Campo"),
               std::invalid_argument);
  EXPECT_THROW(g.wCampo(tcDatHor, "X01", "campo", 19, 19, 1, 1e12, "Campo"), std::invalid_argument);
}

struct CasoFiltro {
  const char* entrada;
  bool retirarEspacos, retirarAcentos, substituirQuebras;
  const char* saida;
};

TEST(TGerador, FiltroDeTextoXml) {
  // Some inputs are split into two literals because the b after a hex escape would be read as part
  // of it. C0 BC is an overlong encoding of the less-than sign and must come out as U+FFFD, not as
  // markup. With accents removed, characters without a plain counterpart vanish, as in the row
  // that leaves only 10. Blanks around a lone line break give nothing, while breaks around abc
  // each become a semicolon.
  const CasoFiltro casos[] = {
      {"a & b", true, true, true, "a &amp; b"},
      {"<>\"'", true, true, true, "&lt;&gt;&quot;&#39;"},
      {"ÀÁÂÃÄÅÆ Ç ÈÉÊË ÌÍÎÏ Ð Ñ ÒÓÔÕÖ Ù Ú Û Ü Ý", true, true, true,
       "AAAAAAA C EEEE IIII D N OOOOO U U U U Y"},
      {"àáâãäåæ ç èéêë ìíîï ð ñ òóôõö ù ú û ü ý ÿ", true, true, true,
       "aaaaaaa c eeee iiii o n ooooo u u u u y y"},
      {"ß Ø ø × ÷ Þ þ", true, true, true, "B 0 0 x / b b"},
      // º, ª, ° and TAB become blanks, and then runs of blanks one blank.
      {"Nº 5 ª\t30°", true, true, true, "N 5 30"},
      {"a  \t  b", true, true, true, "a b"},
      {"a  b", false, true, true, "a  b"},
      {"linha1\r\nlinha2\rlinha3\nfim", true, true, true, "linha1;linha2;linha3;fim"},
      {"\r\nabc\r\n", true, true, true, ";abc;"},
      {"  \r\n  ", true, true, true, ""},
      {"a\r\nb", true, true, false, "a\r\nb"},
      {"€ 10 中文", true, true, true, "10"},
      {"  texto  ", true, true, true, "texto"},
      {"Ação & Cia", true, false, true, "Ação &amp; Cia"},
      {"中文 <b>", true, false, true, "中文 &lt;b&gt;"},
      {"a\tb", true, false, true, "a\tb"},
      // Characters XML 1.0 cannot carry: controls become blanks, broken UTF-8 U+FFFD.
      {"a\x01"
       "b\bc",
       true, true, true, "a b c"},
      {"a\x01"
       "b",
       true, false, true, "a b"},
      {"a\xFF"
       "b",
       true, false, true,
       "a\xEF\xBF\xBD"
       "b"},
      {"a\xC0\xBC"
       "b",
       true, false, true,
       "a\xEF\xBF\xBD"
       "b"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.entrada);
    EXPECT_EQ(FilterXmlText(c.entrada, c.retirarEspacos, c.retirarAcentos, c.substituirQuebras),
              c.saida);
  }
  // The fifth argument replaces the semicolon that stands for a line break by default.
  EXPECT_EQ(FilterXmlText("a\nb", true, true, true, " | "), "a | b");
}

TEST(TGerador, CampoFiltraEEscapaSoQuandoPedido) {
  TGerador g;
  // The result has two semicolons in a row: one ends the entity of the escaped ampersand, the
  // other stands for the line break.
  g.wCampo(tcStr, "X01", "a", 1, 60, 1, "Pão  &\r\nCia", "Campo");
  // The last argument switches the filter off, for a value that is already XML; its tags and its
  // entity must not be escaped again.
  g.wCampo(tcStr, "X01", "b", 1, 60, 1, "<c>&amp;</c>", "Campo", false);
  EXPECT_EQ(g.ArquivoFormatoXML, "<a>Pao &amp;;Cia</a><b><c>&amp;</c></b>");

  TGerador semDobrar;
  semDobrar.Opcoes.RetirarAcentos = false;
  semDobrar.wCampo(tcStr, "X01", "a", 1, 60, 1, "Pão", "Campo");
  EXPECT_EQ(semDobrar.ArquivoFormatoXML, "<a>Pão</a>");
}

// Plain words pass the filter untouched; a blank too many, a blank at an end or a character
// to escape sends them through the whole filter.
TEST(TGerador, TextoSimplesPassaComoEsta) {
  // Rows that differ from their input break plainness in one way each: a double blank, a blank at
  // an end, a character to escape, a tab. The final tab is trimmed even with accents kept, while
  // 7F stays, as XML 1.0 allows it.
  const CasoFiltro casos[] = {
      {"SEM GTIN", true, true, true, "SEM GTIN"},
      {"Parafuso sextavado M8 x 40", true, true, true, "Parafuso sextavado M8 x 40"},
      {"a  b", true, true, true, "a b"},
      {"a  b", false, true, true, "a  b"},
      {" a b", true, true, true, "a b"},
      {"a b ", false, true, true, "a b"},
      {"a b>", true, true, true, "a b&gt;"},
      {"a b\t", true, false, true, "a b"},
      {"a b\x7F", true, false, true, "a b\x7F"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.entrada);
    EXPECT_EQ(FilterXmlText(c.entrada, c.retirarEspacos, c.retirarAcentos, c.substituirQuebras),
              c.saida);
    TGerador g;
    g.Opcoes.RetirarEspacos = c.retirarEspacos;
    g.Opcoes.RetirarAcentos = c.retirarAcentos;
    g.wCampo(tcStrOrig, "X01", "a", 0, 100, 1, c.entrada, "Campo");
    EXPECT_EQ(g.ArquivoFormatoXML, std::string("<a>") + c.saida + "</a>");
  }

  // A blank at each end (trimmed away) always takes the whole filter: every text one character
  // away from a plain one gives what the whole filter gives of it.
  const std::string alfabeto[] = {" ",  "\t", "\r", "\x01", "\x7F", "&", "<",       ">",
                                  "\"", "'",  "A",  "z",    "0",    "-", "\xC3\xA9"};
  // Collects each base with every deletion, insertion and replacement of one character: for the
  // base a b that is 1 + 3 + 4 x 15 + 3 x 15 = 109 texts.
  std::vector<std::string> textos;
  for (const std::string base : {"SEM GTIN", "Caixa 12 un", "a b"}) {
    textos.push_back(base);
    // i also takes the place after the last character, where only an insertion is possible; that
    // is why deletion and replacement test i again.
    for (std::size_t i = 0; i <= base.size(); ++i) {
      if (i < base.size()) textos.push_back(base.substr(0, i) + base.substr(i + 1));
      for (const auto& c : alfabeto) {
        textos.push_back(base.substr(0, i) + c + base.substr(i));
        if (i < base.size()) textos.push_back(base.substr(0, i) + c + base.substr(i + 1));
      }
    }
  }
  for (const auto& texto : textos) {
    SCOPED_TRACE(texto);
    for (const bool retirarEspacos : {true, false}) {
      for (const bool retirarAcentos : {true, false}) {
        // The reference value. The added blanks can serve for this only because the ends are
        // trimmed even when retirarEspacos is false.
        const std::string inteiro =
            FilterXmlText(" " + texto + " ", retirarEspacos, retirarAcentos);
        EXPECT_EQ(FilterXmlText(texto, retirarEspacos, retirarAcentos), inteiro);
        TGerador direto, filtrado;
        for (TGerador* g : {&direto, &filtrado}) {
          g->Opcoes.RetirarEspacos = retirarEspacos;
          g->Opcoes.RetirarAcentos = retirarAcentos;
        }
        direto.wCampo(tcStrOrig, "X01", "a", 0, 100, 1, texto, "Campo");
        filtrado.wCampo(tcStrOrig, "X01", "a", 0, 100, 1, " " + texto + " ", "Campo");
        EXPECT_EQ(direto.ArquivoFormatoXML, "<a>" + inteiro + "</a>");
        EXPECT_EQ(filtrado.ArquivoFormatoXML, direto.ArquivoFormatoXML);
      }
    }
  }
}

TEST(TGerador, AlertaSegueOFormatoComOCaminhoDosGrupos) {
  TGerador g;
  g.wGrupo("ide");
  g.wCampo(tcStr, "B02", "cUF", 2, 2, 1, "3", "Código da UF");
  // The blanks around the description are gone in the alert, and the empty value raises the
  // missing-value alert alone, not also one for being shorter than 2.
  g.wCampo(tcStr, "B02", "cUF", 2, 2, 1, "", "  Código da UF  ");
  g.wAlerta("B03", "cNF", "x", "   ");  // a blank message is no alert
  // Applies from the next alert on; those already listed keep their text. With only the message in
  // the format, the final point goes too.
  g.Opcoes.FormatoAlerta = "%MSG%";
  g.wCampo(tcStr, "B02", "cUF", 2, 2, 1, "", "Código da UF");
  EXPECT_THAT(g.ListaDeAlertas,
              ElementsAre("TAG:<ide> ID:B02/cUF(Código da UF) - Tamanho menor que o mínimo "
                          "permitido [3].",
                          "TAG:<ide> ID:B02/cUF(Código da UF) - Nenhum valor informado.",
                          "Nenhum valor informado"));
}

TEST(TGerador, MarcadorNoValorNaoESubstituido) {
  TGerador g;
  // The value looks like a marker of the alert format. It must appear as given, so text put in for
  // one marker may not be searched for others.
  g.wCampo(tcStr, "X01", "campo", 1, 1, 1, "%ID%", "Campo");
  EXPECT_THAT(g.ListaDeAlertas, ElementsAre(alerta("Tamanho maior que o máximo permitido [%ID%]")));
}

TEST(TGerador, GruposSemIdentacao) {
  TGerador g;
  g.wGrupo("ide");
  g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, 35, "Código da UF");
  // With min 0 an empty mandatory field is acceptable and becomes a short empty tag; with min 2
  // the same value would raise an alert.
  g.wCampo(tcStr, "B03", "x", 0, 5, 1, "", "X");
  g.wCampo(tcStr, "B04", "y", 1, 5, 1, "a", "Y", true, "  xCampo=\"k\"  ");
  g.wGrupo("/ide");
  EXPECT_EQ(g.ArquivoFormatoXML, "<ide><cUF>35</cUF><x/><y xCampo=\"k\">a</y></ide>");
  EXPECT_EQ(g.Opcoes.NivelIdentacao, 0);
}

TEST(TGerador, GruposComIdentacao) {
  TGerador g;
  g.Opcoes.IdentarXML = true;
  // When off, an empty field is written as an opening and a closing tag, also when it has an
  // attribute, instead of the short form in the test above.
  g.Opcoes.TagVaziaNoFormatoResumido = false;
  g.wGrupo("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
  g.wGrupo("ide");
  g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, 35, "Código da UF");
  g.wCampo(tcStr, "B03", "x", 0, 5, 1, "", "X", true, "a=\"1\"");
  g.wGrupo("/ide");
  g.wGrupo("/NFe");
  EXPECT_EQ(g.ArquivoFormatoXML,
            "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">\r\n"
            "   <ide>\r\n"
            "      <cUF>35</cUF>\r\n"
            "      <x a=\"1\"></x>\r\n"
            "   </ide>\r\n"
            "</NFe>\r\n");
}

TEST(TGerador, TagDeIdentacaoIgnoradaRecuaUmNivel) {
  TGerador g;
  g.Opcoes.IdentarXML = true;
  g.Opcoes.TamanhoIdentacao = 2;
  // Items stand between bars and match the beginning of the tag, so Ref covers the group together
  // with its URI attribute. A closing tag is listed with its slash.
  g.IgnorarTagIdentacao = "|Ref|/Fim|";
  g.wGrupo("a");              // written at 0, level 1
  g.wGrupo("Ref URI=\"\"/");  // lowered to 0, written at 0, level 1
  g.wGrupo("b");              // written at 1, level 2
  g.wGrupo("/Fim");           // lowered twice, written at 0
  g.wGrupo("/x");             // level -1: no indentation, no failure
  EXPECT_EQ(g.ArquivoFormatoXML, "<a>\r\n<Ref URI=\"\"/>\r\n  <b>\r\n</Fim>\r\n</x>\r\n");
  // The level is not held at zero: one closing tag too many leaves it at -1, which merely indents
  // by nothing.
  EXPECT_EQ(g.Opcoes.NivelIdentacao, -1);
}

TEST(TGerador, CaminhoDeGrupos) {
  TGerador g;
  // Listed groups still go to the XML but stay out of the path, so it is empty even with two of
  // them open.
  g.IgnorarTagNivel = "|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|";
  g.wGrupo("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
  g.wGrupo("infNFe versao=\"4.00\" Id=\"NFe1\"");
  EXPECT_EQ(g.TagNivel(), "");
  g.wGrupo("det nItem=\"1\"");
  g.wGrupo("prod");
  EXPECT_EQ(g.TagNivel(), "<det nItem=\"1\"><prod>");
  g.wGrupo("/prod");
  // A closing call gives only the name, yet it removes the whole entry, with the attribute it was
  // opened with.
  g.wGrupo("/det");
  EXPECT_EQ(g.TagNivel(), "");

  // A main group opened with attributes stays in the path after it is closed.
  TGerador h;
  h.wGrupo("infNFe versao=\"4.00\"");
  h.wGrupo("/infNFe");
  EXPECT_EQ(h.TagNivel(), "<infNFe versao=\"4.00\">");
}

TEST(TGerador, FecharDetExportMantemOItemNoCaminho) {
  TGerador g;
  g.wGrupo("a");
  g.wGrupo("det nItem=\"2\"");
  g.wGrupo("prod");
  // detExport begins with det, so closing it could be taken for closing the item. The path must
  // lose only its last entry and keep the det entry until /det comes.
  g.wGrupo("detExport");
  g.wGrupo("/detExport");
  EXPECT_EQ(g.TagNivel(), "<a><det nItem=\"2\"><prod>");
  g.wGrupo("/prod");
  g.wGrupo("/det");
  EXPECT_EQ(g.TagNivel(), "<a>");
  g.wGrupo("detEvento versao=\"1.00\"");
  g.wGrupo("/detEvento");
  EXPECT_EQ(g.TagNivel(), "<a>");
}

TEST(TGerador, ListaDeTagsIgnoradas) {
  struct Caso {
    const char* lista;
    const char* tag;
    bool ignorada;
  };
  // These rows fix how the list is read: an item counts only when a bar closes it, the bar in
  // front may be missing, an empty item matches nothing, case matters, and a tag is left out when
  // it begins with an item. So |id| leaves out ide, but |ide| does not leave out i.
  const Caso casos[] = {
      {"", "ide", false},
      {"|ide|", "ide", true},
      {"|id|", "ide", true},
      {"|Ide|", "ide", false},
      {"|abc", "abc", false},
      {"||", "abc", false},
      {"abc|", "abc", true},
      {"|x|ide|", "ide", true},
      {"|i|", "ide", true},
      {"|i|", "i", true},
      {"|ide|", "i", false},
      {"|id|", "id", true},
      {"|idx|", "id", false},
      {"|infNFe versao|", "ide", false},
      {"|infNFe versao|", "infNFe versao=\"4.00\"", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.lista) + " " + c.tag);
    TGerador g;
    g.IgnorarTagNivel = c.lista;
    g.wGrupo(c.tag);
    EXPECT_EQ(g.TagNivel().empty(), c.ignorada);
  }

  // Every tag one letter away from a listed one is left out exactly when it begins with an
  // item of the list.
  const std::string listas[] = {"|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|",
                                "|x|NFe|o|"};
  const char letras[] = {' ', '?', '=', 'N', 'F', 'e', 'i', 'n', 'o', 'x', 'b', 's', 'd', 'C'};
  std::vector<std::string> tags;
  // One-letter deletions, replacements and insertions of each base; x alone gives 1 + 1 + 14 + 14
  // = 30 tags.
  for (const std::string base : {"infNFe versao=\"4.00\"", "obsCont", "NFe xmlns", "ide", "x"}) {
    tags.push_back(base);
    for (std::size_t i = 0; i < base.size(); ++i) {
      tags.push_back(base.substr(0, i) + base.substr(i + 1));
      for (const char c : letras) {
        tags.push_back(base.substr(0, i) + c + base.substr(i + 1));
        tags.push_back(base.substr(0, i) + c + base.substr(i));
      }
    }
  }
  for (const auto& lista : listas) {
    for (const auto& tag : tags) {
      // Deleting the only letter of x leaves an empty tag, and a blank put in front leaves one
      // that does not start with a name; both are outside the rule tested.
      if (tag.empty() || tag.front() == ' ') continue;
      SCOPED_TRACE(lista + " " + tag);
      bool listada = false;
      // A plain second reading of the rule to compare with. It starts at 1 to step over the
      // leading bar and takes each item up to its closing bar, so it suits only lists that begin
      // with a bar and have no empty item, as both lists here do.
      for (std::size_t inicio = 1, fim; (fim = lista.find('|', inicio)) != std::string::npos;
           inicio = fim + 1)
        listada = listada || tag.starts_with(lista.substr(inicio, fim - inicio));
      TGerador g;
      g.IgnorarTagNivel = lista;
      g.wGrupo(tag);
      EXPECT_EQ(g.TagNivel().empty(), listada);
    }
  }
}

// The list is read as it is when each group is written, also when it changes between groups.
TEST(TGerador, ListaDeTagsIgnoradasTrocadaEntreGrupos) {
  TGerador g;
  g.IgnorarTagNivel = "|ide|";
  g.wGrupo("ide");
  EXPECT_EQ(g.TagNivel(), "");
  // The first ide was left out and stays so; the new list affects only groups written from now on.
  // It has no leading bar and must still be read.
  g.IgnorarTagNivel = "emit|";
  g.wGrupo("ide");
  g.wGrupo("emit");
  EXPECT_EQ(g.TagNivel(), "<ide>");
  g.IgnorarTagNivel.clear();
  g.wGrupo("emit");
  EXPECT_EQ(g.TagNivel(), "<ide><emit>");
}

struct CasoCNPJCPF {
  const char* numero;
  // preencheZeros brings the digits to 11 or 14: short numbers get zeros in front and long ones
  // are cut, so 112223330001810 becomes 11222333000181.
  bool obrigatorio, preencheZeros;
  std::string xml;
  std::vector<std::string> alertas;
};

// The number of digits chooses the tag: the 3 and 11 digit cases go to CPF, those with 13 or more
// to CNPJ, and so does an empty number. 123 filled up is 00000000123, whose base 000000001 calls
// for 9 as first check digit, hence the alert. Left unfilled, its wrong length adds a second alert
// under the joint ID.
TEST(TGerador, CampoCNPJCPF) {
  const std::string cnpjInvalido = "TAG: ID:C02/CNPJ(CNPJ) - Conteúdo inválido.";
  const std::string cpfInvalido = "TAG: ID:C02a/CPF(CPF) - Conteúdo inválido.";
  const std::string tamanhoInvalido = "TAG: ID:C02a-C02/CNPJ-CPF(CNPJ/CPF) - Conteúdo inválido.";
  // 11.222.333/0001-81 and 111.444.777-35 have correct check digits (modulo 11 by hand).
  const CasoCNPJCPF casos[] = {
      {"11.222.333/0001-81", true, true, "<CNPJ>11222333000181</CNPJ>", {}},
      {"111.444.777-35", true, true, "<CPF>11144477735</CPF>", {}},
      {"123", true, true, "<CPF>00000000123</CPF>", {cpfInvalido}},
      {"123", true, false, "<CPF>123</CPF>", {cpfInvalido, tamanhoInvalido}},
      {"", true, true, "<CNPJ>00000000000000</CNPJ>", {cnpjInvalido}},
      {"", true, false, "<CNPJ/>", {}},
      {"", false, true, "", {}},
      {"1122233300018", true, false, "<CNPJ>1122233300018</CNPJ>", {cnpjInvalido, tamanhoInvalido}},
      {"112223330001810", true, true, "<CNPJ>11222333000181</CNPJ>", {}},
      {"112223330001810",
       true,
       false,
       "<CNPJ>112223330001810</CNPJ>",
       {"TAG: ID:C02/CNPJ(CNPJ) - Tamanho maior que o máximo permitido [112223330001810].",
        cnpjInvalido, tamanhoInvalido}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.numero) + (c.obrigatorio ? " obrigatorio" : "") +
                 (c.preencheZeros ? " preenche" : ""));
    TGerador g;
    g.wCampoCNPJCPF("C02", "C02a", c.numero, c.obrigatorio, c.preencheZeros);
    EXPECT_EQ(g.ArquivoFormatoXML, c.xml);
    EXPECT_THAT(g.ListaDeAlertas, ElementsAreArray(c.alertas));
  }
}

TEST(TGerador, CampoCNPJeCPFPorPais) {
  TGerador g;
  g.wCampoCNPJ("#82", "11.222.333/0001-81", 1058, true);
  g.wCampoCPF("E03", "111.444.777-35", 1058, true);
  // With country code 249 the number is neither checked nor written: the tag stays empty and 123
  // raises no alert.
  g.wCampoCNPJ("#82", "123", 249, true);
  EXPECT_EQ(g.ArquivoFormatoXML, "<CNPJ>11222333000181</CNPJ><CPF>11144477735</CPF><CNPJ/>");
  EXPECT_THAT(g.ListaDeAlertas, IsEmpty());

  TGerador h;
  // An empty mandatory number with code 1058 raises three alerts, where wCampoCNPJCPF raises one
  // at most; their order is part of the expectation.
  h.wCampoCNPJ("#82", "", 1058, true);
  EXPECT_EQ(h.ArquivoFormatoXML, "<CNPJ/>");
  EXPECT_THAT(h.ListaDeAlertas, ElementsAre("TAG: ID:#82/CNPJ(CNPJ(MF)) - Conteúdo inválido.",
                                            "TAG: ID:#82/CNPJ(CNPJ(MF)) - Nenhum valor informado.",
                                            "TAG: ID:#82/CNPJ(CNPJ(MF)) - Conteúdo inválido."));
  TGerador k;
  k.wCampoCPF("E03", "11144477736", 1058, true);
  EXPECT_THAT(k.ListaDeAlertas, ElementsAre("TAG: ID:E03/CPF(CPF) - Conteúdo inválido."));
}

TEST(TGerador, SomenteValidarAlertaSemEscrever) {
  TGerador g;
  // The checks run and alerts are kept, but nothing reaches the XML, not even the valid second
  // field.
  g.Opcoes.SomenteValidar = true;
  g.wCampo(tcStr, "X01", "campo", 2, 60, 1, "", "Campo");
  g.wCampo(tcStr, "X01", "campo", 1, 60, 1, "abc", "Campo");
  EXPECT_EQ(g.ArquivoFormatoXML, "");
  EXPECT_THAT(g.ListaDeAlertas, ElementsAre(alerta("Nenhum valor informado")));
}

TEST(TGerador, PrefixoNFSe) {
  TGerador g;
  g.Prefixo = "ns2:";
  g.wGrupoNFSe("Rps");
  g.wCampoNFSe(tcStr, "", "Numero", 1, 15, 1, "12");
  // The prefix goes between the slash and the name, so callers pass bare names for both the
  // opening and the closing tag.
  g.wGrupoNFSe("/Rps");
  EXPECT_EQ(g.ArquivoFormatoXML, "<ns2:Rps><ns2:Numero>12</ns2:Numero></ns2:Rps>");
}

TEST(TGerador, SalvarArquivo) {
  test::TempDir dir;
  TGerador g;
  g.wTexto("<a>ç</a>");
  g.ArquivoFormatoTXT = "A|1|";
  // Without a second argument the XML is saved; fgTXT selects the record text. Either file ends in
  // a CR LF that the generator's own text does not have.
  EXPECT_TRUE(g.SalvarArquivo(dir / "x.xml"));
  EXPECT_TRUE(g.SalvarArquivo(dir / "x.txt", fgTXT));
  EXPECT_EQ(test::ReadFile(dir / "x.xml"), "<a>ç</a>\r\n");
  EXPECT_EQ(test::ReadFile(dir / "x.txt"), "A|1|\r\n");
  // A missing folder is not created on demand; saving there ends in an exception that names the
  // full path.
  const auto falta = dir / "nao-existe" / "x.xml";
  EXPECT_THAT([&] { g.SalvarArquivo(falta); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq("Não foi possível gravar o arquivo \"" + falta.string() + "\"")));
}

TEST(TGerador, LayoutTxt) {
  TGerador g;
  // Each template starts with the level it belongs to, and a name followed by ¨ is the place for
  // the field of that name. xNome stands under both C01 and E01, and a value written while C01 is
  // current may fill only the first.
  g.LayoutArquivoTXT = {"<A01>NOTA FISCAL|1|", "<A01>A|versao¨|^ID^|", "<B01>B|cUF¨|cNF¨|",
                        "<C01>C02A|xNome¨|", "<E01>E|xNome¨|"};
  // The level may come in lower case and is kept in upper case. Opening it copies both A01
  // templates and fills versao from the group's attribute, while ^ID^ waits for
  // gtAjustarRegistros.
  g.wGrupo("infNFe versao=\"4.00\" Id=\"NFe123\"", "a01");
  EXPECT_EQ(g.IDNivel, "A01");
  g.wGrupo("ide", "B01");
  g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, 35, "Código da UF");
  g.wGrupo("/ide");
  g.wGrupo("emit", "C01");
  // The record text takes the value unescaped, so the ampersand stays plain there.
  g.wCampo(tcStr, "C03", "xNome", 2, 60, 1, "Empresa & Cia", "Razão Social");
  g.wGrupo("/emit");
  g.wGrupo("dest", "E01");
  g.wGrupo("/dest");
  EXPECT_EQ(g.ArquivoFormatoTXT,
            "<A01>NOTA FISCAL|1|\r<A01>A|4.00|^ID^|\r<B01>B|35|cNF¨|\r<C01>C02A|Empresa & Cia|\r"
            "<E01>E|xNome¨|\r");
  // The last step, called once all groups are written. It strips the level marks, puts the
  // identifier in place of ^ID^, empties unfilled places such as cNF, turns C02A into C02a and
  // drops the E record, whose only place was never filled.
  g.gtAjustarRegistros("NFe123");
  EXPECT_EQ(g.ArquivoFormatoTXT, "NOTA FISCAL|1|\rA|4.00|NFe123|\rB|35||\rC02a|Empresa & Cia|\r");
}

TEST(TGerador, SemModelosTxtNadaVaiAoTxt) {
  TGerador g;
  // The level is recorded even without templates; only the record text stays empty, also after
  // gtAjustarRegistros.
  g.wGrupo("ide", "B01");
  g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, 35, "Código da UF");
  g.gtAjustarRegistros("NFe1");
  EXPECT_EQ(g.ArquivoFormatoTXT, "");
  EXPECT_EQ(g.IDNivel, "B01");
}

}  // namespace
}  // namespace jox
