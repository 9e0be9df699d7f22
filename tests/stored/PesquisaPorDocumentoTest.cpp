/*
 * Runs document searches by CPF or CNPJ against a temporary archive and checks what the listener
 * receives. Each test files XML documents in monthly folders, sets the choice and number in the
 * shared context, calls pesquisar, then compares the recorded messages, progress, months and grid
 * rows. The context is both input and output: a failed check digit clears the choice in it, so a
 * later call with the same context behaves differently.
 */
#include "stored/PesquisaPorDocumento.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "component/TZeltNFe.h"
#include "support/TestSupport.h"
#include "tests/factory/DocumentosArmazenados.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

// The stored form has digits only and the typed form has punctuation, so a match proves that the
// mask does not take part in the comparison.
constexpr char kCPF[] = "12345678909";
constexpr char kCPFMascarado[] = "123.456.789-09";

// Messages, positions, months and running states accumulate across searches, while the name, the
// grid and the maximum keep only the latest value. A test that searches twice must therefore look
// at the last message or at the count.
struct Gravador : IOuvintePesquisa {
  std::vector<std::string> mensagens;
  std::vector<int> posicoes;
  std::vector<std::string> meses;
  std::string nome;
  std::vector<LinhaPesquisa> grade;
  std::vector<bool> emCurso;
  int maximo = 0;
  void mensagem(std::string_view t) override { mensagens.emplace_back(t); }
  void processarMensagens() override {}
  void progresso(int p, int m) override {
    posicoes.push_back(p);
    maximo = m;
  }
  void mesPesquisado(std::string_view m) override { meses.emplace_back(m); }
  void nomeEncontrado(std::string_view n) override { nome = n; }
  void gradeAlterada(const std::vector<LinhaPesquisa>& l) override { grade = l; }
  void pesquisaEmCurso(bool s) override { emCurso.push_back(s); }
};

// The closing row carries its text in the fifth column, where document rows show the nature of the
// operation.
LinhaPesquisa Fim() {
  return {"", "", "", "", "Fim da pesquisa."};
}

class PesquisaPorDocumentoTest : public testing::Test {
 protected:
  PesquisaPorDocumentoTest() {
    ctx.pastaTrabalho = dir.path();
    ctx.anoBusca = "2024";
  }
  // Mes("03") gives NFE/P2024_03 under the temporary folder; the year in it must equal
  // ctx.anoBusca or the search would look elsewhere.
  fs::path Mes(const char* mes) { return dir / "NFE" / (std::string("P2024_") + mes); }

  test::TempDir dir;
  TZeltNFe zelt;
  Gravador g;
  // Built from zelt and g, so it must stay declared after both: members are initialized in
  // declaration order.
  PesquisaPorDocumento pesquisa{zelt, g};
  ContextoPesquisa ctx;
};

TEST_F(PesquisaPorDocumentoTest, NoMatchLeavesOnlyTheEndRowAndStillTellsTheOperator) {
  test::ArquivarDocumento(Mes("03"), {});  // another recipient
  ctx.porCpf = true;
  ctx.cpf = kCPFMascarado;
  pesquisa.pesquisar(ctx);
  EXPECT_THAT(g.grade, ElementsAre(Fim()));
  EXPECT_EQ(g.nome, "");
  EXPECT_THAT(g.mensagens, ElementsAre("Verifique o resultado da busca nos arquivos .XML !!!"));
  // All twelve months are announced although only March has a folder, so a missing month neither
  // stops the search nor goes unreported.
  EXPECT_EQ(g.meses, (std::vector<std::string>{"01", "02", "03", "04", "05", "06", "07", "08", "09",
                                               "10", "11", "12"}));
  EXPECT_EQ(g.posicoes.back(), 30);
  EXPECT_EQ(g.maximo, 30);
  EXPECT_THAT(g.emCurso, ElementsAre(true, false));
}

TEST_F(PesquisaPorDocumentoTest, AnNFeAndAnNFCeOfOneCpfGiveTwoCrossedRows) {
  test::DocumentoArmazenado nfe;
  nfe.destCNPJCPF = kCPF;
  nfe.destNome = "MARIA DA SILVA";
  nfe.producao = true;
  nfe.nNF = 321;
  nfe.vNF = "1234567.89";
  nfe.dEmi = EncodeDateTime(2024, 2, 7, 9, 0, 0);
  nfe.natOp = "VENDA A PRAZO";
  test::ArquivarDocumento(Mes("02"), nfe);
  test::DocumentoArmazenado nfce;
  nfce.modelo = 65;
  nfce.destCNPJCPF = kCPF;
  nfce.destNome = "MARIA DA SILVA";
  nfce.producao = true;
  nfce.nNF = 45;
  nfce.vNF = "0.5";
  nfce.dEmi = EncodeDateTime(2024, 11, 30, 18, 5, 0);
  test::ArquivarDocumento(Mes("11"), nfce);
  test::ArquivarDocumento(Mes("11"), {});  // another recipient in the same month

  ctx.porCpf = true;
  ctx.cpf = kCPFMascarado;
  pesquisa.pesquisar(ctx);

  // The NF-e number goes in the second column and the NFC-e number in the third, each leaving the
  // other blank. Rows follow the month folders, February before November, and the other
  // recipient's document in November adds none.
  EXPECT_THAT(
      g.grade,
      ElementsAre(LinhaPesquisa{"07/02/2024", "321", "", "1.234.567,89", "VENDA A PRAZO"},
                  LinhaPesquisa{"30/11/2024", "", "45", "0,50", "VENDA DE MERCADORIA"}, Fim()));
  EXPECT_EQ(g.nome, "MARIA DA SILVA");
  EXPECT_EQ(pesquisa.linhas(), g.grade);
}

