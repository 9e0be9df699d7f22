// The customer's text of the re-send of a located document.
#include "mail/TextoCliente.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "tests/factory/NFeFactory.h"
#include "tests/factory/NFeTestUtil.h"

namespace jox {
namespace {

namespace fs = std::filesystem;

// The three fields close the body in this order, one line each: name, address, telephone.
const Remetente kRemetente{"Loja Jox", "vendas@jox.example", "(11) 3333-4444"};

// Gives each test a model 55 document with a known number, date and key, and an Email folder that
// exists but is empty.
class TextoClienteTest : public testing::Test {
 protected:
  TextoClienteTest() {
    nfe.Ide.nNF = 1234;
    nfe.Ide.dEmi = EncodeDateTime(2024, 5, 10, 10, 30, 0);
    // The document's ID is the key with NFe in front; the body and the file names must show the 44
    // digits without it.
    nfe.infNFe.ID = "NFe" + std::string(kChave);
    fs::create_directories(email);
  }

  static constexpr char kChave[] = "35240511222333000181550010000012341000012345";
  TNFe nfe = test::NFeBase55();
  test::TempDir dir;
  // Must stay below dir, from which its path is made. Both are ready before the constructor's body
  // creates the folder.
  const fs::path email = dir / "Email";
};

// The folder is empty, and still the XML and PDF are listed: their names are made from the key,
// not found on disk.
TEST_F(TextoClienteTest, TheWholeBodyWithAnEmptyMailFolder) {
  const std::string chave = kChave;
  const std::vector<std::string> esperado = {
      "Segue em anexo, os arquivos xml e pdf referente a N.F.e., assim como sua identificação e chave de acesso à "
      "mesma:",
      "",
      "Nota Fiscal: 1234",
      "Data de Emissão: 10/05/2024",
      "",
      "Chave de Acesso N.F.e.: " + chave,
      "",
      "Em anexo os arquivos: ",
      "",
      chave + "-nfe.xml",
      "",
      chave + "-nfe.pdf",
      "",
      "Veja o espelho da mesma no arquivo PDF em anexo nesta mensagem.",
      "Ou se preferir, use a alternativa de acesso à N.F.e. no site: https://www.nfe.fazenda.gov.br/portal, opção "
      "\"Consultar NF-e Completa\".",
      "",
      "Informamos que dentro das regras da N.F.e., o envio desta mensagem ocorre no momento do faturamento do "
      "pedido em nossa expedição.",
      "",
      "IMPORTANTE:",
      "Pedimos a gentileza de conferir se todas as informações contidas nesta Nota Fiscal estão em conformidade "
      "com seu pedido de compra.",
      "Em caso de divergências ou dúvidas, favor retornar com a máxima brevidade possível.",
      "",
      "O prazo para cancelamento de N.F.e. determinado pela Secretaria da Fazenda, é de 24 horas.",
      "O prazo para devolução de mercadorias estabelecido pelo Código de Defesa do Consumidor é de até 7 dias.",
      "",
      "Este email, incluindo seus anexos, pode conter informações privilegiadas e/ou de caráter confidencial,",
      "não podendo ser retransmitido sem autorização do remetente.",
      "",
      "Se você não é o destinatário ou pessoa autorizada a recebê-lo, informamos que o seu uso, divulgação,",
      "cópia ou arquivamento são proibidos. Portanto, se você recebeu esta mensagem por engano, por favor,",
      "desconsidere-a e em seguida apague-a.",
      "",
      "Informamos que esta é uma mensagem automática gerada pelo emissor próprio de N.F.e/N.F.C.e. ( joxPlau ), e "
      "não necessita ser respondida.",
      "",
      "Agradecemos a preferência, e nos colocamos à disposição.",
      "",
      "",
      "Loja Jox",
      "vendas@jox.example",
      "(11) 3333-4444",
      "",
      "",
      ""};
  // Compares every line, so the blank ones count too, including the three that end the text.
  EXPECT_EQ(CorpoReenvio(nfe, email, kRemetente), esperado);
  EXPECT_EQ(TipoDocumento(55), "N.F.e.");
}

// Other files are listed only when they belong to this document. The event of another key shows
// that the ending -procEventoNFe.xml is not enough.
TEST_F(TextoClienteTest, OnlyTheDocumentsOtherFilesAreListedAfterItsXmlAndPdf) {
  const std::string chave = kChave;
  // Staged by the finder: the XML and DANFE (named above), the correction letter's files; then
  // a short name and another document's event, which do not travel with it.
  for (const std::string& nome :
       {chave + "-nfe.xml", chave + "-nfe.pdf", "110110" + chave + "01-procEventoNFe.xml",
        "110110" + chave + "01-procEventoNFe.pdf", std::string("nota.pdf"),
        std::string("11011035240511222333000181550010000099991000099991-procEventoNFe.xml")})
    test::WriteFile(email / nome, "x");
  const auto l = CorpoReenvio(nfe, email, kRemetente);
  const std::vector<std::string> anexos(l.begin() + 9, l.begin() + 18);
  EXPECT_EQ(anexos, (std::vector<std::string>{chave + "-nfe.xml", "", chave + "-nfe.pdf", "",
                                              "110110" + chave + "01-procEventoNFe.pdf", "",
                                              "110110" + chave + "01-procEventoNFe.xml", "",
                                              "Veja o espelho da mesma no arquivo PDF em anexo nesta mensagem."}));
}

TEST_F(TextoClienteTest, AnNFCeIsNamedAsSuch) {
  // Only the model changes. The key still carries 55 in its digits, so the name must come from
  // this field and not from the key.
  nfe.Ide.modelo = 65;
  const auto l = CorpoReenvio(nfe, email, kRemetente);
  EXPECT_EQ(l[0], "Segue em anexo, os arquivos xml e pdf referente a N.F.C.e., assim como sua identificação e chave "
                  "de acesso à mesma:");
  EXPECT_EQ(l[5], std::string("Chave de Acesso N.F.C.e.: ") + kChave);
  EXPECT_EQ(TipoDocumento(65), "N.F.C.e.");
}

// The separator stands between lines and not after the last, so an empty line shows as two returns
// in a row, and no lines at all give an empty text.
TEST(JuntarLinhas, CarriageReturnsBetweenLines) {
  EXPECT_EQ(JuntarLinhas({"a", "", "b"}), "a\r\rb");
  EXPECT_EQ(JuntarLinhas({}), "");
}

}  // namespace
}  // namespace jox
