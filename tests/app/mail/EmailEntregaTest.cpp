#include "app/mail/EmailEntrega.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/core/ArvorePastas.h"
#include "factory/NFeFactory.h"
#include "model/DocumentUtils.h"
#include "platform/MailSenderCurl.h"
#include "support/MailInspector.h"
#include "support/NomesNaPasta.h"
#include "support/SmtpTestServer.h"
#include "support/TestServerCertificate.h"
#include "support/TestSockets.h"
#include "support/TestSupport.h"
#include "support/app/NucleoDeTeste.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using test::SmtpTestServer;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr char kConta[] = "nfe@empresa.com.br";
constexpr char kSenha[] = "segredo-smtp";
constexpr Cor kVerde = 0x008000;

constexpr C kLampadas[] = {C::BE1, C::BE2, C::BE3, C::BE4, C::BE5, C::BE6, C::BE7, C::BE8, C::BE9};

// The step's mail client, a real one behind: which thread made each call, and a gate that, when
// the test closes it, holds the first message of a sending made off the test's thread before it
// goes, until the test opens it.
class ClienteVigiado : public IMailSender {
 public:
  explicit ClienteVigiado(IMailSender& real) : real_(real) {}
  void Connect(const SmtpSettings& settings) override {
    anotar();
    real_.Connect(settings);
  }
  void Send(const MailMessage& message) override {
    anotar();
    {
      std::unique_lock lock(mutex_);
      if (fechado_ && std::this_thread::get_id() != teste_) {
        parado_ = true;
        mudou_.notify_all();
        mudou_.wait_for(lock, test::kEsperaFolgada, [this] { return !fechado_; });
        parado_ = false;
      }
    }
    real_.Send(message);
  }
  void Disconnect() override {
    anotar();
    real_.Disconnect();
  }
  // From the thread that ends the program: not a call of the sending's.
  void Abort() override { real_.Abort(); }
  void fechar() {
    std::lock_guard lock(mutex_);
    fechado_ = true;
  }
  void abrir() {
    std::lock_guard lock(mutex_);
    fechado_ = false;
    mudou_.notify_all();
  }
  // Whether a sending is held at the gate now (waited for).
  bool esperarParado() {
    std::unique_lock lock(mutex_);
    return mudou_.wait_for(lock, test::kEsperaFolgada, [this] { return parado_; });
  }
  std::vector<std::thread::id> threads() const {
    std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  void anotar() {
    std::lock_guard lock(mutex_);
    threads_.push_back(std::this_thread::get_id());
  }
  IMailSender& real_;
  const std::thread::id teste_ = std::this_thread::get_id();
  mutable std::mutex mutex_;
  std::condition_variable mudou_;
  bool fechado_ = false;
  bool parado_ = false;
  std::vector<std::thread::id> threads_;
};

// The delivery step over the window's logic, a real mail client and a local SMTP server with
// STARTTLS, whose certificate the test CA (named in email.jox) vouches for.
class EmailEntregaTest : public testing::Test {
 public:
  EmailEntregaTest() {
    SmtpTestServer::Options o;
    o.certPem = cert_.certPem;
    o.keyPem = cert_.keyPem;
    o.accounts = {{kConta, kSenha}};
    servidor_ = std::make_unique<SmtpTestServer>(o);

    const fs::path w = n_.trabalho();
    for (const char* p :
         {"NFE/P2024_05", "Email", "EmailEmissao", "GERAXML", "CAPTURA", "PDF/P2024_05"})
      fs::create_directories(w / p);
    auto& e = estado();
    e.setText(C::E_PATHNFE, (w / "NFE/P2024_05").string());
    e.setText(C::E_PATHEMAIL, (w / "Email").string());
    e.setText(C::E_PATHGERAXML, (w / "GERAXML").string());
    e.setText(C::E_PATHCAMPDF, (w / "PDF/P2024_05").string());
    e.setChecked(C::C_SXML, true);
    e.setChecked(C::C_SPDF, true);
    e.setText(C::E_HOST, "127.0.0.1");
    e.setText(C::E_PORTA, std::to_string(servidor_->Port()));
    e.setText(C::E_ID, kConta);
    e.setText(C::E_SENHA, kSenha);
    e.setChecked(C::C_MAILAUT, true);
    e.setText(C::E_EMAILNOME, "Comercial Exemplo Ltda");
    e.setText(C::E_EMAILFONE, "(11) 5555-0100");
    e.setText(C::E_EMAILCONT, "contador@contabil.com.br");
    e.setText(C::E_EMAILBKP, "backup@empresa.com.br");
    e.setChecked(C::R_AMBPROD, true);
    test::WriteFile(w / "email.jox", "CAEMAIL|" + cert_.caPem.string() + "\r\n");

    documento(55, 123);
    n_.core.run.EmailDestinatario = "A@X.COM,B@Y.COM";
    test::WriteFile(w / "GERAXML" / (chave_ + "_10_30_00_comprot.xml"), "<nfeProc/>");
    test::WriteFile(w / "CAPTURA" / "10as103000.bmp", "BM");
    estado().setVisible(C::CIRCULOCAPTURA, true);
  }

  AppState& estado() { return n_.core.estado; }

