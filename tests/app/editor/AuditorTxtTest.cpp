/*
 * Checks what Image103Click, the audit of the working TXT, does with the text and the screen. The
 * tests vary the nfe_3itens.txt fixture, load it either through the open editor or straight into
 * the working text, run the audit once and compare the screen state, the recorded messages and the
 * recorded focus moves. The way of loading matters: a clean text is announced only when the editor
 * is open. A fault leads to its record and field, or to a panel that asks for the missing data.
 */
#include "app/editor/AuditorTxt.h"

#include <gtest/gtest.h>

#include "tests/fixtures/app/ProgramaComEntrada.h"

namespace jox {
namespace {

using C = Controle;

class AuditorTxtTest : public ::testing::Test, public test::ProgramaComEntrada {
 protected:
  // The editor opened on the watch folder's TXT, the tools panel shown as the operator opens it.
  void AbrirEditor(const std::vector<std::string>& linhas) {
    // The file has to be in the watch folder before Image33Click, because the editor opens what is
    // queued there.
    arquivo_ = soltar("Pedido.txt", linhas);
    programa.editor.Image33Click();
    estado().setVisible(C::P_SUPJOX, true);
  }
  // The importer's way: the queued TXT in the working text, the editor hidden.
  void CarregarSemEditor(const std::vector<std::string>& linhas) {
    arquivo_ = soltar("Pedido.txt", linhas);
    // Fills the working text without showing P_REESCREVER, so a test can tell whether the audit
    // itself opened the editor.
    programa.core.txt.carregar(arquivo_);
  }
  // Returns the fixture with one line replaced. The index counts from zero and is not checked, so
  // it must lie inside the fixture.
  std::vector<std::string> com(int linha, std::string texto) {
    auto t = fixture("nfe_3itens.txt");
    t[static_cast<std::size_t>(linha)] = std::move(texto);
    return t;
  }

