// The event panel's logic over the window's state: modes, guards, counter and buttons, with no
// exchange with SEFAZ.
#include "app/operations/TelaEventos.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "component/TZeltNFe.h"
#include "tests/factory/NFeFactory.h"
#include "tests/fixtures/app/ProgramaDeTeste.h"

namespace jox {
namespace {

using C = Controle;
using testing::ElementsAre;
using testing::IsEmpty;

// Appends the whole string each time, so a letter that takes two bytes in UTF-8, such as "ç", can
// be repeated, which the fill constructor std::string(n, c) cannot do. A count of zero or less
// gives an empty string.
std::string Repetir(const std::string& s, int vezes) {
  std::string r;
  for (int i = 0; i < vezes; ++i) r += s;
  return r;
}

// GoogleTest builds a new fixture for each test, so window state, located documents and recorded
// messages start afresh in each one. Within a test they accumulate, which is why the tests that
// loop over cases put back what they depend on.
class TelaEventosTest : public testing::Test {
 protected:
  TelaEventos& tela() { return p.programa.eventos; }
  AppState& e() { return p.estado(); }
  // A reference to the live list, which grows with each message shown. Checks against it see
  // everything since the start of the test or the last clear().
  const std::vector<std::string>& mensagens() { return p.portas.dialogs.mensagens; }

  // A stored document located as the finders leave it: first of the list, the "?" hidden.
  void localizar(int modelo) {
    // The list is emptied first so that the added document is the first one. Any modelo other than
    // 65 gives the model 55 document. Hiding L_INTERROG matters as much as the document itself:
    // with it visible, the openers that need a document answer "Localize antes o arquivo XML".
    TNotasFiscais& notas = p.programa.core.zelt.NotasFiscais();
    notas.Clear();
    notas.Add().NFe() = modelo == 65 ? test::NFeBase65() : test::NFeBase55();
    e().setVisible(C::L_INTERROG, false);
  }

