// The mails of an accepted correction letter or cancellation, through a real mail client to a
// local SMTP server with STARTTLS, read back by Python's email package.
#include "mail/EmailsEvento.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestSockets.h"
#include "tests/mail/AvisosGravados.h"
#include "tests/mail/CorreioDeTeste.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr char kChave[] = "35240511222333000181550010000012341123456789";
// Differs from kChave just in the document number and the last digit. A filter that compared the
// leading part of the key would take this document's file too.
constexpr char kOutraChave[] = "35240511222333000181550010000099991123456780";

// Builds one event with three recipients, sends it through a local server and reads the messages
// back. The customer is message 0, the accountant 1 and the backup 2, and the tests index by that
// order.
class EmailsEventoTest : public testing::Test {
 protected:
  // The members are already built when this body runs, so pasta_ has its path. The tests write the
  // attachments straight into this folder.
  EmailsEventoTest() { fs::create_directories(pasta_); }

  ContaEmailUsuario Conta() const {
    ContaEmailUsuario c = correio_.conta();
    c.nomeRemetente = "Comercial Exemplo";
    return c;
  }

  // One event for both cases; the flag also decides the kind of document. A correction letter
  // leaves it empty, and its texts say NFE, while a cancellation puts the kind given here into
  // subject and body.
  EmailEvento Evento(bool cancelamento) const {
    EmailEvento e;
    e.cancelamento = cancelamento;
    e.numero = "1234";
    e.tipoDocumento = cancelamento ? "N.F.C.e." : "";
    e.chave = kChave;
    e.justificativa = "Endereco de entrega: Rua das Flores, 100";
    // Two addresses in one field, with capitals, a space after the comma and one at the end. They
    // must come out as two clean lower-case recipients.
    e.cliente = "COMPRAS@Destino.com.br, Fiscal@Destino.com.br ";
    e.contador = "contador@contabil.com.br";
    e.backup = "backup@empresa.com.br";
    e.nome = "Comercial Exemplo";
    e.conta = test::CorreioDeTeste::kConta;
    e.fone = "(11) 5555-0100";
    e.pastaEmail = pasta_;
    return e;
  }

  test::InspectedMail Ler(std::size_t i) {
    const auto recebidas = correio_.servidor->Messages();
    // The check is non-fatal because an ASSERT cannot be used in a function that returns a value.
    // If the message is missing, the failure is recorded here before at() is reached.
    EXPECT_GT(recebidas.size(), i);
    // A folder per message, so that the attachments of one are not mixed with those of another.
    return test::InspectMail(recebidas.at(i).data, dir_ / ("mail" + std::to_string(i)));
  }

  // dir_ stands first because pasta_ and correio_ are both initialised from its path.
  test::TempDir dir_;
  fs::path pasta_ = dir_ / "Email";
  test::CorreioDeTeste correio_{dir_.path()};
  test::AvisosGravados avisos_;
};

