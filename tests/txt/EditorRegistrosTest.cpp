/*
 * Drives the record editor through a real file on disk, from opening to saving, with a recording
 * screen in place of the windows. Opening loads the file into the session's memo, moving the
 * cursor splits one line into numbered boxes, and leaving a box joins them back into that line;
 * the disk changes only on saving. The item walks and the text search move the same cursor, so
 * their tests check the line reached, the boxes shown and the messages in order. Line numbers
 * count from 0 and box numbers from 1, box 1 being the record id.
 */
#include "txt/EditorRegistros.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextosTxt.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using test::LinhaDe;
using test::TresItens;

// The editor over a TXT written as the ERP writes it (Windows-1252, CR LF), the main panel shown.
class EditorTest : public ::testing::Test {
 protected:
  // With "bytes" given, the file gets them untouched and "linhas" serves only as the copy kept for
  // comparison; otherwise the lines are joined and encoded first. Calling it again in one test
  // rewrites the same file and reopens it in the same editor.
  void Abrir(const std::vector<std::string>& linhas, const std::string& bytes = "") {
    linhas_ = linhas;
    test::WriteFile(arquivo_, bytes.empty() ? Utf8ToWindows1252(JoinLinesCrLf(linhas)) : bytes);
    editor_.abrir(arquivo_);
  }
  std::string Caixa(int k) const { return editor_.painel().caixas[static_cast<std::size_t>(k)]; }
  const std::string& Linha(int n) const {
    return sessao_.memo().linhas()[static_cast<std::size_t>(n)];
  }

  // The declaration order matters, since members are built from top to bottom: the path needs the
  // directory, and the editor needs the session and the screen. The screen is passed twice because
  // it fills two of the editor's constructor parameters.
  test::TempDir dir_;
  std::filesystem::path arquivo_ = dir_ / "Pedido_0125.TXT";
  bool painelNFe_ = true;
  TxtSession sessao_{[this] { return painelNFe_; }};
  test::TelaEditor tela_;
  EditorRegistros editor_{sessao_, tela_, tela_};
  std::vector<std::string> linhas_;
};

TEST_F(EditorTest, OpensOnLineTwoAndNeverGoesBelowIt) {
  Abrir({"NOTAFISCAL|1|", "A|4.00|NFe|", "B|35|00000000|VENDA|"});
  EXPECT_EQ(editor_.cursor(), 2);
  EXPECT_EQ(Caixa(1), "B");
  EXPECT_EQ(Caixa(4), "VENDA");
  EXPECT_EQ(editor_.painel().grupo, "( Indentificação da N.F.e./N.F.C.e. )");
  EXPECT_EQ(editor_.maximoProgresso(), 1);
  editor_.definirCursor(0);
  EXPECT_EQ(editor_.cursor(), 2);
  editor_.definirCursor(-7);
  EXPECT_EQ(editor_.cursor(), 2);
}

TEST_F(EditorTest, LeavingABoxWritesTheLineBackWithThirtyNineFields) {
  Abrir(TresItens());
  const int c05 = LinhaDe(linhas_, "C05");
  editor_.definirCursor(c05);
  EXPECT_EQ(editor_.painel().legendas[7], "Municipio:");
  // The trailing space is deliberate: it must reach the line, which shows that leaving a box does
  // not trim what was typed.
  editor_.definirCaixa(7, "SANTOS ");
  editor_.sairCaixa(7);
  // The id, the 38 boxes as they stand (hidden ones included), each followed by "|".
  std::string esperada =
      "C05|RUA DAS FLORES|100|SALA 2|CENTRO|3550308|SANTOS |SP|01001000|1058|BRASIL|1133334444|";
  // The literal above already closes 12 fields, so positions 13 to 39 add 27 more separators: 12 +
  // 27 = 39.
  for (int k = 13; k <= 39; ++k) esperada += "|";
  EXPECT_EQ(Linha(c05), esperada);
  EXPECT_EQ(std::count(esperada.begin(), esperada.end(), '|'), 39);
  // Rewriting one line must leave its neighbours as they were, including those with fewer than 39
  // fields.
  for (int n = 0; n < static_cast<int>(linhas_.size()); ++n)
    if (n != c05) {
      EXPECT_EQ(Linha(n), linhas_[static_cast<std::size_t>(n)]) << n;
    }
  // The file is untouched until the editor saves.
  EXPECT_EQ(test::ReadFile(arquivo_), Utf8ToWindows1252(JoinLinesCrLf(linhas_)));
}