  test::ProgramaDeTeste p;
};

// Each mode is opened over the leftovers of another, in the same window, so a field that an opener
// forgets to set shows up as a wrong text, picture or button.
TEST_F(TelaEventosTest, EachModeShowsItsTextsItsPictureAndStartsDisarmed) {
  struct Caso {
    const char* nome;
    void (TelaEventos::*abrir)();
    const char* grupo;
    const char* cab1;
    const char* cab2;
    const char* motivo;
    const char* confirmacao;
    Controle imagem;
  };
  // The confirmation texts must match to the character, including the blank before "!". The
  // caption of B_CC decides what the confirmation does, as the last test shows.
  const Caso casos[] = {
      {"correção", &TelaEventos::Image35Click, " Carta de Correção: ",
       "É importante saber que a última carta de correção enviada substitui as anteriores,",
       "portanto a última deve sempre conter todas as correções, mesmo as já enviadas.",
       "Digite abaixo o motivo da correção, contendo no mínimo 15 e no máximo 255 caracteres.",
       "Sim, enviar a carta de correção !", C::I_CCCORR},
      {"cancelamento", &TelaEventos::Image26Click, " Cancelamento de N.F.e./N.F.C.e.: ",
       "O cancelamento só é possível em um prazo de 24 horas a partir da emissão,",
       "e desde que a N.F.e./N.F.C.e. tenha sido transmitida para o SEFAZ.",
       "Digite abaixo o motivo do cancelamento, contendo no mínimo 15 e no máximo 255 caracteres.",
       "Sim, eu desejo Cancelar esta N.F.e./N.F.C.e. !", C::I_CCCANC},
      {"inutilização", &TelaEventos::Image29Click, " Inutilização do Nº de N.F.e./N.F.C.e.: ",
       "Você só pode inutilizar um número, para o qual não tenha sido emitido uma N.F.e./N.F.C.e.,",
       "e que este seja inferior a número da próxima nota, impossibilitando a sua utilização.",
       "Digite abaixo o motivo da Inutilização, contendo no mínimo 15 e no máximo 255 caracteres.",
       "Sim, desejo inutilizar o número digitado !", C::I_CCINU},
  };
  // Correction and cancellation refuse to open without a located document, and correction also
  // refuses model 65, so one model 55 document serves all three cases.
  localizar(55);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // What the previous mode and a conciliation left behind.
    e().setVisible(C::G_conc);
    e().setVisible(C::G_MANIF);
    e().setEnabled(C::B_CC);
    e().setEnabled(C::B_PREPCAN);
    e().setText(C::M_MOTIVO, "texto deixado pela operação anterior");
    // 7 and 9 differ from the opening values 1 and 0. This shows both that a mode resets its own
    // number and that it leaves the other mode's number alone: after the cancellation they are
    // still 7 and 9.
    e().setValue(C::S_NCORR, 7);
    e().setValue(C::S_NINU, 9);
    (tela().*c.abrir)();
    EXPECT_TRUE(e().visible(C::P_OUTROS));
    EXPECT_FALSE(e().visible(C::G_conc));
    EXPECT_FALSE(e().visible(C::G_MANIF));
    EXPECT_TRUE(e().visible(C::G_CC));
    EXPECT_EQ(e().text(C::G_CC), c.grupo);
    EXPECT_EQ(e().text(C::L_CCCAB1), c.cab1);
    EXPECT_EQ(e().text(C::L_CCCAB2), c.cab2);
    EXPECT_EQ(e().text(C::L_CCMOTIVO), c.motivo);
    EXPECT_EQ(e().text(C::B_CC), c.confirmacao);
    // Exactly one picture may show per mode. I_CCCONT belongs to none of the three cases, so it
    // must be hidden in all of them.
    for (Controle imagem : {C::I_CCCANC, C::I_CCCONT, C::I_CCINU, C::I_CCCORR})
      EXPECT_EQ(e().visible(imagem), imagem == c.imagem) << NomeControle(imagem);
    EXPECT_EQ(e().visible(C::G_NCORR), c.imagem == C::I_CCCORR);
    EXPECT_EQ(e().visible(C::G_NINU), c.imagem == C::I_CCINU);
    // The correction always starts at the first letter, the inutilização at no number.
    EXPECT_EQ(e().value(C::S_NCORR), c.imagem == C::I_CCCORR ? 1 : 7);
    EXPECT_EQ(e().value(C::S_NINU), c.imagem == C::I_CCINU ? 0 : 9);
    EXPECT_FALSE(e().enabled(C::B_PREPCAN));
    EXPECT_FALSE(e().enabled(C::B_CC));
    EXPECT_EQ(e().text(C::M_MOTIVO), "");
    EXPECT_EQ(e().text(C::L_CANRESTAM), "Restam 255 letras disponíveis.");
    EXPECT_EQ(p.portas.janela.focos.back(), C::M_MOTIVO);
  }
  EXPECT_THAT(mensagens(), IsEmpty());
}

// The inutilização is used here because it opens with no located document, leaving the text as the
// only thing that varies.
TEST_F(TelaEventosTest, TheCounterArmsTheButtonFrom15To255CharactersOfWhatWillBeSent) {
  tela().Image29Click();
  struct Caso {
    std::string texto;
    const char* restam;
    bool prepara;
  };
  // The label counts every letter typed, while the button looks at the text without its outer
  // blanks. Two blanks, 13 letters and two blanks leave 255 - 17 = 238, yet the button stays off
  // because 13 is below 15.
  const Caso casos[] = {
      {std::string(14, 'a'), "Restam 241 letras disponíveis.", false},
      {std::string(15, 'a'), "Restam 240 letras disponíveis.", true},
      {std::string(255, 'a'), "Restam 0 letras disponíveis.", true},
      // Accented letters count once each.
      {Repetir("ç", 15), "Restam 240 letras disponíveis.", true},
      // Blanks at either end are not sent, so they do not count towards the minimum.
      {"  " + std::string(13, 'a') + "  ", "Restam 238 letras disponíveis.", false},
      {"", "Restam 255 letras disponíveis.", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    // Setting the text is enough to update the label and the button; no method of the panel is
    // called. The cases run on the same field, so the blank-padded one also shows the button being
    // switched off again after it was on.
    e().setText(C::M_MOTIVO, c.texto);
    EXPECT_EQ(e().text(C::L_CANRESTAM), c.restam);
    EXPECT_EQ(e().enabled(C::B_PREPCAN), c.prepara);
  }
  EXPECT_THAT(mensagens(), IsEmpty());
}

TEST_F(TelaEventosTest, PastingMoreThan255CharactersWarnsOnceAndKeepsTheFirst255) {
  localizar(55);
  tela().Image26Click();
  // 300 letters, but 400 bytes in UTF-8. The cut has to count letters: 100 "ã" plus 155 "b" make
  // 255. Cutting at 255 bytes would keep only 55 "b".
  const std::string colado = Repetir("ã", 100) + std::string(200, 'b');
  e().setText(C::M_MOTIVO, colado);
  // Exactly one message is allowed, even though the field's text changes again when it is
  // shortened.
  EXPECT_THAT(mensagens(), ElementsAre("O limite de 255 letras foi atingido !!!"));
  EXPECT_EQ(e().text(C::M_MOTIVO), Repetir("ã", 100) + std::string(155, 'b'));
  EXPECT_EQ(e().text(C::L_CANRESTAM), "Restam 0 letras disponíveis.");
  EXPECT_TRUE(e().enabled(C::B_PREPCAN));
  // A valid text enables only B_PREPCAN. B_CC waits for the click on B_PREPCAN.
  EXPECT_FALSE(e().enabled(C::B_CC));
}

TEST_F(TelaEventosTest, LineBreaksAndTabsBecomeBlanksAsTheyAreTyped) {
  tela().Image29Click();
  // Each control character becomes one blank, so "\r\n" gives two and the length does not change:
  // 13 + 2 + 10 + 1 + 6 = 32 letters, leaving 223.
  e().setText(C::M_MOTIVO, "Numero pulado\r\nna emissao\tdo dia");
  EXPECT_EQ(e().text(C::M_MOTIVO), "Numero pulado  na emissao do dia");
  EXPECT_EQ(e().text(C::L_CANRESTAM), "Restam 223 letras disponíveis.");
  EXPECT_TRUE(e().enabled(C::B_PREPCAN));
}

TEST_F(TelaEventosTest, TheInutilizacaoArmsOnlyWithANumberAndOpensWithoutALocatedDocument) {
  // A newly started program has nothing located, so the opening below proves that this mode does
  // not ask for a document.
  ASSERT_TRUE(e().visible(C::L_INTERROG));
  e().setValue(C::S_SERIEINU, 3);
  e().setValue(C::S_AINU, 2023);
  e().setChecked(C::R_65INU);
  tela().Image29Click();
  ASSERT_TRUE(e().visible(C::P_OUTROS));
  // 31 letters, enough for the minimum, so the number still at zero is the only reason for the
  // refusal that follows.
  e().setText(C::M_MOTIVO, "Numero saltado por falha do ERP");
  tela().B_PREPCANClick();
  EXPECT_THAT(mensagens(), ElementsAre("Digite o Nº a ser inutilizado"));
  EXPECT_EQ(p.portas.janela.focos.back(), C::S_NINU);
  EXPECT_FALSE(e().enabled(C::B_CC));
  e().setValue(C::S_NINU, 15);
  tela().B_PREPCANClick();
  EXPECT_TRUE(e().enabled(C::B_CC));
  // Still the one message from the first click: the accepted attempt adds none.
  EXPECT_EQ(mensagens().size(), 1u);

  // Opening again forgets the number only.
  tela().Image29Click();
  EXPECT_EQ(e().value(C::S_NINU), 0);
  EXPECT_EQ(e().value(C::S_SERIEINU), 3);
  EXPECT_EQ(e().value(C::S_AINU), 2023);
  EXPECT_TRUE(e().checked(C::R_65INU));
}

TEST_F(TelaEventosTest, TheYearOfTheInutilizacaoStaysInThisCentury) {
  // The value is pulled to the nearest end of 2000 to 2099 as soon as it is set. A two-digit year
  // is not completed: 24 becomes 2000, not 2024. Only the first pair names its type, and the other
  // braced entries take theirs from it.
  for (const auto& [digitado, fica] : {std::pair{24, 2000}, {1999, 2000}, {2024, 2024}, {2100, 2099}}) {
    e().setValue(C::S_AINU, digitado);
    EXPECT_EQ(e().value(C::S_AINU), fica) << digitado;
  }
}

// Each opener is tried in three states, and the three messages are compared together, so the order
// of the checks is tested along with the texts.
TEST_F(TelaEventosTest, OpenersOfTheLocatedDocumentRefuseInOrderWithTheirOwnTexts) {
  struct Caso {
    const char* nome;
    void (TelaEventos::*abrir)();
    const char* rps;
  };
  const Caso casos[] = {
      {"correção", &TelaEventos::Image35Click,
       "Não é previsto Carta de Correção para R.P.S.\rUtilize o Site da Prefeitura para as\rdevidas "
       "intervenções."},
      {"cancelamento", &TelaEventos::Image26Click,
       "Para o Cancelamento do R.P.S.,\rutilize o Site da Prefeitura."},
      {"cancelamento, segunda imagem", &TelaEventos::Image28Click,
       "Para o Cancelamento do R.P.S.,\rutilize o Site da Prefeitura."},
      {"conciliação", &TelaEventos::Image24Click,
       "Não é previsto Conciliação para R.P.S.\rUtilize o Site da Prefeitura para as\rdevidas "
       "intervenções."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The comparison at the end of the round covers the whole list, so the messages of the
    // previous case must go first.
    p.portas.dialogs.mensagens.clear();
    e().setVisible(C::P_OUTROS, false);
    // Nothing located yet.
    p.programa.core.zelt.NotasFiscais().Clear();
    // The previous round left the "?" hidden through localizar, so it has to be shown again for
    // the document to count as not located.
    e().setVisible(C::L_INTERROG);
    e().setText(C::M_ERROS, "");
    (tela().*c.abrir)();
    // The fifth line of the message panel names the RPS of an NFS-e: that comes first.
    localizar(55);
    // Empty lines count: "Duplo Click", "", "Retorno", "" and then the RPS line as the fifth. A
    // model 55 document is located at this point, so only the RPS text can cause the refusal.
    e().setText(C::M_ERROS, "Duplo Click\n\nRetorno\n\nRPS: 000123 aceito");
    (tela().*c.abrir)();
    // A fourth line does not count.
    e().setText(C::M_ERROS, "a\nb\nc\nRPS 1");
    // With the "?" back, the reply tells the two checks apart: if "RPS 1" on the fourth line
    // counted, the R.P.S. text would appear instead of the request to locate a file.
    e().setVisible(C::L_INTERROG);
    (tela().*c.abrir)();
    EXPECT_THAT(mensagens(), ElementsAre("Localize antes o arquivo XML", c.rps, "Localize antes o arquivo XML"));
    EXPECT_FALSE(e().visible(C::P_OUTROS));
  }
}

TEST_F(TelaEventosTest, TheCorrectionLetterIsRefusedForALocatedNfceWhichMayBeCancelled) {
  localizar(65);
  // A marker text: finding it unchanged after the refusal shows that the opener stopped before
  // writing to the group.
  e().setText(C::G_CC, "como estava");
  tela().Image35Click();
  EXPECT_THAT(mensagens(), ElementsAre("A Carta de Correção não é prevista para N.F.C.e."));
  EXPECT_FALSE(e().visible(C::P_OUTROS));
  EXPECT_EQ(e().text(C::G_CC), "como estava");
  tela().Image28Click();
  EXPECT_TRUE(e().visible(C::P_OUTROS));
  EXPECT_EQ(e().text(C::B_CC), "Sim, eu desejo Cancelar esta N.F.e./N.F.C.e. !");
}

// Unlike the three justification modes, opening the conciliation keeps the typed text and the
// armed B_CC, and switches off only its own button, B_CONC.
TEST_F(TelaEventosTest, TheConciliationShowsItsOwnGroupAndLeavesTheJustification) {
  localizar(55);
  tela().Image26Click();
  e().setText(C::M_MOTIVO, "Cliente desistiu da compra");
  tela().B_PREPCANClick();
  ASSERT_TRUE(e().enabled(C::B_CC));
  // Enabled beforehand so that finding it disabled later proves the opener did it. The panel is
  // hidden next for the same reason, to prove the opener shows it.
  e().setEnabled(C::B_CONC);
  e().setVisible(C::P_OUTROS, false);
  tela().Image24Click();
  EXPECT_TRUE(e().visible(C::P_OUTROS));
  EXPECT_TRUE(e().visible(C::G_conc));
  EXPECT_FALSE(e().visible(C::G_CC));
  EXPECT_FALSE(e().visible(C::G_NINU));
  EXPECT_FALSE(e().enabled(C::B_CONC));
  EXPECT_EQ(e().text(C::M_MOTIVO), "Cliente desistiu da compra");
  EXPECT_TRUE(e().enabled(C::B_CC));
  // The confirmation stays off until ">>>" of the group.
  tela().B_CONCClick();
  EXPECT_TRUE(e().visible(C::P_OUTROS));
  // The ">>>" button is handled by the configuration object, not by the event panel, and it is
  // what enables B_CONC.
  p.programa.core.configuracao.Button2Click();
  EXPECT_TRUE(e().enabled(C::B_CONC));
  tela().Image27Click();
  EXPECT_FALSE(e().visible(C::P_OUTROS));
}

// Text, number and preparation are all in order here, so the caption alone can stop the
// confirmation.
TEST_F(TelaEventosTest, AConfirmationWhoseCaptionIsNoSentenceDoesNothing) {
  tela().Image29Click();
  e().setText(C::M_MOTIVO, "Numero saltado por falha do ERP");
  e().setValue(C::S_NINU, 15);
  tela().B_PREPCANClick();
  // Differs from the mode's own caption only by the missing blank before "!", which shows that the
  // comparison is exact.
  e().setText(C::B_CC, "Sim, desejo inutilizar o número digitado!");
  tela().B_CCClick();
  EXPECT_TRUE(e().visible(C::P_OUTROS));
  // The button stays armed and the panel open, with no message: an unknown caption leaves the
  // window as it was.
  EXPECT_TRUE(e().enabled(C::B_CC));
  EXPECT_THAT(mensagens(), IsEmpty());
}

}  // namespace
}  // namespace jox