  // The current document: model, number, its key and its two files.
  void documento(int modelo, int numero) {
    auto& notas = n_.core.zelt.NotasFiscais();
    notas.Clear();
    TNFe& nfe = notas.Add().NFe();
    nfe = modelo == 55 ? test::NFeBase55() : test::NFeBase65();
    nfe.Ide.nNF = numero;
    chave_ = BuildAccessKey(35, nfe.Ide.dEmi, "11222333000181", 1, numero, 1, 12345678, modelo);
    nfe.infNFe.ID = "NFe" + chave_;
    n_.core.run.NumeroNFAtual = std::to_string(numero);
    xml_ = fs::path(estado().text(C::E_PATHNFE)) / (chave_ + "-nfe.xml");
    pdf_ = ArvorePastas::PastaEmailEmissao(estado()) / (chave_ + "-nfe.pdf");
    test::WriteFile(xml_, "<nfeProc versao=\"4.00\">" + std::to_string(numero) + "</nfeProc>");
    test::WriteFile(pdf_, "%PDF-1.4 DANFE " + std::to_string(numero) + "\n%%EOF\n");
  }

  // The step's timer from the emission's reset: the lamp starts at 0 and the step acts on its
  // 40th tick.
  void executar() {
    agir();
    terminarEnvio();
    EXPECT_FALSE(estado().timerOn(Temporizador::T_DANFE));
  }
  // The step's ticks up to its act.
  void agir() {
    estado().setWidth(C::OK_DANFE, 0);
    estado().setTimerOn(Temporizador::T_DANFE, true);
    const int conexoes = servidor_->Connections();
    for (int i = 0; i < 39; ++i) entrega_.T_DANFETimer();
    ASSERT_TRUE(estado().timerOn(Temporizador::T_DANFE)) << "acted before the lamp was 40 wide";
    ASSERT_EQ(servidor_->Connections(), conexoes);
    entrega_.T_DANFETimer();
  }
  // The mail goes on its own thread: the step's ticks take what it told, then its outcome, where
  // the window's event loop would tick.
  void terminarEnvio() {
    while (entrega_.enviando()) {
      entrega_.esperarEnvio();
      entrega_.T_DANFETimer();
    }
  }

  bool concluiu() { return estado().timerOn(Temporizador::T_EMAIL); }

  std::vector<std::string> mensagens() const { return n_.portas.dialogs.mensagens; }

  test::InspectedMail inspecionar(std::size_t i) {
    const auto recebidas = servidor_->Messages();
    EXPECT_GT(recebidas.size(), i);
    return test::InspectMail(recebidas.at(i).data, pasta_ / ("mail" + std::to_string(i)));
  }

