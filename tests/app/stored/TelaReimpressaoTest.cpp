// The search screen's print groups and the month viewer through the window's state.
#include "app/stored/TelaReimpressao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/stored/TelaVisualizadorMensal.h"
#include "tests/app/stored/ArmazenadosFixture.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;
using testing::ElementsAre;
using testing::HasSubstr;

// Both screens come from one program and share its state, so a click on the first can open the
// panel that the second then works on.
class TelaReimpressaoTest : public test::ArmazenadosFixture {
 protected:
  TelaReimpressao& tela() { return programa->reimpressao; }
  TelaVisualizadorMensal& visualizador() { return programa->visualizadorMensal; }
};

TEST_F(TelaReimpressaoTest, TypingARangeForgetsTheMonthAndChoosingAMonthForgetsTheRange) {
  estado().setText(C::C_MESREIMP, "05");
  estado().setText(C::C_ANOREIMP, "2024");
  // No handler is called in this test: writing the value is enough to set off the clearing.
  estado().setValue(C::S_IMPNFEINI, 100);
  EXPECT_EQ(estado().text(C::C_MESREIMP), "");
  EXPECT_EQ(estado().text(C::C_ANOREIMP), "");
  estado().setValue(C::S_IMPNFEFIM, 120);
  estado().setText(C::C_MESREIMP, "04");
  EXPECT_EQ(estado().value(C::S_IMPNFEINI), 0);
  EXPECT_EQ(estado().value(C::S_IMPNFEFIM), 0);
  // Zeroing the range must not count as typing one, or the month just chosen would be wiped again.
  EXPECT_EQ(estado().text(C::C_MESREIMP), "04");
  estado().setText(C::C_ANOREIMP, "2023");
  EXPECT_EQ(estado().text(C::C_MESREIMP), "04");
  EXPECT_EQ(estado().text(C::C_ANOREIMP), "2023");
}

TEST_F(TelaReimpressaoTest, TheRangeGoesToTheNamedPrinterWithItsCopiesAndNoDialog) {
  // The two numbers lie in different months, so the range can be completed only by looking through
  // more than one folder of the year.
  Arquivar("P2024_05", 100);
  Arquivar("P2024_04", 101);
  estado().setText(C::E_NOMEIMP, "Balcao");
  estado().setText(C::C_ANOACHA, "2024");
  estado().setValue(C::S_IMPNFENC, 3);
  estado().setValue(C::S_IMPNFEINI, 100);
  estado().setValue(C::S_IMPNFEFIM, 101);
  tela().Image67Click();
  // Two documents give two jobs; the 3 copies travel inside each job instead of being sent as six.
  ASSERT_EQ(impressora.jobs.size(), 2u);
  for (const auto& j : impressora.jobs) {
    EXPECT_FALSE(j.preview);
    EXPECT_FALSE(j.job.showDialog);
    EXPECT_EQ(j.printer, "Balcao");
    EXPECT_EQ(j.copies, 3);
  }
  // The start box has moved from 100 to 101, the last number of the range.
  EXPECT_EQ(estado().value(C::S_IMPNFEINI), 101);
  EXPECT_EQ(estado().value(C::G_REIMP), 100);
  // The path box follows the document printed last: 101 was filed in April.
  EXPECT_THAT(estado().text(C::E_PATHREIMP), HasSubstr("P2024_04"));
  EXPECT_THAT(mensagens(), ElementsAre("A busca para impressão do DANFE no ano desejado,\rfoi concluída !"));
}