TEST_F(EditorTest, TheRecordIdBoxIsNeverWrittenAndAnRpsKeyKeepsItsName) {
  // With "RPS" on the first line, the records are key and value pairs: box 1 shows "NFSe" instead
  // of the key, and box 2 holds the value.
  Abrir({"RPS", "", "TOMACNPJ|11222333000181|", "TOMARAZAOSOCIAL|CLIENTE|"});
  EXPECT_EQ(Caixa(1), "NFSe");
  EXPECT_EQ(editor_.painel().grupo, "( Informações do Tomador do Serviço )");
  EXPECT_EQ(editor_.painel().legendas[2], "C.N.P.J.:");
  EXPECT_TRUE(editor_.painel().visiveis[2]);
  EXPECT_FALSE(editor_.painel().visiveis[3]);
  // No descriptor for an RPS key.
  EXPECT_EQ(editor_.painel().descritores[2], "");
  // Writing to box 1 must have no effect on the line. Were the id taken from that box, the line
  // would start with "XYZ" and the TOMACNPJ key would be lost.
  editor_.definirCaixa(1, "XYZ");
  editor_.definirCaixa(2, "11444777000161");
  editor_.sairCaixa(2);
  EXPECT_TRUE(StartsWith(Linha(2), "TOMACNPJ|11444777000161|"));
}

TEST_F(EditorTest, MarkerAndAmpersandAsTheSplitterShowsThem) {
  // The marker separates fields just as "|" does, so this line has four fields, and the ampersand
  // becomes a space: with the spaces around it, three in a row.
  Abrir({"H", "A", "E|LOJA & CIA<jox>FILIAL|9|"});
  EXPECT_EQ(Caixa(2), "LOJA   CIA");
  EXPECT_EQ(Caixa(3), "FILIAL");
  EXPECT_EQ(Caixa(4), "9");
  // No box was edited, yet leaving one rewrites the whole line from the boxes. What was only a
  // matter of display, the space for "&" and "|" for the marker, is now in the memo.
  editor_.sairCaixa(2);
  EXPECT_TRUE(StartsWith(Linha(2), "E|LOJA   CIA|FILIAL|9|||")) << Linha(2);
}

TEST_F(EditorTest, DisplayFollowsTheSwitchAndOnlyRealChanges) {
  Abrir(TresItens());
  const int ya02 = LinhaDe(linhas_, "YA02");
  editor_.definirCursor(ya02);
  EXPECT_TRUE(editor_.painel().legendasPagamento);
  EXPECT_EQ(editor_.painel().descritores[3], "YA02  | tPag");
  // Off: the line is loaded, the boxes keep the payment line.
  editor_.definirExibicao(false);
  editor_.definirCursor(LinhaDe(linhas_, "C"));
  // The memo's fields follow the cursor even with the display off, so at this point the memo holds
  // "C" while the boxes still hold YA02.
  EXPECT_EQ(sessao_.memo().campos()[1], "C");
  EXPECT_EQ(Caixa(1), "YA02");
  EXPECT_FALSE(editor_.painel().legendasPagamento);
  // On again: the same value does nothing, another value displays.
  editor_.definirExibicao(true);
  editor_.definirCursor(LinhaDe(linhas_, "C"));
  EXPECT_EQ(Caixa(1), "YA02");
  editor_.definirCursor(3);
  editor_.definirCursor(2);
  EXPECT_EQ(Caixa(1), "B");
  // An unknown record keeps the boxes' visibility and shows no captions.
  const auto visiveis = editor_.painel().visiveis;
  editor_.definirCursor(LinhaDe(linhas_, "A") + 100);
  EXPECT_EQ(editor_.painel().grupo, "( Registro desconhecido )");
  EXPECT_EQ(editor_.painel().visiveis, visiveis);
  EXPECT_EQ(editor_.painel().legendas[2], "");
}

struct CasoGravacao {
  const char* nome;
  std::string bytes;     // the file as the ERP wrote it
  std::string esperado;  // after "B" position 4 became "VENDA À VISTA"
};

