#include "txt/LineSplitter.h"
#include "txt/LinhasTxt.h"
#include "txt/TxtSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jox {
namespace {

// Non-empty fields expected, by position; every other field must be empty.
using LinhasEsperadas = std::vector<std::pair<int, std::string>>;

void conferir(const CamposLinha& c, const LinhasEsperadas& esperado) {
  for (int k = 1; k <= CamposLinha::kMaxCampos; ++k) {
    std::string valor;
    for (const auto& [pos, v] : esperado)
      if (pos == k) valor = v;
    EXPECT_EQ(c[k], valor) << "campo " << k;
  }
}

struct CasoDivisao {
  const char* nome;
  std::string linha;
  bool trocarEComercial;
  LinhasEsperadas esperado;
};

TEST(LineSplitter, CutsAndTrimsLikeTheReadersExpect) {
  const CasoDivisao casos[] = {
      {"record B", "B|35| 12||x|", false, {{1, "B"}, {2, "35"}, {3, "12"}, {5, "x"}}},
      {"marker as separator", "A<jox>B", false, {{1, "A"}, {2, "B"}}},
      {"marker in capitals is text", "A<JOX>B", false, {{1, "A<JOX>B"}}},
      {"key with closing bar", "PATHTXT|", false, {{1, "PATHTXT"}}},
      {"ampersand on main panel", "E|Loja & Cia|", true, {{1, "E"}, {2, "Loja   Cia"}}},
      {"ampersand kept elsewhere", "E|Loja & Cia|", false, {{1, "E"}, {2, "Loja & Cia"}}},
      {"empty line", "", false, {}},
      {"blank field is empty", "C|   |\t|", false, {{1, "C"}}},
      {"inner blanks kept", "|  a  b  |", false, {{2, "a  b"}}},
      {"accents pass", "E|Ação Ltda|", true, {{1, "E"}, {2, "Ação Ltda"}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    conferir(DividirLinha(c.linha, c.trocarEComercial), c.esperado);
  }
}

TEST(LineSplitter, KeepsTheFirstHundredFields) {
  std::string linha;
  for (int k = 1; k <= 101; ++k) linha += "f" + std::to_string(k) + "|";
  const CamposLinha c = DividirLinha(linha, false);
  EXPECT_EQ(c[1], "f1");
  EXPECT_EQ(c[100], "f100");
  EXPECT_EQ(c[101], "");
  EXPECT_EQ(c[0], "");
  EXPECT_EQ(c[-5], "");
}

TEST(LineSplitter, TheHundredthFieldIsTheWholeRestWithoutABar) {
  std::string linha;
  for (int k = 1; k <= 99; ++k) linha += "v|";
  linha += "último";
  EXPECT_EQ(DividirLinha(linha, false)[100], "último");
}

TEST(LineSplitter, CutsALongLineAtItsCharacterLimit) {
  // 4090 characters, then "|abcdefghij": only "|abcde" survives the 4096-character cut.
  std::string linha(4090, 'x');
  linha += "|abcdefghij";
  const CamposLinha c = DividirLinha(linha, false);
  EXPECT_EQ(c[1].size(), 4090u);
  EXPECT_EQ(c[2], "abcde");

  // The limit counts characters, not bytes: 4095 accented letters and one more survive.
  std::string acentos;
  for (int i = 0; i < 4095; ++i) acentos += "é";
  acentos += "|Zresto";
  EXPECT_EQ(DividirLinha(acentos, false)[2], "");
  acentos = std::string(4094, 'a') + "|Zresto";
  EXPECT_EQ(DividirLinha(acentos, false)[2], "Z");
}

// The ERP's TXT, as its session holds it, keeps lines of 8192 characters; the program's other
// files keep the cut at 4096.
TEST(LineSplitter, TheTxtKeepsLongerLinesThanTheOtherFiles) {
  const std::string linha = "Z||" + std::string(8186, 'x') + "|y|";  // 8192 characters
  TxtSession sessao;
  sessao.memo().carregar({"", "", linha});
  sessao.memo().definirCursor(2);
  EXPECT_EQ(sessao.memo().campos()[3].size(), 8186u);
  EXPECT_EQ(sessao.memo().campos()[4], "y");
  EXPECT_EQ(LinhasTxt(sessao.memo()).campos(2)[4], "y");

  BufferLinhas outro;
  outro.carregar({"", "", linha});
  outro.definirCursor(2);
  EXPECT_EQ(outro.campos()[3].size(), 4096u - 3);
  EXPECT_EQ(outro.campos()[4], "");
  EXPECT_EQ(DividirLinha(linha, false)[3].size(), 4096u - 3);
}

TEST(LineSplitter, MovingTheCursorSplitsOnlyOnARealChange) {
  bool painelNfe = false;
  BufferLinhas memo([&] { return painelNfe; });
  memo.carregarTexto("A|1|\r\nE|Loja & Cia|\nC|3|");
  ASSERT_EQ(memo.contagem(), 3);

  EXPECT_FALSE(memo.definirCursor(0));  // starts at 0: no change, nothing split
  EXPECT_EQ(memo.campos()[1], "");
  EXPECT_TRUE(memo.definirCursor(1));
  EXPECT_EQ(memo.campos()[2], "Loja & Cia");
  EXPECT_EQ(memo.linhaPreparada(), "E|Loja & Cia|");

  painelNfe = true;
  EXPECT_FALSE(memo.definirCursor(1));  // same value: the old split stays
  EXPECT_EQ(memo.campos()[2], "Loja & Cia");
  memo.definirCursor(-1);
  EXPECT_TRUE(memo.definirCursor(1));
  EXPECT_EQ(memo.campos()[2], "Loja   Cia");

  memo.definirCursor(7);  // past the buffer: an empty line, nothing left of the line before
  EXPECT_EQ(memo.campos()[1], "");
  EXPECT_EQ(memo.campos()[2], "");
}

TEST(LineSplitter, TheReadersWalkVisitsEveryLineFromTheStart) {
  BufferLinhas memo;
  memo.carregar({"A|", "B|", "C|"});
  memo.definirCursor(0);  // a reader that left the cursor at 0 still sees line 0 split
  std::vector<std::string> vistos;
  memo.percorrer([&](int n, const CamposLinha& c) {
    vistos.push_back(std::to_string(n) + c[1]);
    return c[1] != "B";
  });
  EXPECT_EQ(vistos, (std::vector<std::string>{"0A", "1B"}));
}

}  // namespace
}  // namespace jox