TEST_F(PesquisaPorDocumentoTest, TotalsShowDecimalCommaAndThousandPoints) {
  const struct {
    const char* valor;
    const char* texto;
  } casos[] = {{"15", "15,00"},
               {"150", "150,00"},
               {"0.5", "0,50"},
               {"1234.5", "1.234,50"},
               {"1234567.89", "1.234.567,89"}};
  // Two decimals are always expected, and a point only from the fourth integer digit on: 150 gives
  // 150,00, but 1234.5 gives 1.234,50.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor);
    EXPECT_EQ(PesquisaPorDocumento::ValorColuna(Decimal4::Parse(c.valor)), c.texto);
  }
}

TEST_F(PesquisaPorDocumentoTest, WrongCheckDigitSearchesNothingAndTheNextClickIsSilent) {
  test::ArquivarDocumento(Mes("05"), {});
  ctx.porCnpj = true;
  ctx.cnpj = "45.997.418/0001-63";  // the first check digit is 5
  pesquisa.pesquisar(ctx);
  EXPECT_THAT(g.mensagens, ElementsAre("Atenção: o dígito do C.G.C. não confere !!!"));
  EXPECT_FALSE(ctx.porCnpj);
  EXPECT_TRUE(g.posicoes.empty());
  EXPECT_TRUE(g.emCurso.empty());
  // A refused search leaves one blank row, not an empty grid and not the end row.
  EXPECT_THAT(g.grade, ElementsAre(LinhaPesquisa{}));

  // The first call cleared porCnpj and porCpf was never set, so this call has no choice to act on
  // and adds no message.
  pesquisa.pesquisar(ctx);
  EXPECT_EQ(g.mensagens.size(), 1u);
  EXPECT_TRUE(g.posicoes.empty());

  ctx.porCpf = true;
  // For 123456789 the weighted sum is 210, which leaves 1 when divided by 11, so the first check
  // digit is 0; the 1 typed here cannot match.
  ctx.cpf = "123.456.789-19";
  pesquisa.pesquisar(ctx);
  EXPECT_THAT(g.mensagens.back(), "Atenção: o dígito do C.I.C. não confere !!!");
  EXPECT_FALSE(ctx.porCpf);
  EXPECT_TRUE(g.posicoes.empty());
}

TEST_F(PesquisaPorDocumentoTest, AnUnfilledPositionNamesTheBoxAndKeepsTheChoice) {
  ctx.porCnpj = true;
  // The space stands where the first check digit belongs. Unlike a wrong digit, an incomplete
  // number keeps porCnpj set.
  ctx.cnpj = "45.997.418/0001- 3";
  pesquisa.pesquisar(ctx);
  EXPECT_THAT(g.mensagens,
              ElementsAre("Preencha todos os dígitos do C.N.P.J. antes de pesquisar !!!"));
  EXPECT_TRUE(ctx.porCnpj);
  EXPECT_TRUE(g.posicoes.empty());
}

TEST_F(PesquisaPorDocumentoTest, ProtocolFilesAdvanceTheGaugeButAreNotLoaded) {
  test::DocumentoArmazenado d;
  d.destCNPJCPF = kCPF;
  std::string chave;
  const fs::path arquivo = test::ArquivarDocumento(Mes("05"), d, &chave);
  // A protocol file holding the same document: were it loaded, a second row would appear.
  fs::copy_file(arquivo, Mes("05") / (chave + "-prot.xml"));
  test::WriteFile(Mes("05") / "leiame.txt", "nada");
  test::WriteFile(Mes("05") / "quebrado-nfe.xml", "<nfeProc><NFe>");

  ctx.porCpf = true;
  ctx.cpf = kCPFMascarado;
  pesquisa.pesquisar(ctx);
  // One document row plus the end row: the truncated XML counts as a step but yields no row and
  // does not abort the search.
  EXPECT_EQ(g.grade.size(), 2u);
  // 0 at the start, one step per XML entry (three of them), then the end.
  EXPECT_THAT(g.posicoes, ElementsAre(0, 1, 2, 3, 30));

  // A second search starts from an empty grid whatever the first one found.
  ctx.cpf = "529.982.247-25";
  // This CPF has valid check digits, so the search really runs and finds nothing, instead of being
  // refused beforehand.
  pesquisa.pesquisar(ctx);
  EXPECT_THAT(g.grade, ElementsAre(Fim()));
}

}  // namespace
}  // namespace jox
