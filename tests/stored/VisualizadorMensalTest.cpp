// The month viewer's generation and navigation over a fixture month, with the real DANFE
// writing the PDFs.
#include "stored/VisualizadorMensal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/TextFile.h"
#include "stored/ArquivosDePasta.h"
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
using testing::StrEq;
using testing::ThrowsMessage;

// Records each callback in arrival order, so a test can check the whole sequence or just its last
// entry; navegacaoVisivel keeps only the latest value.
struct OuvinteVisualizador : IOuvinteVisualizadorMensal {
  void mensagem(std::string_view t) override { mensagens.emplace_back(t); }
  void processarMensagens() override {}
  void progresso(int p, int m) override { progressos.emplace_back(p, m); }
  void mostrarPdf(const fs::path& p) override { mostrados.push_back(p); }
  void navegacao(bool v) override { navegacaoVisivel = v; }
  void textoPosicao(const std::string& t) override { posicoes.push_back(t); }
  void emCurso(bool s) override { estados.push_back(s); }

  std::vector<std::string> mensagens;
  std::vector<std::pair<int, int>> progressos;
  std::vector<fs::path> mostrados;
  bool navegacaoVisivel = false;
  std::vector<std::string> posicoes;
  std::vector<bool> estados;
};

class VisualizadorMensalTest : public testing::Test {
 protected:
  // The month and year here must agree with the folder P2024_05 that Arquivar fills, or the viewer
  // would find none of the documents filed.
  VisualizadorMensalTest() {
    ctx.pastaTrabalho = dir.path();
    ctx.mes = "05";
    ctx.ano = "2024";
    fs::create_directories(dir / "DOCMES");
  }

  // Files one document with its protocol in the fixture month and returns its path; chave, when
  // given, receives the document's key, from which the tests build the expected PDF name.
  fs::path Arquivar(int nNF, std::string* chave = nullptr,
                    const std::string& natOp = "VENDA DE MERCADORIA") {
    test::DocumentoArmazenado d;
    d.nNF = nNF;
    d.natOp = natOp;
    return test::ArquivarComProtocolo(dir / "NFE" / "P2024_05", d, chave);
  }
  // Takes the start before generating, as the viewer's callers must. The check is an EXPECT
  // because gtest's ASSERT macros cannot be used in a function that returns a value.
  int Gerar() {
    EXPECT_TRUE(visualizador.iniciarGeracao());
    return visualizador.gerarPdfs(ctx);
  }

  test::TempDir dir;
  TZeltNFe zelt;
  test::FormularioDeTeste formulario{zelt};
  OuvinteVisualizador ouvinte;
  // Declared after zelt, ouvinte and formulario because it is built from them: members are
  // constructed in declaration order and destroyed in reverse, so the three outlive the viewer.
  VisualizadorMensal visualizador{zelt, ouvinte, formulario};
  ContextoVisualizadorMensal ctx;
};