  test::TempDir pasta_;
  test::TestServerCertificate cert_ = test::MakeTestServerCertificate(pasta_.path());
  std::unique_ptr<SmtpTestServer> servidor_;
  std::unique_ptr<SmtpTestServer> recusa_;
  test::NucleoDeTeste n_;
  MailSenderCurl cliente_;
  ClienteVigiado vigiado_{cliente_};
  EmailEntrega entrega_{n_.core.ctx, n_.core.limpeza, vigiado_};
  std::string chave_;
  fs::path xml_, pdf_;
};

TEST_F(EmailEntregaTest, CustomerAsBlindCopiesAccountantWithTheXmlAndBackupThenTheDocumentCompletes) {
  executar();

  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Enviando Email ... ");
  EXPECT_EQ(n_.core.run.ChaveAtual, chave_);
  EXPECT_EQ(n_.core.run.TipoDocumentoAtual, "N.F.e.");
  EXPECT_THAT(mensagens(), IsEmpty());
  EXPECT_EQ(servidor_->Connections(), 1);
  const auto recebidas = servidor_->Messages();
  ASSERT_EQ(recebidas.size(), 3u);
  for (const auto& r : recebidas) {
    EXPECT_TRUE(r.tls);
    EXPECT_EQ(r.authUser, kConta);
    EXPECT_EQ(r.mailFrom, kConta);
  }

  // The customer: two addresses become blind copies in lower case, nobody in To.
  EXPECT_THAT(recebidas[0].rcptTo, ElementsAre("a@x.com", "b@y.com"));
  const test::InspectedMail cliente = inspecionar(0);
  EXPECT_EQ(cliente.defects, 0);
  EXPECT_THAT(cliente.to, IsEmpty());
  EXPECT_EQ(cliente.subject, "Envio do XML e PDF ref. N.F.e. Nº: 123.");
  EXPECT_EQ(cliente.fromAddress, kConta);
  EXPECT_EQ(cliente.fromName, "Comercial Exemplo Ltda");
  ASSERT_EQ(cliente.attachments.size(), 2u);
  EXPECT_EQ(cliente.attachments[0].fileName, chave_ + "-nfe.xml");
  EXPECT_EQ(cliente.attachments[1].fileName, chave_ + "-nfe.pdf");
  EXPECT_EQ(test::ReadFile(cliente.attachments[0].savedAs), test::ReadFile(xml_));
  EXPECT_EQ(test::ReadFile(cliente.attachments[1].savedAs), test::ReadFile(pdf_));
  const std::string corpo =
      "Segue em anexo, os arquivos xml e pdf referente a Nota Fiscal Eletrônica (N.F.e.), assim como "
      "sua identificação e chave de acesso à mesma:\n"
      "\n"
      "Nota Fiscal: 123\n"
      "Data de Emissão: 10/05/2024\n"
      "Chave de Acesso N.F.e.: " + chave_ + "\n"
      "\n"
      "Veja o espelho da mesma no arquivo PDF em anexo nesta mensagem.\n"
      "Ou se preferir, use a alternativa de acesso à N.F.e. no site: "
      "https://www.nfe.fazenda.gov.br/portal, opção \"Consultar NF-e Completa\".\n"
      "\n"
      "Informamos que dentro das regras da N.F.e., o envio desta mensagem ocorre no momento do "
      "faturamento do pedido em nossa expedição.\n"
      "\n"
      "IMPORTANTE:\n"
      "Pedimos a gentileza de conferir se todas as informações contidas nesta Nota Fiscal estão em "
      "conformidade com seu pedido de compra.\n"
      "Em caso de divergências ou dúvidas, favor retornar com a máxima brevidade possível.\n"
      "\n"
      "O prazo para cancelamento de N.F.e. determinado pela Secretaria da Fazenda, é de 24 horas.\n"
      "O prazo para devolução de mercadorias estabelecido pelo Código de Defesa do Consumidor é de "
      "até 7 dias.\n"
      "\n"
      "Este email, incluindo seus anexos, pode conter informações privilegiadas e/ou de caráter "
      "confidencial,\n"
      "não podendo ser retransmitido sem autorização do remetente.\n"
      "\n"
      "Se você não é o destinatário ou pessoa autorizada a recebê-lo, informamos que o seu uso, "
      "divulgação,\n"
      "cópia ou arquivamento são proibidos. Portanto, se você recebeu esta mensagem por engano, por "
      "favor,\n"
      "desconsidere-a e em seguida apague-a.\n"
      "\n"
      "Informamos que esta é uma mensagem automática gerada pelo emissor próprio de N.F.e/N.F.C.e. ( "
      "joxPlau ), e não necessita ser respondida.\n"
      "\n"
      "Agradecemos a preferência, e nos colocamos à disposição.\n"
      "\n"
      "\n"
      "Comercial Exemplo Ltda\n"
      "nfe@empresa.com.br\n"
      "(11) 5555-0100\n";
  EXPECT_EQ(cliente.body.substr(0, corpo.size()), corpo);
  EXPECT_EQ(cliente.body.find_first_not_of('\n', corpo.size()), std::string::npos);

  // The accountant without the PDF: the XML alone and its own subject and text.
  EXPECT_THAT(recebidas[1].rcptTo, ElementsAre("contador@contabil.com.br"));
  const test::InspectedMail contador = inspecionar(1);
  EXPECT_THAT(contador.to, ElementsAre("contador@contabil.com.br"));
  EXPECT_EQ(contador.subject, "Envio do XML ref. N.F.e. Nº: 123.");
  ASSERT_EQ(contador.attachments.size(), 1u);
  EXPECT_EQ(contador.attachments[0].fileName, chave_ + "-nfe.xml");
  EXPECT_EQ(contador.body, "Em anexo o arquivo: \n\n" + chave_ + "-nfe.xml\n\n\n\nComercial Exemplo Ltda\n");

  // The backup: one mail with the XML.
  EXPECT_THAT(recebidas[2].rcptTo, ElementsAre("backup@empresa.com.br"));
  const test::InspectedMail backup = inspecionar(2);
  EXPECT_EQ(backup.subject, "Envio do XML ref. N.F.e. Nº: 123.");
  ASSERT_EQ(backup.attachments.size(), 1u);
  EXPECT_EQ(backup.attachments[0].fileName, chave_ + "-nfe.xml");
  EXPECT_EQ(backup.body, "Em anexo o arquivo: \n\n" + chave_ + "-nfe.xml\n");

  // The operator's copies, the end: lamps hidden, work and screenshot folders emptied, the end
  // step enabled, no error panel.
  const fs::path copias = fs::path(estado().text(C::E_PATHCAMPDF));
  EXPECT_EQ(test::ReadFile(copias / "NFE_000123.xml"), test::ReadFile(xml_));
  EXPECT_EQ(test::ReadFile(copias / "NFE_000123.pdf"), test::ReadFile(pdf_));
  for (C c : kLampadas) EXPECT_FALSE(estado().visible(c)) << NomeControle(c);
  EXPECT_TRUE(fs::is_empty(n_.trabalho() / "GERAXML"));
  EXPECT_TRUE(fs::is_empty(n_.trabalho() / "CAPTURA"));
  EXPECT_FALSE(estado().visible(C::CIRCULOCAPTURA));
  EXPECT_FALSE(estado().visible(C::L_XEMAIL));
  EXPECT_FALSE(estado().visible(C::P_ERROEMAIL));
  EXPECT_TRUE(concluiu());
  EXPECT_TRUE(fs::exists(pdf_)) << "the end step, not this one, removes the staged PDF";
}

TEST_F(EmailEntregaTest, ConnectionThatCannotBeMadeShowsThePanelAndLaterCompletesWithoutMail) {
  struct Caso {
    const char* nome;
    std::function<void(EmailEntregaTest&)> preparar;
    // The cause the panel names, and words of the reason the library or the server gave.
    std::string causa;
    std::string razao;
  };
  const Caso casos[] = {
      {"nothing listens on the port",
       [](EmailEntregaTest& t) {
         t.estado().setText(C::E_PORTA, std::to_string(test::RefusingLocalPort()));
       },
       "Não foi possível conectar ao servidor de email 127.0.0.1:", "onnect"},
      {"the server refuses at its greeting",
       [](EmailEntregaTest& t) {
         SmtpTestServer::Options o;
         o.mode = SmtpTestServer::Mode::Refuse;
         t.recusa_ = std::make_unique<SmtpTestServer>(o);
         t.estado().setText(C::E_PORTA, std::to_string(t.recusa_->Port()));
       },
       "Não foi possível conectar ao servidor de email 127.0.0.1:", "554"},
      {"the port is not a whole number",
       [](EmailEntregaTest& t) { t.estado().setText(C::E_PORTA, "58 7"); },
       "A porta do servidor de email \"58 7\" não é um número inteiro válido.", ""},
      {"the server's certificate is not trusted",
       [](EmailEntregaTest& t) {
         t.estado().setText(C::E_PORTA, std::to_string(t.servidor_->Port()));
         test::WriteFile(t.n_.trabalho() / "email.jox", "");
       },
       "O certificado do servidor de email 127.0.0.1 não é confiável: ", "certificate"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    EmailEntregaTest& t = *this;
    caso.preparar(t);
    estado().setVisible(C::L_XEMAIL, false);
    const auto inicio = std::chrono::steady_clock::now();
    executar();
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(20));

    EXPECT_THAT(servidor_->Messages(), IsEmpty());
    EXPECT_TRUE(estado().visible(C::P_ERROEMAIL));
    EXPECT_TRUE(estado().visible(C::L_XEMAIL));
    EXPECT_EQ(estado().text(C::L_ERROEMAIL1), "A conexão com o seu servidor de email FALHOU !!!");
    EXPECT_EQ(estado().text(C::L_ERROEMAIL2), "A falha na conexão pode ocorrer por vários motivos:");
    EXPECT_THAT(estado().text(C::L_ERROEMAIL3), testing::StartsWith(caso.causa));
    EXPECT_THAT(estado().text(C::L_ERROEMAIL3), HasSubstr(caso.razao));
    // Nothing went: the panel names all three mails of the document.
    EXPECT_EQ(estado().text(C::L_ERROEMAIL4),
              "Emails desta nota que não foram enviados: cliente (A@X.COM; B@Y.COM), contador "
              "(contador@contabil.com.br), backup (backup@empresa.com.br).");
    EXPECT_THAT(n_.portas.log.linhas, testing::Contains(HasSubstr(caso.causa)));
    for (C c : kLampadas) EXPECT_FALSE(estado().visible(c)) << NomeControle(c);
    EXPECT_FALSE(concluiu());
    // The chain waits: the work folder keeps its files for a retry.
    EXPECT_FALSE(fs::is_empty(n_.trabalho() / "GERAXML"));
  }
  // Only the port that is no number says so before connecting.
  EXPECT_THAT(mensagens(), ElementsAre("A porta do servidor de email \"58 7\" não é um número inteiro válido."));

  // "Later": the document completes without mail; the red mark stays until the next emission.
  entrega_.Button14Click();
  EXPECT_FALSE(estado().visible(C::P_ERROEMAIL));
  EXPECT_FALSE(estado().visible(C::OK_EMAIL));
  EXPECT_EQ(estado().width(C::OK_EMAIL), 39);
  EXPECT_TRUE(concluiu());
  EXPECT_TRUE(estado().visible(C::L_XEMAIL));
}

TEST_F(EmailEntregaTest, HomologationMailsTheCustomerTextToTheBackupAddress) {
  estado().setChecked(C::R_AMBHOMO, true);
  estado().setText(C::E_EMAILCONT, "");
  executar();

  const auto recebidas = servidor_->Messages();
  ASSERT_EQ(recebidas.size(), 2u);
  EXPECT_THAT(recebidas[0].rcptTo, ElementsAre("backup@empresa.com.br"));
  EXPECT_THAT(recebidas[1].rcptTo, ElementsAre("backup@empresa.com.br"));
  const test::InspectedMail primeiro = inspecionar(0);
  EXPECT_THAT(primeiro.to, ElementsAre("backup@empresa.com.br"));
  EXPECT_EQ(primeiro.subject, "Envio do XML e PDF ref. N.F.e. Nº: 123.");
  EXPECT_EQ(primeiro.attachments.size(), 2u);
  EXPECT_EQ(primeiro.body.rfind("Segue em anexo, os arquivos xml e pdf", 0), 0u);
  EXPECT_EQ(inspecionar(1).subject, "Envio do XML ref. N.F.e. Nº: 123.");
  EXPECT_TRUE(concluiu());
}

TEST_F(EmailEntregaTest, RefusedCustomerStopsTheOtherMailsAndTheRetryRunsTheDanfeStepAgain) {
  n_.core.run.EmailDestinatario = "Cliente@Exemplo.com.br";
  servidor_->RefuseRecipient("cliente@exemplo.com.br");
  executar();

  EXPECT_THAT(servidor_->Messages(), IsEmpty());
  EXPECT_TRUE(estado().visible(C::P_ERROEMAIL));
  EXPECT_TRUE(estado().visible(C::L_XEMAIL));
  EXPECT_EQ(estado().text(C::L_ERROEMAIL1), "O envio do email para o seu cliente FALHOU !!!");
  EXPECT_EQ(estado().text(C::L_ERROEMAIL2), "A falha no envio pode ocorrer por vários motivos:");
  EXPECT_THAT(estado().text(C::L_ERROEMAIL3),
              testing::StartsWith("O servidor de email recusou um destinatário: "));
  EXPECT_THAT(estado().text(C::L_ERROEMAIL3), HasSubstr("550"));
  // The customer's failure took the accountant's and the backup's mails with it: all three are
  // named.
  EXPECT_EQ(estado().text(C::L_ERROEMAIL4),
            "Emails desta nota que não foram enviados: cliente (Cliente@Exemplo.com.br), contador "
            "(contador@contabil.com.br), backup (backup@empresa.com.br).");
  // The lamps stay as the failure left them: the customer's stages passed, the last two not.
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(NomeControle(kLampadas[i]));
    EXPECT_TRUE(estado().visible(kLampadas[i]));
    EXPECT_EQ(estado().color(kLampadas[i]), i < 7 ? kVerde : kCorVermelha);
  }
  EXPECT_FALSE(concluiu());
  const auto comandos = servidor_->Commands();
  EXPECT_EQ(std::count_if(comandos.begin(), comandos.end(),
                          [](const std::string& c) { return c.find("RCPT TO") != std::string::npos; }),
            1);

