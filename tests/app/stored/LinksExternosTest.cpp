// The links to outside pages: the browser the operator chose, started with the address as its
// one argument, and only for http and https addresses.
#include "app/stored/LinksExternos.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/TextUtils.h"
#include "tests/app/stored/ArmazenadosFixture.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using testing::ElementsAre;
using testing::IsEmpty;

// One https and one http address, so the browser cases below cover both accepted schemes.
constexpr char kDisp1[] = "https://www.nfe.fazenda.gov.br/portal/disponibilidade.aspx";
constexpr char kDisp2[] = "http://sefaz.example/disponibilidade";

class LinksExternosTest : public test::ArmazenadosFixture {
 protected:
  LinksExternos& links() { return programa->links; }
};

// Each case clicks the same link, which opens two addresses in order. A named browser must show as
// two started processes and no desktop request; R_SKYPEIE must show the reverse.
TEST_F(LinksExternosTest, EachBrowserChoiceStartsItsProgramOrTheDesktopsOwn) {
  estado().setText(C::E_SEFAZDISP1, kDisp1);
  estado().setText(C::E_SEFAZDISP2, kDisp2);
  struct Caso {
    Controle escolha;
    const char* programa;  // none: the desktop's default
  };
  const Caso casos[] = {{C::R_SKYPEGC, "chromium"}, {C::R_SKYPEMF, "firefox"}, {C::R_SKYPEIE, nullptr}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(NomeControle(c.escolha));
    // The recorders keep what earlier cases left. Without clearing them the second case would
    // count four started processes instead of two.
    portas.processos.iniciados.clear();
    portas.enderecos.enderecos.clear();
    estado().setChecked(c.escolha);
    links().L_CONSDISPClick();
    if (c.programa) {
      ASSERT_EQ(portas.processos.iniciados.size(), 2u);
      EXPECT_EQ(portas.processos.iniciados[0].programa, c.programa);
      EXPECT_THAT(portas.processos.iniciados[0].argumentos, ElementsAre(kDisp1));
      EXPECT_THAT(portas.processos.iniciados[1].argumentos, ElementsAre(kDisp2));
      EXPECT_THAT(portas.enderecos.enderecos, IsEmpty());
    } else {
      EXPECT_THAT(portas.enderecos.enderecos, ElementsAre(kDisp1, kDisp2));
      EXPECT_THAT(portas.processos.iniciados, IsEmpty());
    }
  }
  // No choice at all: the desktop's default too.
  estado().setChecked(C::R_SKYPEIE, false);
  // The loop ends with R_SKYPEIE checked, so clearing it must leave the whole group empty. If
  // another choice were still checked, the rest would not test the default.
  ASSERT_FALSE(estado().checkedInGroup(C::R_SKYPEIE));
  portas.enderecos.enderecos.clear();
  // The blanks at both ends must be gone from the address that is opened.
  estado().setText(C::E_SEFAZCONSNFE, "  https://www.nfe.fazenda.gov.br/portal/consultaRecaptcha.aspx ");
  links().Label278Click();
  EXPECT_THAT(portas.enderecos.enderecos, ElementsAre("https://www.nfe.fazenda.gov.br/portal/consultaRecaptcha.aspx"));
  EXPECT_THAT(mensagens(), IsEmpty());
}

TEST_F(LinksExternosTest, AnAddressThatIsNotHttpOrIsMissingStartsNothing) {
  // A browser is chosen, so a wrongly accepted address would show among the started processes; the
  // desktop's list is checked as well.
  estado().setChecked(C::R_SKYPEMF);
  estado().setText(C::E_SEFAZDISP1, "file:///etc/passwd");
  estado().setText(C::E_SEFAZDISP2, "  ");
  links().L_CONSDISPClick();
  // Never filled by the bulletin.
  links().Label278Click();
  EXPECT_THAT(portas.processos.iniciados, IsEmpty());
  EXPECT_THAT(portas.enderecos.enderecos, IsEmpty());
  // One message for each address, in click order: the file address is refused by name, the blank
  // one counts as missing, and so does the field that was never filled.
  EXPECT_THAT(mensagens(), ElementsAre("O endereço file:///etc/passwd não é válido.\rUse um endereço http:// ou https://.",
                                       "O endereço desta página não foi recebido do boletim.",
                                       "O endereço desta página não foi recebido do boletim."));
}

TEST_F(LinksExternosTest, TheLegalNoticesLinksOpenTheirCaptionAndAnEmptyOneDoesNothing) {
  // Only the second caption is filled. The click on 1 finds an empty one and stays silent, unlike
  // the pages above, which report a missing address.
  estado().setText(C::L_AVLLINK2, "https://jox.example/termos");
  links().L_AVLLINKClick(1);
  links().L_AVLLINKClick(2);
  EXPECT_THAT(portas.enderecos.enderecos, ElementsAre("https://jox.example/termos"));
  EXPECT_THAT(mensagens(), IsEmpty());
}

TEST_F(LinksExternosTest, SintegraPutsTheRecipientsCpfOnTheClipboardAndLeavesTheTxtQueued) {
  estado().setText(C::E_SINTEGRACONS, "http://www.sintegra.gov.br/");
  // With an empty watch folder only the page opens.
  links().L_SINTEGRAClick();
  EXPECT_THAT(portas.enderecos.enderecos, ElementsAre("http://www.sintegra.gov.br/"));
  EXPECT_EQ(portas.clipboard.conteudo, "");

  // The recipient of the fixture becomes a person, CPF 111.444.777-35.
  auto linhas = Fixture("nfe_3itens.txt");
  // The whole E02 record gives way to an E03 one, so the recipient has a single identification.
  // The digits are written without punctuation, as they must arrive on the clipboard.
  for (std::string& l : linhas)
    if (StartsWith(l, "E02|")) l = "E03|11144477735|";
  const fs::path txt = Soltar(linhas, "pedido125.txt");
  // Hidden first, so that finding it visible afterwards proves the click brought it back.
  estado().setVisible(C::B_AUT, false);
  links().L_SINTEGRAClick();
  EXPECT_EQ(portas.clipboard.conteudo, "11144477735");
  EXPECT_TRUE(fs::exists(txt));
  EXPECT_EQ(estado().text(C::L_TXTCAMINHO), txt.string());
  EXPECT_TRUE(estado().visible(C::B_AUT));
  // Imported without showing the DANFE; the next preview shows it again.
  EXPECT_TRUE(impressora.jobs.empty());
  // The suppression lasts for that one import. Were it still set, the preview click below would
  // record no job.
  EXPECT_EQ(programa->core.run.SuprimirPrevia, "N");
  programa->ferramentasDocumento.Imag_previewClick();
  // The count is one in total, which also shows that the TXT was still queued for the preview to
  // take.
  EXPECT_EQ(impressora.jobs.size(), 1u);
}

}  // namespace
}  // namespace jox
