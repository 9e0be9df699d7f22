/*
 * Exercises the store that holds the properties of the window's controls and its timers, without a
 * window. A setter compares with the value held, stores the new one and then tells those who
 * registered: handlers for one property of one control, click handlers of radio buttons, and
 * general listeners. Setting what is already there tells nobody, which lets a handler set state
 * without starting an endless round.
 */
#include "app/core/AppState.h"

#include <gtest/gtest.h>

#include <vector>

namespace jox {
namespace {

using C = Controle;

TEST(AppStateTest, ChangeHandlersRunOnlyOnRealChanges) {
  AppState estado;
  int textos = 0, marcas = 0, valores = 0, visiveis = 0;
  estado.onChange(C::E_PATHTXT, Prop::Text, [&] { ++textos; });
  estado.onChange(C::C_MAILAUT, Prop::Checked, [&] { ++marcas; });
  estado.onChange(C::S_NUMCOPIAS, Prop::Value, [&] { ++valores; });
  estado.onChange(C::P_NFE, Prop::Visible, [&] { ++visiveis; });

  estado.setText(C::E_PATHTXT, "");  // already empty
  estado.setChecked(C::C_MAILAUT, false);
  estado.setValue(C::S_NUMCOPIAS, 0);
  estado.setVisible(C::P_NFE, false);
  // Each setter above gave the value already held from creation, so no handler may have run.
  EXPECT_EQ(textos + marcas + valores + visiveis, 0);

  estado.setText(C::E_PATHTXT, "/dados");
  estado.setText(C::E_PATHTXT, "/dados");
  estado.setChecked(C::C_MAILAUT);
  estado.setChecked(C::C_MAILAUT);
  estado.setValue(C::S_NUMCOPIAS, 2);
  estado.setValue(C::S_NUMCOPIAS, 2);
  estado.setVisible(C::P_NFE);
  EXPECT_EQ(textos, 1);
  EXPECT_EQ(marcas, 1);
  EXPECT_EQ(valores, 1);
  EXPECT_EQ(visiveis, 1);
  // A change of another property of the same control is not a text change.
  estado.setEnabled(C::E_PATHTXT, false);
  EXPECT_EQ(textos, 1);
}

TEST(AppStateTest, NeverSetHiddenEditsReadAsTheirOwnNames) {
  AppState estado;
  // A reader cannot take such an edit's text being non-empty as a sign that it was set; before the
  // first setText it holds its own name.
  EXPECT_EQ(estado.text(C::E_IDCSCH), "E_IDCSCH");
  EXPECT_EQ(estado.text(C::E_CONFIGNOME), "E_CONFIGNOME");
  EXPECT_EQ(estado.text(C::E_CONEXAO), "E_CONEXAO");
  EXPECT_EQ(estado.text(C::E_PATHTXT), "");
  EXPECT_EQ(estado.text(C::E_NETUF), "SP");
  estado.setText(C::E_IDCSCH, "000001");
  EXPECT_EQ(estado.text(C::E_IDCSCH), "000001");
}

TEST(AppStateTest, ARadioButtonClearsItsGroupAndClicksOnlyWhenChecked) {
  AppState estado;
  std::vector<std::string> cliques;
  // The control is captured by value because the handler outlives the loop's variable; the list is
  // captured by reference.
  for (C c : {C::R_SSL1, C::R_SSL2, C::R_SSL3, C::R_SSL23})
    estado.onChecked(c, [&, c] { cliques.emplace_back(NomeControle(c)); });
  EXPECT_FALSE(estado.checkedInGroup(C::R_SSL1).has_value());

  estado.setChecked(C::R_SSL2);
  // Checking this one unchecks R_SSL2 without a click for it, so the clicks stay at one per button
  // checked.
  estado.setChecked(C::R_SSL3);
  EXPECT_FALSE(estado.checked(C::R_SSL2));
  EXPECT_TRUE(estado.checked(C::R_SSL3));
  // Any member can be given to ask about its group; here the first one, which is not itself
  // checked.
  EXPECT_EQ(estado.checkedInGroup(C::R_SSL1), C::R_SSL3);
  // Unchecking clicks nothing; the group may end with nothing checked.
  estado.setChecked(C::R_SSL3, false);
  EXPECT_FALSE(estado.checkedInGroup(C::R_SSL23).has_value());
  EXPECT_EQ(cliques, (std::vector<std::string>{"R_SSL2", "R_SSL3"}));
  // Another group is untouched.
  EXPECT_TRUE(estado.checked(C::R_DANFERETRATO));
}

TEST(AppStateTest, SpinValuesStayInTheirRange) {
  AppState estado;
  EXPECT_EQ(estado.value(C::S_DANFEDECIMAIS), 2);
  estado.setValue(C::S_DANFEDECIMAIS, 7);
  // Out of range values are brought to the nearest limit, not refused: 7 becomes 4, and 0 below
  // becomes 2.
  EXPECT_EQ(estado.value(C::S_DANFEDECIMAIS), 4);
  estado.setValue(C::S_DANFEDECIMAIS, 0);
  EXPECT_EQ(estado.value(C::S_DANFEDECIMAIS), 2);
}

TEST(AppStateTest, ListenersSeeEveryChangeAndCanBeForgotten) {
  AppState estado;
  std::vector<std::pair<C, Prop>> vistos;
  const int id = estado.listen([&](C c, Prop p) { vistos.emplace_back(c, p); });
  // One call, two notices: the button that loses the check is told before the one that gains it,
  // so a listener never sees two checked.
  estado.setChecked(C::R_DANFEPAISAGEM);  // unchecks portrait first
  estado.setWidth(C::OK_ASS, 40);
  ASSERT_EQ(vistos.size(), 3u);
  EXPECT_EQ(vistos[0], std::make_pair(C::R_DANFERETRATO, Prop::Checked));
  EXPECT_EQ(vistos[1], std::make_pair(C::R_DANFEPAISAGEM, Prop::Checked));
  EXPECT_EQ(vistos[2], std::make_pair(C::OK_ASS, Prop::Width));
  estado.forget(id);
  estado.setWidth(C::OK_ASS, 41);
  // The width did change to 41, but the forgotten listener no longer hears of it.
  EXPECT_EQ(vistos.size(), 3u);

  std::vector<std::pair<Temporizador, bool>> timers;
  estado.listenTimers([&](Temporizador t, bool on) { timers.emplace_back(t, on); });
  EXPECT_TRUE(estado.timerOn(Temporizador::T_FAROL));  // the only one on at creation
  EXPECT_FALSE(estado.timerOn(Temporizador::T_VAL));
  estado.setTimerOn(Temporizador::T_VAL);
  estado.setTimerOn(Temporizador::T_VAL);
  // The second, equal setTimerOn tells nothing, as with the controls' properties.
  EXPECT_EQ(timers.size(), 1u);
}

TEST(AppStateTest, ControlsAndTimersAreFoundByTheirNames) {
  EXPECT_EQ(ControlePorNome("R_AMBPROD"), C::R_AMBPROD);
  // Names are matched exactly, case included.
  EXPECT_FALSE(ControlePorNome("r_ambprod").has_value());
  EXPECT_EQ(Definicao(TemporizadorPorNome("T_12").value()).intervaloMs, 1000);
  // The chain's steps follow one another without waiting a period (a step that waits for a
  // thread turns its timer off until that thread wakes it); the poller keeps its own.
  for (const char* passo : {"T_ASS", "T_XML", "T_VALIDOU", "T_TXRX", "T_TX", "T_DANFE", "T_EMAIL"}) {
    SCOPED_TRACE(passo);
    // An interval of 0 is a definition, not a timer turned off; on and off are kept in the state
    // apart from it.
    EXPECT_EQ(Definicao(TemporizadorPorNome(passo).value()).intervaloMs, 0);
  }
  EXPECT_EQ(Definicao(TemporizadorPorNome("T_1A1").value()).intervaloMs, 15);
}

}  // namespace
}  // namespace jox