  // Retry: the DANFE step runs once at once from 39, and the panel and mark are gone.
  // (The mail lamp starts from 0 again, so that the DANFE step's hand-over reaches the mail.)
  int larguraDanfe = -1, larguraEmail = -1;
  entrega_.passoDanfe = [&] {
    larguraDanfe = estado().width(C::OK_TX);
    larguraEmail = estado().width(C::OK_DANFE);
  };
  entrega_.Button13Click();
  EXPECT_EQ(larguraDanfe, 39);
  EXPECT_EQ(larguraEmail, 0);
  EXPECT_FALSE(estado().visible(C::P_ERROEMAIL));
  EXPECT_FALSE(estado().visible(C::L_XEMAIL));
}

// The filed XML (or the PDF) is not where the mail looks: no message goes without it. With the
// operator there, the panel of a failed customer mail names the file, and the chain waits there;
// with nobody there, the failure is told naming it and the document completes with its whole mail
// owed.
TEST_F(EmailEntregaTest, AnAttachmentThatIsNotThereIsAFailedMailThatStaysOwed) {
  struct Caso {
    const char* nome;
    bool semOperador;
    fs::path faltando;
  };
  const Caso casos[] = {
      {"XML, operator there", false, xml_},
      {"PDF, nobody there", true, pdf_},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    documento(55, 123);
    fs::remove(c.faltando);
    estado().setVisible(C::L_XEMAIL, false);
    estado().setVisible(C::P_ERROEMAIL, false);
    estado().setTimerOn(Temporizador::T_EMAIL, false);
    n_.portas.dialogs.mensagens.clear();
    std::vector<std::string> avisos;
    int adiadas = 0, entregues = 0;
    entrega_.semOperador = [&] { return c.semOperador; };
    entrega_.avisarFalha = [&](const std::string& chave, const std::string& texto) {
      EXPECT_EQ(chave, chave_);
      avisos.push_back(texto);
    };
    entrega_.marca.adiada = [&](const std::string&) { ++adiadas; };
    entrega_.marca.entregue = [&](const std::string&) { ++entregues; };
    executar();

    const std::string causa =
        "O anexo " + c.faltando.string() + " não foi encontrado. A mensagem não foi enviada.";
    EXPECT_THAT(servidor_->Messages(), IsEmpty()) << "a message went without its attachment";
    EXPECT_EQ(entregues, 0);
    EXPECT_EQ(estado().text(C::L_ERROEMAIL4),
              "Emails desta nota que não foram enviados: cliente (A@X.COM; B@Y.COM), contador "
              "(contador@contabil.com.br), backup (backup@empresa.com.br).");
    if (c.semOperador) {
      EXPECT_THAT(avisos, ElementsAre("O email da N.F.e. nº 123 não foi enviado: " + causa + " " +
                                      estado().text(C::L_ERROEMAIL4) +
                                      " Ele é enviado quando o aplicativo iniciar de novo."));
      EXPECT_EQ(adiadas, 1);
      EXPECT_FALSE(estado().visible(C::P_ERROEMAIL));
      EXPECT_TRUE(concluiu());
    } else {
      EXPECT_THAT(avisos, IsEmpty());
      EXPECT_TRUE(estado().visible(C::P_ERROEMAIL));
      EXPECT_EQ(estado().text(C::L_ERROEMAIL1), "O envio do email para o seu cliente FALHOU !!!");
      EXPECT_EQ(estado().text(C::L_ERROEMAIL3), causa);
      EXPECT_FALSE(concluiu());
      // "Send later": the document completes with its mail owed.
      entrega_.Button14Click();
      EXPECT_EQ(adiadas, 1);
      EXPECT_TRUE(concluiu());
    }
  }
}

