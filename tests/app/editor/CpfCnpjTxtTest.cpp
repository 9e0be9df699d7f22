/*
 * Checks the panel where the operator types the recipient's missing or wrong number. BitBtn6Click
 * launches the CNPJ box and BitBtn15Click the CPF box: each validates the number, puts it into the
 * working text and has the editor save and close. BitBtn16Click closes without saving. The tests
 * compare the file on disk with the expected lines, since an edit can stay in the working text
 * alone.
 */
#include "app/editor/CpfCnpjTxt.h"

#include <gtest/gtest.h>

#include "tests/fixtures/app/ProgramaComEntrada.h"

namespace jox {
namespace {

using C = Controle;

class CpfCnpjTxtTest : public ::testing::Test, public test::ProgramaComEntrada {
 protected:
  // Shows the panel directly instead of reaching it through an audit, so each test starts with
  // empty number boxes and no messages.
  void Abrir(const std::vector<std::string>& linhas, const std::string& nome = "Pedido.txt") {
    arquivo_ = soltar(nome, linhas);
    programa.editor.Image33Click();
    estado().setVisible(C::P_SEMCPFCNPJ, true);
  }
  // Reads the file again on each call, so the comparison reflects the disk and not the working
  // text.
  std::vector<std::string> Salvo() const { return SplitTextLines(ReadTextFile(arquivo_).text); }
  std::filesystem::path arquivo_;
};

// The recipient starts with a CPF record, E03, between E and E05. That is the place where the
// launched number must end up.
const std::vector<std::string> kNfe = {"NOTAFISCAL|1|", "A|4.00|NFe|", "B|35|", "E|CLIENTE|9||||",
                                       "E03|12345678900|", "E05|RUA|1||CENTRO|3550308|SAO PAULO|SP|01001000|1058|BRASIL||",
                                       "H|1||", "I|1|"};

TEST_F(CpfCnpjTxtTest, ALaunchedCnpjReplacesTheRecipientsNumberAndTheEditorSaves) {
  Abrir(kNfe);
  estado().setText(C::M_SEMCNPJ, "11.222.333/0001-81");
  estado().setText(C::M_ERROS, "uma falha anterior");
  programa.cpfCnpj.BitBtn6Click();
  auto esperado = kNfe;
  // The record id changes with the kind of number, E03 giving way to E02, and the punctuation is
  // dropped. Leaving the old record would give the recipient two numbers.
  esperado[4] = "E02|11222333000181|";
  EXPECT_EQ(Salvo(), esperado);
  EXPECT_FALSE(estado().visible(C::P_REESCREVER));
  EXPECT_FALSE(estado().visible(C::P_SEMCPFCNPJ));
  EXPECT_TRUE(estado().enabled(C::P_NFE));
  EXPECT_EQ(estado().text(C::M_SEMCNPJ), "");
  EXPECT_EQ(estado().text(C::M_ERROS), "");
  EXPECT_TRUE(mensagens().empty());
}

TEST_F(CpfCnpjTxtTest, AWrongNumberIsToldAndNothingIsWritten) {
  Abrir(kNfe);
  estado().setText(C::M_SEMCNPJ, "11.222.333/0001-82");
  programa.cpfCnpj.BitBtn6Click();
  // The underscore is a position of the mask left unfilled, so only ten digits were typed.
  estado().setText(C::M_SEMCPF, "111.4_4.777-35");
  programa.cpfCnpj.BitBtn15Click();
  EXPECT_EQ(mensagens(), (std::vector<std::string>{"Atenção: C.N.P.J. inválido !!!", "C.P.F. inválido"}));
  EXPECT_EQ(portas.janela.focos, (std::vector<Controle>{C::M_SEMCNPJ, C::M_SEMCPF}));
  EXPECT_EQ(Salvo(), kNfe);
  EXPECT_TRUE(estado().visible(C::P_SEMCPFCNPJ));
}

TEST_F(CpfCnpjTxtTest, ALaunchedCpfWarnsAboutTheCustomersRecordBeforeClosing) {
  Abrir(kNfe);
  estado().setText(C::M_SEMCPF, "111.444.777-35");
  programa.cpfCnpj.BitBtn15Click();
  EXPECT_EQ(mensagens(), std::vector<std::string>{
                             "Atenção: A falta do C.P.F. na nota,\rprovavelmente ocorreu porque não foi\rpreenchido o R.G. "
                             "do Cliente no cadastro,\rantes da próxima venda, preencha o R.G. do\rCliente ou coloque "
                             "pelo menos um *."});
  EXPECT_EQ(Salvo()[4], "E03|11144477735|");
}

TEST_F(CpfCnpjTxtTest, AnRpsFileGetsItsKeyBeforeTheName) {
  // The old TOMACPF line must disappear and TOMACNPJ must stand before TOMARAZAOSOCIAL, the name
  // that follows it in the file.
  Abrir({"RPS", "", "TOMACPF|1|", "TOMARAZAOSOCIAL|CLIENTE|", "TOMAUF|SP|"}, "RPS_0001.txt");
  estado().setText(C::M_SEMCNPJ, "11.222.333/0001-81");
  programa.cpfCnpj.BitBtn6Click();
  EXPECT_EQ(Salvo(), (std::vector<std::string>{"RPS", "", "TOMACNPJ|11222333000181|", "TOMARAZAOSOCIAL|CLIENTE|", "TOMAUF|SP|"}));
}

TEST_F(CpfCnpjTxtTest, ClosingWithoutLaunchingWritesNothing) {
  Abrir(kNfe);
  estado().setValue(C::S_REESCREVER, 3);
  estado().setText(C::RE_TAB02, "OUTRO NOME");
  // Leaving box 2 puts the typed name into the working text. Without this step the test would not
  // show that closing keeps such an edit off the disk.
  programa.editor.sairCaixa(2);
  programa.cpfCnpj.BitBtn16Click();
  EXPECT_EQ(Salvo(), kNfe);
  EXPECT_FALSE(estado().visible(C::P_SEMCPFCNPJ));
  EXPECT_FALSE(estado().visible(C::P_REESCREVER));
  EXPECT_TRUE(estado().enabled(C::P_NFE));
  // The edit stays in the working text only.
  EXPECT_EQ(programa.core.txt.memo().linha(3).rfind("E|OUTRO NOME|", 0), 0u);
}

TEST_F(CpfCnpjTxtTest, AFileWithoutTheRecordToLaunchBeforeIsRefused) {
  // The file is neither an RPS nor has an E05 record after the recipient, so there is no place to
  // insert the number. The old E02 line must survive the refusal.
  Abrir({"X", "A", "B|35|", "E|CLIENTE|9||||", "E02|1|"});
  estado().setText(C::M_SEMCNPJ, "11.222.333/0001-81");
  programa.cpfCnpj.BitBtn6Click();
  EXPECT_EQ(mensagens(), std::vector<std::string>{std::string(kSemLugarParaCpfCnpj)});
  EXPECT_EQ(Salvo(), (std::vector<std::string>{"X", "A", "B|35|", "E|CLIENTE|9||||", "E02|1|"}));
  EXPECT_TRUE(estado().visible(C::P_SEMCPFCNPJ));
}

}  // namespace
}  // namespace jox
