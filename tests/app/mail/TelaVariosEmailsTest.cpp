// The multi-document mail screen over the window's state: the window's printed forms write the
// DANFE, the operator's server takes the mail.
#include "app/mail/TelaVariosEmails.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/NomesNaPasta.h"
#include "tests/app/mail/CorreioFixture.h"
#include "tests/factory/DocumentosArmazenados.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// The screen works in steps that the tests follow in order: Image39Click opens it and starts over,
// Image61Click looks up the number typed in one of the S_ fields and gathers that document's files
// in the mail folder, and Image60Click sends the mail. The steps share the window's state, the
// mail folder and the run's current document, so what one step leaves there is what the next one
// works with. Sending checks the address first and then reports through the messages and the C_V2x
// boxes.
class TelaVariosEmailsTest : public test::CorreioFixture {
 protected:
  TelaVariosEmails& tela() { return correio().variosEmails; }
};

TEST_F(TelaVariosEmailsTest, OpeningStartsOverWithAnEmptyMailFolder) {
  // Every value reset below is first given a leftover, so that a field which merely starts out
  // empty cannot pass for one that was cleared.
  test::WriteFile(pastaEmail() / "antigo-nfe.xml", "<velho/>");
  estado().setChecked(C::C_ACHOUNFE);
  estado().setChecked(C::C_ACHOUBOL);
  estado().setText(C::M_VEMAIL, "Referente a N.F.e. Nº: 1");
  estado().setVisible(C::P_FERRJOX);
  estado().setValue(C::G_VEMAIL, 40);
  // Blanks and lower case on purpose: opening hands the serial number on trimmed and in capitals,
  // as "1A2B".
  estado().setText(C::E_CERTNUM, " 1a2b ");
  tela().Image39Click();
  EXPECT_TRUE(estado().visible(C::P_VEMAIL));
  EXPECT_FALSE(estado().visible(C::P_FERRJOX));
  EXPECT_FALSE(estado().checked(C::C_ACHOUNFE));
  EXPECT_FALSE(estado().checked(C::C_ACHOUBOL));
  EXPECT_EQ(estado().text(C::M_VEMAIL), "");
  EXPECT_EQ(estado().value(C::G_VEMAIL), 0);
  EXPECT_EQ(estado().text(C::C_VANO), "2024");
  EXPECT_THAT(test::NomesNaPasta(pastaEmail()), IsEmpty());
  EXPECT_EQ(p.programa.core.zelt.Configuracoes().Certificados().NumeroSerie(), "1A2B");
  // The printed forms are pointed at the mail folder, trailing slash included, so that a DANFE
  // made while adding lands beside its XML.
  EXPECT_EQ(p.programa.core.danfe.PathPDF, pastaEmail().string() + "/");
  tela().Image64Click();
  EXPECT_FALSE(estado().visible(C::P_VEMAIL));
}

TEST_F(TelaVariosEmailsTest, EnteringOneNumberFieldClearsTheOthers) {
  struct Caso {
    // A pointer to member lets one loop run the three handlers, each paired with the field it must
    // spare.
    void (TelaVariosEmails::*entrar)();
    C campo;
  };
  for (const Caso& c : {Caso{&TelaVariosEmails::S_VNFEEnter, C::S_VNFE},
                        Caso{&TelaVariosEmails::S_VNFCEEnter, C::S_VNFCE},
                        Caso{&TelaVariosEmails::S_VNFSEEnter, C::S_VNFSE}}) {
    // All three are filled again for each case, otherwise the zeros left by the previous case
    // would hide a handler that clears nothing. Entering S_VNFE, for example, must turn 7, 7, 7
    // into 7, 0, 0.
    for (C n : {C::S_VNFE, C::S_VNFCE, C::S_VNFSE}) estado().setValue(n, 7);
    (tela().*c.entrar)();
    for (C n : {C::S_VNFE, C::S_VNFCE, C::S_VNFSE})
      EXPECT_EQ(estado().value(n), n == c.campo ? 7 : 0);
  }
}

