/*
 * Drives the TXT editor's tools panel through its click handlers and checks the working text, the
 * window state, the recorded messages and the file on disk. All tests but the last drop a changed
 * copy of one sample invoice into the watch folder, open the editor and the panel on it, then
 * click. Spreading an amount changes only the lines in memory until the editor saves, whereas
 * inserting the missing ICMS record saves at once. The last test comes from the other side: a
 * failed import opens these screens by itself.
 */
#include "app/editor/FerramentasTxt.h"

#include <gtest/gtest.h>

#include "app/core/DocumentSession.h"
#include "tests/fixtures/app/ProgramaComEntrada.h"
#include "txt/ImportadorTxt.h"

namespace jox {
namespace {

using C = Controle;

class FerramentasTxtTest : public ::testing::Test, public test::ProgramaComEntrada {
 protected:
  // Three items of 10.00 (products 30.00), one instalment and one payment.
  static std::vector<std::string> Trinta() {
    // Records are addressed by zero-based line index: the items sit at 10, 15 and 19 and the W02
    // totals at 23. A sample file whose lines shift breaks these numbers throughout the tests.
    auto t = fixture("nfe_3itens.txt");
    t[15] = "I|0002|SEM GTIN|Festa da Acao|61091000||5102|UN|1.0000|10.00|10.00|SEM GTIN|UN|1.0000|10.00|||||1|";
    t[19] = "I|0003|7891000315507|PRODUTO 3|61091000||5102|UN|1.0000|10.00|10.00|7891000315507|UN|1.0000|10.00|||||1|";
    t.insert(t.begin() + 25, {"Y02|FAT1|30.00|0.00|30.00|", "Y07|001|2024-06-10|30.00|"});
    return t;
  }
  void Abrir(const std::vector<std::string>& linhas) {
    // The file must be in the folder before the editor opens. The fixed name lets a second call in
    // the same test replace the first file.
    arquivo_ = soltar("Pedido.txt", linhas);
    programa.editor.Image33Click();
    programa.ferramentas.Image104Click();
  }
  std::string Campo(int linha, int k) const { return DividirLinha(programa.core.txt.memo().linha(linha), false)[k]; }

