#include "app/core/PaginaConfiguracao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/app/NucleoDeTeste.h"

namespace jox {
namespace {

using C = Controle;
namespace fs = std::filesystem;

class PaginaConfiguracaoTest : public testing::Test {
 protected:
  AppState& estado() { return n.core.estado; }
  PaginaConfiguracao& pagina() { return n.core.configuracao; }
  TConfiguracoesNFe& conf() { return n.core.zelt.Configuracoes(); }

  // GoogleTest builds a new fixture for each test, so controls, component and recorded messages
  // start afresh. The accessors above all reach into this one core, which is why a control set in
  // one shows in the other.
  test::NucleoDeTeste n;
};

struct CasoEmissao {
  Controle botao;
  TkdwTipoEmissao tipo;
  const char* legenda;
  Cor cor;  // kCorPadrao: the label keeps the colour it had
};

TEST_F(PaginaConfiguracaoTest, EmissionTypeButtonsSetTheComponentAndTheLabel) {
  const CasoEmissao casos[] = {
      {C::R_EPEC, teDPEC, "Tipo de Emissão: EPEC.", kCorVermelha},
      {C::R_CONTINGENCIA, teContingencia, "Tipo de Emissão: Contingência.", kCorPadrao},
      {C::R_NORMAL, teNormal, "Tipo de Emissão: Normal.", kCorPreta},
      {C::R_FSDA, teFSDA, "Tipo de Emissão: FSDA.", kCorPadrao},
      {C::R_OFFLINE, teOffLine, "Tipo de Emissão: OffLine.", kCorVermelha},
      {C::R_SVCRS, teSVCRS, "Tipo de Emissão: SVCRS.", kCorPadrao},
      {C::R_SVCAN, teSVCAN, "Tipo de Emissão: SVCAN.", kCorVermelha},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(NomeControle(c.botao)));
    // The colour is read before each button because some leave it alone: contingency after EPEC
    // stays red, while FSDA after normal stays black.
    const Cor antes = estado().color(C::L_TPEMISSAO);
    estado().setChecked(c.botao);
    EXPECT_EQ(conf().Geral().FormaEmissao(), c.tipo);
    EXPECT_EQ(estado().text(C::L_TPEMISSAO), c.legenda);
    EXPECT_EQ(estado().color(C::L_TPEMISSAO), c.cor == kCorPadrao ? antes : c.cor);
  }
}

TEST_F(PaginaConfiguracaoTest, EnvironmentAppliesTheSecurityCodesOnlyWhenTheBulletinGaveThem) {
  // Without the codes only the environment changes.
  conf().Geral().SetIdCSC("7");
  // An old pair is put in the component first, so that a button wrongly applying empty fields
  // would be seen to erase it.
  conf().Geral().SetCSC("ANTIGO");
  estado().setChecked(C::R_AMBPROD);
  EXPECT_EQ(conf().WebServices().Ambiente, taProducao);
  EXPECT_EQ(estado().text(C::L_AMBIENTE), "Ambiente de: Produção.");
  EXPECT_EQ(estado().color(C::L_AMBIENTE), kCorPreta);
  // The identifier is filled with zeros to six digits: "7" is read back as "000007".
  EXPECT_EQ(conf().Geral().IdCSC(), "000007");
  EXPECT_EQ(conf().Geral().CSC(), "ANTIGO");
  // A blank homologation identifier is not a loaded pair either.
  estado().setText(C::E_IDCSCH, " ");
  estado().setChecked(C::R_AMBHOMO);
  EXPECT_EQ(conf().Geral().CSC(), "ANTIGO");

  // Both pairs are complete before either button is pressed, so each press must replace the other
  // environment's pair, not merely fill an empty one.
  estado().setText(C::E_IDCSCP, "1");
  estado().setText(C::E_CSCP, "TOKEN-PRODUCAO");
  estado().setText(C::E_IDCSCH, "2");
  estado().setText(C::E_CSCH, "TOKEN-HOMOLOGACAO");
  estado().setChecked(C::R_AMBPROD);
  EXPECT_EQ(conf().Geral().IdCSC(), "000001");
  EXPECT_EQ(conf().Geral().CSC(), "TOKEN-PRODUCAO");
  estado().setChecked(C::R_AMBHOMO);
  EXPECT_EQ(conf().WebServices().Ambiente, taHomologacao);
  EXPECT_EQ(estado().text(C::L_AMBIENTE), "Ambiente de: Homologação.");
  EXPECT_EQ(estado().color(C::L_AMBIENTE), kCorVermelha);
  EXPECT_EQ(conf().Geral().IdCSC(), "000002");
  EXPECT_EQ(conf().Geral().CSC(), "TOKEN-HOMOLOGACAO");
}

// The operator's own pair of NFC-e security codes: an edit of the environment in use gives the
// component its pair once both the identifier and the code are there (with the QR code of
// version 2), the other environment's edits wait for its button, and a code taken away is taken
// from the component too.
TEST_F(PaginaConfiguracaoTest, SecurityCodesEnteredOnThePageApplyToTheEnvironmentInUse) {
  estado().setChecked(C::R_AMBPROD);
  ASSERT_EQ(conf().Geral().CSC(), "");
  estado().setText(C::E_IDCSCP, "3");
  EXPECT_EQ(conf().Geral().CSC(), "") << "an identifier without its code is no pair";
  estado().setText(C::E_CSCP, "TOKEN-DO-OPERADOR");
  EXPECT_EQ(conf().Geral().IdCSC(), "000003");
  EXPECT_EQ(conf().Geral().CSC(), "TOKEN-DO-OPERADOR");
  EXPECT_EQ(conf().Geral().VersaoQRCode, veqr200);

  // Only the production pair entered: homologation keeps what the component has, as without
  // the bulletin's codes; its own pair entered later takes effect at its button.
  estado().setChecked(C::R_AMBHOMO);
  EXPECT_EQ(conf().Geral().CSC(), "TOKEN-DO-OPERADOR");
  estado().setChecked(C::R_AMBPROD);
  estado().setText(C::E_IDCSCH, "4");
  estado().setText(C::E_CSCH, "TOKEN-DE-TESTE");
  // Production is still in use, so the homologation pair just typed has to wait for the next press
  // of R_AMBHOMO.
  EXPECT_EQ(conf().Geral().CSC(), "TOKEN-DO-OPERADOR");
  estado().setChecked(C::R_AMBHOMO);
  EXPECT_EQ(conf().Geral().IdCSC(), "000004");
  EXPECT_EQ(conf().Geral().CSC(), "TOKEN-DE-TESTE");

  // Homologation is in use here, so emptying its code acts at once, with no button pressed.
  estado().setText(C::E_CSCH, "");
  EXPECT_EQ(conf().Geral().CSC(), "");
}

TEST_F(PaginaConfiguracaoTest, DanfeOptionsAndTheirInteractions) {
  estado().setChecked(C::R_DANFEINFADPRODPROD);
  EXPECT_EQ(n.core.danfe.ExibeInforAdicProduto, infDescricao);
  estado().setChecked(C::R_DANFEINFADPRODNAO);
  EXPECT_EQ(n.core.danfe.ExibeInforAdicProduto, infNenhum);
  estado().setChecked(C::R_DANFEINFADPRODSEP);
  EXPECT_EQ(n.core.danfe.ExibeInforAdicProduto, infSeparadamente);

  // The EAN box is ticked while landscape is chosen; choosing portrait has to untick it.
  estado().setChecked(C::R_DANFEPAISAGEM);
  estado().setChecked(C::C_DANFEEAN);
  estado().setChecked(C::R_DANFERETRATO);
  EXPECT_FALSE(estado().checked(C::C_DANFEEAN));
}

TEST_F(PaginaConfiguracaoTest, TlsButtonsAndTheAuthenticationBox) {
  // Choosing a TLS button turns authentication on by itself, and turning authentication off leaves
  // the whole group without a choice.
  estado().setChecked(C::R_SSL2);
  EXPECT_TRUE(estado().checked(C::C_MAILAUT));
  // The boxes that share the authentication box's handler clear the buttons while it is off.
  estado().setChecked(C::C_MAILAUT, false);
  EXPECT_FALSE(estado().checkedInGroup(C::R_SSL1).has_value());
  estado().setChecked(C::R_SSL3);
  ASSERT_TRUE(estado().checked(C::C_MAILAUT));
  // C_DANFEFANTA shares that handler. With authentication on, ticking it must leave the TLS choice
  // alone, hence the ASSERT just before.
  estado().setChecked(C::C_DANFEFANTA);
  EXPECT_TRUE(estado().checked(C::R_SSL3));
}

TEST_F(PaginaConfiguracaoTest, FolderEditsEndWithTheSeparatorWhenLeft) {
  const struct {
    const char* texto;
    const char* depois;
  } casos[] = {{"/srv/txt", "/srv/txt/"}, {"/srv/txt/", "/srv/txt/"}, {"", ""}, {"  ", "  "}};
  // A separator already there is not doubled, and an empty or blank text stays as it is: adding
  // one to an empty text would turn it into the root folder.
  for (Controle c : {C::E_PATHTXT, C::E_PATHPDF, C::E_PATHCONSCAD, C::E_PATHBOLBAN1, C::E_PATHBOLBAN5}) {
    for (const auto& caso : casos) {
      estado().setText(c, caso.texto);
      pagina().aoSairDaPasta(c);
      EXPECT_EQ(estado().text(c), caso.depois) << NomeControle(c) << " '" << caso.texto << "'";
    }
  }
}

TEST_F(PaginaConfiguracaoTest, TheWatchFolderShowsInTheViewWhenItCanBeListed) {
  estado().setText(C::E_PATHTXT, n.trabalho().string());
  EXPECT_EQ(estado().text(C::L_TXTCAMINHO), n.trabalho().string());
  EXPECT_EQ(estado().text(C::VETXT), n.trabalho().string());
  // The label follows the text even when the folder does not exist, but the view stays on the last
  // folder it could list.
  const std::string inexistente = (n.trabalho() / "nao-existe").string();
  estado().setText(C::E_PATHTXT, inexistente);
  EXPECT_EQ(estado().text(C::L_TXTCAMINHO), inexistente);
  EXPECT_EQ(estado().text(C::VETXT), n.trabalho().string());
}

TEST_F(PaginaConfiguracaoTest, FolderPickerGivesTheFolderWithItsSeparator) {
  // The picker's answers are used in order: the first is a cancelled choice, which leaves the
  // field alone, and the second a folder without its final separator, which the page adds.
  n.portas.dialogs.pastas = {std::nullopt, fs::path("/srv/copias")};
  estado().setText(C::E_PATHPDF, "/antes/");
  pagina().escolherPasta(C::E_PATHPDF);
  EXPECT_EQ(estado().text(C::E_PATHPDF), "/antes/");
  pagina().escolherPasta(C::E_PATHPDF);
  EXPECT_EQ(estado().text(C::E_PATHPDF), "/srv/copias/");
}

TEST_F(PaginaConfiguracaoTest, ColourPickerWritesTheColoursName) {
  // A colour without a name is written with its bytes in blue, green, red order: 0x123456 becomes
  // "$00563412". The coloured square keeps the red, green, blue value, and a cancelled choice
  // changes neither.
  n.portas.dialogs.cores = {0xFF0000u, 0x123456u, std::nullopt};
  pagina().Image107Click();
  EXPECT_EQ(estado().text(C::E_CORALTERNA), "clRed");
  EXPECT_EQ(estado().color(C::QUADROCORALTERNA), 0xFF0000u);
  pagina().Image107Click();
  EXPECT_EQ(estado().text(C::E_CORALTERNA), "$00563412");
  EXPECT_EQ(estado().color(C::QUADROCORALTERNA), 0x123456u);
  pagina().Image107Click();
  EXPECT_EQ(estado().text(C::E_CORALTERNA), "$00563412");
}

TEST_F(PaginaConfiguracaoTest, CnpjCheckDigits) {
  // Check digits by hand. 11.222.333/0001: the weights 5,4,3,2,9,8,7,6,5,4,3,2 give 102,
  // 102 mod 11 = 3, 11 - 3 = 8; the weights 6,5,4,3,2,9,8,7,6,5,4,3 give 104, plus 2 * 8 is
  // 120, 120 mod 11 = 10, 11 - 10 = 1: "-81". 00.000.000/0006: 12 mod 11 = 1, below 2, so 0;
  // then 18 mod 11 = 7, 11 - 7 = 4: "-04".
  const struct {
    const char* cnpj;
    bool valido;
  } casos[] = {
      {"11.222.333/0001-81", true},
      {"11.222.333/0001-82", false},
      {"11.222.333/0001-71", false},
      {"11222333000181", true},
      {"00.000.000/0006-04", true},
      {"00.000.000/0006-14", false},
      {"11.222.333/0001-8", false},    // 13 digits: the last one is missing
      {"11.222.333/0001-8199", true},  // digits past the fourteenth do not count
      {"  .   .   /    -  ", true},     // the empty mask
      {"", true},
      {"abc", true},
  };
  for (const auto& c : casos) {
    // An accepted text comes back exactly as given, mask and surplus digits included; a refused
    // one comes back as "ERRO". The rows "-71" and "-82" each spoil one check digit, so both
    // digits are proved to be tested.
    const std::string r = PaginaConfiguracao::TESTACNPJ(c.cnpj);
    EXPECT_EQ(r, c.valido ? std::string(c.cnpj) : "ERRO") << c.cnpj;
  }
}

TEST_F(PaginaConfiguracaoTest, AnInvalidContactCnpjIsToldAndTakesTheFocusBack) {
  estado().setText(C::E_CNPJCONT2, "11.222.333/0001-82");
  EXPECT_FALSE(pagina().aoSairDoCnpjContato(C::E_CNPJCONT2));
  // The run keeps the result of the check, not the typed text: "ERRO" here, and the text itself
  // for the accepted values below.
  EXPECT_EQ(n.core.run.CNPJEmTeste, "ERRO");
  EXPECT_THAT(n.portas.dialogs.mensagens, testing::ElementsAre("Atenção: O C.N.P.J. é inválido !!!"));
  EXPECT_THAT(n.portas.janela.focos, testing::ElementsAre(C::E_CNPJCONT2));

  // The empty mask must pass, or the operator could not leave a contact field that is not filled
  // in. The message count below stays at one, so neither value raised a warning.
  for (const char* bom : {"  .   .   /    -  ", "11.222.333/0001-81"}) {
    estado().setText(C::E_CNPJCONT2, bom);
    EXPECT_TRUE(pagina().aoSairDoCnpjContato(C::E_CNPJCONT2));
    EXPECT_EQ(n.core.run.CNPJEmTeste, bom);
  }
  EXPECT_EQ(n.portas.dialogs.mensagens.size(), 1u);
}

TEST_F(PaginaConfiguracaoTest, ACodeWidthTheFormCannotDrawIsRefusedWithTheRange) {
  const std::string aviso = "Largura do código inválida: use 0 (a largura do próprio formulário) ou um valor de 47 a 189.";
  // Leaving the field with 120 makes it the last accepted width, the one each refusal below
  // restores.
  estado().setValue(C::S_DANFELARGCOD, 120);
  EXPECT_TRUE(pagina().aoSairDaLarguraCodigo());
  // The values 46 and 190 stand just outside the range, and 1 shows that only 0 itself means the
  // form's own width.
  for (int fora : {1, 46, 190, 300}) {
    SCOPED_TRACE(fora);
    estado().setValue(C::S_DANFELARGCOD, fora);
    EXPECT_FALSE(pagina().aoSairDaLarguraCodigo());
    // The width taken last comes back.
    EXPECT_EQ(estado().value(C::S_DANFELARGCOD), 120);
  }
  EXPECT_THAT(n.portas.dialogs.mensagens, testing::ElementsAre(aviso, aviso, aviso, aviso));
  EXPECT_THAT(n.portas.janela.focos, testing::Each(C::S_DANFELARGCOD));
  // The order matters: 54 comes last and so becomes the width restored when the page refuses 20
  // further down. Both ends of the range, 47 and 189, are accepted.
  for (int dentro : {0, 47, 189, 54}) {
    estado().setValue(C::S_DANFELARGCOD, dentro);
    EXPECT_TRUE(pagina().aoSairDaLarguraCodigo()) << dentro;
    EXPECT_EQ(estado().value(C::S_DANFELARGCOD), dentro);
  }
  // Leaving the page refuses it too, so that config.jox never keeps it.
  estado().setValue(C::S_DANFELARGCOD, 20);
  pagina().aoSairDaPagina();
  EXPECT_EQ(estado().value(C::S_DANFELARGCOD), 54);
  EXPECT_EQ(n.portas.dialogs.mensagens.size(), 5u);
}

TEST_F(PaginaConfiguracaoTest, OpeningAndClosingThePage) {
  // The controls start as a finished run could leave them, so that opening the page has to swap
  // the panels and clear the step marks.
  estado().setVisible(C::P_NFE);
  estado().setWidth(C::OK_TX, 40);
  estado().setVisible(C::BE3);
  estado().setVisible(C::L_XVALIDA);
  estado().setVisible(C::P_PROCNFE, false);
  pagina().Image36Click();
  EXPECT_FALSE(estado().visible(C::P_NFE));
  EXPECT_TRUE(estado().visible(C::P_CONFIG));
  EXPECT_EQ(estado().width(C::OK_TX), 0);
  EXPECT_FALSE(estado().visible(C::BE3));
  EXPECT_FALSE(estado().visible(C::L_XVALIDA));
  EXPECT_TRUE(estado().visible(C::P_PROCNFE));
  EXPECT_EQ(n.portas.janela.largura, 815);
  EXPECT_EQ(n.portas.janela.altura, 566);

  // Closing the page trims and lowers the mail user and the host, but leaves the sender's name
  // with its blanks and capitals.
  estado().setText(C::E_ID, "  NFe@Loja.COM.br ");
  estado().setText(C::E_HOST, " SMTP.Loja.com.br");
  estado().setText(C::E_EMAILNOME, " Loja E Cia ");
  pagina().Image11Click();
  EXPECT_EQ(estado().text(C::E_ID), "nfe@loja.com.br");
  EXPECT_EQ(estado().text(C::E_HOST), "smtp.loja.com.br");
  EXPECT_EQ(estado().text(C::E_EMAILNOME), " Loja E Cia ");
  EXPECT_FALSE(estado().visible(C::P_CONFIG));
  EXPECT_TRUE(estado().visible(C::P_NFE));
  // Automatic emission was off: the poller stays off.
  EXPECT_FALSE(estado().timerOn(Temporizador::T_1A1));
  // Closing the page does not write the settings file by itself.
  EXPECT_FALSE(fs::exists(n.trabalho() / "config.jox"));
}

TEST_F(PaginaConfiguracaoTest, ClosingThePageRestartsThePollerInAutomaticMode) {
  // Automatic mode is told by this caption: with it set, closing the page starts the timer that
  // stayed off in the test before.
  estado().setText(C::G_AUT, " Parar a emissão ");
  pagina().Image36Click();
  pagina().Image11Click();
  EXPECT_TRUE(estado().timerOn(Temporizador::T_1A1));
}

TEST_F(PaginaConfiguracaoTest, ConciliationSwitch) {
  // The button starts disabled, so the click is what enables it.
  EXPECT_FALSE(estado().enabled(C::B_CONC));
  pagina().Button2Click();
  EXPECT_TRUE(estado().enabled(C::B_CONC));
}

}  // namespace
}  // namespace jox
