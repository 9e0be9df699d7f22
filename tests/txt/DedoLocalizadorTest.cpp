/*
 * Exercises the finger animation and the search that takes a rejected note's operator to the
 * faulty field. The animation test feeds each TickDedo result into the next call until the finger
 * switches itself off, keeping each top so that the turning points and the tick count can be
 * compared with hand-counted ones. The search test is a table: a row pairs a text and an error
 * with the whole CampoDoErro that ProcurarCampoDoErro must return, whether or not it finds a
 * field.
 */
#include "txt/DedoLocalizador.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextosTxt.h"

namespace jox {
namespace {

using test::LinhaDe;
using test::TresItens;

TEST(DedoLocalizador, TheFingerRisesBouncesThreeTimesAndStops) {
  AnimacaoDedo a;  // as the reading step leaves it: step "C", top 55, 15 ms
  std::vector<int> topos;
  int tickDos30 = 0;
  int tickDo2 = 0;
  // The cap of 1000 ends the loop if the finger fails to switch itself off; the assertion on
  // "ligado" after the loop then reports it.
  for (int tick = 1; a.ligado && tick < 1000; ++tick) {
    // The top before the tick is needed because the turn hides the 2: tick 52 leaves 55 - 52 = 3,
    // and tick 53 goes down to 2 and back to 3. The recorded tops are then 3 and 3, and only the
    // change to step "B" tells them apart.
    const int antes = a.topo;
    a = TickDedo(a);
    topos.push_back(a.topo);
    if (tickDos30 == 0 && a.intervaloMs == 30) tickDos30 = tick;
    // The tick in which the top first comes down to 2 (it turns back up in that same tick).
    if (tickDo2 == 0 && antes == 3 && a.passo == "B") tickDo2 = tick;
  }
  ASSERT_FALSE(a.ligado);
  // The tops at which the finger turns, and where it stays: hand-counted from 55.
  std::vector<int> viradas;
  for (std::size_t i = 1; i + 1 < topos.size(); ++i) {
    // Skips a run of equal tops so that a turn is compared with the next different value. At the
    // first turn the tops read 4, 3, 3, 4: j passes the second 3 and finds 4, a valley at 3. When
    // i reaches the second 3, its predecessor is equal, so the turn is not counted twice.
    std::size_t j = i + 1;
    while (j < topos.size() && topos[j] == topos[i]) ++j;
    if (j == topos.size()) break;
    const bool pico = topos[i] > topos[i - 1] && topos[j] < topos[i];
    const bool vale = topos[i] < topos[i - 1] && topos[j] > topos[i];
    if (pico || vale) viradas.push_back(topos[i]);
  }
  // The loop looks only at tops with a different value after them, so the resting place has to be
  // added by hand.
  viradas.push_back(topos.back());
  EXPECT_EQ(viradas, (std::vector<int>{3, 15, 2, 11, 2, 6, 2}));
  // 53 ticks down (55 to 2), 13 up (3 to 16, turning at 15 in the same tick), 13 down, 9 up,
  // 9 down, 4 up, 4 down.
  EXPECT_EQ(topos.size(), 53u + 13 + 13 + 9 + 9 + 4 + 4);
  EXPECT_EQ(tickDo2, 53);
  EXPECT_EQ(tickDos30, 53);
}

LocalizacaoRejeicao Erro(std::string id, std::string tag, std::string valor, std::string item) {
  LocalizacaoRejeicao r;
  r.ErroIdCampo = std::move(id);
  r.ErroTag = std::move(tag);
  r.ErroValor = std::move(valor);
  r.ErroNItem = std::move(item);
  r.encontrado = true;
  return r;
}

struct CasoDedo {
  const char* nome;
  std::vector<std::string> texto;
  LocalizacaoRejeicao erro;
  CampoDoErro esperado;
};

TEST(DedoLocalizador, TheClickWalksToTheFieldTheFailureNames) {
  auto t = TresItens();
  auto semCean3 = t;
  semCean3[static_cast<std::size_t>(LinhaDe(t, "I", 3))] =
      "I|0003||PRODUTO 3|61091000||5102|UN|1.0000|9.50|9.50|7891000315507|UN|1.0000|9.50|||||1|";
  // Three referenced documents after "B".
  auto refs = t;
  refs.insert(refs.begin() + 3, {"BA|", "BA02|35240511222333000181550010000001011000001010|",
                                 "BA02|35240511222333000181550010000001021000001020|",
                                 "BA02|35240511222333000181550010000001031000001030|"});
  auto vazio = t;
  // The blank line takes the index "E" had, so the row that uses this text expects the walk to
  // stop at that index, before reaching the record it wants.
  vazio.insert(vazio.begin() + LinhaDe(t, "E"), "");
  const int i3 = LinhaDe(t, "I", 3);
  const std::string nenhum =
      "Infelizmente a ferramenta de ajuda\rnão conseguiu encontrar o campo do erro!\rSolicite ajuda à "
      "Equipe JOX.";
  // The expected values read: found or not, line, position counted from 1 with the record id as 1,
  // page, caption and message. On a miss the line tells where the walk stopped.
  const CasoDedo casos[] = {
      {"writer alert B02/cUF: the B record, field 2", t, Erro("B02", "CUF", "", ""),
       {true, 2, 2, 0, "Cod. UF Emit.:", "O conteúdo do campo => Cod. UF Emit.: é inválido !!!"}},
      {"rejection of item 3's cEAN: items 1 and 2 passed over", t, Erro("VAZIO", "CEAN", "", "3"),
       {true, i3, 3, 0, "GTIN ( Cód/Barras ):",
        "O conteúdo do campo => GTIN ( Cód/Barras ): é inválido !!!"}},
      {"the same with item 3's cEAN empty", semCean3, Erro("VAZIO", "CEAN", "", "3"),
       {true, i3, 3, 0, "GTIN ( Cód/Barras ):", "O campo => GTIN ( Cód/Barras ): está vazio !!!"}},
      {"SEFAZ's code E17/IE: the E record whatever it holds", t,
       Erro("E17", "IE", "CAMPO ESPECÍFICO", ""),
       {true, LinhaDe(t, "E"), 4, 0, "Inscr. Est.:", "O conteúdo do campo => Inscr. Est.: é inválido !!!"}},
      {"a schema value on a repeated record", t, Erro("VAZIO", "VPROD", "10.50", ""),
       {true, LinhaDe(t, "I", 2), 11, 0, "Vl. Tot. Bruto:",
        "O conteúdo do campo => Vl. Tot. Bruto: é inválido !!!"}},
      {"a field from position 20 on opens the second page", t, Erro("W16", "VNF", "", ""),
       {true, LinhaDe(t, "W02"), 23, 1, "Vl. Total N.F.e./N.F.C.e.:",
        "O conteúdo do campo => Vl. Total N.F.e./N.F.C.e.: é inválido !!!"}},
      {"the second referenced document only", refs, Erro("BA02", "REFNFE", "CAMPO ESPECÍFICO", "2"),
       {true, 5, 2, 0, "Chave da NF-e referenciada:",
        "O conteúdo do campo => Chave da NF-e referenciada: é inválido !!!"}},
      {"nothing matches", t, Erro("X99", "NADA", "", ""), {false, LinhaDe(t, "Z") + 1, 0, 0, "", nenhum}},
      {"a blank line ends the walk", vazio, Erro("E17", "IE", "", ""),
       {false, LinhaDe(t, "E"), 0, 0, "", nenhum}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(ProcurarCampoDoErro(LinhasTxt(c.texto, true), c.erro), c.esperado);
  }
}

}  // namespace
}  // namespace jox