  std::filesystem::path arquivo_;
};

TEST_F(FerramentasTxtTest, TheAmountIsTypedInCentsAndSpreadAsFreight) {
  Abrir(Trinta());
  EXPECT_TRUE(estado().visible(C::P_SUPJOX));
  EXPECT_FALSE(estado().enabled(C::B_LANCARDISCR));
  EXPECT_EQ(estado().text(C::B_LANCARDISCR), "Distribuir e Somar\rao Total da N.F.e. ...");
  std::vector<std::string> legendas;
  // The digits are read as cents, so "150" means 1,50. Setting the text is enough to refresh the
  // caption; no click is needed.
  for (const char* texto : {"1", "15", "150", "1500"}) {
    estado().setText(C::E_DISTRTOTAL, texto);
    legendas.push_back(estado().text(C::L_DISTR));
  }
  // The caption left after a spread writes "Ítens" with a capital, so this ending does not serve
  // for that later check.
  const std::string fim = " nos ítens da Nota e acrescentar ao total da Nota.";
  EXPECT_EQ(legendas, (std::vector<std::string>{"Distribuir o valor de R$: 0,01" + fim, "Distribuir o valor de R$: 0,15" + fim,
                                                "Distribuir o valor de R$: 1,50" + fim, "Distribuir o valor de R$: 15,00" + fim}));
  estado().setText(C::E_DISTRTOTAL, "1000");
  EXPECT_EQ(programa.ferramentas.valor(), 10.0);
  estado().setChecked(C::R_DISTRFRETE);
  EXPECT_TRUE(estado().enabled(C::B_LANCARDISCR));
  programa.ferramentas.B_LANCARDISCRClick();

  // 10.00 over three equal items gives 3.33 each and leaves one cent, which the last item takes:
  // 3.33 + 3.33 + 3.34 = 10.00.
  EXPECT_EQ(Campo(10, 16), "3.33");
  EXPECT_EQ(Campo(15, 16), "3.33");
  EXPECT_EQ(Campo(19, 16), "3.34");
  // In W02, field 14 is the freight total and field 23 the invoice total, 30.00 + 10.00. The
  // instalment and the payment below rise to the same 40.00.
  EXPECT_EQ(Campo(23, 14), "10.00");
  EXPECT_EQ(Campo(23, 23), "40.00");
  EXPECT_EQ(Campo(26, 4), "40.00");
  EXPECT_EQ(Campo(27, 4), "40.00");
  EXPECT_EQ(mensagens(), std::vector<std::string>{"Processo concluído com sucesso!\rVocê deve corrigir o valor das parcelas\ra "
                                                  "receber no controle Financeiro."});
  // Ready for the next amount; the file changes when the editor saves.
  EXPECT_EQ(estado().text(C::L_DISTR), "Distribuir o valor de R$: 0,00 nos Ítens da Nota e acrescentar ao total da Nota.");
  EXPECT_EQ(estado().text(C::E_DISTRTOTAL), "");
  EXPECT_FALSE(estado().checked(C::R_DISTRFRETE));
  EXPECT_FALSE(estado().enabled(C::B_LANCARDISCR));
  EXPECT_EQ(programa.ferramentas.valor(), 0.0);
  // Must be read before the save below: up to here the file still holds the lines as dropped.
  EXPECT_EQ(test::ReadFile(arquivo_), Utf8ToWindows1252(JoinLinesCrLf(Trinta())));
  programa.ferramentas.Image100Click();
  EXPECT_FALSE(estado().visible(C::P_REESCREVER));
  EXPECT_NE(test::ReadFile(arquivo_).find("|3.34|"), std::string::npos);
}

TEST_F(FerramentasTxtTest, AnUnreadableTotalChangesNothingAndGivesNoSuccess) {
  auto t = Trinta();
  // vSeg (15) written with a comma and a point.
  std::string w02 = "W02|30.00|5.40|";
  // k is the number of the field being written. Fields 1 to 3 are already in the string and the
  // line after this loop adds 13 to 15, which puts the malformed value exactly on 15.
  for (int k = 4; k <= 12; ++k) w02 += "0.00|";
  w02 += "30.00|0.00|0,00.0|";
  for (int k = 16; k <= 22; ++k) w02 += "0.00|";
  t[23] = w02 + "30.00|0.00|";
  Abrir(t);
  // A copy, not a reference, so that the comparison after the click is against the earlier text.
  const auto antes = programa.core.txt.memo().linhas();
  estado().setText(C::E_DISTRTOTAL, "500");
  estado().setChecked(C::R_DISTRFRETE);
  programa.ferramentas.B_LANCARDISCRClick();
  EXPECT_EQ(programa.core.txt.memo().linhas(), antes);
  EXPECT_EQ(mensagens(), std::vector<std::string>{"A descrição do valor total do Seguro,\rdeve ter apenas \".\" para separar os centavos!"});
  // The box that gets the focus carries the number of the bad field, and the cursor stands on the
  // W02 line.
  EXPECT_EQ(portas.janela.focos.back(), C::RE_TAB15);
  EXPECT_EQ(estado().value(C::S_REESCREVER), 23);
}

TEST_F(FerramentasTxtTest, AnNfceSpreadsOnlyFreightAndDiscount) {
  auto t = fixture("nfe_3itens.txt");
  // The sixth field, 65, is the model that makes this invoice an NFC-e.
  t[2] = "B|35|00000000|VENDA|0|65|1|125|2024-05-10T09:15:00-03:00||1|1|3550308|4|1|0|2|1|1|1|0||||";
  Abrir(t);
  EXPECT_FALSE(estado().enabled(C::R_DISTRSEG));
  EXPECT_FALSE(estado().enabled(C::R_DISTRDESP));
  EXPECT_TRUE(estado().enabled(C::R_DISTRFRETE));
  programa.ferramentas.Image105Click();
  EXPECT_FALSE(estado().visible(C::P_SUPJOX));
  EXPECT_EQ(estado().value(C::S_ITEM), 1);
  // Opening an NF-e afterwards enables the insurance option again: the choice follows the open
  // file and does not stick.
  Abrir(fixture("nfe_3itens.txt"));
  EXPECT_TRUE(estado().enabled(C::R_DISTRSEG));
}

TEST_F(FerramentasTxtTest, TheSumOfAFieldGoesToTheBoxAndTheClipboard) {
  auto t = fixture("nfe_3itens.txt");
  t.insert(t.begin() + 25, {"Y07|001|2024-06-10|1234.5|", "Y07|002|2024-07-10|15.00|", "Y07|003|2024-08-10|x|"});
  Abrir(t);
  estado().setText(C::E_SOMAREG, "y07");
  // Here fields count from 0 at the tag, unlike in Campo: 3 is the instalment's amount. The "x"
  // adds nothing, so 1234.5 + 15.00 gives 1249.5, and the record name matches in lower case too.
  estado().setValue(C::S_SOMAREG, 3);
  programa.ferramentas.Image102Click();
  EXPECT_EQ(estado().text(C::M_SOMAREG), "1249.5");
  EXPECT_EQ(portas.clipboard.conteudo, "1249.5");
  EXPECT_EQ(mensagens(), std::vector<std::string>{"Processo concluído com sucesso !!!"});
}

TEST_F(FerramentasTxtTest, UnitPricesAreRecalculated) {
  auto t = fixture("nfe_3itens.txt");
  t[10] = "I|0001|7891000315507|PRODUTO 1|61091000||5102|UN|3.0000|3.33|10.00|7891000315507|UN|3.0000|3.33|||||1|";
  Abrir(t);
  programa.ferramentas.Image101Click();
  // The item's total divided by its quantity, 10.00 / 3.0000, kept to 14 decimals in both the
  // commercial and the taxable unit price.
  EXPECT_EQ(Campo(10, 10), "3.33333333333333");
  EXPECT_EQ(Campo(10, 15), "3.33333333333333");
  EXPECT_EQ(mensagens(), std::vector<std::string>{"Processo concluído com sucesso !!!"});
}

TEST_F(FerramentasTxtTest, TheBarCodeCheckStopsOnTheBadCode) {
  auto t = fixture("nfe_3itens.txt");
  // Only the taxable unit's code is wrong. Its first twelve digits, weighted 1 and 3 in turn, add
  // up to 73, so the check digit has to be 7, not 9.
  t[19] = "I|0003|7891000315507|PRODUTO 3|61091000||5102|UN|1.0000|9.50|9.50|7891000315509|UN|1.0000|9.50|||||1|";
  Abrir(t);
  programa.ferramentas.Image98Click();
  EXPECT_FALSE(estado().visible(C::P_SUPJOX));
  EXPECT_EQ(estado().value(C::S_REESCREVER), 19);
  EXPECT_EQ(estado().value(C::S_ITEM), 3);
  EXPECT_EQ(portas.janela.focos.back(), C::RE_TAB12);
  EXPECT_EQ(mensagens(), std::vector<std::string>{"O dígito do código de barras da unidade tributável\rdeste produto é inválido!"});

  portas.dialogs.mensagens.clear();
  Abrir(fixture("nfe_3itens.txt"));
  programa.ferramentas.Image98Click();
  EXPECT_EQ(estado().value(C::S_REESCREVER), 2);
  EXPECT_EQ(mensagens(), std::vector<std::string>{"Não foi encontrado nenhum produto\rcom o dígito do código de barras inválido!"});

  // Without "Z" the walk gives up past line 20000, and says it found nothing.
  portas.dialogs.mensagens.clear();
  auto semZ = fixture("nfe_3itens.txt");
  semZ.pop_back();
  semZ.resize(20010, "M|1|");
  Abrir(semZ);
  programa.ferramentas.Image98Click();
  EXPECT_EQ(mensagens(), (std::vector<std::string>{"A busca ultrapassou 20.000 linhas !!!",
                                                   "Não foi encontrado nenhum produto\rcom o dígito do código de barras inválido!"}));
  EXPECT_EQ(estado().value(C::S_ITEM), 0);
}

TEST_F(FerramentasTxtTest, TheMissingIcmsRecordIsInsertedAndTheFileSaved) {
  auto t = fixture("nfe_3itens.txt");
  // Takes out item 2's ICMS record, the gap that makes the audit show the CST panel.
  t.erase(t.begin() + 17);
  Abrir(t);
  programa.auditor.Image103Click();
  ASSERT_TRUE(estado().visible(C::P_DEFCST));
  // The origin is asked for before the CST, and each refusal leaves the panel open for another
  // try.
  programa.ferramentas.Image106Click();
  estado().setChecked(C::R_DEF0);
  programa.ferramentas.Image106Click();
  EXPECT_EQ(mensagens(), (std::vector<std::string>{"Você precisa definir a ORIGEM do produto!",
                                                   "Você precisa definir a CST/CSOSN do produto!"}));
  EXPECT_TRUE(estado().visible(C::P_DEFCST));
  estado().setChecked(C::R_DEF60);
  programa.ferramentas.Image106Click();
  EXPECT_FALSE(estado().visible(C::P_REESCREVER));
  EXPECT_FALSE(estado().visible(C::P_DEFCST));
  const auto salvo = SplitTextLines(ReadTextFile(arquivo_).text);
  // Origin 0 and CST 60 become the new record at the very index of the removed one; the line that
  // had moved up goes back down by one.
  EXPECT_EQ(salvo[17], "N08|0|60|");
  EXPECT_EQ(salvo[18], t[17]);
  EXPECT_EQ(salvo.size(), t.size() + 1);
}

TEST_F(FerramentasTxtTest, AnImportFailureOpensTheEditorTheToolsAndTheAudit) {
  auto t = fixture("nfe_3itens.txt");
  // The "x" makes field 9, the commercial quantity, unreadable as a number; the focus on RE_TAB09
  // below answers to it.
  t[15] = "I|0002|SEM GTIN|Festa da Acao|61091000||5102|UN|1.5x|5.25|10.50|SEM GTIN|UN|2.0000|5.25|||||1|";
  // Only dropped, not opened through Abrir, because the import itself has to bring up the editor.
  const auto arquivo = soltar("Pedido.txt", t);
  estado().setText(C::E_PATHTXT, vigiada().string());
  estado().setText(C::E_NETCODE, "11.222.333/0001-81");
  estado().setText(C::L_HORA, "10/05/2024 09:15:00");
  programa.core.run.DiasCertificado = 100;
  {
    // The emission's import, on the chain's document as its step has it.
    const DocumentSession::Uso uso(programa.core.documento);
    programa.emissao.importacao.ImpTxtNFeNFCe(arquivo);
  }
  EXPECT_TRUE(estado().visible(C::P_REESCREVER));
  ASSERT_EQ(mensagens().size(), 2u);
  // The tools panel opened before the audit, which ran last: it stops on the quantity the
  // import could not read and leaves the editor on it.
  EXPECT_EQ(mensagens()[1], "A descrição da Quant. Comercial,\rdeve ter apenas \".\" para separar os centavos!");
  // (The tools panel gave the cursor the focus as it opened.)
  EXPECT_EQ(portas.janela.focos, (std::vector<Controle>{C::S_REESCREVER, C::RE_TAB09}));
  EXPECT_FALSE(estado().visible(C::P_SUPJOX));
}

}  // namespace
}  // namespace jox