TEST_F(EmailsEventoTest, TheThreeMessagesOfACorrectionLetterCarryTheSameFilesOfTheDocument) {
  const std::string evento = std::string("110110") + kChave + "01-procEventoNFe";
  // The first four files carry the document's key and must be attached. The other three must stay
  // behind, two of them with names far shorter than a key. Giving each file its own content keeps
  // them apart.
  for (const std::string& nome :
       {std::string(kChave) + "-nfe.xml", std::string(kChave) + "-nfe.pdf", evento + ".pdf", evento + ".xml",
        // Ten characters; eleven without the key; another customer's document.
        std::string("leiame.txt"), std::string("boleto1.pdf"), std::string(kOutraChave) + "-nfe.pdf"})
    test::WriteFile(pasta_ / nome, "conteudo de " + nome);

  EXPECT_TRUE(EnviarEmailsEvento(correio_.cliente, avisos_, Conta(), Evento(false)));

  // The three messages share one connection; the client does not connect again for each recipient.
  EXPECT_EQ(correio_.servidor->Connections(), 1);
  const auto recebidas = correio_.servidor->Messages();
  // Fatal, since the lines below index up to message 2.
  ASSERT_EQ(recebidas.size(), 3u);
  // The customer's addresses, in lower case, all To; no blind copies.
  EXPECT_THAT(recebidas[0].rcptTo, ElementsAre("compras@destino.com.br", "fiscal@destino.com.br"));
  EXPECT_THAT(recebidas[1].rcptTo, ElementsAre("contador@contabil.com.br"));
  EXPECT_THAT(recebidas[2].rcptTo, ElementsAre("backup@empresa.com.br"));
  // One text serves the three messages. It names the XML and the PDF of the document, while the
  // event files are mentioned just in words. The reason given for the event follows the label
  // Motivo.
  const std::string corpo =
      "Em anexo os arquivos: \n\n" + std::string(kChave) + "-nfe.xml\n\n" + kChave +
      "-nfe.pdf\n\ne seus respectivos arquivos de eventos.\n\n"
      "Referente à Carta de Correção da NFE Nº: 1234.\n\n\n"
      "Motivo: Endereco de entrega: Rua das Flores, 100\n\n\n"
      "IMPORTANTE:\n"
      "Pedimos a gentileza de conferir se todas as informações contidas nesta Nota Fiscal e seus eventos.\n"
      "Em caso de divergências ou dúvidas, favor retornar com a máxima brevidade possível.\n\n"
      "Este email, incluindo seus anexos, pode conter informações privilegiadas e/ou de caráter confidencial,\n"
      "não podendo ser retransmitido sem autorização do remetente.\n\n"
      "Se você não é o destinatário ou pessoa autorizada a recebê-lo, informamos que o seu uso, divulgação,\n"
      "cópia ou arquivamento são proibidos. Portanto, se você recebeu esta mensagem por engano, por favor,\n"
      "desconsidere-a e em seguida apague-a.\n\n"
      "Informamos que esta é uma mensagem gerada pelo emissor próprio de NFe/NFCe/NFSe ( joxPlau ),\n"
      "por favor acuse seu recebimento.\n\n"
      "Agradecemos a preferência, e nos colocamos à disposição.\n\n\n"
      "Comercial Exemplo\nnfe@empresa.com.br\n(11) 5555-0100\n\n\n\n";
  // The backup's subject speaks of the XML alone, yet its attachments are the same four files as
  // in the other two.
  const char* assuntos[] = {"Envio do XML e PDF ref. Carta de Correção da NFE Nº: 1234.",
                            "Envio do XML e PDF ref. Carta de Correção da NFE Nº: 1234.",
                            "Envio do XML ref. à Carta de Correção da NFE Nº: 1234."};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const test::InspectedMail m = Ler(i);
    if (i == 0) {
      EXPECT_THAT(m.to, ElementsAre("compras@destino.com.br", "fiscal@destino.com.br"));
    }
    EXPECT_EQ(m.defects, 0);
    EXPECT_EQ(m.subject, assuntos[i]);
    EXPECT_EQ(m.fromAddress, test::CorreioDeTeste::kConta);
    EXPECT_EQ(m.body, corpo);
    // The names are expected in sorted order: the event files, starting with 1, come before the
    // key, starting with 3, and .pdf before .xml.
    EXPECT_THAT(correio_.anexos(m), ElementsAre(evento + ".pdf", evento + ".xml",
                                                std::string(kChave) + "-nfe.pdf",
                                                std::string(kChave) + "-nfe.xml"));
  }
  // Success is told once at the end, not once for each message.
  EXPECT_THAT(avisos_.vistos, ElementsAre("caixa: Fim do processo do envio de email."));
}

TEST_F(EmailsEventoTest, ACancellationNamesTheKindOfDocumentInEverySubjectAndTheBody) {
  EXPECT_TRUE(EnviarEmailsEvento(correio_.cliente, avisos_, Conta(), Evento(true)));
  // With no files staged the three messages still go out.
  ASSERT_EQ(correio_.servidor->Messages().size(), 3u);
  EXPECT_EQ(Ler(0).subject, "Envio do XML e PDF ref. ao Cancelamento da N.F.C.e. Nº: 1234.");
  EXPECT_EQ(Ler(1).subject, "Envio do XML e PDF ref. ao Cancelamento da N.F.C.e. Nº: 1234.");
  const test::InspectedMail backup = Ler(2);
  EXPECT_EQ(backup.subject, "Envio do XML ref. ao Cancelamento da N.F.C.e. Nº: 1234.");
  const std::string& corpo = backup.body;
  // In a cancellation the same reason text is labelled Justificativa, not Motivo. The find takes
  // in the lines around it, and a failure prints the whole body.
  EXPECT_NE(corpo.find("\n\nReferente ao Cancelamento da N.F.C.e. Nº: 1234.\n\n\n"
                       "Justificativa: Endereco de entrega: Rua das Flores, 100\n\n\nIMPORTANTE:\n"),
            std::string::npos)
      << corpo;
  // Nothing of this document in the mail folder: the messages go without attachments.
  EXPECT_THAT(backup.attachments, IsEmpty());
}

