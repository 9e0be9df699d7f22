#include "nfse/LeitorRPS.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/TextFile.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using testing::HasSubstr;
using testing::Not;

struct Lido {
  std::string texto;
  LeituraRPS leitura;
  CamposDANFSe campos;
};

// The RPS lines read as the NFS-e step reads them, the request closed; `painel`: the main panel
// is shown, so the splitter turns "&" into blanks.
Lido Ler(const std::vector<std::string>& linhas, bool painel = true, const std::string& token = "") {
  BufferLinhas memo([painel] { return painel; });
  memo.carregar(linhas);
  RequisicaoNFSe requisicao("urn:prestador:teste");
  Lido l;
  l.leitura = LeitorRPS::Ler(memo, requisicao, l.campos, {"11.222.333/0001-81", "Empresa Teste", "12:00:00"});
  requisicao.fechar();
  l.texto = requisicao.texto(token);
  return l;
}

// The document inside the CDATA section.
std::string Interno(const std::string& texto) {
  const auto i = texto.find("<![CDATA[");
  const auto f = texto.find("]]></xml>");
  EXPECT_NE(i, std::string::npos);
  EXPECT_NE(f, std::string::npos);
  return texto.substr(i + 9, f - i - 9);
}

// What xmllint makes of a document: `xpath` evaluated, or only the check when empty.
std::string Xmllint(const std::string& documento, const std::string& xpath = "") {
  test::TempDir pasta;
  const auto arquivo = pasta / "doc.xml";
  test::WriteFile(arquivo, documento);
  std::string saida = test::RunOrFail(
      "xmllint " + (xpath.empty() ? std::string("--noout") : "--xpath " + test::ShellQuote(xpath)) + " " +
      test::ShellQuote(arquivo.string()));
  // Newer xmllint ends what it prints with a line feed.
  if (!xpath.empty() && !saida.empty() && saida.back() == '\n') saida.pop_back();
  return saida;
}

TEST(LeitorRPS, TheRpsNumberIsPaddedToSixAndNamesTheFiles) {
  struct Caso {
    std::vector<std::string> linhas;
    const char* numero;
  };
  const Caso casos[] = {
      {{"EMISSAONOTA|1|123|E|9|"}, "000123"},
      {{"EMISSAONOTA|1|1234567|E|9|"}, "1234567"},
      {{"EMISSAONOTA|1|123456|E|9|"}, "123456"},
      {{"STATUSRPS|1|"}, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.numero);
    const Lido l = Ler(c.linhas);
    EXPECT_EQ(l.leitura.numero, c.numero);
  }
  // The form shows the number as written; only the files take the padded one.
  EXPECT_EQ(Ler({"EMISSAONOTA|1|123|E|9|"}).campos.FR_NNFSE1, "123");
}

TEST(LeitorRPS, OnlyAnEndLineWrittenExactlySoEndsTheKeys) {
  const Lido minusculo = Ler({"EMISSAONOTA|1|5|E|9|", "fim|", "STATUSRPS|2|"});
  EXPECT_THAT(minusculo.texto, HasSubstr("<StatusRps>2</StatusRps>\r\n"));

  // After the real end line nothing is produced, but the service text still takes its lines,
  // and two of them make the element span two lines with the closing tag on a third.
  const Lido fim = Ler({"EMISSAONOTA|1|5|E|9|", "DESCRICAOOBSERVACAO|Primeira linha|", "DATAEMISSAO|10/05/2024|",
                        "FIM|", "STATUSRPS|2|", "TOMAEMAIL|x@y.com|", "descricaoobservacao|Segunda linha|"});
  EXPECT_THAT(fim.texto, Not(HasSubstr("StatusRps")));
  EXPECT_THAT(fim.texto, Not(HasSubstr("x@y.com")));
  EXPECT_EQ(fim.leitura.emailTomador, "");
  EXPECT_THAT(fim.texto, HasSubstr("<DataEmissao>10/05/2024</DataEmissao>\r\n"
                                   "<DescricaoObservacao>Primeira linha\r\n"
                                   "Segunda linha\r\n"
                                   "</DescricaoObservacao>\r\n"
                                   "</EmissaoNota>\r\n"));
  EXPECT_EQ(fim.campos.FR_SERVICOS, (std::vector<std::string>{"Primeira linha", "Segunda linha"}));
}