TEST_F(VisualizadorMensalTest, ThreeDocumentsGiveThreePdfsAndALaterCancellationMarksItsOwn) {
  std::string a, b, c;
  const fs::path primeiro = Arquivar(1, &a);
  Arquivar(2, &b);
  Arquivar(3, &c);
  // The second's cancellation is filed four months on, the last month searched; the third has
  // only a correction letter.
  fs::create_directories(dir / "Evento" / "P2024_09");
  test::WriteFile(dir / "Evento" / "P2024_09" / ("110111" + b + "01-procEventoNFe.xml"),
                  test::ProcEventoNFe(b, "110111", test::kProtocoloCancelamento));
  test::WriteFile(dir / "Evento" / "P2024_09" / ("110110" + c + "01-procEventoNFe.xml"),
                  test::ProcEventoNFe(c, "110110", "135240000000201"));
  // A PDF already in DOCMES before the run; the count of entries further down shows that it does
  // not survive the generation.
  test::WriteFile(dir / "DOCMES" / "antigo.pdf", "%PDF");
  // A backup copy of another document beside them is no document of the month.
  test::DocumentoArmazenado outro;
  outro.nNF = 4;
  std::string d;
  // The name contains "-nfe.xml" but does not end with it, so a search that matched the text
  // anywhere in the name would give four documents instead of three.
  fs::copy_file(test::ArquivarDocumento(dir / "outro", outro, &d),
                dir / "NFE" / "P2024_05" / (d + "-nfe.xml.bak"));

  EXPECT_EQ(Gerar(), 3);

  const fs::path docmes = dir / "DOCMES";
  EXPECT_THAT(visualizador.pdfs(), ElementsAre(docmes / (a + "-nfe.pdf"), docmes / (b + "-nfe.pdf"),
                                               docmes / (c + "-nfe.pdf")));
  EXPECT_THAT(test::PdfEmTexto(docmes / (b + "-nfe.pdf")), HasSubstr("NF-e CANCELADA"));
  EXPECT_THAT(test::PdfEmTexto(docmes / (a + "-nfe.pdf")), Not(HasSubstr("CANCELADA")));
  EXPECT_THAT(test::PdfEmTexto(docmes / (c + "-nfe.pdf")), Not(HasSubstr("CANCELADA")));
  // The first document's XML is kept as 01.XML; nothing of the events is copied.
  EXPECT_EQ(test::ReadFile(docmes / "01.XML"), test::ReadFile(primeiro));
  // Three PDFs and 01.XML make four entries; antigo.pdf, had it stayed, would make five.
  EXPECT_EQ(EntradasOrdenadas(docmes).size(), 4u);
  // Exactly one position text is expected, so the generation shows only the first PDF and does not
  // step through the others.
  EXPECT_THAT(ouvinte.posicoes, ElementsAre("01 de 03"));
  EXPECT_EQ(ouvinte.mostrados.back(), docmes / (a + "-nfe.pdf"));
  EXPECT_TRUE(ouvinte.navegacaoVisivel);
  // The last pair agrees with the position on show, "01 de 03", and is not a finished 3 of 3.
  EXPECT_EQ(ouvinte.progressos.back(), std::make_pair(1, 3));
  // The start is given back once the generation has ended.
  EXPECT_THAT(ouvinte.estados, ElementsAre(true, false));
  for (const auto& p : formulario.pedidos) {
    EXPECT_EQ(p.pastaPDF, docmes);
    EXPECT_FALSE(p.previa);
  }
  // The form's DANFE serves the whole run, so the mark set for the second document must be gone
  // when the run ends.
  EXPECT_FALSE(formulario.danfe.Cancelada());
}

TEST_F(VisualizadorMensalTest, TheNavigationStopsAtBothEndsOfTwelvePdfs) {
  for (int n = 1; n <= 12; ++n) Arquivar(n);
  ASSERT_EQ(Gerar(), 12);
  // The generation leaves the viewer on the first PDF, so a step back only gives the message and
  // the position stays at 1.
  visualizador.anterior();
  EXPECT_THAT(ouvinte.mensagens, ElementsAre("Fim do Arquivo"));
  EXPECT_EQ(visualizador.posicao(), 1);
  EXPECT_EQ(ouvinte.posicoes.back(), "01 de 12");
  // Nine steps from position 1 reach position 10. Positions count from 1 and pdfs() from 0, so the
  // PDF on show is pdfs()[9].
  for (int i = 0; i < 9; ++i) visualizador.proximo();
  EXPECT_EQ(ouvinte.posicoes.back(), "10 de 12");
  EXPECT_EQ(ouvinte.mostrados.back(), visualizador.pdfs()[9]);
  visualizador.ultimo();
  EXPECT_EQ(ouvinte.posicoes.back(), "12 de 12");
  // Already at 12 of 12: the step adds a second message to the one from the front end and does not
  // move.
  visualizador.proximo();
  EXPECT_EQ(ouvinte.mensagens.size(), 2u);
  EXPECT_EQ(visualizador.posicao(), 12);
  visualizador.primeiro();
  EXPECT_EQ(ouvinte.posicoes.back(), "01 de 12");
  EXPECT_EQ(ouvinte.mostrados.back(), visualizador.pdfs()[0]);
}

