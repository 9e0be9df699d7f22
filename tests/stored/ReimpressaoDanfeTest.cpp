// The reprint of archived DANFEs straight to the printer, and the DANFE of another issuer's XML,
// over a fixture archive with the real printed forms on a recording printer.
#include "stored/ReimpressaoDanfe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "stored/ArquivosDePasta.h"
#include "stored/DanfeDeTerceiros.h"
#include "support/SimuladorConsultas.h"
#include "support/TestSupport.h"
#include "tests/factory/DocumentosArmazenados.h"
#include "tests/fixtures/FormularioDeTeste.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

struct OuvinteReimpressao : IOuvinteReimpressao {
  void mensagem(std::string_view t) override { mensagens.emplace_back(t); }
  void processarMensagens() override { ++bombeamentos; }
  void progresso(int p, int m) override { progressos.emplace_back(p, m); }
  void numeroAtual(int n) override { numeros.push_back(n); }
  void mesPesquisado(const std::string& m) override { meses.push_back(m); }
  void impresso(const fs::path& a) override { impressos.push_back(a); }
  void documentoImpresso(const std::string& chave) override { chaves.push_back(chave); }

  std::vector<std::string> mensagens;
  int bombeamentos = 0;
  std::vector<std::pair<int, int>> progressos;
  std::vector<int> numeros;
  std::vector<std::string> meses;
  std::vector<fs::path> impressos;
  std::vector<std::string> chaves;
};

constexpr char kFimAno[] = "A busca para impressão do DANFE no ano desejado,\rfoi concluída !";

class ReimpressaoDanfeTest : public testing::Test {
 protected:
  ReimpressaoDanfeTest() {
    ctx.pastaTrabalho = dir.path();
    ctx.pastaNFe = dir / "NFE" / "P2024_05";
    ctx.mesRede = "05";
    ctx.anoRede = "2024";
    ctx.copias = 2;
  }

  fs::path Arquivar(int ano, int mes, int nNF, int modelo = 55, std::string* chave = nullptr) {
    test::DocumentoArmazenado d;
    d.modelo = modelo;
    d.nNF = nNF;
    d.dEmi = EncodeDateTime(ano, mes, 3, 10, 0, 0);
    const fs::path pasta =
        dir / "NFE" /
        ("P" + std::to_string(ano) + "_" + (mes < 10 ? "0" : "") + std::to_string(mes));
    // A protocol file beside it is never printed.
    return test::ArquivarComProtocolo(pasta, d, chave);
  }
  // The numbers of the documents printed, in order, read from their names.
  std::vector<int> Impressos() const {
    std::vector<int> n;
    for (const fs::path& a : ouvinte.impressos)
      n.push_back(std::stoi(a.filename().string().substr(25, 9)));
    return n;
  }

  test::TempDir dir;
  TZeltNFe zelt;
  test::FormularioDeTeste formulario{zelt};
  OuvinteReimpressao ouvinte;
  ReimpressaoDanfe reimpressao{zelt, ouvinte, formulario};
  ContextoReimpressao ctx;
};

TEST_F(ReimpressaoDanfeTest, ARangeOfAPastYearIsPrintedWholeWithItsCopiesAndTheCancelledMark) {
  ctx.anoBusca = "2023";
  ctx.numeroInicial = 100;
  ctx.numeroFinal = 120;
  std::string cancelada;
  Arquivar(2023, 3, 100);
  // After the network month's number: a past year is scanned from December.
  Arquivar(2023, 11, 110, 55, &cancelada);
  Arquivar(2023, 11, 111);
  Arquivar(2023, 12, 120);
  Arquivar(2023, 12, 121);
  Arquivar(2023, 2, 99);
  // The cancellation of 110, registered in the month after its emission.
  fs::create_directories(dir / "Evento" / "P2023_12");
  test::WriteFile(dir / "Evento" / "P2023_12" / ("110111" + cancelada + "01-procEventoNFe.xml"),
                  test::ProcEventoNFe(cancelada, "110111", test::kProtocoloCancelamento));

  EXPECT_EQ(reimpressao.reimprimir(ctx), 4);

  EXPECT_THAT(Impressos(), ElementsAre(120, 110, 111, 100));
  // Each reported printed by its key, as its file names it.
  ASSERT_EQ(ouvinte.chaves.size(), 4u);
  for (std::size_t i = 0; i < ouvinte.chaves.size(); ++i)
    EXPECT_EQ(ouvinte.chaves[i] + "-nfe.xml", ouvinte.impressos[i].filename().string());
  EXPECT_EQ(ouvinte.chaves[1], cancelada);
  const auto& jobs = formulario.impressora.jobs;
  ASSERT_EQ(jobs.size(), 4u);
  for (const auto& j : jobs) {
    EXPECT_FALSE(j.preview);
    EXPECT_FALSE(j.job.showDialog);
    EXPECT_EQ(j.copies, 2);
  }
  EXPECT_THAT(test::FormularioDeTeste::Texto(jobs[1]), HasSubstr("NF-e CANCELADA"));
  EXPECT_THAT(test::FormularioDeTeste::Texto(jobs[2]), Not(HasSubstr("CANCELADA")));
  EXPECT_THAT(test::FormularioDeTeste::Texto(jobs[0]), Not(HasSubstr("CANCELADA")));
  EXPECT_FALSE(formulario.danfe.Cancelada());
  // The number shown follows the prints and ends on the range's end; the gauge counts 21.
  EXPECT_THAT(ouvinte.numeros, ElementsAre(120, 110, 111, 100, 120));
  EXPECT_EQ(ouvinte.progressos.back(), std::make_pair(21, 21));
  EXPECT_EQ(ouvinte.meses.front(), "12");
  EXPECT_THAT(ouvinte.mensagens, ElementsAre(kFimAno));
}