TEST_F(EmailEntregaTest, FailedAccountantMailIsToldAndTheBackupStillGoes) {
  servidor_->RefuseRecipient("contador@contabil.com.br");
  executar();

  EXPECT_THAT(mensagens(), ElementsAre(testing::StartsWith(
                               "O email do CONTADOR falhou, envie novamente mais "
                               "tarde.\rO servidor de email recusou um destinatário: ")));
  const auto recebidas = servidor_->Messages();
  ASSERT_EQ(recebidas.size(), 2u);
  EXPECT_THAT(recebidas[1].rcptTo, ElementsAre("backup@empresa.com.br"));
  EXPECT_FALSE(estado().visible(C::L_XEMAIL));
  EXPECT_TRUE(concluiu());
}

TEST_F(EmailEntregaTest, AccountantWithThePdfGetsBothFiles) {
  estado().setChecked(C::C_CONTPDF, true);
  estado().setText(C::E_EMAILBKP, "");
  n_.core.run.EmailDestinatario = "";
  executar();

  // No customer and no backup: the accountant's mail alone.
  const auto recebidas = servidor_->Messages();
  ASSERT_EQ(recebidas.size(), 1u);
  const test::InspectedMail contador = inspecionar(0);
  EXPECT_EQ(contador.subject, "Envio do XML e PDF ref. N.F.e. Nº: 123.");
  ASSERT_EQ(contador.attachments.size(), 2u);
  EXPECT_EQ(contador.attachments[1].fileName, chave_ + "-nfe.pdf");
  EXPECT_EQ(contador.body, "Em anexo os arquivos: \n\n" + chave_ + "-nfe.xml\n\n" + chave_ +
                               "-nfe.pdf\n\n\n\nComercial Exemplo Ltda\n");
  EXPECT_TRUE(concluiu());
}

