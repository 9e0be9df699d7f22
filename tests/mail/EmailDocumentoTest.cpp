// The single-document mail screen's sending against a real SMTP server, read back by Python's
// mail parser.
#include "mail/EmailDocumento.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "component/TZeltNFe.h"
#include "tests/factory/DocumentosArmazenados.h"
#include "tests/mail/CorreioDeTeste.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// Records what the screen is told, with one list per kind of notice, so order is kept only within
// a kind. The exception is the delivery notice, which also notes how many messages came before it.
struct OuvinteEmail : IOuvinteEmailDocumento {
  void mensagem(std::string_view t) override { mensagens.emplace_back(t); }
  void marcar(int caixa) override { caixas.push_back(caixa); }
  void processarMensagens() override {}
  void log(std::string_view l) override { logs.emplace_back(l); }
  // Keeps only the last text given, unlike the lists, which grow with each call.
  void enderecos(std::string_view t) override { e2email = t; }
  void botaoEnviar(bool v) override { botao.push_back(v); }
  // Clearing is recorded as box 0 in the same list as the marks, so {0, 1, 2} reads as cleared,
  // then boxes 1 and 2 marked.
  void limparProgresso() override { caixas.push_back(0); }
  void documentoAtual(std::string_view c, std::string_view n, std::string_view t) override {
    atual = {std::string(c), std::string(n), std::string(t)};
  }
  void documentosEntregues(const std::vector<std::string>& chaves,
                           const std::vector<std::string>& enderecos) override {
    // The count is taken at the moment of the call, which lets a test place this notice among the
    // messages although they are in another list.
    entregues.push_back({chaves, enderecos, mensagens.size()});
  }

  std::vector<std::string> mensagens;
  std::vector<std::string> logs;
  std::vector<int> caixas;
  std::string e2email;
  std::vector<bool> botao;
  std::vector<std::string> atual;
  struct Entregue {
    std::vector<std::string> chaves;
    std::vector<std::string> enderecos;
    std::size_t mensagensAntes;  // the boxes shown before it was told
  };
  std::vector<Entregue> entregues;
};

// Sets up a mail server, a screen that sends to it and a folder of staged files for each test. The
// order of the members matters: the server writes its certificate into the temporary folder, and
// the screen is built from the client and the listener, so each must come after what it uses.
class EmailDocumentoTest : public testing::Test {
 protected:
  EmailDocumentoTest() {
    fs::create_directories(dir / "Email");
    // The server is already running here, as members are built before this body, so the account
    // can carry its real port.
    ctx.conta = correio.conta();
    ctx.pastaEmail = dir / "Email";
    ctx.corpo = "Segue em anexo, os arquivos xml e pdf\n\nNota Fiscal: 123";
  }

  // The document the component holds, filed as the finders stage it.
  const TNFe& Documento(int modelo, int nNF, std::string* chave) {
    test::DocumentoArmazenado d;
    d.modelo = modelo;
    d.nNF = nNF;
    const test::ArquivoArmazenado a = test::NFeProcArmazenado(d);
    // Emptied first so that the document just loaded is item 0. The reference returned belongs to
    // the component's list, so one from an earlier call must not be used after this.
    zelt.NotasFiscais().Clear();
    zelt.NotasFiscais().LoadFromString(a.xml, false);
    *chave = a.chave;
    return zelt.NotasFiscais().Items(0).NFe();
  }

  test::TempDir dir;
  test::CorreioDeTeste correio{dir.path()};
  TZeltNFe zelt;
  OuvinteEmail ouvinte;
  EmailDocumento tela{correio.cliente, ouvinte};
  ContextoEmailDocumento ctx;
};

TEST_F(EmailDocumentoTest, NoAddressIsRefusedBeforeAnythingHappens) {
  ctx.destinatarios = "   ";
  // No document is passed: the blank address has to be refused before one is needed, with no box
  // touched and no connection opened.
  tela.enviar(ctx, nullptr);
  EXPECT_THAT(ouvinte.mensagens, ElementsAre("Digite o email do Cliente!"));
  EXPECT_THAT(ouvinte.caixas, IsEmpty());
  EXPECT_EQ(correio.servidor->Connections(), 0);
}