TEST_F(TelaReimpressaoTest, AnotherIssuersXmlStartsItsDialogWhereTheLastOneWas) {
  std::string chave;
  const fs::path xml = Arquivar("P2024_05", 55, 55, &chave);
  // The new name holds no key, so the ChaveAtual expected below cannot have been taken from the
  // file name.
  const fs::path fora = trabalho() / "terceiros" / "Fornecedor.xml";
  fs::create_directories(fora.parent_path());
  fs::copy_file(xml, fora);
  // Scripted answers for two dialogs, in order: a chosen file, then nullopt for a cancelled one.
  portas.dialogs.arquivos.push_back(fora);
  portas.dialogs.arquivos.push_back(std::nullopt);
  estado().setText(C::M_ERROS, "texto anterior");
  tela().Image77Click();
  // Joining an empty path adds the closing separator that the box is expected to hold.
  EXPECT_EQ(estado().text(C::E_PATHXMLTERC), (fora.parent_path() / "").string());
  EXPECT_TRUE(fs::exists(trabalho() / "terceiros" / "Fornecedor.pdf"));
  EXPECT_EQ(programa->core.run.ChaveAtual, chave);
  EXPECT_EQ(estado().text(C::M_ERROS), "");
  ASSERT_EQ(impressora.jobs.size(), 1u);
  EXPECT_TRUE(impressora.jobs[0].preview);
  // Cancelling the dialog does nothing.
  tela().Image77Click();
  EXPECT_EQ(impressora.jobs.size(), 1u);
  // An empty queue proves that the second click did ask for a file, so the unchanged job count is
  // due to the cancelling.
  EXPECT_TRUE(portas.dialogs.arquivos.empty());
}

TEST_F(TelaReimpressaoTest, TheViewerOpensTallGeneratesAtItsTimerAndClosesBackToTheWindowsSize) {
  std::string chave;
  Arquivar("P2024_05", 1, 55, &chave);
  estado().setVisible(C::P_PESQXML);
  tela().Image71Click();
  EXPECT_FALSE(estado().visible(C::P_PESQXML));
  EXPECT_TRUE(estado().visible(C::P_VEPDFS));
  EXPECT_EQ(estado().text(C::C_VEMES), "05");
  EXPECT_EQ(estado().text(C::C_VEANO), "2024");
  EXPECT_FALSE(estado().visible(C::WebBrowser2));
  EXPECT_FALSE(estado().visible(C::B_VEPDF3));
  // A 1366 x 768 screen: centred across, 20 above the middle but at least 10 from the top.
  EXPECT_EQ(portas.janela.largura, 815);
  EXPECT_EQ(portas.janela.altura, 730);
  // Across: (1366 - 815) / 2 = 275.5, cut to 275. Down: (768 - 730) / 2 = 19, less 20 gives -1,
  // which is raised to 10.
  EXPECT_EQ(portas.janela.left, 275);
  EXPECT_EQ(portas.janela.top, 10);

  // The click just arms the timer and locks the button; the PDF is made in the timer's step, which
  // the test runs by hand instead of waiting.
  visualizador().BitBtn14Click();
  EXPECT_TRUE(estado().timerOn(T::T_VEPDF));
  EXPECT_FALSE(estado().enabled(C::BitBtn14));
  programa->core.passo(T::T_VEPDF);
  EXPECT_FALSE(estado().timerOn(T::T_VEPDF));
  EXPECT_TRUE(estado().enabled(C::BitBtn14));
  const fs::path pdf = trabalho() / "DOCMES" / (chave + "-nfe.pdf");
  EXPECT_EQ(estado().text(C::WebBrowser2), pdf.string());
  EXPECT_TRUE(estado().visible(C::WebBrowser2));
  EXPECT_TRUE(estado().visible(C::B_VEPDF3));
  EXPECT_TRUE(estado().visible(C::L_VE));
  EXPECT_EQ(estado().text(C::L_VE), "01 de 01");
  // With a single document there is no further one to show, so the click ends in the message.
  visualizador().B_VEPDF3Click();
  EXPECT_THAT(mensagens(), ElementsAre("Fim do Arquivo"));

  visualizador().Image69Click();
  EXPECT_FALSE(estado().visible(C::P_VEPDFS));
  EXPECT_EQ(portas.janela.altura, 566);
  // The normal height is centred without the lift of 20: (768 - 566) / 2 = 101.
  EXPECT_EQ(portas.janela.top, 101);
}

}  // namespace
}  // namespace jox