TEST_F(VisualizadorMensalTest, TheFilterIgnoresCaseAndAFilteredFirstDocumentMakesNoCopy) {
  std::string b;
  Arquivar(1, nullptr, "VENDA DE MERCADORIA");
  Arquivar(2, &b, "REMESSA PARA CONSERTO");
  // Differs in case from the second document's natOp, "REMESSA PARA CONSERTO", and matches only
  // its beginning; the first document has no such text.
  ctx.filtro = "remessa PARA";
  EXPECT_EQ(Gerar(), 1);
  EXPECT_THAT(visualizador.pdfs(), ElementsAre(dir / "DOCMES" / (b + "-nfe.pdf")));
  // 01.XML belongs to the month's first document, not to the first one that passes the filter, so
  // it is absent although a PDF was made.
  EXPECT_FALSE(fs::exists(dir / "DOCMES" / "01.XML"));
}

// A document of the month the filter cannot read ends the run naming it, as the month's package
// does, instead of being left out of the month without a word.
TEST_F(VisualizadorMensalTest, ADocumentTheFilterCannotReadEndsTheRunNamingIt) {
  Arquivar(1);
  const fs::path mes = dir / "NFE" / "P2024_05";
  const fs::path documento = mes / "35240511222333000181550010000000991000000990-nfe.xml";
  // Builds the complete expected message, path and cause, since StrEq below accepts no partial
  // match.
  const auto texto = [&](const std::string& causa) {
    return "Não foi possível ler o arquivo " + documento.string() + ": " + causa;
  };
  // One kind of unreadable entry: plantar puts it in the month folder under the shared name, and
  // mensagem is the error the run must end with.
  struct Caso {
    const char* nome;
    std::function<void()> plantar;
    std::string mensagem;
  };
  // Opening the dangling link follows it and gives ENOENT. A FIFO without a writer would block a
  // plain open for reading, so that case also shows that the run does not hang.
  const Caso casos[] = {
      {"um link para um arquivo que se foi",
       [&] { fs::create_symlink(mes / "sumiu.xml", documento); }, texto(std::strerror(ENOENT))},
      // Reads of this file fail as a failing disk's do.
      {"ilegível", [&] { fs::create_symlink("/proc/self/mem", documento); },
       texto(std::strerror(EIO))},
      {"um FIFO", [&] { ASSERT_EQ(::mkfifo(documento.c_str(), 0600), 0); }, texto("é um FIFO.")},
  };
  ctx.filtro = "venda";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Removes the link or FIFO of the case before, not a link's target; on the first pass there is
    // nothing to remove, which is no error.
    fs::remove(documento);
    c.plantar();
    // Gerar() also expects the start to be granted, so from the second case on this shows that a
    // run ended by an exception gives the start back.
    EXPECT_THAT([&] { Gerar(); }, ThrowsMessage<EFile>(StrEq(c.mensagem)));
  }
}

TEST_F(VisualizadorMensalTest, AMonthWithoutDocumentsOrWithoutAMonthShowsNothing) {
  Arquivar(1);
  // A document exists in month 05, but none may be taken from it for a month that has no folder.
  ctx.mes = "13";
  EXPECT_EQ(Gerar(), 0);
  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre("Não foi encontrado nenhum arquivo XML, para gerar o PDF!"));
  EXPECT_FALSE(ouvinte.navegacaoVisivel);
  ctx.mes = " ";
  ctx.ano = "";
  // ElementsAre compares the whole list, so the message of the first run has to go first.
  ouvinte.mensagens.clear();
  EXPECT_EQ(Gerar(), 0);
  // Both missing fields are reported in one run, the month before the year.
  EXPECT_THAT(ouvinte.mensagens, ElementsAre("Defina o Mês", "Defina o Ano"));
}

TEST_F(VisualizadorMensalTest, ASecondStartWaitsForTheFirstGeneration) {
  EXPECT_TRUE(visualizador.iniciarGeracao());
  EXPECT_FALSE(visualizador.iniciarGeracao());
  // No document was filed here, so the start is given back even by a run that finds nothing.
  visualizador.gerarPdfs(ctx);
  EXPECT_TRUE(visualizador.iniciarGeracao());
}

}  // namespace
}  // namespace jox