TEST_F(EmailEntregaTest, OneCustomerAddressGoesToAndOneWithAHeaderInsideIsRefused) {
  struct Caso {
    std::string destinatario;
    std::vector<std::string> to, rcpt;
    std::string causa;  // the error panel's cause; empty: the mail went
  };
  const Caso casos[] = {
      {" Cliente@Exemplo.com.br ", {"cliente@exemplo.com.br"}, {"cliente@exemplo.com.br"}, ""},
      {"cliente@exemplo.com.br\r\nBcc: intruso@fora.com",
       {},
       {},
       "O endereço de email \"cliente@exemplo.com.br  bcc: intruso@fora.com\" é inválido e não foi "
       "usado."},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.destinatario);
    test::SmtpTestServer::Options o;
    o.certPem = cert_.certPem;
    o.keyPem = cert_.keyPem;
    o.accounts = {{kConta, kSenha}};
    servidor_ = std::make_unique<SmtpTestServer>(o);
    estado().setText(C::E_PORTA, std::to_string(servidor_->Port()));
    estado().setText(C::E_EMAILCONT, "");
    estado().setText(C::E_EMAILBKP, "");
    n_.portas.dialogs.mensagens.clear();
    estado().setTimerOn(Temporizador::T_EMAIL, false);
    n_.core.run.EmailDestinatario = caso.destinatario;
    executar();

    EXPECT_THAT(mensagens(), IsEmpty());
    // A refused address fails the customer's mail: the mark, the panel naming it, no completion.
    const bool recusado = !caso.causa.empty();
    EXPECT_EQ(estado().visible(C::L_XEMAIL), recusado);
    EXPECT_EQ(estado().visible(C::P_ERROEMAIL), recusado);
    if (recusado) {
      EXPECT_EQ(estado().text(C::L_ERROEMAIL1), "O envio do email para o seu cliente FALHOU !!!");
      EXPECT_EQ(estado().text(C::L_ERROEMAIL3), caso.causa);
    }
    const auto recebidas = servidor_->Messages();
    ASSERT_EQ(recebidas.size(), caso.rcpt.empty() ? 0u : 1u);
    if (!recebidas.empty()) {
      EXPECT_EQ(recebidas[0].rcptTo, caso.rcpt);
      EXPECT_EQ(inspecionar(0).to, caso.to);
    }
    for (const std::string& c : servidor_->Commands()) EXPECT_EQ(c.find("intruso"), std::string::npos) << c;
    EXPECT_EQ(concluiu(), !recusado);
  }
}

TEST_F(EmailEntregaTest, WithoutAnAccountNothingIsMailedButTheCopiesAreMadeAndTheDocumentCompletes) {
  estado().setText(C::E_ID, "  ");
  executar();
  EXPECT_EQ(servidor_->Connections(), 0);
  EXPECT_TRUE(fs::exists(fs::path(estado().text(C::E_PATHCAMPDF)) / "NFE_000123.xml"));
  EXPECT_TRUE(fs::exists(fs::path(estado().text(C::E_PATHCAMPDF)) / "NFE_000123.pdf"));
  for (C c : kLampadas) EXPECT_FALSE(estado().visible(c)) << NomeControle(c);
  EXPECT_TRUE(concluiu());
}

TEST_F(EmailEntregaTest, CopiesAreNamedByModelAndNumberAndNeverReplaceAFile) {
  estado().setText(C::E_ID, "");
  struct Caso {
    int modelo, numero;
    const char* nome;
  };
  const Caso casos[] = {{55, 123, "NFE_000123"}, {65, 123, "NFCE_000123"}, {55, 1234567, "NFE_1234567"}};
  const fs::path pasta = estado().text(C::E_PATHCAMPDF);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    documento(caso.modelo, caso.numero);
    executar();
    EXPECT_EQ(test::ReadFile(pasta / (std::string(caso.nome) + ".xml")), test::ReadFile(xml_));
    EXPECT_EQ(test::ReadFile(pasta / (std::string(caso.nome) + ".pdf")), test::ReadFile(pdf_));
  }
  EXPECT_EQ(n_.core.run.TipoDocumentoAtual, "");  // named only by the mails, and none went

  // An existing copy stays as it was; the copy switches and a blank folder are obeyed.
  documento(55, 123);
  test::WriteFile(pdf_, "%PDF-1.4 another DANFE\n");
  test::WriteFile(pasta / "NFE_000123.pdf", "the operator's own file");
  executar();
  EXPECT_EQ(test::ReadFile(pasta / "NFE_000123.pdf"), "the operator's own file");
  documento(55, 124);
  estado().setChecked(C::C_SXML, false);
  executar();
  EXPECT_FALSE(fs::exists(pasta / "NFE_000124.xml"));
  EXPECT_TRUE(fs::exists(pasta / "NFE_000124.pdf"));
  documento(55, 125);
  estado().setText(C::E_PATHCAMPDF, " ");
  executar();
  EXPECT_FALSE(fs::exists(pasta / "NFE_000125.pdf"));
  // Nothing but the copies was left in the folder.
  EXPECT_THAT(test::NomesNaPasta(pasta),
              ElementsAre("NFCE_000123.pdf", "NFCE_000123.xml", "NFE_000123.pdf", "NFE_000123.xml",
                          "NFE_000124.pdf", "NFE_1234567.pdf", "NFE_1234567.xml"));
}