// A refused recipient costs that message alone. The result is still true, because it does not
// report whether the messages were accepted.
TEST_F(EmailsEventoTest, AFailedMessageIsToldInItsOwnBoxAndTheOthersStillGo) {
  correio_.servidor->RefuseRecipient("compras@destino.com.br");
  correio_.servidor->RefuseRecipient("contador@contabil.com.br");
  EmailEvento e = Evento(false);
  // A single address, so refusing it leaves the customer's message with no recipient at all.
  e.cliente = "compras@destino.com.br";

  EXPECT_TRUE(EnviarEmailsEvento(correio_.cliente, avisos_, Conta(), e));

  ASSERT_EQ(correio_.servidor->Messages().size(), 1u);
  EXPECT_THAT(correio_.servidor->Messages()[0].rcptTo, ElementsAre("backup@empresa.com.br"));
  // Each box names the refusal and gives the server's answer.
  const auto recusado = [](const std::string& quem) {
    // The start of the box is fixed text with the recipient's name in it; from the server's answer
    // just the code 550 is checked, wherever it stands.
    return testing::AllOf(
        testing::StartsWith("caixa: O envio do email para o " + quem +
                            " FALHOU !!!\rO servidor de email recusou um destinatário: "),
        testing::HasSubstr("550"));
  };
  EXPECT_THAT(avisos_.vistos, ElementsAre(recusado("seu Cliente"), recusado("seu Contador"),
                                          "caixa: Fim do processo do envio de email."));

  // The recorder is emptied for a second run, while the server goes on refusing the accountant. An
  // empty customer field gives no failure box, and the result is true even though neither
  // remaining message was accepted.
  avisos_ = {};
  correio_.servidor->RefuseRecipient("backup@empresa.com.br");
  e.cliente = "";
  EXPECT_TRUE(EnviarEmailsEvento(correio_.cliente, avisos_, Conta(), e));
  EXPECT_THAT(avisos_.vistos, ElementsAre(recusado("seu Contador"), recusado("Backup"),
                                          "caixa: Fim do processo do envio de email."));
}

TEST_F(EmailsEventoTest, WithoutTheCustomersAddressTheAccountantAndTheBackupAreMailed) {
  EmailEvento e = Evento(false);
  // Spaces alone count as no address.
  e.cliente = "  ";
  EXPECT_TRUE(EnviarEmailsEvento(correio_.cliente, avisos_, Conta(), e));
  EXPECT_EQ(correio_.servidor->Messages().size(), 2u);
  using E = EtapaEnvioEmail;
  // The customer's message is not composed, yet its stage ends.
  const auto& etapas = avisos_.etapas;
  // A stage is recorded with the index of its message, and 0 is the customer's. No attachments are
  // added for it, but its end is reported once, so whoever follows the stages is not left waiting
  // for it.
  EXPECT_EQ(std::count(etapas.begin(), etapas.end(), std::pair{E::AnexosAdicionados, std::size_t{0}}), 0);
  EXPECT_EQ(std::count(etapas.begin(), etapas.end(), std::pair{E::MensagemTerminada, std::size_t{0}}), 1);
}

// The one case here that returns false: without a connection no message is tried. The user gets a
// single box in place of one per recipient, and the closing box does not appear.
TEST_F(EmailsEventoTest, ARefusedConnectionIsToldOnceAndEndsTheMails) {
  ContaEmailUsuario conta = Conta();
  // A local port that refuses connections, so the failure comes from the connection itself and not
  // from the mail server's answers.
  conta.porta = std::to_string(test::RefusingLocalPort());
  EXPECT_FALSE(EnviarEmailsEvento(correio_.cliente, avisos_, conta, Evento(false)));
  EXPECT_THAT(avisos_.vistos,
              ElementsAre(testing::StartsWith("caixa: A conexão com o seu servidor de email FALHOU "
                                              "!!!\rNão foi possível conectar ao servidor de email "
                                              "127.0.0.1:" +
                                              conta.porta + ": ")));
  EXPECT_TRUE(avisos_.passou(EtapaEnvioEmail::ConexaoFalhou));
  EXPECT_FALSE(avisos_.passou(EtapaEnvioEmail::MensagemIniciada));
  EXPECT_THAT(correio_.servidor->Messages(), IsEmpty());
}

}  // namespace
}  // namespace jox