TEST_F(EditorTest, SavingKeepsTheEncodingAndEndsEveryLineWithCrLf) {
  // The edited line has 4 separators of its own, and 4 + 35 gives the 39 that a rewritten line
  // carries.
  const std::string resto = std::string(35, '|');
  // The encoding has to be told from the bytes: C7 followed by C3 is not valid UTF-8, while C3 87
  // C3 83 is. The third file is plain ASCII after its BOM, so only the BOM can tell. The same "À"
  // is then saved as C0 in the first and as C3 80 in the others. The first two files also lack a
  // final line end, which saving adds.
  const CasoGravacao casos[] = {
      {"Windows-1252", "X\r\nA\r\nB|35|0|VENDA\xC7\xC3O|",
       "X\r\nA\r\nB|35|0|VENDA \xC0 VISTA|" + resto + "\r\n"},
      {"UTF-8", "X\nA\nB|35|0|VENDA\xC3\x87\xC3\x83O|",
       "X\r\nA\r\nB|35|0|VENDA \xC3\x80 VISTA|" + resto + "\r\n"},
      {"UTF-8 with BOM", "\xEF\xBB\xBFX\r\nA\r\nB|35|0|V|\r\n",
       "\xEF\xBB\xBFX\r\nA\r\nB|35|0|VENDA \xC3\x80 VISTA|" + resto + "\r\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    Abrir({}, c.bytes);
    editor_.definirCaixa(4, "VENDA À VISTA");
    editor_.sairCaixa(4);
    editor_.gravar();
    EXPECT_EQ(test::ReadFile(arquivo_), c.esperado);
    // The queued file itself, under its own name: no second file appears.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                            std::filesystem::directory_iterator()),
              1);
  }
}

TEST_F(EditorTest, ACharacterTheFileCannotHoldFailsTheSaveNamingTheLine) {
  Abrir(TresItens());
  editor_.definirCursor(LinhaDe(linhas_, "C"));
  editor_.definirCaixa(2, "EMPRESA \xE2\x9C\x93 LTDA");  // a check mark, outside Windows-1252
  editor_.sairCaixa(2);
  // The edit itself is accepted, and the character is refused only on saving. The number in the
  // message is the index counted from 0, so "linha 3" is the fourth line of the text.
  try {
    editor_.gravar();
    FAIL() << "saved";
  } catch (const ETextFile& e) {
    EXPECT_EQ(std::string(e.what()),
              "Não foi possível gravar o arquivo " + arquivo_.string() +
                  ": a linha 3 tem um caractere que a codificação do arquivo (Windows-1252) não "
                  "comporta.");
  }
  // A failed save must leave the file byte for byte as it was and keep the typed text in the memo,
  // so that the operator can correct it and save again.
  EXPECT_EQ(test::ReadFile(arquivo_), Utf8ToWindows1252(JoinLinesCrLf(linhas_)));
  EXPECT_NE(Linha(3).find("\xE2\x9C\x93"), std::string::npos);
}

// The walks' ends as the operator sees them: the line shown, the item box and the messages.
struct CasoCaminhada {
  const char* nome;
  std::vector<std::string> texto;
  int inicio;  // the line displayed when the button is clicked
  int item;    // the item box then
  // A pointer to member lets one table run every button through the same steps.
  void (EditorRegistros::*botao)();
  int linha;
  int itemFinal;
  std::vector<std::string> mensagens;
};

// The "|" is part of the prefix compared, so removing "H" would leave a record such as "H01"
// alone. The list is taken by value, so the caller's text stays whole.
std::vector<std::string> Sem(std::vector<std::string> linhas, const std::string& id) {
  std::erase_if(linhas, [&](const std::string& l) { return l.rfind(id + "|", 0) == 0; });
  return linhas;
}

std::vector<std::string> Trocar(std::vector<std::string> linhas, int n, std::string linha) {
  linhas[static_cast<std::size_t>(n)] = std::move(linha);
  return linhas;
}

