// The proof finders of the search screen through the window's state: the proof copied into
// VEEvento and shown on the viewer panel, whose button opens that folder.
#include "app/stored/TelaComprovantes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "stored/ArquivosDePasta.h"
#include "support/SimuladorConsultas.h"
#include "tests/app/stored/ArmazenadosFixture.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// NF-e 123 of 11.222.333/0001-81, series 1.
constexpr char kChave[] = "35240511222333000181550010000001231000001232";

class TelaComprovantesTest : public test::ArmazenadosFixture {
 protected:
  TelaComprovantes& comprovantes() { return programa->comprovantes; }
  fs::path visualizacao() { return trabalho() / "VEEvento"; }
  std::vector<std::string> Visualizacao() {
    std::vector<std::string> nomes;
    for (const auto& e : EntradasOrdenadas(visualizacao()))
      nomes.push_back(e.path().filename().string());
    return nomes;
  }
  // An event of the key filed with its PDF in a month of the events archive; gives the PDF.
  fs::path Evento(const char* mes, const std::string& tipo, const char* seq) {
    const fs::path pasta = trabalho() / "Evento" / mes;
    fs::create_directories(pasta);
    const std::string nome = tipo + kChave + seq + "-procEventoNFe";
    test::WriteFile(pasta / (nome + ".xml"), test::ProcEventoNFe(kChave, tipo, "135240000000555"));
    test::WriteFile(pasta / (nome + ".pdf"), "%PDF-1.4 " + nome);
    return pasta / (nome + ".pdf");
  }
};

TEST_F(TelaComprovantesTest, TheCorrectionLetterIsShownOnTheViewerAndItsFolderOpens) {
  const fs::path cce = Evento("P2024_03", "110110", "01");
  const fs::path cancelamento = Evento("P2024_03", "110111", "01");
  test::WriteFile(visualizacao() / "antigo.pdf", "%PDF-1.4 de outra consulta");
  estado().setText(C::C_ANOACHA, "2024");
  estado().setValue(C::S_ACHANFE, 123);
  estado().setVisible(C::P_PESQXML);

  ASSERT_TRUE(comprovantes().localizar(TipoComprovante::CartaCorrecaoNFe));
  EXPECT_TRUE(estado().visible(C::P_AVBOL));
  EXPECT_EQ(estado().text(C::WebBrowser5), cce.string());
  EXPECT_TRUE(estado().visible(C::WebBrowser5));
  for (Controle c : {C::Label209, C::L_WEB5, C::Q_WEB5})
    EXPECT_FALSE(estado().visible(c)) << NomeControle(c);
  EXPECT_TRUE(estado().visible(C::B_PASTAVEE));
  EXPECT_THAT(estado().text(C::M_ERROS), HasSubstr("<descEvento>Carta de Correcao</descEvento>"));
  EXPECT_EQ(estado().text(C::C_MESACHA), "03");
  // The search screen stays as it was under the viewer.
  EXPECT_TRUE(estado().visible(C::P_PESQXML));
  const std::string nome = std::string("110110") + kChave + "01-procEventoNFe";
  EXPECT_THAT(Visualizacao(), UnorderedElementsAre(nome + ".xml", nome + ".pdf"));

  comprovantes().B_PASTAVEEClick();
  EXPECT_THAT(portas.enderecos.arquivos, ElementsAre(visualizacao()));

  // The cancellation of the same month is told apart by its text.
  estado().setVisible(C::P_AVBOL, false);
  comprovantes().Image97Click();
  EXPECT_TRUE(estado().visible(C::P_AVBOL));
  EXPECT_EQ(estado().text(C::WebBrowser5), cancelamento.string());
  EXPECT_THAT(mensagens(), IsEmpty());
}

TEST_F(TelaComprovantesTest, NothingFoundIsToldOnTheModelsBoxAndTheViewerStaysClosed) {
  Evento("P2024_05", "110111", "01");
  test::WriteFile(visualizacao() / "antigo.pdf", "%PDF-1.4 de outra consulta");
  estado().setText(C::C_ANOACHA, "2024");
  // The NF-e's cancellation is no NFC-e's.
  estado().setValue(C::S_ACHANFCE, 123);
  comprovantes().Image109Click();
  // Number 0 for the NF-e's inutilização.
  estado().setValue(C::S_ACHANFE, 0);
  comprovantes().Image7Click();
  EXPECT_THAT(mensagens(),
              ElementsAre("Nº N.F.C.e. não foi localizado !", "Nº N.F.e. não foi localizado !"));
  EXPECT_THAT(portas.janela.focos, ElementsAre(C::S_ACHANFCE, C::S_ACHANFE));
  EXPECT_FALSE(estado().visible(C::P_AVBOL));
  EXPECT_THAT(Visualizacao(), IsEmpty());
}

}  // namespace
}  // namespace jox