// The document's staged files and the picked ones travel; a short name, a file of another
// customer's document and a file not staged for this key stay home.
TEST_F(EmailDocumentoTest, TheDocumentsFilesAndThePickedOnesGoToOneRecipient) {
  std::string chave;
  const TNFe& nfe = Documento(55, 123, &chave);
  const fs::path email = dir / "Email";
  test::WriteFile(email / (chave + "-nfe.xml"), "<nfeProc/>");
  test::WriteFile(email / (chave + "-nfe.pdf"), "%PDF-1.4 danfe");
  // The key stands after six other digits here, so a staged file belongs to the document even when
  // its name does not begin with the key.
  test::WriteFile(email / ("110110" + chave + "01-procEventoNFe.pdf"), "%PDF-1.4 cce");
  // Ten characters in all, too short to hold a key.
  test::WriteFile(email / "abcdef.pdf", "%PDF-1.4 dez caracteres");
  test::WriteFile(email / "35240511222333000181550010000099991000099990-nfe.pdf",
                  "%PDF-1.4 outro cliente");
  test::WriteFile(dir / "boleto maio.pdf", "%PDF-1.4 boleto");
  test::WriteFile(dir / "planilha.xlsx", "PK planilha");
  // These lie outside the staging folder and do not bear the key; being picked is enough for them
  // to travel.
  ctx.anexosEscolhidos = {dir / "boleto maio.pdf", dir / "planilha.xlsx"};
  ctx.destinatarios = " Compras@Loja.COM.br ";

  tela.enviar(ctx, &nfe);

  // The screen's field gets the address in lower case with its blanks kept; only the address used
  // for sending is trimmed.
  EXPECT_EQ(ouvinte.e2email, " compras@loja.com.br ");
  EXPECT_THAT(ouvinte.atual, ElementsAre(chave, "123", "N.F.e."));
  // A complete run: cleared once, then the five boxes in order.
  EXPECT_THAT(ouvinte.caixas, ElementsAre(0, 1, 2, 3, 4, 5));
  // The button is disabled during the sending and enabled again at the end.
  EXPECT_THAT(ouvinte.botao, ElementsAre(false, true));
  EXPECT_THAT(ouvinte.mensagens, ElementsAre("Processo concluído."));
  ASSERT_EQ(correio.servidor->Messages().size(), 1u);
  EXPECT_THAT(correio.servidor->Messages()[0].rcptTo, ElementsAre("compras@loja.com.br"));
  const test::InspectedMail m = correio.unica(dir / "lido");
  EXPECT_EQ(m.defects, 0);
  EXPECT_THAT(m.to, ElementsAre("compras@loja.com.br"));
  EXPECT_EQ(m.subject, "Envio do XML e PDF ref. N.F.e. Nº: 123.");
  EXPECT_EQ(m.body, "Segue em anexo, os arquivos xml e pdf\n\nNota Fiscal: 123\n");
  // In the folder's order, then as picked.
  EXPECT_THAT(correio.anexos(m),
              ElementsAre("110110" + chave + "01-procEventoNFe.pdf", chave + "-nfe.pdf",
                          chave + "-nfe.xml", "boleto maio.pdf", "planilha.xlsx"));
  // Index 3 is the first picked file, after the three staged ones; its content must arrive
  // unchanged.
  EXPECT_EQ(test::ReadFile(m.attachments[3].savedAs), "%PDF-1.4 boleto");
}

TEST_F(EmailDocumentoTest, ALinkOrAFolderOfTheDocumentsNameIsNotAttached) {
  std::string chave;
  const TNFe& nfe = Documento(55, 123, &chave);
  const fs::path email = dir / "Email";
  test::WriteFile(email / (chave + "-nfe.xml"), "<nfeProc/>");
  // A file of the system, reached through a link that bears the document's key.
  test::WriteFile(dir / "sistema" / "shadow", "root:segredo");
  // Both the key and the ending would qualify this name, so only the check for a regular file
  // keeps the target's content out of the mail.
  fs::create_symlink(dir / "sistema" / "shadow", email / (chave + "-link.xml"));
  fs::create_directories(email / (chave + "-pasta"));
  // A file inside the folder is neither attached nor logged; the log has one line for the folder
  // itself.
  test::WriteFile(email / (chave + "-pasta") / "dentro.pdf", "%PDF-1.4");
  ctx.destinatarios = "compras@loja.com.br";

  tela.enviar(ctx, &nfe);

  const test::InspectedMail m = correio.unica(dir / "lido");
  EXPECT_THAT(correio.anexos(m), ElementsAre(chave + "-nfe.xml"));
  // Exactly two lines are expected, in either order, since the order in which the folder is read
  // is not what this test is about.
  EXPECT_THAT(ouvinte.logs,
              UnorderedElementsAre(testing::HasSubstr(chave + "-link.xml não é um arquivo comum"),
                                   testing::HasSubstr(chave + "-pasta não é um arquivo comum")));
  EXPECT_THAT(ouvinte.mensagens, ElementsAre("Processo concluído."));
  // Skipped entries do not stop the sending: all five boxes are still marked.
  EXPECT_THAT(ouvinte.caixas, ElementsAre(0, 1, 2, 3, 4, 5));
}