TEST_F(EditorTest, WalksEndWhereTheOperatorExpects) {
  const auto t = TresItens();
  const int i1 = LinhaDe(t, "I", 1), i2 = LinhaDe(t, "I", 2), i3 = LinhaDe(t, "I", 3);
  // These indexes belong to the unchanged text. Without W02, everything below it moves up by one,
  // which is why that row expects Z at z - 1.
  const int z = LinhaDe(t, "Z"), w02 = LinhaDe(t, "W02"), e = LinhaDe(t, "E");
  const std::string fim = "Fim da busca !!!";
  const std::string limite = "A busca ultrapassou 20.000 linhas !!!";
  const auto semB = Trocar(t, 2, "BX|35|");
  // Item numbers are compared as text: "01" differs from "1", so the walk passes this item and
  // runs on to Z.
  const auto h01 = Trocar(t, LinhaDe(t, "H", 1), "H|01||");
  const CasoCaminhada casos[] = {
      {"Próximo Item from line 2", t, 2, 0, &EditorRegistros::proximoItem, i1, 1, {}},
      {"Próximo Item from item 1", t, i1, 1, &EditorRegistros::proximoItem, i2, 2, {}},
      {"Próximo Item on item 3", t, i3, 3, &EditorRegistros::proximoItem, z, 0, {fim}},
      {"Próximo Item started on Z", t, z, 5, &EditorRegistros::proximoItem, z, 0, {fim}},
      {"Item Anterior from item 3", t, i3, 3, &EditorRegistros::itemAnterior, i2, 2, {}},
      {"Item Anterior on item 1", t, i1, 1, &EditorRegistros::itemAnterior, 2, 0, {fim}},
      {"Item Anterior, no B above",
       semB,
       3,
       4,
       &EditorRegistros::itemAnterior,
       2,
       0,
       {"Fim do arquivo encontrado."}},
      {"Ir with 0 is item 1", t, 2, 0, &EditorRegistros::irParaItem, i1, 1, {}},
      {"Ir to item 3", t, 2, 3, &EditorRegistros::irParaItem, i3, 3, {}},
      {"Ir to an item no H carries", t, i1, 9, &EditorRegistros::irParaItem, z, 9, {fim}},
      {"Ir: an H numbered 01 is not item 1", h01, 2, 1, &EditorRegistros::irParaItem, z, 1, {fim}},
      {"Totais", t, i2, 2, &EditorRegistros::irParaTotais, w02, 0, {}},
      {"Totais without W02", Sem(t, "W02"), i2, 2, &EditorRegistros::irParaTotais, z - 1, 0, {fim}},
      {"Obs", t, i2, 2, &EditorRegistros::irParaObservacoes, z, 0, {}},
      {"Obs without Z", Sem(t, "Z"), i2, 2, &EditorRegistros::irParaObservacoes, 2, 0, {limite}},
      {"Inf. Destinatário", t, i3, 3, &EditorRegistros::irParaDestinatario, e, 0, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    Abrir(c.texto);
    editor_.definirCursor(c.inicio);
    editor_.definirItem(c.item);
    // Placing the cursor and the item may leave events behind; clearing them here means that the
    // messages checked below come from the click alone.
    tela_.eventos.clear();
    (editor_.*c.botao)();
    EXPECT_EQ(editor_.cursor(), c.linha);
    EXPECT_EQ(editor_.item(), c.itemFinal);
    EXPECT_EQ(tela_.mensagens(), c.mensagens);
    // The line it stopped on is displayed, with the switch on again.
    EXPECT_TRUE(editor_.exibicaoLigada());
    // The expected id is split from the row's own text rather than read from the session, so a
    // wrong line in the memo cannot confirm itself.
    EXPECT_EQ(Caixa(1), DividirLinha(c.texto[static_cast<std::size_t>(c.linha)], true)[1]);
  }
}

TEST_F(EditorTest, AWalkWithoutItsRecordStopsAfterLineTwentyThousand) {
  std::vector<std::string> t = Sem(TresItens(), "Z");
  // The text is longer than the limit, so it is the line count and not the end of the text that
  // stops the walk. Starting at 19990 leaves only a few lines to go.
  t.resize(20500, "M|1.00|");
  Abrir(t);
  editor_.definirCursor(19990);
  editor_.proximoItem();
  EXPECT_EQ(editor_.cursor(), 2);
  EXPECT_EQ(editor_.item(), 0);
  EXPECT_EQ(tela_.mensagens(), std::vector<std::string>{"A busca ultrapassou 20.000 linhas !!!"});
  EXPECT_EQ(Caixa(1), "B");
}

TEST_F(EditorTest, SearchFoldsTheTextAndComparesFieldsAsTheEditorDoes) {
  const auto t = TresItens();
  Abrir(t);
  const int i2 = LinhaDe(t, "I", 2);
  // "ação" folds to "acao": the plain word is found, the accented one ("AÇÃO" on line 6) not.
  editor_.iniciarBusca();
  editor_.definirTextoBusca("ação");
  // Folding is a step of its own, and it changes only the typed text. The comparison then ignores
  // case, which is how "acao" meets "Festa da Acao", but accents in the file still count.
  editor_.prepararTextoBusca();
  EXPECT_EQ(editor_.textoBusca(), "acao");
  editor_.buscar();
  EXPECT_EQ(editor_.cursor(), i2);
  EXPECT_EQ(editor_.campoBusca(), 4);
  EXPECT_EQ(editor_.pagina(), 0);
  EXPECT_EQ(tela_.eventos,
            (std::vector<std::string>{"msg:Texto encontrado no campo: Descrição", "foco:4"}));
  // A hit swaps the buttons: "Buscar" goes off and "Continuar" on. Reaching the end swaps them
  // back, as the last two checks of this test show.
  EXPECT_FALSE(editor_.buscarAtivo());
  EXPECT_TRUE(editor_.continuarAtivo());
  EXPECT_EQ(Caixa(4), "Festa da Acao");

  // A point finds the number written with a point or a comma; a comma finds nothing.
  const int n02 = LinhaDe(t, "N02", 2);
  editor_.iniciarBusca();
  editor_.definirTextoBusca("10.5");
  tela_.eventos.clear();
  editor_.buscar();
  EXPECT_EQ(editor_.cursor(), i2);
  EXPECT_EQ(editor_.campoBusca(), 11);
  // There is no new iniciarBusca here, so the search resumes after the last hit, in field 11 of
  // item 2, and reaches the N02 record.
  editor_.buscar();
  EXPECT_EQ(editor_.cursor(), n02);
  EXPECT_EQ(editor_.campoBusca(), 5);
  EXPECT_EQ(tela_.mensagens(),
            (std::vector<std::string>{"Texto encontrado no campo: Vl. Tot. Bruto",
                                      "Texto encontrado no campo: Base I.C.M.S."}));
  editor_.iniciarBusca();
  editor_.definirTextoBusca("10,5");
  tela_.eventos.clear();
  editor_.buscar();
  EXPECT_EQ(editor_.cursor(), 2);
  EXPECT_EQ(tela_.mensagens(), std::vector<std::string>{"Fim da busca !!!"});
  EXPECT_TRUE(editor_.buscarAtivo());
  EXPECT_FALSE(editor_.continuarAtivo());
}

TEST_F(EditorTest, SearchHitsOnTheRecordIdAndTwiceInALine) {
  const auto t = TresItens();
  Abrir(t);
  // The record id: the line is shown, no message, no focus; the next click goes on from field 2.
  editor_.iniciarBusca();
  editor_.definirTextoBusca("c05");
  editor_.buscar();
  EXPECT_EQ(editor_.cursor(), LinhaDe(t, "C05"));
  EXPECT_EQ(editor_.campoBusca(), 1);
  EXPECT_TRUE(tela_.eventos.empty());
  // "7891000315507" stands twice in item 1's line: two clicks, two boxes.
  editor_.iniciarBusca();
  editor_.definirTextoBusca("7891000315507");
  editor_.buscar();
  // The second click goes on from the field after the hit, not from the next line, so it finds box
  // 12 of the same record. Both boxes have the same caption, and only the focus event tells them
  // apart.
  editor_.buscar();
  EXPECT_EQ(editor_.cursor(), LinhaDe(t, "I", 1));
  EXPECT_EQ(tela_.eventos, (std::vector<std::string>{
                               "msg:Texto encontrado no campo: GTIN ( Cód/Barras )", "foco:3",
                               "msg:Texto encontrado no campo: GTIN ( Cód/Barras )", "foco:12"}));
}

TEST_F(EditorTest, SearchBoundsAndAnEmptyText) {
  std::vector<std::string> t = TresItens();
  t.resize(40, "M|1.00|");
  Abrir(t);
  // Text made only of spaces counts as no text at all.
  editor_.definirTextoBusca("   ");
  editor_.buscar();
  EXPECT_EQ(tela_.mensagens(),
            std::vector<std::string>{"Nenhum texto a ser procurado foi digitado !!!"});

  // Nowhere in 40 lines: the search still runs to line 2000.
  tela_.eventos.clear();
  editor_.definirTextoBusca("NAO EXISTE");
  editor_.definirCursor(30);
  editor_.buscar();
  EXPECT_EQ(editor_.cursor(), 2);
  EXPECT_EQ(tela_.mensagens(), std::vector<std::string>{"Fim da busca !!!"});

  // At 2000 nothing is examined ("VENDA" is on line 2) and the search ends at once.
  tela_.eventos.clear();
  editor_.definirTextoBusca("VENDA");
  // The cursor has a floor but no ceiling: 2000 is accepted although the text has 40 lines.
  editor_.definirCursor(2000);
  editor_.buscar();
  EXPECT_EQ(editor_.cursor(), 2);
  EXPECT_EQ(tela_.mensagens(), std::vector<std::string>{"Fim da busca !!!"});

  // Beyond it: no message, "Continuar ..." disabled, the cursor where it was.
  tela_.eventos.clear();
  // "Continuar" is switched on first so that the last check proves the search turned it off.
  editor_.definirBotoesBusca(false, true);
  editor_.definirCursor(2001);
  editor_.buscar();
  EXPECT_EQ(editor_.cursor(), 2001);
  EXPECT_TRUE(tela_.eventos.empty());
  EXPECT_FALSE(editor_.continuarAtivo());
}

}  // namespace
}  // namespace jox