// NF-e 123 of May with the customer's boleto: the screen's fields, marks and body follow the
// adding, the DANFE is the window's own, and the sending leaves the addresses in lower case.
TEST_F(TelaVariosEmailsTest, AnNFeAndItsBoletoAreAddedAndSent) {
  test::DocumentoArmazenado d;
  d.nNF = 123;
  // The same digits open the boleto's file name below; with the document's number they tie the
  // boleto to this customer and this document.
  d.destCNPJCPF = "45997418000153";
  std::string chave;
  test::ArquivarDocumento(p.trabalho() / "NFE" / "P2024_05", d, &chave);
  const fs::path boletos = p.trabalho() / "Boletos";
  // Customer's digits, then "NF", the number 123 and "0001". The copy gathered in the mail folder
  // drops the customer's digits and becomes NF1230001.PDF.
  test::WriteFile(boletos / "10" / "45997418000153NF1230001.PDF", "%PDF-1.4 boleto");
  estado().setText(C::E_PATHBOLBAN2, boletos.string() + "/");
  estado().setText(C::E_SITENFE, "https://portal.nfe.exemplo.br");
  tela().Image39Click();
  estado().setChecked(C::C_COMBOL);
  estado().setValue(C::S_VNFE, 123);
  tela().Image61Click();

  EXPECT_THAT(mensagens(), IsEmpty());
  // A number that was found moves on by one, ready for the next document; one that was not found
  // stays as typed, as the test with 55 shows.
  EXPECT_EQ(estado().value(C::S_VNFE), 124);
  EXPECT_TRUE(estado().checked(C::C_ACHOUNFE));
  EXPECT_TRUE(estado().checked(C::C_ACHOUBOL));
  EXPECT_FALSE(estado().checked(C::C_ACHOUNFCE));
  EXPECT_EQ(estado().value(C::G_VEMAIL), 100);
  // The month in which the document was found, matching its folder P2024_05.
  EXPECT_EQ(estado().text(C::C_MESACHA), "05");
  EXPECT_EQ(run().ChaveAtual, chave);
  EXPECT_THAT(test::NomesNaPasta(pastaEmail()),
              UnorderedElementsAre(chave + "-nfe.xml", chave + "-nfe.pdf", "NF1230001.PDF"));
  EXPECT_THAT(estado().text(C::M_VEMAIL),
              testing::StartsWith("Referente a N.F.e. Nº: 123 seguem os arquivos:"));
  EXPECT_FALSE(p.programa.core.danfe.Cancelada);

  // One field holds two addresses parted by a semicolon: each becomes a recipient of its own on
  // the envelope, and the field keeps the separator.
  estado().setText(C::E_V2EMAIL, "Compras@Loja.com.br;FISCAL@loja.com.br");
  tela().Image60Click();
  EXPECT_THAT(mensagens(), ElementsAre("Processo concluído."));
  EXPECT_EQ(estado().text(C::E_V2EMAIL), "compras@loja.com.br;fiscal@loja.com.br");
  for (C caixa : {C::C_V21, C::C_V22, C::C_V23, C::C_V24, C::C_V25})
    EXPECT_TRUE(estado().checked(caixa));
  EXPECT_TRUE(estado().visible(C::Image60));
  EXPECT_EQ(run().TipoDocumentoAtual, "N.F.e.");
  test::SmtpReceived recebida;
  const test::InspectedMail m = unica(&recebida);
  EXPECT_THAT(recebida.rcptTo, ElementsAre("compras@loja.com.br", "fiscal@loja.com.br"));
  EXPECT_EQ(m.subject,
            "Referente a N.F.e., segue em anexo os arquivos XMLs, PDFs e boletos bancários.");
  // The same three names that the adding left in the mail folder, compared without regard to
  // order.
  EXPECT_THAT(anexos(m),
              UnorderedElementsAre(chave + "-nfe.xml", chave + "-nfe.pdf", "NF1230001.PDF"));
  // The address typed in E_SITENFE before opening is carried into the body's closing paragraphs.
  EXPECT_THAT(
      m.body,
      HasSubstr("no site: https://portal.nfe.exemplo.br, opção \"Consultar NF-e Completa\"."));
  EXPECT_THAT(m.body, HasSubstr("Faturamento\nnfe@empresa.com.br\n(11) 5555-0000\n"));
  // The paragraphs appended stay on the screen.
  EXPECT_THAT(estado().text(C::M_VEMAIL), HasSubstr("Consultar NF-e Completa"));
}

TEST_F(TelaVariosEmailsTest, ANumberNotFoundIsToldAndFocused) {
  tela().Image39Click();
  estado().setValue(C::S_VNFCE, 55);
  tela().Image61Click();
  EXPECT_THAT(mensagens(), ElementsAre("Nº N.F.C.e. não foi localizado !"));
  // The focus goes back to the field that failed, with its number kept, so that the operator can
  // correct it.
  EXPECT_THAT(p.portas.janela.focos, ElementsAre(C::S_VNFCE));
  EXPECT_EQ(estado().value(C::S_VNFCE), 55);
  EXPECT_FALSE(estado().checked(C::C_ACHOUNFCE));
}

TEST_F(TelaVariosEmailsTest, NoAddressIsToldAndARefusedServerLeavesTheLastBoxClear) {
  tela().Image39Click();
  tela().Image60Click();
  EXPECT_THAT(mensagens(), ElementsAre("Digite o email do Cliente!"));
  servidorRecusa();
  estado().setText(C::E_V2EMAIL, "a@x.com");
  // No document was added, yet the sending goes as far as the connection: this screen asks only
  // for an address first, while the single-document screen also wants a located document.
  tela().Image60Click();
  EXPECT_THAT(
      mensagens(),
      ElementsAre("Digite o email do Cliente!",
                  testing::StartsWith("A conexão com o servidor de email falhou !!!\rNão foi "
                                      "possível conectar ao servidor de email 127.0.0.1:"),
                  "Processo concluído."));
  EXPECT_FALSE(estado().checked(C::C_V25));
  EXPECT_TRUE(estado().visible(C::Image60));
}

}  // namespace
}  // namespace jox