  std::filesystem::path arquivo_;
};

TEST_F(AuditorTxtTest, FromTheEditorACleanTextIsAnnounced) {
  AbrirEditor(fixture("nfe_3itens.txt"));
  programa.auditor.Image103Click();
  EXPECT_EQ(mensagens(), std::vector<std::string>{"Não foi encontrado nenhum registro\rconsiderado errado pela Equipe JOX!"});
  EXPECT_TRUE(estado().visible(C::P_REESCREVER));
  EXPECT_TRUE(estado().visible(C::P_SUPJOX));
}

TEST_F(AuditorTxtTest, AsPreValidationACleanTextSaysNothingAndOpensNothing) {
  // Index 2 is the B record, here emptied. Without the editor the audit still ends with no message
  // and leaves P_REESCREVER hidden.
  CarregarSemEditor(com(2, ""));
  programa.auditor.Image103Click();
  EXPECT_TRUE(mensagens().empty());
  EXPECT_FALSE(estado().visible(C::P_REESCREVER));
}

TEST_F(AuditorTxtTest, AFaultOpensTheEditorOnItsField) {
  auto t = fixture("nfe_3itens.txt");
  // Only the recipient's address changes, to RJ, yet the fault is reported in the B record at
  // index 2: its operation field still says 1, which no longer fits a recipient outside the
  // issuer's state.
  t[8] = "E05|AVENIDA PAULISTA|1000||BELA VISTA|3304557|RIO DE JANEIRO|RJ|20010000|1058|BRASIL|1144445555|";
  // This caption stands for automatic emission running. Opening the editor must turn it back to
  // the "Iniciar" caption checked at the end.
  estado().setText(C::G_AUT, " Parar a emissão ");
  CarregarSemEditor(t);
  programa.auditor.Image103Click();
  EXPECT_EQ(mensagens(), std::vector<std::string>{
                             "Para Clientes fora do Estado do Emitende, o campo\rOper(Estadual/Inter/Exterior) "
                             "deve ser igual a 2"});
  EXPECT_TRUE(estado().visible(C::P_REESCREVER));
  EXPECT_FALSE(estado().visible(C::P_SUPJOX));
  EXPECT_EQ(estado().value(C::S_REESCREVER), 2);
  // Box 1 holds the record id, so RE_TAB12 is the twelfth field of the line counting the id.
  EXPECT_EQ(estado().text(C::RE_TAB12), "1");
  EXPECT_EQ(portas.janela.focos, std::vector<Controle>{C::RE_TAB12});
  // Opened as from the main panel: nothing else is emitted while the operator corrects.
  EXPECT_FALSE(estado().enabled(C::P_NFE));
  EXPECT_EQ(estado().text(C::G_AUT), " Iniciar a emissão ");
}

TEST_F(AuditorTxtTest, ABlankFieldOnTheSecondPageShowsThatPage) {
  // The twentieth field, which says whether the item enters the total, is left blank. Its box lies
  // on the page with index 1, so the audit must switch pages before it moves the focus.
  AbrirEditor(com(10, "I|0001|7891000315507|PRODUTO 1|61091000||5102|UN|1.0000|10.00|10.00|7891000315507|UN|1.0000|10.00||||||"));
  programa.auditor.Image103Click();
  EXPECT_EQ(mensagens(), std::vector<std::string>{"O Campo: Item entra no Vl. total:\restá em branco, verifique !!!"});
  EXPECT_EQ(estado().text(C::L_CAMPO), "Item entra no Vl. total:");
  EXPECT_EQ(estado().value(C::S_REESCREVER), 10);
  EXPECT_EQ(estado().value(C::A_REESCREVER), 1);
  EXPECT_EQ(portas.janela.focos.back(), C::RE_TAB20);
}

TEST_F(AuditorTxtTest, AnItemWithoutIcmsOpensP_DEFCST) {
  auto t = fixture("nfe_3itens.txt");
  // Removes the tax record of item 02. The following line moves up to index 17, and that is where
  // the audit leaves the editor's position.
  t.erase(t.begin() + 17);
  AbrirEditor(t);
  // Both options start checked so that the test proves the panel clears an earlier choice when it
  // opens.
  estado().setChecked(C::R_DEF0);
  estado().setChecked(C::R_DEF60);
  programa.auditor.Image103Click();
  EXPECT_TRUE(mensagens().empty());
  EXPECT_TRUE(estado().visible(C::P_SUPJOX));
  EXPECT_TRUE(estado().visible(C::P_DEFCST));
  EXPECT_TRUE(estado().visible(C::G_CST));
  EXPECT_FALSE(estado().visible(C::G_CSOSN));
  EXPECT_EQ(estado().text(C::L_DEFCST1), "Para o item nº 02 não foi definido a Tributação a ser utilizada.");
  EXPECT_EQ(estado().text(C::L_DEFCST2), "=> Festa da Acao <=");
  EXPECT_FALSE(estado().checked(C::R_DEF0));
  EXPECT_FALSE(estado().checked(C::R_DEF60));
  EXPECT_EQ(estado().value(C::S_REESCREVER), 17);
}

TEST_F(AuditorTxtTest, ACpfInTheCnpjRecordOpensP_SEMCPFCNPJ) {
  // E02 is the CNPJ record, but the number has the 11 digits of a CPF. The audit offers it in the
  // CPF box with its mask, 11144477735 becoming 111.444.777-35, and leaves the CNPJ box empty.
  AbrirEditor(com(7, "E02|11144477735|"));
  programa.auditor.Image103Click();
  EXPECT_TRUE(mensagens().empty());
  EXPECT_TRUE(estado().visible(C::P_SEMCPFCNPJ));
  EXPECT_FALSE(estado().visible(C::P_SUPJOX));
  EXPECT_EQ(estado().text(C::L_SEMCNPJCPF1), "Consta um número de C.P.F., em um registro de C.N.P.J.");
  EXPECT_EQ(estado().text(C::M_SEMCPF), "111.444.777-35");
  EXPECT_EQ(estado().text(C::M_SEMCNPJ), "");
  EXPECT_EQ(portas.janela.focos.back(), C::M_SEMCPF);
}

TEST_F(AuditorTxtTest, APaymentOfType90GetsItsValueInTheWorkingTextOnly) {
  AbrirEditor(com(25, "YA02|0|90||||"));
  programa.auditor.Image103Click();
  // The line is rewritten with 39 separators: four after the fields with content and 35 for the
  // empty rest.
  EXPECT_EQ(programa.core.txt.memo().linha(25), "YA02|0|90|0.00|" + std::string(35, '|'));
  // The audit does not save, so the file keeps the short line. The line breaks on both sides make
  // the search match the whole line and not the start of a longer one.
  EXPECT_NE(test::ReadFile(arquivo_).find("\r\nYA02|0|90||||\r\n"), std::string::npos);
}

}  // namespace
}  // namespace jox