TEST_F(ReimpressaoDanfeTest, TheNetworkYearStartsAtTheNetworkMonthAndPrintsBothModelsOfANumber) {
  ctx.anoBusca = "2024";
  ctx.numeroInicial = 7;
  ctx.numeroFinal = 8;
  Arquivar(2024, 4, 7);
  Arquivar(2024, 5, 8);
  Arquivar(2024, 5, 7, 65);
  // A month after the network month holds nothing yet.
  Arquivar(2024, 6, 8);
  EXPECT_EQ(reimpressao.reimprimir(ctx), 3);
  EXPECT_THAT(Impressos(), ElementsAre(8, 7, 7));
  EXPECT_EQ(ouvinte.meses.front(), "05");
  ASSERT_EQ(formulario.pedidos.size(), 3u);
  EXPECT_EQ(formulario.pedidos[0].modelo, 55);
  EXPECT_EQ(formulario.pedidos[1].modelo, 65);
  EXPECT_FALSE(formulario.pedidos[1].previa);
}

TEST_F(ReimpressaoDanfeTest, ARangeEndingBelowItsStartPrintsNothing) {
  ctx.anoBusca = "2024";
  ctx.numeroInicial = 120;
  ctx.numeroFinal = 100;
  Arquivar(2024, 5, 110);
  EXPECT_EQ(reimpressao.reimprimir(ctx), 0);
  EXPECT_TRUE(formulario.impressora.jobs.empty());
  EXPECT_THAT(ouvinte.numeros, ElementsAre(100));
  EXPECT_THAT(ouvinte.mensagens, ElementsAre(kFimAno));
}

TEST_F(ReimpressaoDanfeTest, TheMonthModePrintsEveryDocumentOfTheMonth) {
  ctx.mesReimpressao = "05";
  ctx.anoReimpressao = "2024";
  Arquivar(2024, 5, 3);
  Arquivar(2024, 5, 1);
  Arquivar(2024, 4, 2);
  // A backup copy of the April document, left in May's folder, is no document of May.
  std::string chave;
  const fs::path abril = Arquivar(2024, 4, 4, 55, &chave);
  fs::copy_file(abril, dir / "NFE" / "P2024_05" / (chave + "-nfe.xml.bak"));
  EXPECT_EQ(reimpressao.reimprimir(ctx), 2);
  EXPECT_THAT(Impressos(), testing::UnorderedElementsAre(1, 3));
  EXPECT_EQ(ouvinte.progressos.back(), std::make_pair(2, 2));
  EXPECT_THAT(
      ouvinte.mensagens,
      ElementsAre("A busca para impressão do DANFE no mês e ano desejado,\rfoi concluída !"));
  // A month that does not exist still ends with the message.
  ctx.mesReimpressao = "13";
  ouvinte = OuvinteReimpressao();
  EXPECT_EQ(reimpressao.reimprimir(ctx), 0);
  EXPECT_EQ(ouvinte.mensagens.size(), 1u);
}

// A document the printer refuses is not told printed: the reprint ends with the printer's error
// before it (a print its mark owes stays owed).
TEST_F(ReimpressaoDanfeTest, ADocumentThePrinterRefusesIsNotToldPrinted) {
  ctx.anoBusca = "2024";
  ctx.numeroInicial = 110;
  ctx.numeroFinal = 110;
  Arquivar(2024, 5, 110);
  formulario.impressora.falha = "Nenhuma impressora instalada.";
  EXPECT_THROW(reimpressao.reimprimir(ctx), std::runtime_error);
  EXPECT_THAT(Impressos(), ElementsAre(110));
  EXPECT_TRUE(ouvinte.chaves.empty());
}

