/*
 * Checks a reader that cuts groups out of XML text by tag name and turns fields and attributes
 * into typed values. Single calls are rows of one table: short builders fill a row, executa
 * prepares a new reader and makes the call, and the table test compares the value or the
 * exception. Other tests keep one reader over several calls, because its state matters: Arquivo
 * holds the whole text, a level is searched inside the level above it, and field reads look in
 * Grupo, which the latest extraction sets. The last tests time the decoding of character
 * references and load text from files and streams.
 */
#include "model/TLeitor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>
#include <stdexcept>

#include "model/EZeltNFeException.h"
#include "support/TestSupport.h"

namespace jox {

// Readable failures: the value with its kind rather than raw bytes.
void PrintTo(const ValorCampo& v, std::ostream* os) {
  *os << (v.EhTexto() ? "texto " : v.EhInteiro() ? "inteiro " : "real ") << v.Texto();
}

namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// 2019-12-06 is day 43805 after 1899-12-30 (python3: (date(2019,12,6) - date(1899,12,30)).days);
// 10:20:30 is 10*3600 + 20*60 + 30 = 37230 seconds of the 86400 of a day.
constexpr double kDia = 43805;
// The numerator is written as a double so that the division is real: 37230 / 86400 in integers
// would be 0, while this gives about 0.4309 of a day. A date with a time is then the sum kDia +
// kHora.
constexpr double kHora = 37230.0 / 86400;

// Selects the call that executa makes, and with it which text the reader needs first: Extrai
// searches Arquivo, the field and attribute calls search Grupo, and PosLast uses no reader state.
enum class Op { Extrai, Campo, Atributo, CNPJCPF, PosLast };
// How a case must end: Conversao expects std::invalid_argument, Conteudo expects
// EZeltNFeException, and Nenhum means that a value is returned and compared.
enum class Erro { Nenhum, Conversao, Conteudo };

// One row of the table. The meaning of texto, tag and tag2 depends on op, so rows are made through
// the builders below, which put their arguments in the right fields and fill the unused ones with
// neutral values.
struct Caso {
  const char* nome;
  Op op;
  std::string texto;  // Arquivo for Extrai, Grupo for the others, S for PosLast
  std::string tag;    // TagInicio, the field, the attribute, SubStr
  std::string tag2;   // TagFim, TAGparada, the attribute's tag
  // Read for Op::Campo only; the builders of the other operations put tcStr here just to fill the
  // field.
  TkdwTipoCampo tipo;
  // Counts from 1 and is passed on for Op::Extrai only, so 3 asks for the third group with that
  // name.
  int item;
  std::string pai;  // when set, extracted at level 1 first and the case runs at level 2
  // Its kind chooses the comparison: a real is compared with a tolerance, a text or an integer
  // exactly. It is not looked at when erro is other than Nenhum.
  ValorCampo esperado;
  Erro erro;
  // Compared with the whole exception text, so a change of wording in the reader fails the row.
  std::string mensagem;
};

// Builds an extraction row. An empty tagFim leaves the closing tag to be derived from the start
// name. It has to be given when the start carries attributes, as in the row that opens with det
// nItem="7" and closes with det.
Caso X(const char* nome, std::string texto, std::string tag, ValorCampo esperado,
       std::string tagFim = "", int item = 1, std::string pai = "") {
  return {nome, Op::Extrai, texto, tag, tagFim, tcStr, item, pai, esperado, Erro::Nenhum, ""};
}
// Builds a field row. The literal given as esperado fixes the expected kind: 35 is an integer and
// 10.5 a real, so a missing decimal or date must be written 0.0, not 0.
Caso C(const char* nome, std::string texto, std::string tag, TkdwTipoCampo tipo,
       ValorCampo esperado, std::string parada = "") {
  return {nome, Op::Campo, texto, tag, parada, tipo, 1, "", esperado, Erro::Nenhum, ""};
}
// Builds a field row that must throw; esperado stays default because the table test leaves the row
// before comparing values.
Caso CE(const char* nome, std::string texto, std::string tag, TkdwTipoCampo tipo, Erro erro,
        std::string mensagem) {
  return {nome, Op::Campo, texto, tag, "", tipo, 1, "", {}, erro, mensagem};
}
// The attribute goes into tag and the tag that holds it into tag2. An empty tag2 searches from the
// start of the text, which is why the row without a tag finds X of the NFe and not NFe1.
Caso A(const char* nome, std::string texto, std::string atributo, std::string tag,
       ValorCampo esperado) {
  return {nome, Op::Atributo, texto, atributo, tag, tcStr, 1, "", esperado, Erro::Nenhum, ""};
}
// Only the stop tag is passed on; tag stays empty because executa does not use it for this
// operation.
Caso D(const char* nome, std::string texto, std::string parada, ValorCampo esperado) {
  return {nome, Op::CNPJCPF, texto, "", parada, tcStr, 1, "", esperado, Erro::Nenhum, ""};
}
// Takes the searched text first and the part to find second, the reverse of the order in which
// executa hands them to PosLast.
Caso P(const char* nome, std::string s, std::string sub, int esperado) {
  return {nome, Op::PosLast, s, sub, "", tcStr, 1, "", esperado, Erro::Nenhum, ""};
}

// Builds a group of five numbered items followed by an empty total element, so that an item in the
// middle can be asked for with others before and after it.
std::string cincoItens() {
  std::string s = "<infNFe>";
  // The counter is itself the digit character, so appending it writes 1 to 5 directly. This works
  // for one-digit items only: after '9' comes ':' and not 10.
  for (char n = '1'; n <= '5'; ++n)
    s += std::string("<det nItem=\"") + n + "\"><prod><cProd>" + n + "</cProd></prod></det>";
  return s + "<total/></infNFe>";
}

// The rows fix rules that are easy to break. PosLast counts from 1, so the last ab of xabyab is at
// 5, and 0 means not found. An integer keeps only the digits and the sign, so 1.234 reads as 1234,
// whereas the decimal 1.234,56 is no number and reads as 0. An integer too large throws instead of
// becoming 0. Extraction matches tag names by case; field and stop names ignore it, and attribute
// names do not.
const Caso kCasos[] = {
    // Groups by name and occurrence; tags keep their case here.
    X("grupo simples", "<NFe><infNFe><ide><cUF>35</cUF></ide></infNFe></NFe>", "ide",
      "<ide><cUF>35</cUF></ide>"),
    X("grupo ausente", "<NFe><emit/></NFe>", "ide", ""),
    X("grupo com atributos", "<NFe><infNFe versao=\"4.00\" Id=\"NFe1\"><ide/></infNFe></NFe>",
      "infNFe", "<infNFe versao=\"4.00\" Id=\"NFe1\"><ide/></infNFe>"),
    X("grupo em outra caixa", "<a><ide>1</ide></a>", "IDE", ""),
    X("terceiro de cinco itens", cincoItens(), "det",
      "<det nItem=\"3\"><prod><cProd>3</cProd></prod></det>", "", 3, "infNFe"),
    X("terceiro de dois itens", "<infNFe><det nItem=\"1\">a</det><det nItem=\"2\">b</det></infNFe>",
      "det", "", "", 3, "infNFe"),
    // The end is the first closing tag, so an inner group of the same name ends the outer one.
    X("grupos aninhados de mesmo nome", "<x><a>1<a>2</a>3</a></x>", "a", "<a>1<a>2</a>"),
    // The start is searched only up to the first closing tag.
    X("abertura com atributo depois do primeiro fechamento",
      "<det nItem=\"1\">a</det><det nItem=\"2\">b</det>", "det nItem=\"2\"", "", "det"),
    X("abertura com atributo e fechamento dado", "<x><det nItem=\"7\">a</det></x>",
      "det nItem=\"7\"", "<det nItem=\"7\">a</det>", "det"),
    X("fechamento com prefixo", "<x><env:Body>1</env:Body></x>", "env", "<env:Body>1</env:"),
    X("grupo sem fechamento", "<NFe><ide><cUF>35</cUF></NFe>", "ide", ""),
    X("tags com brancos", "<a><ide>1</ide></a>", " ide ", "<ide>1</ide>", " ide "),

    // Fields: names ignore case, the first occurrence counts.
    C("texto", "<ide><natOp>VENDA</natOp></ide>", "natOp", tcStr, "VENDA"),
    C("campo em maiusculas", "<ide><NATOP>Venda à vista</NATOP></ide>", "natOp", tcStr,
      "Venda à vista"),
    C("nome pedido em outra caixa", "<ide><natOp>x</natOp></ide>", " NatOp ", tcStr, "x"),
    C("acento no nome da tag", "<r><situação>ok</situação></r>", "SITUAÇÃO", tcStr, "ok"),
    C("primeira ocorrencia", "<g><cStat>1</cStat><cStat>2</cStat></g>", "cStat", tcInt, 1),
    C("prefixo de outro nome nao conta", "<g><cStatX>9</cStatX><cStat>2</cStat></g>", "cStat",
      tcInt, 2),
    C("parada antes do campo",
      "<ret><protNFe><infProt><cStat>100</cStat></infProt></protNFe></ret>", "cStat", tcStr, "",
      "protNFe"),
    C("parada depois do campo",
      "<ret><cStat>104</cStat><protNFe><cStat>100</cStat></protNFe></ret>", "cStat", tcStr, "104",
      "protNFe"),
    C("parada em outra caixa", "<ret><protNFe><cStat>100</cStat></protNFe></ret>", "cStat", tcStr,
      "", " PROTNFE "),
    C("parada ausente", "<ret><cStat>104</cStat></ret>", "cStat", tcStr, "104", "protNFe"),
    C("campo com atributos", "<g><cStat a=\"1\">100</cStat></g>", "cStat", tcStr, "100"),
    C("campo com atributos depois da parada",
      "<g><protNFe>x</protNFe><cStat a=\"1\">100</cStat></g>", "cStat", tcStr, "", "protNFe"),
    C("campo sem fechamento", "<g><cStat>100</g>", "cStat", tcStr, ""),
    C("campo vazio abreviado", "<g><cStat/></g>", "cStat", tcInt, 0),

    // Each kind, with empty, missing and malformed values.
    C("texto ausente", "<g/>", "xNome", tcStr, ""),
    C("especial ausente", "<g/>", "CFOP", tcEsp, ""),
    C("inteiro entre brancos", "<g><cUF> 35 </cUF></g>", "cUF", tcInt, 35),
    C("inteiro negativo", "<g><n>-7</n></g>", "n", tcInt, -7),
    C("inteiro so com os digitos", "<g><n>1.234</n></g>", "n", tcInt, 1234),
    C("inteiro sem digitos", "<g><n>abc</n></g>", "n", tcInt, 0),
    C("inteiro ausente", "<g/>", "n", tcInt, 0),
    CE("inteiro grande demais", "<g><n>99999999999999999999</n></g>", "n", tcInt, Erro::Conversao,
       "'99999999999999999999' não é um valor inteiro válido"),
    C("decimal com virgula", "<g><v>10,50</v></g>", "v", tcDe2, 10.5),
    C("decimal com ponto", "<g><v>10.50</v></g>", "v", tcDe2, 10.5),
    C("decimal negativo", "<g><v>-3.25</v></g>", "v", tcDe4, -3.25),
    C("decimal de dez casas", "<g><v>0.0000000001</v></g>", "v", tcDe10, 1e-10),
    C("decimal que nao e numero", "<g><v>abc</v></g>", "v", tcDe3, 0.0),
    C("decimal com milhar", "<g><v>1.234,56</v></g>", "v", tcDe6, 0.0),
    C("decimal ausente", "<g/>", "v", tcDe2, 0.0),
    C("data", "<g><d>2019-12-06</d></g>", "d", tcDat, kDia),
    C("data ignora o resto", "<g><d>2019-12-06T10:20:30</d></g>", "d", tcDat, kDia),
    C("data ausente", "<g/>", "d", tcDat, 0.0),
    CE("data inexistente", "<g><d>2019-02-30</d></g>", "d", tcDat, Erro::Conversao,
       "Data inválida"),
    CE("data com letra", "<g><d>2019-1a-06</d></g>", "d", tcDat, Erro::Conversao,
       "'1a' não é um valor inteiro válido"),
    C("data e hora com fuso", "<g><dh>2019-12-06T10:20:30-03:00</dh></g>", "dh", tcDatHor,
      kDia + kHora),
    CE("data e hora sem hora", "<g><dh>2019-12-06</dh></g>", "dh", tcDatHor, Erro::Conversao,
       "'' não é um valor inteiro válido"),
    C("data e hora com barras", "<g><dh>06/12/2019 10:20:30</dh></g>", "dh", tcDatHor,
      kDia + kHora),
    C("data com barras sem hora", "<g><dh>06/12/2019</dh></g>", "dh", tcDatHor, kDia),
    C("hora", "<g><h>10:20:30</h></g>", "h", tcHor, kHora),
    CE("hora inexistente", "<g><h>25:00:00</h></g>", "h", tcHor, Erro::Conversao, "Hora inválida"),
    C("data CFe", "<g><d>20191206</d></g>", "d", tcDatCFe, kDia),
    C("hora CFe", "<g><h>102030</h></g>", "h", tcHorCFe, kHora),
    C("data de vencimento", "<g><d>06/12/2019</d></g>", "d", tcDatVcto, kDia),
    C("data e hora CFe", "<g><d>20191206102030</d></g>", "d", tcDatHorCFe, kDia + kHora),
    CE("logico nao se le", "<g><indX>true</indX></g>", "indX", tcBoolStr, Erro::Conteudo,
       "Tag <INDX> com conteúdo inválido. true"),
    CE("texto original nao se le", "<g><x> a </x></g>", "x", tcStrOrig, Erro::Conteudo,
       "Tag <X> com conteúdo inválido. a"),
    CE("texto numerico nao se le", "<g><x>01</x></g>", "x", tcNumStr, Erro::Conteudo,
       "Tag <X> com conteúdo inválido. 01"),
    C("logico ausente", "<g/>", "indX", tcBoolStr, 0.0),

    // Character references and UTF-8.
    C("e comercial", "<g><x>A &amp; B</x></g>", "x", tcStr, "A & B"),
    C("CDATA", "<g><x><![CDATA[A & B]]></x></g>", "x", tcStr, "A & B"),
    C("CDATA nao decodifica", "<g><x><![CDATA[a&amp;b]]></x></g>", "x", tcStr, "a&amp;b"),
    C("uma passada so", "<g><x>&amp;lt;</x></g>", "x", tcStr, "&lt;"),
    C("referencias nomeadas", "<g><x>&lt;b&gt;&quot;x&#39;</x></g>", "x", tcStr, "<b>\"x'"),
    C("referencia hexadecimal latina", "<g><x>caf&#xE9;</x></g>", "x", tcStr, "café"),
    C("referencia hexadecimal fora do Latin-1", "<g><x>&#x20AC; 5</x></g>", "x", tcStr, "€ 5"),
    C("referencia hexadecimal de e comercial", "<g><x>&#x26;lt;</x></g>", "x", tcStr, "&lt;"),
    C("referencia hexadecimal com zeros", "<g><x>&#x000041;</x></g>", "x", tcStr, "A"),
    C("referencia hexadecimal fora do Unicode", "<g><x>&#x110000;</x></g>", "x", tcStr,
      "&#x110000;"),
    C("referencia hexadecimal invalida", "<g><x>&#xZZ; &amp;</x></g>", "x", tcStr, "&#xZZ; &"),
    C("referencia decimal", "<g><x>&#233;&#8364;&apos;</x></g>", "x", tcStr, "é€'"),
    C("referencia decimal malformada fica", "<g><x>&#23a;</x></g>", "x", tcStr, "&#23a;"),
    C("especial nao decodifica", "<g><x> A &amp; B </x></g>", "x", tcEsp, "A &amp; B"),
    C("UTF-8 intacto", "<g><x>São João — Ação €</x></g>", "x", tcStr, "São João — Ação €"),

    // Attributes: case-sensitive, either quote.
    A("atributo entre aspas", "<infNFe versao=\"4.00\" Id=\"NFe3519\">", "Id", "infNFe", "NFe3519"),
    A("atributo entre apostrofos", "<infNFe versao='4.00' Id='NFe3519'>", "Id", "infNFe",
      "NFe3519"),
    A("atributo antes da tag busca de novo", "<NFe Id=\"X\"><infNFe Id=\"NFe1\">", "Id", "infNFe",
      "NFe1"),
    A("atributo sem tag", "<NFe Id=\"X\"><infNFe Id=\"NFe1\">", "Id", "", "X"),
    A("atributo terminado em igual", "<a versao=\"4.00\">", "versao=", "", "4.00"),
    A("atributo com branco antes do igual", "<a Id =\"A\">", "Id", "", "A"),
    A("atributo em outra caixa", "<a Id=\"A\">", "id", "", ""),
    A("atributo sem fecho", "<a Id=\"A>", "Id", "", ""),
    A("atributo vazio", "<a Id=\"\">", "Id", "", ""),
    A("atributo decodificado", "<obsCont xCampo=\"  A&amp;B\">", "xCampo", "", "A&B"),
    A("atributo sem nome", "<a Id=\"A\">", " ", "", ""),

    D("CNPJ", "<emit><CNPJ>11222333000181</CNPJ></emit>", "", "11222333000181"),
    D("CPF quando o CNPJ esta em branco", "<dest><CNPJ> </CNPJ><CPF>123</CPF></dest>", "", "123"),
    D("CNPJ depois da parada", "<dest><CPF>1</CPF><enderDest>x</enderDest><CNPJ>2</CNPJ></dest>",
      "enderDest", "1"),

    P("ultima ocorrencia", "xabyab", "ab", 5),
    P("sem ocorrencia", "abc", "q", 0),
    P("subtexto vazio", "abc", "", 0),
};

// Prepares the reader for the row and returns the result as a ValorCampo, whatever type the call
// has, so that the table test needs a single comparison. Exceptions are left to pass through to
// the caller.
ValorCampo executa(TLeitor& leitor, const Caso& c) {
  int nivel = 1;
  // A row with a parent first extracts that parent at level 1 from Arquivo; the case itself then
  // runs at level 2 and finds only groups inside the parent. For the third of five items, level 1
  // becomes the infNFe group and det number 3 is cut from it.
  if (!c.pai.empty()) {
    leitor.Arquivo = c.texto;
    leitor.rExtrai(1, c.pai);
    nivel = 2;
  } else if (c.op == Op::Extrai) {
    leitor.Arquivo = c.texto;
  } else {
    // Field and attribute reads look in Grupo, so assigning it directly tests them without an
    // extraction before them.
    leitor.Grupo = c.texto;
  }
  switch (c.op) {
    case Op::Extrai:
      return leitor.rExtrai(nivel, c.tag, c.tag2, c.item);
    case Op::Campo:
      return leitor.rCampo(c.tipo, c.tag, c.tag2);
    case Op::Atributo:
      return leitor.rAtributo(c.tag, c.tag2);
    case Op::CNPJCPF:
      return leitor.rCampoCNPJCPF(c.tag2);
    case Op::PosLast:
      // PosLast is called on the class and not on leitor, as it depends on its two arguments
      // alone.
      return TLeitor::PosLast(c.tag, c.texto);
  }
  // Each value of Op returns inside the switch. This line keeps the function from running off its
  // end without a value should op hold something else.
  return {};
}

TEST(TLeitor, CasosDeLeitura) {
  for (const Caso& c : kCasos) {
    SCOPED_TRACE(c.nome);
    // A new reader for each row, so that no level or group from one case can help or spoil the
    // next.
    TLeitor leitor;
    switch (c.erro) {
      case Erro::Conversao:
        EXPECT_THAT([&] { executa(leitor, c); },
                    ThrowsMessage<std::invalid_argument>(StrEq(c.mensagem)));
        // This continue belongs to the for loop, not to the switch: it goes on to the next row and
        // skips the value checks, which have nothing to compare after an exception. The break
        // under Nenhum leaves only the switch and reaches them.
        continue;
      case Erro::Conteudo:
        EXPECT_THAT([&] { executa(leitor, c); },
                    ThrowsMessage<EZeltNFeException>(StrEq(c.mensagem)));
        continue;
      case Erro::Nenhum:
        break;
    }
    ValorCampo lido = executa(leitor, c);
    if (c.esperado.EhReal()) {
      // The kind must be right before RealLido is used. As an ASSERT, a failure here ends the
      // whole test, and the rows after it are not run.
      ASSERT_TRUE(lido.EhReal()) << ::testing::PrintToString(lido);
      // Dates are days with a fraction, where exact equality would be too strict. A tolerance of
      // 1e-9 day is about 0.00009 seconds, far less than the 0.0000116 day of one second, so a
      // time wrong by a second still fails.
      EXPECT_NEAR(lido.RealLido(), c.esperado.RealLido(), 1e-9);
    } else {
      EXPECT_EQ(lido, c.esperado);
    }
    // An extraction has two results that must agree: the returned text and Grupo. A group that is
    // not found gives an empty text in both.
    if (c.op == Op::Extrai) {
      EXPECT_EQ(leitor.Grupo, c.esperado.Texto());
    }
  }
}

// Levels hold the last group found at each depth; a failed search empties Grupo only.
TEST(TLeitor, NiveisGuardamOUltimoGrupoAchado) {
  TLeitor leitor;
  leitor.Arquivo =
      "<NFe><infNFe><ide><cUF>35</cUF></ide><emit><xNome>A</xNome></emit></infNFe>"
      "<protNFe><cStat>100</cStat></protNFe></NFe>";
  const std::string infNFe =
      "<infNFe><ide><cUF>35</cUF></ide><emit><xNome>A</xNome></emit></infNFe>";
  EXPECT_EQ(leitor.rExtrai(1, "infNFe"), infNFe);
  // Level 2 is searched in the infNFe that the line before stored at level 1; without that call
  // there would be nothing to search.
  EXPECT_EQ(leitor.rExtrai(2, "ide"), "<ide><cUF>35</cUF></ide>");
  EXPECT_EQ(leitor.rCampo(tcInt, "cUF"), ValorCampo(35));

  EXPECT_EQ(leitor.rExtrai(1, "dest"), "");
  EXPECT_EQ(leitor.Grupo, "");
  // The failed search for dest leaves level 1 as it was, although Grupo is now empty. A caller can
  // therefore try an optional group and go on reading below the old one.
  EXPECT_EQ(leitor.Nivel(1), infNFe);
  // Field reads use Grupo and not the kept level, so cUF is no longer found and an integer field
  // gives 0.
  EXPECT_EQ(leitor.rCampo(tcInt, "cUF"), ValorCampo(0));

  // Level 2 still searches the infNFe kept at level 1.
  EXPECT_EQ(leitor.rExtrai(2, "emit"), "<emit><xNome>A</xNome></emit>");
  EXPECT_EQ(leitor.rCampo(tcStr, "xNome"), ValorCampo("A"));
  EXPECT_EQ(leitor.Nivel(2), "<emit><xNome>A</xNome></emit>");

  // Back at level 1 the new group replaces Grupo; the whole text is untouched.
  EXPECT_EQ(leitor.rExtrai(1, "protNFe"), "<protNFe><cStat>100</cStat></protNFe>");
  EXPECT_EQ(leitor.rCampo(tcInt, "cStat"), ValorCampo(100));
  EXPECT_EQ(leitor.Nivel(0), leitor.Arquivo);
  // The 13 characters are the 5 of the NFe opening tag and the 8 of the infNFe opening tag.
  EXPECT_EQ(leitor.Arquivo.substr(0, 13), "<NFe><infNFe>");
}

// Items read in any order give the occurrence asked for, also after the level above changed.
TEST(TLeitor, ItensEmQualquerOrdem) {
  TLeitor leitor;
  leitor.Arquivo =
      "<NFe><infNFe><det>1</det><vol>v1</vol><det>2</det><vol>v2</vol><det>3</det><det>4</det>"
      "</infNFe><infNFe><det>A</det><det>B</det><det>C</det><det>D</det><det>E</det></infNFe>"
      "</NFe>";
  // Level 1 is now the first infNFe, with four det and two vol; the steps below are answered from
  // it alone.
  leitor.rExtrai(1, "infNFe");
  // The steps go forward, back and past the end, and switch between two tags, on one reader.
  // Asking for det 5 must give nothing even though the second infNFe has five, and after such a
  // miss det 1 and det 4 must still be found.
  const struct {
    std::string tag;
    int item;
    std::string esperado;
  } passos[] = {
      {"det", 1, "<det>1</det>"},
      {"det", 2, "<det>2</det>"},
      {"vol", 2, "<vol>v2</vol>"},
      {"det", 3, "<det>3</det>"},
      {"det", 2, "<det>2</det>"},
      {"det", 5, ""},
      {"vol", 1, "<vol>v1</vol>"},
      {"vol", 3, ""},
      {"vol", 4, ""},
      {"det", 1, "<det>1</det>"},
      {"det", 4, "<det>4</det>"},
  };
  for (const auto& p : passos) {
    // Names the failing step by tag and number, for example vol 2, since the steps share one
    // check.
    SCOPED_TRACE(p.tag + " " + std::to_string(p.item));
    EXPECT_EQ(leitor.rExtrai(2, p.tag, "", p.item), p.esperado);
  }
  // The second infNFe (after skipping one closing infNFe) replaces level 1.
  ASSERT_EQ(leitor.rExtrai(1, "infNFe", "", 2),
            "<infNFe><det>A</det><det>B</det><det>C</det><det>D</det><det>E</det></infNFe>");
  // The same request, det 5 at level 2, gave nothing before level 1 was replaced. Finding E now
  // shows that no position or count from the first infNFe is still in use.
  EXPECT_EQ(leitor.rExtrai(2, "det", "", 5), "<det>E</det>");
  EXPECT_EQ(leitor.rExtrai(2, "det", "", 6), "");
  EXPECT_EQ(leitor.rExtrai(2, "det", "", 1), "<det>A</det>");
}

// A walk gives the items one after the other as rExtrai's rules cut them: each item starts
// after one more closing tag; a start tag with attributes counts; a text between two items
// that has only a closing tag ends the walk (no start tag before the next closing one).
TEST(TLeitor, PercursoDosItensDeUmNivel) {
  TLeitor leitor;
  leitor.Arquivo =
      "<r><p n=\"1\"><q>a</q></p><x/><p>2</p>solto</p><p>3</p></r>";
  std::vector<std::string> grupos;
  std::vector<std::string> internos;
  // The walk visits two items. After the second, the text goes on with solto and a lone closing
  // tag, which comes before the next opening tag, so the walk ends and the item with 3 is not
  // visited.
  leitor.rExtraiCada(1, "p", [&](const std::string& grupo) {
    grupos.push_back(grupo);
    // Grupo and level 1 already hold the item when the visitor is called. These checks come before
    // the level 2 extraction below, which replaces Grupo; the walk still finds its next item after
    // that.
    EXPECT_EQ(leitor.Grupo, grupo);
    EXPECT_EQ(leitor.Nivel(1), grupo);
    // The visitor reads deeper levels of the item as usual.
    internos.push_back(leitor.rExtrai(2, "q"));
    return true;
  });
  EXPECT_THAT(grupos, ::testing::ElementsAre("<p n=\"1\"><q>a</q></p>", "<p>2</p>"));
  // The second item has no q inside, so its extraction gives an empty text instead of repeating
  // the a of the first item.
  EXPECT_THAT(internos, ::testing::ElementsAre("<q>a</q>", ""));

  // Stopping early: the visitor's false ends the walk.
  int visitados = 0;
  leitor.Arquivo = "<p>1</p><p>2</p><p>3</p>";
  // The counter is raised before the comparison: the first call gives 1 < 2 and goes on, the
  // second gives 2 < 2, which is false, and stops. The third item is not visited.
  leitor.rExtraiCada(1, "p", [&](const std::string&) { return ++visitados < 2; });
  EXPECT_EQ(visitados, 2);

  // Inside a group of level 1, at level 2.
  leitor.Arquivo = "<a><i>1</i><i>2</i></a><i>fora</i>";
  // Level 1 has to be set before a walk at level 2. The i element with fora lies outside this
  // group and must not appear among the items.
  leitor.rExtrai(1, "a");
  grupos.clear();
  leitor.rExtraiCada(2, "i", [&](const std::string& g) {
    grupos.push_back(g);
    return true;
  });
  EXPECT_THAT(grupos, ::testing::ElementsAre("<i>1</i>", "<i>2</i>"));

  // No group at all leaves Grupo empty and calls nothing.
  leitor.rExtraiCada(1, "z", [&](const std::string&) {
    // Reaching the visitor is itself the failure, since the text has no z element.
    ADD_FAILURE();
    return true;
  });
  EXPECT_EQ(leitor.Grupo, "");
}

// Character references are decoded in one pass: a text of 1,600,000 "&#" (3.2 MB) is read in
// about the time of its length, where looking for ";" to the end for each of them took about
// 24 s. The bound is far from both, for a busy machine.
TEST(TLeitor, MuitasReferenciasIncompletasSaoLidasEmTempoLinear) {
  std::string texto;
  for (int i = 0; i < 1600000; ++i) texto += "&#";
  // One complete reference at the very end shows that decoding still works after all the
  // incomplete ones.
  texto += "&#65;";
  std::string lido;
  // The result goes to a variable outside the lambda, so the timed call can also be checked for
  // its content.
  const double segundos = test::SegundosDeCpu([&] { lido = DecodeXmlText(texto); });
  // Only the last reference changes: its five characters become the single A, which makes the text
  // four shorter.
  EXPECT_EQ(lido.size(), texto.size() - 4);
  EXPECT_EQ(lido.substr(lido.size() - 3), "&#A");
  EXPECT_LT(segundos, 5.0 * test::FatorDeTempo());
  // Digits up to the ";" only: what is not a reference stays as written.
  EXPECT_EQ(DecodeXmlText("&#x41;&#65;&#6 5;&#x4G;&#;&#x;"), "AA&#6 5;&#x4G;&#;&#x;");
}

// Whatever the encoding and line breaks of the file, Arquivo must hold UTF-8 with CR LF after each
// line. CR alone, LF alone and CR LF each count as one break, and a last line without a break gets
// one, while an empty file stays empty.
TEST(TLeitor, CarregarArquivoTornaLinhasEmUtf8) {
  struct Arq {
    const char* nome;
    // The UTF-16 rows give their length explicitly, 8 and 6 bytes, because they contain zero
    // bytes: built from the bare literal, the string would end at the first of them. The pair E9
    // 80 has no mark and is not valid UTF-8, and is read as Windows-1252.
    std::string bytes;
    std::string arquivo;
  };
  // Byte strings typed from python3: 'é€'.encode('utf-16-le') = e9 00 ac 20,
  // .encode('utf-16-be') = 00 e9 20 ac, .encode('cp1252') = e9 80.
  const Arq casos[] = {
      {"UTF-8 sem marca", "São\nPaulo", "São\r\nPaulo\r\n"},
      {"UTF-8 com marca", "\xEF\xBB\xBF<a>é</a>\r\n", "<a>é</a>\r\n"},
      {"UTF-16LE", std::string("\xFF\xFE\xE9\x00\xAC\x20\x0A\x00", 8), "é€\r\n"},
      {"UTF-16BE", std::string("\xFE\xFF\x00\xE9\x20\xAC", 6), "é€\r\n"},
      {"Windows-1252", "\xE9\x80", "é€\r\n"},
      {"quebras CR e LF", "a\rb\n\nc\r\n", "a\r\nb\r\n\r\nc\r\n"},
      {"vazio", "", ""},
  };
  test::TempDir dir;
  for (const Arq& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each case writes its bytes under the same file name, so the write has to come before the
    // load in every pass.
    test::WriteFile(dir / "nfe.xml", c.bytes);
    TLeitor leitor;
    EXPECT_TRUE(leitor.CarregarArquivo(dir / "nfe.xml"));
    EXPECT_EQ(leitor.Arquivo, c.arquivo);
  }
}

TEST(TLeitor, CarregarArquivoFalha) {
  test::TempDir dir;
  TLeitor leitor;
  // Kept as a string because the expected message ends with the path exactly as it was passed.
  const std::string ausente = (dir / "ausente.xml").string();
  EXPECT_THAT(
      [&] { leitor.CarregarArquivo(ausente); },
      ThrowsMessage<EZeltNFeException>(StrEq("Não foi possível ler o arquivo: " + ausente)));
  // A directory exists but cannot be read as a file; it must give the same message as a missing
  // file, not an empty text.
  EXPECT_THAT([&] { leitor.CarregarArquivo(dir.path()); },
              ThrowsMessage<EZeltNFeException>(
                  StrEq("Não foi possível ler o arquivo: " + dir.path().string())));
}

// The stream overload keeps the text as it comes: the lone LF stays, the spaces stay and no break
// is added at the end, unlike loading by path, which rewrites line breaks.
TEST(TLeitor, CarregarArquivoDeStreamTomaTudo) {
  std::istringstream in("<a>\n São </a>");
  TLeitor leitor;
  EXPECT_TRUE(leitor.CarregarArquivo(in));
  EXPECT_EQ(leitor.Arquivo, "<a>\n São </a>");
}

}  // namespace
}  // namespace jox