TEST_F(EmailDocumentoTest, SubjectAndRecipientsFollowTheDocumentAndTheAddresses) {
  std::string chave55, chave65;
  struct Caso {
    const char* descricao;
    int modelo;
    const char* enderecos;
    const char* mErros;
    const char* assunto;
    // The To header as the reader sees it, while the next field holds the envelope's recipients.
    // Blind copies appear only in the envelope, so the first case has an empty list here and two
    // addresses there.
    std::vector<std::string> to;
    std::vector<std::string> rcpt;
    std::vector<std::string> anexos;
  };
  const fs::path email = dir / "Email";
  // Staged for both cases, but attached only in the one whose panel text names it. The first case
  // has no file for its key and goes out with no attachment.
  test::WriteFile(email / "RPS000123.PDF", "%PDF-1.4 rps");
  // Must outlive the table below, which keeps only a pointer to its characters.
  const std::string painelRps =
      "Duplo Click sobre a tela de mensagens para fechar !!!\n\nFoi encontrado e visualizado o "
      "R.P.S:\n\nRPS000123.PDF";
  const Caso casos[] = {
      {"NFC-e, two addresses by ';' are blind copies",
       65,
       "A@X.COM;b@y.com",
       "",
       "Envio do XML e PDF ref. N.F.C.e. Nº: 77.",
       {},
       {"a@x.com", "b@y.com"},
       {}},
      {"an RPS on the message panel",
       55,
       "tomador@servico.com",
       painelRps.c_str(),
       "Envio do PDF ref. R.P.S. Nº: RPS000123.PDF.",
       {"tomador@servico.com"},
       {"tomador@servico.com"},
       {"RPS000123.PDF"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.descricao);
    // The server keeps the messages of earlier cases, so each case checks for one more than
    // before. The same number gives each case its own folder for the message read back.
    const int antes = static_cast<int>(correio.servidor->Messages().size());
    std::string chave;
    const TNFe& nfe = Documento(c.modelo, 77, &chave);
    ctx.destinatarios = c.enderecos;
    ctx.relatorio = c.mErros;
    tela.enviar(ctx, &nfe);
    const auto mensagens = correio.servidor->Messages();
    ASSERT_EQ(static_cast<int>(mensagens.size()), antes + 1);
    EXPECT_EQ(mensagens.back().rcptTo, c.rcpt);
    const test::InspectedMail m =
        test::InspectMail(mensagens.back().data, dir / ("lido" + std::to_string(antes)));
    EXPECT_EQ(m.subject, c.assunto);
    EXPECT_EQ(m.to, c.to);
    EXPECT_EQ(correio.anexos(m), c.anexos);
  }
  // Holds the last case only: for the R.P.S. the file's name takes the place of the document's
  // number, 77.
  EXPECT_THAT(ouvinte.atual, ElementsAre(testing::_, "RPS000123.PDF", "R.P.S."));
}

TEST_F(EmailDocumentoTest, ARefusedConnectionLeavesTheLastBoxClearAndStillEnds) {
  // A folder of its own keeps this server's certificate apart from that of the fixture's server.
  test::TempDir outra;
  test::CorreioDeTeste recusa(outra.path(), test::SmtpTestServer::Mode::Refuse);
  EmailDocumento telaRecusada(recusa.cliente, ouvinte);
  // The account has to come from the refusing server, or the mail would go to the port of the
  // fixture's one.
  ctx.conta = recusa.conta();
  std::string chave;
  const TNFe& nfe = Documento(55, 5, &chave);
  ctx.destinatarios = "cliente@loja.com.br";
  telaRecusada.enviar(ctx, &nfe);
  // The server's refusal (554) after the sentence that names the cause.
  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre(testing::StartsWith(
                              "A conexão com o servidor de email falhou !!!\rNão foi possível "
                              "conectar ao servidor de email 127.0.0.1:"),
                          "Processo concluído."));
  EXPECT_THAT(ouvinte.mensagens[0], testing::HasSubstr("554"));
  EXPECT_THAT(
      ouvinte.logs,
      testing::Contains(testing::HasSubstr("Não foi possível conectar ao servidor de email")));
  // The run stops marking after box 2, so 3 to 5 stay clear.
  EXPECT_THAT(ouvinte.caixas, ElementsAre(0, 1, 2));
  // The button comes back after a failure too, so the operator can try again.
  EXPECT_THAT(ouvinte.botao, ElementsAre(false, true));
  EXPECT_THAT(recusa.servidor->Messages(), IsEmpty());
}