class DanfeDeTerceirosTest : public testing::Test {
 protected:
  DanfeDeTerceirosTest() {
    ctx.pastaEmail = dir / "Email";
    fs::create_directories(ctx.pastaEmail);
  }

  std::optional<std::string> Abrir(const fs::path& arquivo) {
    return terceiros.gerarDanfe(ctx, arquivo,
                                [this](const std::string& m) { mensagens.push_back(m); });
  }

  test::TempDir dir;
  TZeltNFe zelt;
  test::FormularioDeTeste formulario{zelt};
  DanfeDeTerceiros terceiros{zelt, formulario};
  ContextoDanfeDeTerceiros ctx;
  std::vector<std::string> mensagens;
};

TEST_F(DanfeDeTerceirosTest, TheDanfeIsPreviewedAndSavedBesideTheFileUnderItsOwnName) {
  test::DocumentoArmazenado d;
  d.nNF = 4321;
  const test::ArquivoArmazenado a = test::NFeProcArmazenado(d);
  const fs::path pasta = dir / "Fornecedores";
  test::WriteFile(pasta / "Nota.XML", a.xml);
  test::WriteFile(pasta / "Nota.pdf", "antigo");
  test::WriteFile(ctx.pastaEmail / "boleto-123.pdf", "%PDF");
  test::WriteFile(ctx.pastaEmail / "a.pdf", "%PDF");

  EXPECT_EQ(Abrir(pasta / "Nota.XML"), a.chave);

  ASSERT_EQ(formulario.impressora.jobs.size(), 1u);
  EXPECT_TRUE(formulario.impressora.jobs[0].preview);
  EXPECT_THAT(test::FormularioDeTeste::Texto(formulario.impressora.jobs[0]),
              Not(HasSubstr("CANCELADA")));
  ASSERT_FALSE(formulario.pedidos.empty());
  EXPECT_TRUE(formulario.pedidos[0].deTerceiros);
  EXPECT_EQ(formulario.pedidos[0].tipoImpressao, tiRetrato);
  // The PDF replaced the old one beside the file and left the mail folder; the other files of
  // the mail folder longer than five characters went with the preparation.
  EXPECT_THAT(test::PdfEmTexto(pasta / "Nota.pdf"), HasSubstr("Nº 000004321"));
  std::vector<std::string> email;
  for (const auto& e : EntradasOrdenadas(ctx.pastaEmail))
    email.push_back(e.path().filename().string());
  EXPECT_THAT(email, ElementsAre("a.pdf"));
  EXPECT_TRUE(mensagens.empty());
}

TEST_F(DanfeDeTerceirosTest, ACancellationInsideTheFileMarksItAndAnNFCeTakesTheDanfe) {
  test::DocumentoArmazenado d;
  d.modelo = 65;
  test::ArquivoArmazenado a = test::NFeProcArmazenado(d);
  d.depoisDoProtocolo = test::ProcEventoNFe(a.chave, "110111", test::kProtocoloCancelamento);
  a = test::NFeProcArmazenado(d);
  test::WriteFile(dir / "cupom.xml", a.xml);

  ASSERT_TRUE(Abrir(dir / "cupom.xml"));
  ASSERT_FALSE(formulario.pedidos.empty());
  EXPECT_EQ(formulario.pedidos[0].modelo, 55);
  EXPECT_EQ(formulario.pedidos[0].tipoImpressao, tiNFCe);
  EXPECT_TRUE(formulario.pedidos[0].cancelada);
  EXPECT_EQ(zelt.DANFE(), &formulario.danfe);
  EXPECT_THAT(test::PdfEmTexto(dir / "cupom.pdf"), HasSubstr("NF-e CANCELADA"));
  EXPECT_FALSE(formulario.danfe.Cancelada());
}

TEST_F(DanfeDeTerceirosTest, AFileThatIsNoXmlIsRefused) {
  test::WriteFile(dir / "nota.txt", "B|");
  EXPECT_FALSE(Abrir(dir / "nota.txt"));
  EXPECT_THAT(mensagens, ElementsAre("Erro: Escolha um arquivo do tipo .XML"));
  EXPECT_TRUE(formulario.impressora.jobs.empty());
}

}  // namespace
}  // namespace jox