TEST(LeitorRPS, WithoutTheEmissionDateThereIsNoDescription) {
  const Lido l = Ler({"EMISSAONOTA|1|5|E|9|", "DESCRICAOOBSERVACAO|Serviço|", "STATUSRPS|1|"});
  EXPECT_THAT(l.texto, Not(HasSubstr("DescricaoObservacao")));
  EXPECT_EQ(l.campos.FR_SERVICOS, std::vector<std::string>{"Serviço"});
}

TEST(LeitorRPS, TheTakersBlockFollowsTheLinesAsTheyCome) {
  const Lido l = Ler({"EMISSAONOTA|1|5|E|9|", "TOMACPF|12345678909|", "TOMAIE|12.345-6|", "TOMADOCESTRANGEIRO|X1|",
                      "TOMASIAF|7|", "TOMACNPJ|11222333000181|", "TOMACOMPL|fundos|"});
  EXPECT_THAT(l.texto, HasSubstr("<EmissaoNota IdBloco=\"1\" NumeroRps=\"5\" Operacao=\"E\" InscricaoMunicipal=\"9\">\r\n"
                                 "<DadosTomador>\r\n"
                                 "<NumCpf>12345678909</NumCpf>\r\n"
                                 "<InscricaoEstadual>123456</InscricaoEstadual>\r\n"
                                 "<DocumentoEstrangeiro />\r\n"
                                 "<Siaf>7</Siaf>\r\n"
                                 "</DadosTomador>\r\n"
                                 "<DadosTomador>\r\n"
                                 "<NumCnpj>11222333000181</NumCnpj>\r\n"
                                 "</EmissaoNota>\r\n"));
  EXPECT_THAT(l.texto, Not(HasSubstr("fundos")));
}

TEST(LeitorRPS, ValuesThatWouldBreakTheDocumentsAreEscapedAfterTheFolding) {
  // "<" and "]]>" in values, "&" in the token and in an attribute: the envelope and the inner
  // document both stay well formed, and each value reads back as it was written.
  const Lido l = Ler({"EMISSAONOTA|1|5|E\"x|9|", "DATAEMISSAO|10/05/2024|", "DESCRICAOOBSERVACAO|a < b ]]> c|",
                      "TOMACNPJ|11222333000181|", "TOMARAZAOSOCIAL|Loja <Única> ]]>|", "TOMASIAF|0|"},
                     false, "tok<&>en");
  Xmllint(l.texto);
  const std::string interno = Interno(l.texto);
  Xmllint(interno);
  EXPECT_EQ(Xmllint(interno, "string(//RazaoSocial)"), "Loja <Unica> ]]>");
  EXPECT_EQ(Xmllint(interno, "string(//EmissaoNota/@Operacao)"), "E\"x");
  EXPECT_EQ(Xmllint(interno, "string(//DescricaoObservacao)"), "a < b ]]> c\n");
  EXPECT_EQ(Xmllint(l.texto, "string(//*[local-name()='token'])"), "tok<&>en");
}

TEST(LeitorRPS, AmpersandsFollowTheSplitterAndTheFolding) {
  // With the main panel shown the splitter blanks "&": João & Cia becomes Joao, three blanks,
  // Cia. With it hidden, "&&" folds to one "&", which the document escapes.
  const Lido mostrado = Ler({"TOMARAZAOSOCIAL|João & Cia|"}, true);
  EXPECT_THAT(mostrado.texto, HasSubstr("<RazaoSocial>Joao   Cia</RazaoSocial>"));
  EXPECT_EQ(mostrado.campos.FR_TOMANOME, "João   Cia");

  const Lido escondido = Ler({"EMISSAONOTA|1|5|E|9|", "TOMACNPJ|1|", "TOMARAZAOSOCIAL|P&&D Ltda|", "TOMASIAF|0|"}, false);
  EXPECT_EQ(Xmllint(Interno(escondido.texto), "string(//RazaoSocial)"), "P&D Ltda");
}

TEST(LeitorRPS, TheTokenTravelsOnlyInTheTextSent) {
  BufferLinhas memo;
  memo.carregar({"EMISSAONOTA|1|5|E|9|"});
  RequisicaoNFSe r("urn:x");
  CamposDANFSe c;
  LeitorRPS::Ler(memo, r, c, {});
  EXPECT_THAT(r.texto("segredo-123"), HasSubstr("\r\n<token xmlns=\"\">segredo-123</token>\r\n"));
  EXPECT_THAT(r.texto(""), HasSubstr("\r\n<token xmlns=\"\"></token>\r\n"));
  for (const std::string& linha : r.linhas()) EXPECT_THAT(linha, Not(HasSubstr("segredo")));
}

}  // namespace
}  // namespace jox