// The act takes the document, the run and the settings once and hands the exchange to the mail's
// thread: the window's thread returns from the step while the server is spoken to, each later
// tick shows the lamps the sending passed so far, and what the operator does meanwhile (another
// document in the component, another key, other recipients, other files in the mail folder)
// changes nothing of the mail: it carries the act's document to its own recipients.
// While the mail's thread sends, the window's loop turns without ticking the mail step: the step
// sleeps until the thread wakes it with what the sending told, and again at its end.
TEST_F(EmailEntregaTest, WhileTheMailIsSentTheStepSleepsUntilTheMailsThreadWakesIt) {
  test::PortasGravadas::Despertador& despertador = n_.portas.despertador;
  vigiado_.fechar();
  agir();
  EXPECT_TRUE(entrega_.enviando());
  // Off this thread, the sending has connected and holds the customer's message at the gate.
  ASSERT_TRUE(vigiado_.esperarParado());
  // The window's loop turns: the step ticks only when the thread has woken it.
  int tiques = 0;
  const auto girar = [&] {
    despertador.despachar();
    if (!estado().timerOn(Temporizador::T_DANFE)) return;
    entrega_.T_DANFETimer();
    ++tiques;
  };
  for (int volta = 0; volta < 200; ++volta) girar();
  EXPECT_GE(tiques, 1);
  EXPECT_LE(tiques, despertador.sinais());
  EXPECT_FALSE(estado().timerOn(Temporizador::T_DANFE));
  // What the sending told so far is shown: connected, logged in, the customer's message ready.
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(NomeControle(kLampadas[i]));
    EXPECT_EQ(estado().color(kLampadas[i]), i < 6 ? kVerde : kCorVermelha);
  }
  EXPECT_FALSE(concluiu());

  vigiado_.abrir();
  for (int espera = 0; espera < 100 && !concluiu(); ++espera) {
    ASSERT_TRUE(despertador.aguardar());
    girar();
  }
  EXPECT_TRUE(concluiu());
  EXPECT_FALSE(entrega_.enviando());
  EXPECT_LE(tiques, despertador.sinais());
  EXPECT_EQ(servidor_->Messages().size(), 3u);
}

TEST_F(EmailEntregaTest, TheMailGoesOnItsOwnThreadWithWhatTheActTook) {
  const std::string chave = chave_;
  const std::string xml = test::ReadFile(xml_), pdf = test::ReadFile(pdf_);
  vigiado_.fechar();
  agir();
  ASSERT_TRUE(entrega_.enviando()) << "the act waited for the mail";
  // Off this thread, the sending has connected and holds the customer's message at the gate.
  ASSERT_TRUE(vigiado_.esperarParado());
  EXPECT_EQ(servidor_->Connections(), 1);
  EXPECT_THAT(servidor_->Messages(), IsEmpty());
  entrega_.T_DANFETimer();
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(NomeControle(kLampadas[i]));
    EXPECT_TRUE(estado().visible(kLampadas[i]));
    EXPECT_EQ(estado().color(kLampadas[i]), i < 6 ? kVerde : kCorVermelha);
  }
  // Asleep until the mail's thread wakes it.
  EXPECT_FALSE(estado().timerOn(Temporizador::T_DANFE));
  EXPECT_TRUE(entrega_.enviando());
  EXPECT_FALSE(concluiu());

  documento(55, 456);
  n_.core.run.ChaveAtual = chave_;
  n_.core.run.EmailDestinatario = "outro@cliente.com.br";
  estado().setText(C::E_EMAILCONT, "outro@contabil.com.br");
  estado().setText(C::E_EMAILBKP, "outro@backup.com.br");
  estado().setChecked(C::C_CONTPDF, true);
  vigiado_.abrir();
  terminarEnvio();

  EXPECT_TRUE(concluiu());
  const auto recebidas = servidor_->Messages();
  ASSERT_EQ(recebidas.size(), 3u);
  EXPECT_THAT(recebidas[0].rcptTo, ElementsAre("a@x.com", "b@y.com"));
  EXPECT_THAT(recebidas[1].rcptTo, ElementsAre("contador@contabil.com.br"));
  EXPECT_THAT(recebidas[2].rcptTo, ElementsAre("backup@empresa.com.br"));
  const test::InspectedMail cliente = inspecionar(0);
  EXPECT_EQ(cliente.subject, "Envio do XML e PDF ref. N.F.e. Nº: 123.");
  EXPECT_THAT(cliente.body, HasSubstr("\nNota Fiscal: 123\n"));
  EXPECT_THAT(cliente.body, HasSubstr("Chave de Acesso N.F.e.: " + chave + "\n"));
  ASSERT_EQ(cliente.attachments.size(), 2u);
  EXPECT_EQ(cliente.attachments[0].fileName, chave + "-nfe.xml");
  EXPECT_EQ(cliente.attachments[1].fileName, chave + "-nfe.pdf");
  EXPECT_EQ(test::ReadFile(cliente.attachments[0].savedAs), xml);
  EXPECT_EQ(test::ReadFile(cliente.attachments[1].savedAs), pdf);
  for (std::size_t i : {1u, 2u}) {
    const test::InspectedMail outra = inspecionar(i);
    EXPECT_EQ(outra.subject, "Envio do XML ref. N.F.e. Nº: 123.");
    ASSERT_EQ(outra.attachments.size(), 1u);
    EXPECT_EQ(test::ReadFile(outra.attachments[0].savedAs), xml);
  }

  // Every call on the client came from one thread, not this one.
  const std::vector<std::thread::id> threads = vigiado_.threads();
  ASSERT_FALSE(threads.empty());
  for (const std::thread::id& t : threads) {
    EXPECT_NE(t, std::this_thread::get_id());
    EXPECT_EQ(t, threads.front());
  }
}

