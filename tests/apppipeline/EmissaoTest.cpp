/*
 * Follows one invoice text file from the input folder, through automatic emission, to its
 * authorised XML, its protocol and its printed form. The fixture drops the file and runs the
 * program's timers; the test then reads the results from the archive folders, the on-screen state
 * and the recorded print calls.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "apppipeline/EmissaoFixture.h"
#include "model/TextUtils.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;
using testing::ElementsAre;
using testing::HasSubstr;

// The comparison is exact, so the spaces at both ends count.
constexpr char kCompleto[] = " Status da NFE: Processo Completo !!! ";

class Emissao : public EmissaoFixture {
 protected:
  // The month folders of the network date.
  fs::path Nfe() const { return Pasta("NFE/P2024_05"); }
  fs::path Txt() const { return Pasta("TXT/P2024_05"); }
};

TEST_F(Emissao, NfeDroppedInAutomaticModeIsAuthorisedFiledAndPrinted) {
  estado().setValue(C::S_NUMCOPIAS, 1);
  Soltar("nfe_5itens.txt", "0000124.txt");
  programa->emissao.cadeia.B_AUTClick();
  ASSERT_EQ(estado().text(C::G_AUT), " Parar a emissão ");
  // This wait reports nothing itself, so the status is asserted again right after it.
  Rodar([&] { return estado().text(C::G_STATUS) == kCompleto; });

  ASSERT_EQ(estado().text(C::G_STATUS), kCompleto);
  const std::string chave = Chave();
  ASSERT_EQ(chave.size(), 44u);
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-nfe.xml", chave + "-prot.xml"));
  // Empty output is the passing result here, whereas Xmlsec1 below passes with exit code 0 and its
  // output only explains a failure.
  EXPECT_EQ(Xmllint(Nfe() / (chave + "-nfe.xml"), "procNFe_v4.00.xsd"), "");
  std::string saida;
  EXPECT_EQ(Xmlsec1(Nfe() / (chave + "-nfe.xml"), &saida), 0) << saida;
  EXPECT_THAT(ReadFile(Nfe() / (chave + "-prot.xml")), HasSubstr("<cStat>100</cStat>"));
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000124.txt"));
  EXPECT_TRUE(Arquivos(entrada()).empty());
  EXPECT_TRUE(mensagens().empty());

  // The printed form: the PDF into the mail folder, then one copy on the default printer.
  ASSERT_EQ(formularios.impressoes.size(), 2u);
  EXPECT_EQ(formularios.impressoes[0].operacao, "PDF");
  EXPECT_EQ(formularios.impressoes[0].chave, chave);
  EXPECT_FALSE(formularios.impressoes[0].nfce);
  // Appending "" gives the expected path a trailing separator, and path equality tells "Email/"
  // from "Email".
  EXPECT_EQ(fs::path(formularios.impressoes[0].danfe.PathPDF), Pasta("Email") / "");
  EXPECT_EQ(formularios.impressoes[1].operacao, "Imprimir");
  EXPECT_EQ(formularios.impressoes[1].danfe.NumCopias, 1);
  EXPECT_FALSE(formularios.impressoes[1].danfe.MostraPreview);
  EXPECT_EQ(formularios.impressoes[1].danfe.Impressora, "");
  // Automatic mode goes on with the next file.
  EXPECT_TRUE(estado().timerOn(T::T_1A1));
}

}  // namespace
}  // namespace jox::test