// Once the server took the mail, the document whose XML it carried is told with every address
// the mail went to, before the end is shown. A mail the server did not take tells nothing, nor
// does one that carried no XML of the document.
TEST_F(EmailDocumentoTest, TheDocumentCarriedIsToldWithTheAddressesTheServerTookTheMailFor) {
  struct Caso {
    const char* descricao;
    bool xml;  // its XML staged beside its PDF
    const char* enderecos;
    std::vector<std::string> entregues;  // the addresses told; none: nothing is told
  };
  correio.servidor->RefuseRecipient("recusado@y.com");
  const Caso casos[] = {
      {"one address", true, " Compras@Loja.com.br ", {"compras@loja.com.br"}},
      {"two, as blind copies", true, "a@x.com, B@Y.COM", {"a@x.com", "b@y.com"}},
      {"an entry that is no address fails the message; the other got it", true,
       "a@x.com; nao e email", {"a@x.com"}},
      {"the server refuses one of the addresses", true, "a@x.com; recusado@y.com", {}},
      {"only the PDF staged", false, "a@x.com", {}},
  };
  // Raised before use, so the cases get documents 201 to 205 and no two share a number.
  int numero = 200;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.descricao);
    // The listener is shared by all cases and its lists only grow, so the two that are checked
    // start empty each time.
    ouvinte.mensagens.clear();
    ouvinte.entregues.clear();
    // Removes the files staged by the previous case, together with the folder; writing the next
    // file creates it again.
    fs::remove_all(dir / "Email");
    std::string chave;
    const TNFe& nfe = Documento(55, ++numero, &chave);
    if (c.xml) test::WriteFile(dir / "Email" / (chave + "-nfe.xml"), "<nfeProc/>");
    test::WriteFile(dir / "Email" / (chave + "-nfe.pdf"), "%PDF-1.4 danfe");
    ctx.destinatarios = c.enderecos;
    tela.enviar(ctx, &nfe);
    // Stops here if nothing was shown, as taking the last element of an empty list is undefined.
    ASSERT_FALSE(ouvinte.mensagens.empty());
    EXPECT_EQ(ouvinte.mensagens.back(), "Processo concluído.");
    if (c.entregues.empty()) {
      EXPECT_THAT(ouvinte.entregues, IsEmpty());
      continue;
    }
    ASSERT_EQ(ouvinte.entregues.size(), 1u);
    EXPECT_THAT(ouvinte.entregues[0].chaves, ElementsAre(chave));
    EXPECT_EQ(ouvinte.entregues[0].enderecos, c.entregues);
    // Only the closing message may follow the notice. With that message alone shown, the size is 1
    // and the count noted must be 0.
    EXPECT_EQ(ouvinte.entregues[0].mensagensAntes, ouvinte.mensagens.size() - 1);
  }
}

TEST(EmailDocumento, PickedFilesAreCountedWithTwoDigits) {
  EXPECT_EQ(EmailDocumento::ContagemAnexos(0), "00");
  EXPECT_EQ(EmailDocumento::ContagemAnexos(2), "02");
  EXPECT_EQ(EmailDocumento::ContagemAnexos(12), "12");
  // Two digits are a minimum width: a larger count is shown in full, not cut.
  EXPECT_EQ(EmailDocumento::ContagemAnexos(120), "120");
}

}  // namespace
}  // namespace jox
