// The single-document mail screen over the window's state, against the operator's server.
#include "app/mail/TelaEmail.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "component/TZeltNFe.h"
#include "tests/app/mail/CorreioFixture.h"
#include "tests/factory/DocumentosArmazenados.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using testing::ElementsAre;
using testing::IsEmpty;

// Each test plays the operator: it puts values into the window's state, calls an image's click
// handler and then checks the messages told, the state and, where mail goes, what the test server
// received. localizar() has to come before a sending that is to succeed, because the screen takes
// its document from the list already loaded and refuses to send without one. The picker's files
// are a separate list, kept in M_ANEXOS and added to the document's own two.
class TelaEmailTest : public test::CorreioFixture {
 protected:
  // Locates NF-e 123 as the finders do: loaded, its XML and DANFE staged in the mail folder.
  std::string localizar(int modelo = 55) {
    test::DocumentoArmazenado d;
    d.modelo = modelo;
    d.nNF = 123;
    std::string chave;
    const fs::path xml = test::ArquivarDocumento(p.trabalho() / "NFE" / "P2024_05", d, &chave);
    // Emptied first, so that no document from an earlier load stays beside the one under test.
    p.programa.core.zelt.NotasFiscais().Clear();
    p.programa.core.zelt.NotasFiscais().LoadFromFile(xml);
    // copy_file throws when the target exists, so a second call giving the same key in one test
    // would fail here.
    fs::copy_file(xml, pastaEmail() / xml.filename());
    // A stub is enough, since the tests compare attachments by name and not by content.
    test::WriteFile(pastaEmail() / (chave + "-nfe.pdf"), "%PDF-1.4 danfe");
    return chave;
  }
  TelaEmail& tela() { return correio().email; }
};

TEST_F(TelaEmailTest, PickedFilesAreListedCountedAndSentWithTheDocument) {
  const std::string chave = localizar();
  // A PDF lying in the mail folder under a name that is not the document's: the exact attachment
  // list at the end fails if it is swept in.
  test::WriteFile(pastaEmail() / "nota.pdf", "%PDF-1.4 curto");
  test::WriteFile(p.trabalho() / "boleto.pdf", "%PDF-1.4 boleto");
  test::WriteFile(p.trabalho() / "planilha.ods", "PK planilha");
  // One entry is the answer to one opening of the picker.
  p.portas.dialogs.listasDeArquivos.push_back(
      {p.trabalho() / "boleto.pdf", p.trabalho() / "planilha.ods"});
  tela().Image68Click();
  // The count is padded to two digits: 2 files give "02", 12 give "12" and none "00".
  EXPECT_EQ(estado().text(C::L_ANEXOS), "02");
  EXPECT_EQ(estado().text(C::M_ANEXOS), (p.trabalho() / "boleto.pdf").string() + "\n" +
                                            (p.trabalho() / "planilha.ods").string());
  EXPECT_THAT(p.portas.janela.focos, ElementsAre(C::M_ANEXOS));

  estado().setVisible(C::P_EMAIL);
  estado().setText(C::E_2EMAIL, "Compras@Loja.COM.br");
  estado().setText(C::M_EMAIL, "Segue a nota 123.");
  tela().Image50Click();

  EXPECT_THAT(mensagens(), ElementsAre("Processo concluído."));
  EXPECT_EQ(estado().text(C::E_2EMAIL), "compras@loja.com.br");
  for (C caixa : {C::C_21, C::C_22, C::C_23, C::C_24, C::C_25})
    EXPECT_TRUE(estado().checked(caixa));
  EXPECT_TRUE(estado().visible(C::Image50));
  EXPECT_TRUE(estado().visible(C::P_EMAIL));
  EXPECT_EQ(run().ChaveAtual, chave);
  EXPECT_EQ(run().NumeroNFAtual, "123");
  EXPECT_EQ(run().TipoDocumentoAtual, "N.F.e.");
  const test::InspectedMail m = unica();
  EXPECT_EQ(m.subject, "Envio do XML e PDF ref. N.F.e. Nº: 123.");
  EXPECT_THAT(m.to, ElementsAre("compras@loja.com.br"));
  EXPECT_EQ(m.fromName, "Faturamento");
  EXPECT_EQ(m.body, "Segue a nota 123.\n");
  // The order counts here: the document's PDF, its XML, then the picked files as they were listed.
  EXPECT_THAT(anexos(m),
              ElementsAre(chave + "-nfe.pdf", chave + "-nfe.xml", "boleto.pdf", "planilha.ods"));
}

TEST_F(TelaEmailTest, TwelvePickedShowTwelveAndACancelledPickerEmptiesTheList) {
  std::vector<fs::path> doze;
  // These files are not written to disk, so the listing has to work from the paths alone.
  for (int i = 1; i <= 12; ++i)
    doze.push_back(p.trabalho() / ("anexo" + std::to_string(i) + ".pdf"));
  p.portas.dialogs.listasDeArquivos.push_back(doze);
  tela().Image68Click();
  EXPECT_EQ(estado().text(C::L_ANEXOS), "12");
  // The single queued answer went to the first click, so this opening returns no files.
  tela().Image68Click();  // cancelled
  EXPECT_EQ(estado().text(C::L_ANEXOS), "00");
  EXPECT_EQ(estado().text(C::M_ANEXOS), "");
}

TEST_F(TelaEmailTest, ARefusedConnectionLeavesTheLastBoxClear) {
  localizar(65);
  servidorRecusa();
  estado().setText(C::E_2EMAIL, "a@x.com");
  tela().Image50Click();
  // The text is matched only up to the colon, because what follows depends on the server's port.
  EXPECT_THAT(
      mensagens(),
      ElementsAre(testing::StartsWith("A conexão com o servidor de email falhou !!!\rNão foi "
                                      "possível conectar ao servidor de email 127.0.0.1:"),
                  "Processo concluído."));
  // The closing message is told after a refusal too, so this box is what sets a failed sending
  // apart from a finished one.
  EXPECT_FALSE(estado().checked(C::C_25));
  EXPECT_TRUE(estado().visible(C::Image50));
  EXPECT_EQ(run().TipoDocumentoAtual, "N.F.C.e.");
  EXPECT_THAT(servidor->Messages(), IsEmpty());
}

TEST_F(TelaEmailTest, NoAddressOrNoDocumentSendsNothing) {
  tela().Image50Click();
  estado().setText(C::E_2EMAIL, "a@x.com");
  tela().Image50Click();
  // The address is asked for before the document: the first click lacks both and names only the
  // address.
  EXPECT_THAT(mensagens(),
              ElementsAre("Digite o email do Cliente!", "Localize antes o arquivo XML"));
  EXPECT_EQ(servidor->Connections(), 0);
  // The address field's entry shows the send image again.
  estado().setVisible(C::Image50, false);
  tela().E_2EMAILEnter();
  EXPECT_TRUE(estado().visible(C::Image50));
}

}  // namespace
}  // namespace jox