// The working folder replaced by a copy while the customer's message goes (the server holds it):
// the messages after it are not sent, for their records would land in a folder the program no
// longer holds, whose program sends them. No tick of the step takes that end (the window's steps
// stop too): the close logs why, and what stays owed.
TEST_F(EmailEntregaTest, NoMessageGoesOnceTheWorkingFolderWasReplaced) {
  const fs::path trabalho = n_.trabalho();
  vigiado_.fechar();
  agir();
  ASSERT_TRUE(vigiado_.esperarParado());
  fs::rename(trabalho, pasta_ / "movida");
  fs::copy(pasta_ / "movida", trabalho, fs::copy_options::recursive);
  vigiado_.abrir();
  entrega_.esperarEnvio();

  const auto recebidas = servidor_->Messages();
  ASSERT_EQ(recebidas.size(), 1u);
  EXPECT_THAT(recebidas[0].rcptTo, ElementsAre("a@x.com", "b@y.com"));
  EXPECT_TRUE(entrega_.terminar(std::chrono::steady_clock::now() + test::kEsperaFolgada));
  const std::string movida = "A pasta de trabalho " + trabalho.string() +
                             " foi movida ou substituída enquanto o aplicativo trabalhava: nada "
                             "mais foi gravado nem enviado. Feche o aplicativo e inicie-o de novo.";
  EXPECT_THAT(n_.portas.log.linhas, testing::Contains("Email: " + movida));
  EXPECT_THAT(n_.portas.log.linhas,
              testing::Contains("O email da N.F.e. nº 123 terminou durante o fechamento do "
                                "aplicativo sem ser todo enviado: " +
                                movida +
                                " Emails desta nota que não foram enviados: contador "
                                "(contador@contabil.com.br), backup (backup@empresa.com.br). O que "
                                "não foi enviado fica pendente e é enviado quando o aplicativo "
                                "iniciar de novo."));
}

// A mail that ends while the program closes (its window gone, no tick to take its end) is
// logged: sent whole, or what did not go, which stays owed.
TEST_F(EmailEntregaTest, AMailThatEndsDuringTheCloseIsLogged) {
  struct Caso {
    const char* nome;
    const char* recusado;
    testing::Matcher<std::string> linha;
  };
  const Caso casos[] = {
      {"sent whole", nullptr,
       testing::StrEq(
           "O email da N.F.e. nº 123 terminou de ser enviado durante o fechamento do aplicativo.")},
      {"the accountant's refused", "contador@contabil.com.br",
       testing::AllOf(
           testing::StartsWith("O email da N.F.e. nº 123 terminou durante o fechamento do "
                               "aplicativo sem ser todo enviado: O servidor de email recusou um "
                               "destinatário: "),
           testing::EndsWith(". Emails desta nota que não foram enviados: contador "
                             "(contador@contabil.com.br). O que não foi enviado fica pendente e é "
                             "enviado quando o aplicativo iniciar de novo."))},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (c.recusado) servidor_->RefuseRecipient(c.recusado);
    n_.portas.log.linhas.clear();
    vigiado_.fechar();
    agir();
    ASSERT_TRUE(vigiado_.esperarParado());
    vigiado_.abrir();
    EXPECT_TRUE(entrega_.terminar(std::chrono::steady_clock::now() + test::kEsperaFolgada));
    EXPECT_THAT(n_.portas.log.linhas, testing::Contains(c.linha));
  }
}

// The program closing while the server holds the customer's message (silent after its data)
// waits one time-out at most: past the wait at close the client is cut off, the rest of the
// sending fails at once, and nothing that did not go is recorded as sent: the document's mark
// stays at the mail for the next start.
TEST_F(EmailEntregaTest, ClosingWhileTheServerIsSilentEndsWithinOneTimeOutAndTheMailStaysOwed) {
  SmtpTestServer::Options o;
  o.certPem = cert_.certPem;
  o.keyPem = cert_.keyPem;
  o.accounts = {{kConta, kSenha}};
  o.silentFrom = "DATA";
  servidor_ = std::make_unique<SmtpTestServer>(o);
  estado().setText(C::E_PORTA, std::to_string(servidor_->Port()));

  // The mark as the chain keeps it; read after the mail's thread has ended.
  std::vector<std::size_t> preparadas;
  std::vector<bool> registros;
  int entregues = 0, adiadas = 0;
  auto entrega = std::make_unique<EmailEntrega>(n_.core.ctx, n_.core.limpeza, cliente_,
                                                std::chrono::seconds(1));
  entrega->marca.mensagens = [&](const std::string&) {
    EmailEntrega::RegistroMensagens r;
    r.preparar = [&](std::size_t mensagem, bool) {
      preparadas.push_back(mensagem);
      return std::string();
    };
    r.registrar = [&](bool aceita) {
      registros.push_back(aceita);
      return std::string();
    };
    return r;
  };
  entrega->marca.entregue = [&](const std::string&) { ++entregues; };
  entrega->marca.adiada = [&](const std::string&) { ++adiadas; };
  estado().setWidth(C::OK_DANFE, 39);
  entrega->T_DANFETimer();
  ASSERT_TRUE(entrega->enviando());
  const auto inicio = std::chrono::steady_clock::now();
  const auto dados = [&] {
    const auto comandos = servidor_->Commands();
    return std::find(comandos.begin(), comandos.end(), "1 DATA") != comandos.end();
  };
  while (!dados() && std::chrono::steady_clock::now() - inicio < test::kEsperaFolgada)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(dados());

  entrega.reset();
  // Far below the settings' time-out for the server's answer, which the close no longer waits
  // out (twice, with the QUIT after it).
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, test::kEsperaFolgada / 2);
  EXPECT_THAT(servidor_->Messages(), IsEmpty());
  EXPECT_THAT(preparadas, ElementsAre(0u));
  EXPECT_THAT(registros, ElementsAre(false));
  EXPECT_EQ(entregues, 0);
  EXPECT_EQ(adiadas, 0);
  EXPECT_FALSE(concluiu());
  // The accountant's and the backup's messages were never tried.
  EXPECT_EQ(servidor_->Connections(), 1);
  const auto comandos = servidor_->Commands();
  EXPECT_EQ(
      std::count_if(comandos.begin(), comandos.end(),
                    [](const std::string& c) { return c.find("MAIL FROM") != std::string::npos; }),
      1);
}

}  // namespace
}  // namespace jox
