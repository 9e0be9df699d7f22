#include "nfse/RotaNFSe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <map>

#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/HttpClientCurl.h"
#include "platform/MailSenderCurl.h"
#include "reports/engine/ReportFonts.h"
#include "support/MailInspector.h"
#include "support/NomesNaPasta.h"
#include "support/RecordingPrintSink.h"
#include "support/RpsDeTeste.h"
#include "support/ServidorNFSe.h"
#include "support/SmtpTestServer.h"
#include "support/TestServerCertificate.h"
#include "support/TestSockets.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using test::SmtpTestServer;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

namespace rps = test::rpsteste;

constexpr char kConta[] = "nfse@empresa.com.br";
// The question put to the operator before a marked RPS is sent again. The automatic mode shows the
// same text in its panel instead of asking.
constexpr char kRisco[] =
    "A prefeitura pode ter emitido a NFS-e deste R.P.S. na tentativa anterior. Consulte o site da "
    "prefeitura antes de enviar de novo.";
// The tail of a failure message when the request left and its answer is unknown. It starts with a
// carriage return because it follows the failure's own text.
constexpr char kMarcado[] =
    "\rA prefeitura pode ter emitido a NFS-e deste R.P.S.: ele ficou marcado como \"enviado sem "
    "resposta\", e o próximo envio pedirá a sua confirmação.";
// The test server's account and the sender's context both use this value, so the login succeeds.
constexpr char kSenha[] = "segredo-smtp";

// What the window would show, kept for the test.
class OuvinteGravado : public IOuvinteNFSe {
 public:
  // Resets the lamps and the mail state as a new run does. Messages, questions and counters are
  // kept, so a test that repeats the step assigns a fresh OuvinteGravado to check one run alone.
  void inicio() override {
    ++inicios;
    lampadasEmail = false;
    xEmail = false;
    for (auto& [l, w] : larguras) w = 0;
  }
  void status(std::string_view legenda) override { legendas.emplace_back(legenda); }
  void largura(LampadaNFSe l, int px) override { larguras[l] = px; }
  // Adds up the requested time without sleeping, so the step's pauses cost the tests nothing.
  void pausar(int ms) override { pausado += ms; }
  void processarMensagens() override {}
  void mensagem(std::string_view texto) override { mensagens.emplace_back(texto); }
  // Takes the next prepared answer and consumes it. With none left it returns false, so a test
  // that expects no question would also see nothing sent if one came up.
  bool pergunta(std::string_view texto) override {
    perguntas.emplace_back(texto);
    if (respostas.empty()) return false;
    const bool sim = respostas.front();
    respostas.pop_front();
    return sim;
  }
  // Keeps the latest text and whether the window would show it; a text can be recorded while the
  // panel stays hidden.
  void resposta(std::string_view texto, bool mostrar) override {
    erros = texto;
    errosVisiveis = mostrar;
  }
  void emailDestinatario(std::string_view e) override { email = e; }
  void documentoAtual(std::string_view t, std::string_view n, std::string_view c) override {
    tipo = t;
    numero = n;
    chave = c;
  }
  // Stays an empty path until the step reports one, which the failure cases use to check that it
  // was not called.
  void caminhoArquivo(const fs::path& c) override { caminho = c; }
  void apagarLampadasEmail() override { lampadasEmail = false; }
  void mostrarProcNFe() override { ++procNFe; }
  void fim() override { ++fins; }
  void log(std::string_view linha) override { logs.emplace_back(linha); }
  // Shares the list with mensagem, so an empty mensagens proves that neither kind of box appeared.
  void caixa(std::string_view texto) override { mensagens.emplace_back(texto); }
  void marcarFalha() override { xEmail = true; }
  void painelErro(std::string_view l1, std::string_view l2, std::string_view motivo) override {
    painel = std::string(l1) + " / " + std::string(l2);
    causa = motivo;
  }
  // The mail lamps light at the start of the sending and go out if the connection fails. Other
  // stages leave them as they are, which lets a refused recipient be told apart by its lamps.
  void etapa(EtapaEnvioEmail e, std::size_t) override {
    if (e == EtapaEnvioEmail::Inicio) lampadasEmail = true;
    if (e == EtapaEnvioEmail::ConexaoFalhou) lampadasEmail = false;
  }

  // Not reset by inicio: several runs on the same listener add up, as in the preview test, where
  // fins reaches 4.
  int inicios = 0, fins = 0, procNFe = 0;
  long long pausado = 0;
  std::vector<std::string> legendas, mensagens, logs, perguntas;
  std::deque<bool> respostas;  // the operator's answers to the questions; none left: "Não"
  // A lamp the step has not touched reads as 0 through operator[], the same as one that was reset.
  std::map<LampadaNFSe, int> larguras;
  std::string erros;
  bool errosVisiveis = false;
  std::string email, tipo, numero, chave, painel, causa;
  fs::path caminho;
  bool lampadasEmail = false, xEmail = false;
};

// The step over a working folder of its own, the provider's stub, an SMTP server with STARTTLS
// (its certificate from the test CA) and a recording printer.
class RotaNFSeTest : public testing::Test {
 public:
  // Leaves everything ready for a successful run: the provider accepts, the mail account exists
  // and the folders are there. Each test then changes just what its case needs.
  RotaNFSeTest() {
    SmtpTestServer::Options o;
    o.certPem = cert_.certPem;
    o.keyPem = cert_.keyPem;
    o.accounts = {{kConta, kSenha}};
    smtp_ = std::make_unique<SmtpTestServer>(o);
    provedor_.Aceitar(rps::kVerificacao, "4711");

    const fs::path w = pasta_.path();
    // The month's folders are created here, so the tests can also swap one of them for a plain
    // file to make writing fail.
    for (const char* p : {"entrada", "NFSe/GERAXML", "NFSe/RPS/P2024_05", "NFSe/PDF/P2024_05", "NFSe/TXT/P2024_05",
                          "PDF/P2024_05"})
      fs::create_directories(w / p);
    rps_ = w / "entrada" / "rps_000123.txt";
    // A copy, because the step removes the queued file after an acceptance and the shared test
    // data has to stay.
    fs::copy_file(test::TestDataDir() / "nfse" / "rps_000123.txt", rps_);

    ctx.municipioEscolhido = true;
    ctx.trocarEComercial = true;
    ctx.arquivoRps = rps_;
    ctx.pastaEntrada = w / "entrada";
    ctx.cnpjEmpresa = "11.222.333/0001-81";
    ctx.razaoSocial = "Serviços Técnicos Exemplo Ltda";
    ctx.tokenNFSe = rps::kToken;
    ctx.hora = "14:05:09";
    ctx.momento = "10/05/2024 14:05:09";
    ctx.pastaNFSe = w / "NFSe";
    ctx.pastaNFSeRequisicao = w / "NFSe/GERAXML";
    ctx.pastaNFSeXml = w / "NFSe/RPS/P2024_05";
    ctx.pastaNFSePdf = w / "NFSe/PDF/P2024_05";
    ctx.pastaNFSeTxt = w / "NFSe/TXT/P2024_05";
    ctx.logoPrefeitura = w / "LogoPref.jpg";
    ctx.logoNFSe = w / "LogoNFSe.jpg";
    ctx.pastaCopiaPdf = (w / "PDF/P2024_05").string();
    ctx.copiarPdf = true;
    ctx.previaDanfse = false;
    ctx.copiasDanfse = 2;
    ctx.enviarEmail = true;
    // Points the step at the local stub, whose address is plain HTTP; the accepted case checks
    // that no TLS was used and another test checks the warning in the log.
    ctx.hostProvedor = provedor_.Host();
    ctx.namespaceServico = rps::kNamespace;
    ctx.enderecoPrefeitura = "www.quelmarinda.sp.gov.br";
    // Past a handshake on a busy machine; the silent provider's case waits them out.
    ctx.tempos = {test::kPrazoEsgotavel, test::kPrazoEsgotavel};
    // The account has to match the one given to the server above. The last value is the test CA,
    // without which the server's STARTTLS certificate would not verify.
    ctx.conta = {"127.0.0.1", std::to_string(smtp_->Port()), kConta, kSenha, true, "Serviços Exemplo",
                 cert_.caPem.string()};
    ctx.emailContador = "contador@contabil.com.br";
    ctx.emailBackup = "backup@empresa.com.br";
    ctx.pdfAoContador = true;
    ctx.assinaturaNome = "Serviços Exemplo";
    ctx.assinaturaEmail = kConta;
    ctx.assinaturaFone = "(11) 5555-0100";
  }

  void executar() { rota_.PROCNFSe(ctx); }

  fs::path w(const std::string& p) const { return pasta_.path() / p; }
  // The record of the RPS sent without a known answer.
  fs::path marca() const { return w("NFSe/RPS000123-sem-resposta.txt"); }
  // The RPS queued again, the month's folders empty, as before its first send.
  void novaFila() {
    // copy_file without options fails when the target exists, so the queue must already be free of
    // this RPS when this is called.
    fs::copy_file(test::TestDataDir() / "nfse" / "rps_000123.txt", rps_);
    for (const char* pasta :
         {"NFSe/RPS/P2024_05", "NFSe/TXT/P2024_05", "NFSe/PDF/P2024_05", "PDF/P2024_05"}) {
      // Removed with their contents, so files of an earlier acceptance cannot pass for those of
      // the next run. The TXT copy in particular is not overwritten once it exists.
      fs::remove_all(w(pasta));
      fs::create_directories(w(pasta));
    }
  }
  bool filaVazia() const { return fs::is_empty(w("entrada")); }
  test::InspectedMail inspecionar(std::size_t i) {
    const auto recebidas = smtp_->Messages();
    // Records the failure with the count; at() below then throws for a missing mail instead of
    // reading past the end.
    EXPECT_GT(recebidas.size(), i);
    // Each mail gets its own folder, mail0, mail1 and so on, so attachments of the same name do
    // not overwrite each other.
    return test::InspectMail(recebidas.at(i).data, pasta_ / ("mail" + std::to_string(i)));
  }

  // Members are built in this order and destroyed in reverse. The folder comes first because the
  // certificate is created inside it.
  test::TempDir pasta_;
  test::TestServerCertificate cert_ = test::MakeTestServerCertificate(pasta_.path() / "cert");
  std::unique_ptr<SmtpTestServer> smtp_;
  test::ServidorNFSe provedor_;
  fs::path rps_;
  ContextoNFSe ctx;
  OuvinteGravado ouvinte;
  test::RecordingPrintSink impressora;
  HttpClientCurl http_;
  MailSenderCurl email_;
  DANFSe formulario_{std::make_shared<ReportFonts>()};
  // Declared last, so all it is given is built before it and outlives it. Tests replace the
  // contents of ouvinte by assignment, which keeps the object the step reports to.
  RotaNFSe rota_{http_, email_, &impressora, formulario_, ouvinte};
};

TEST_F(RotaNFSeTest, AnAcceptedRpsIsStoredPrintedMailedAndLeavesTheQueue) {
  // Read before the run, because the step takes the file out of the queue.
  const std::string original = test::ReadFile(rps_);
  executar();
  EXPECT_THAT(ouvinte.mensagens, IsEmpty());

  // The request as written and as sent: the stored copy in the code page with CR LF and an empty
  // token; the provider got it in UTF-8 with the company's token.
  EXPECT_EQ(test::ReadFile(w("NFSe/GERAXML/NFSe000123.XML")), rps::Requisicao());
  // The stored file and the sent body differ on purpose: the company's token appears in the
  // request on the wire but not in the copy kept on disk.
  const auto pedidos = provedor_.Pedidos();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_FALSE(pedidos[0].tls);
  EXPECT_EQ(pedidos[0].target, "/WSNFEQuelma/WsIntegration?wsdl");
  EXPECT_EQ(pedidos[0].body, rps::RequisicaoComToken());

  // The files of the accepted NFS-e.
  EXPECT_EQ(test::ReadFile(w("NFSe/RPS/P2024_05/RPS000123.xml")), rps::Requisicao());
  // The answer arrives with its inner XML escaped, and it is stored with "&lt;" turned back into
  // "<".
  const std::string ret = test::ReadFile(w("NFSe/RPS/P2024_05/RPS000123-ret.xml"));
  EXPECT_THAT(ret, HasSubstr(std::string("<NumeroVerificacao>") + rps::kVerificacao +
                             "</NumeroVerificacao>"));
  EXPECT_THAT(ret, Not(HasSubstr("&lt;")));
  EXPECT_EQ(test::ReadFile(w("NFSe/TXT/P2024_05/RPS000123.TXT")), original);
  EXPECT_TRUE(filaVazia());
  EXPECT_EQ(ouvinte.caminho, w("entrada"));

  const fs::path pdf = w("NFSe/PDF/P2024_05/RPS000123.pdf");
  const std::string texto = test::RunOrFail("pdftotext -layout " + test::ShellQuote(pdf.string()) + " -");
  EXPECT_THAT(texto, HasSubstr("Valor Total da Nota = R$: 1.234,56"));
  EXPECT_THAT(texto, HasSubstr(rps::kAgrupada));
  EXPECT_THAT(texto,
              HasSubstr("Protocolo de Autorização: =>" + std::string(rps::kVerificacao) + "<<="));
  EXPECT_THAT(texto, HasSubstr("Joao")) << "the form shows the RPS's own letters";
  // The second copy carries an underscore, RPS_000123.pdf, while the one in the NFS-e folder is
  // RPS000123.pdf; their bytes must be equal.
  EXPECT_EQ(test::ReadFile(w("PDF/P2024_05/RPS_000123.pdf")), test::ReadFile(pdf));

  // Two copies to the default printer, without a dialog or a preview.
  ASSERT_EQ(impressora.jobs.size(), 2u);
  for (const auto& j : impressora.jobs) {
    EXPECT_FALSE(j.preview);
    EXPECT_EQ(j.printer, "");
    EXPECT_EQ(j.copies, 1);
    EXPECT_FALSE(j.job.showDialog);
    EXPECT_EQ(j.doc.pages.size(), 1u);
  }

  // Three mails over one connection.
  EXPECT_EQ(smtp_->Connections(), 1);
  const auto recebidas = smtp_->Messages();
  ASSERT_EQ(recebidas.size(), 3u);
  EXPECT_THAT(recebidas[0].rcptTo, ElementsAre("compras@joaocia.com.br"));
  EXPECT_THAT(recebidas[1].rcptTo, ElementsAre("contador@contabil.com.br"));
  EXPECT_THAT(recebidas[2].rcptTo, ElementsAre("backup@empresa.com.br"));
  for (std::size_t i = 0; i < 3; ++i) {
    const test::InspectedMail m = inspecionar(i);
    EXPECT_EQ(m.subject, "Envio do PDF ref. R.P.S. Nº: 000123.");
    ASSERT_EQ(m.attachments.size(), 1u);
    EXPECT_EQ(m.attachments[0].fileName, "RPS000123.pdf");
    // Compares the bytes saved from the mail with the PDF on disk, so a damaged encoding of the
    // attachment would show here.
    EXPECT_EQ(test::ReadFile(m.attachments[0].savedAs), test::ReadFile(pdf));
  }
  const test::InspectedMail cliente = inspecionar(0);
  const std::string corpo =
      "Segue em anexo, o arquivo PDF referente ao Recibo Provisório de Serviços (R.P.S.), assim como sua "
      "identificação e chave de acesso à mesma:\n"
      "\n"
      "Nº do R.P.S.: 000123\n"
      "Data de Emissão: 10/05/2024\n"
      "Chave de Acesso A1B2.C3D4.E5F6.G7H8.I9J0.K1L2.M3N4.O5P6\n"
      "\n"
      "Veja o espelho da mesma no arquivo PDF em anexo nesta mensagem.\n"
      "Ou se preferir, use a alternativa de acesso à R.P.S. no site: www.quelmarinda.sp.gov.br e clique no link "
      "NF-e.\n"
      "\n"
      "Informamos que dentro das regras da R.P.S., o envio desta mensagem ocorre no momento do faturamento em "
      "nossa expedição.\n"
      "\n"
      "IMPORTANTE:\n"
      "Pedimos a gentileza de conferir se todas as informações contidas neste Recibo Provisório de Serviços "
      "estão em conformidade.\n"
      "Em caso de divergências ou dúvidas, favor retornar com a máxima brevidade possível.\n"
      "\n"
      "O prazo para cancelamento da Nota determinado pela Secretaria da Fazenda, é de 24 horas.\n"
      "\n"
      "Este email, incluindo seus anexos, pode conter informações privilegiadas e/ou de caráter confidencial,\n"
      "não podendo ser retransmitido sem autorização do remetente.\n"
      "\n"
      "Se você não é o destinatário ou pessoa autorizada a recebê-lo, informamos que o seu uso, divulgação,\n"
      "cópia ou arquivamento são proibidos. Portanto, se você recebeu esta mensagem por engano, por favor,\n"
      "desconsidere-a e em seguida apague-a.\n"
      "\n"
      "Informamos que esta é uma mensagem automática gerada pelo emissor próprio de N.F.S.e. ( joxPlau ), e não "
      "necessita ser respondida.\n"
      "\n"
      "Agradecemos a preferência, e nos colocamos à disposição.\n"
      "\n"
      "\n"
      "Serviços Exemplo\n"
      "nfse@empresa.com.br\n"
      "(11) 5555-0100\n";
  // The expected text has to open the body; the next check lets nothing but line breaks follow it,
  // since their number at the end of a mail does not matter.
  EXPECT_EQ(cliente.body.substr(0, corpo.size()), corpo);
  EXPECT_EQ(cliente.body.find_first_not_of('\n', corpo.size()), std::string::npos);
  // The accountant's and the backup's mails name the file without its RPS prefix, while the
  // attachment itself is called RPS000123.pdf.
  EXPECT_EQ(inspecionar(1).body, "Em anexo o arquivo: \n\n000123.pdf\n\n\n\nServiços Exemplo\n");
  EXPECT_EQ(inspecionar(2).body, "Em anexo o arquivo: \n\n000123.pdf\n\n\n\nServiços Exemplo\n");

  // The window: the mail lamps hidden without a failure mark, every step lamp full, the run's
  // variables for the mails, the end of the step once.
  EXPECT_FALSE(ouvinte.xEmail);
  EXPECT_FALSE(ouvinte.lampadasEmail);
  for (LampadaNFSe l : {LampadaNFSe::OK_ASS, LampadaNFSe::OK_XML, LampadaNFSe::OK_VALIDOU, LampadaNFSe::OK_TXRX,
                        LampadaNFSe::OK_TX, LampadaNFSe::OK_DANFE, LampadaNFSe::OK_EMAIL})
    EXPECT_EQ(ouvinte.larguras[l], 40);
  EXPECT_EQ(ouvinte.email, "Compras@JoaoCia.com.br");
  EXPECT_EQ(ouvinte.tipo, "R.P.S.");
  EXPECT_EQ(ouvinte.numero, "000123");
  EXPECT_EQ(ouvinte.chave, rps::kAgrupada);
  EXPECT_FALSE(ouvinte.errosVisiveis);
  EXPECT_THAT(ouvinte.erros, HasSubstr("<CodigoNfse>4711</CodigoNfse>"));
  EXPECT_EQ(ouvinte.fins, 1);
  EXPECT_EQ(ouvinte.procNFe, 1);
  EXPECT_THAT(ouvinte.legendas, ElementsAre(" Importando as informações do arquivo !!! ",
                                            " Status da NFE: Enviando Email ... "));
  ASSERT_THAT(ouvinte.logs, Not(IsEmpty()));
  // The token goes to the provider and must not reach any line of the log.
  for (const std::string& l : ouvinte.logs) EXPECT_THAT(l, Not(HasSubstr(rps::kToken)));
}

TEST_F(RotaNFSeTest, ARejectionOrAFailedExchangeLeavesTheRpsQueued) {
  struct Caso {
    const char* nome;
    std::function<void(test::ServidorNFSe&)> resposta;
    std::string mensagem;
    bool respostaMostrada;
    bool semResposta;  // the provider got the request and its answer is not known
  };
  // The first two rows are answers that could be read, so the window shows them and no record is
  // kept. The other two leave the outcome open: the provider had the request, but an HTTP error or
  // silence does not tell whether the NFS-e was issued.
  const Caso casos[] = {
      {"31 caracteres",
       [](auto& s) { s.Aceitar(std::string(rps::kVerificacao).substr(1), "4711"); },
       rps::kRejeitado, true, false},
      {"rejeitado", [](auto& s) { s.Rejeitar("RPS ja informado"); }, rps::kRejeitado, true, false},
      {"HTTP 500", [](auto& s) { s.ErroHttp(500); },
       std::string("O Webservice da Prefeitura respondeu com o erro HTTP 500.\rO R.P.S. continua "
                   "na pasta de emissão.") +
           kMarcado,
       false, true},
      {"sem resposta", [](auto& s) { s.Calar(); },
       "O Webservice da Prefeitura não respondeu a tempo", false, true},
  };
  const std::string original = test::ReadFile(rps_);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A fresh listener per row, since the message count and fins below are checked for one run.
    ouvinte = OuvinteGravado();
    c.resposta(provedor_);
    const std::size_t antes = provedor_.Pedidos().size();
    const auto inicio = std::chrono::steady_clock::now();
    // The step runs on another thread so that this one can look at the disk while the provider
    // still holds the request.
    auto passo = std::async(std::launch::async, [this] { executar(); });
    // Waits until the request arrives or the step ends. Without the second condition a request
    // that was never sent would keep the loop going for ever.
    while (provedor_.Pedidos().size() == antes &&
           passo.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
    }
    ASSERT_EQ(provedor_.Pedidos().size(), antes + 1);
    // The check makes sense just while the step is running, as with the silent provider. A row
    // that answers at once may have finished already and is then covered by the check after the
    // run.
    if (c.semResposta && !c.respostaMostrada &&
        passo.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      // The record stands before the request leaves: a crash during the exchange keeps it.
      EXPECT_TRUE(fs::exists(marca())) << "while the provider holds the request";
    }
    // Waits for the step and rethrows an exception from its thread, so that everything below sees
    // the final state.
    passo.get();
    // The step has to give up by its own time limit; the margin covers a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, test::kPrazoEsgotavel + test::kEsperaFolgada);
    ASSERT_EQ(ouvinte.mensagens.size(), 1u);
    EXPECT_THAT(ouvinte.mensagens[0], StartsWith(c.mensagem));
    if (c.semResposta) {
      EXPECT_THAT(ouvinte.mensagens[0], testing::EndsWith(kMarcado));
    }
    EXPECT_EQ(ouvinte.errosVisiveis, c.respostaMostrada);
    if (c.respostaMostrada) {
      EXPECT_THAT(ouvinte.erros, HasSubstr("Answer=\""));
    }
    // The record exists exactly for the rows whose outcome is unknown; a refusal that was read
    // leaves none.
    EXPECT_EQ(fs::exists(marca()), c.semResposta);
    EXPECT_EQ(test::ReadFile(rps_), original);
    EXPECT_THAT(test::NomesNaPasta(w("entrada")), ElementsAre("rps_000123.txt"))
        << "nothing added to the watch folder";
    EXPECT_TRUE(fs::is_empty(w("NFSe/RPS/P2024_05")));
    EXPECT_TRUE(fs::is_empty(w("NFSe/TXT/P2024_05")));
    EXPECT_TRUE(fs::is_empty(w("NFSe/PDF/P2024_05")));
    EXPECT_TRUE(fs::exists(w("NFSe/GERAXML/NFSe000123.XML"))) << "the request stays until the next step";
    EXPECT_THAT(impressora.jobs, IsEmpty());
    EXPECT_EQ(ouvinte.fins, 1);
    EXPECT_EQ(ouvinte.caminho, fs::path());
    EXPECT_THAT(ouvinte.perguntas, IsEmpty());
    // The next case starts from a clean queue, as after the operator looked the RPS up.
    fs::remove(marca());
  }
  EXPECT_THAT(smtp_->Messages(), IsEmpty());
}

// An answer that says neither accepted nor refused may hide an NFS-e issued: the record of the
// send stays, the operator is told the answer could not be read, and the next send asks first.
TEST_F(RotaNFSeTest, AnAnswerThatCannotBeReadKeepsTheRecordAndTheNextSendAsksFirst) {
  // A complete refusal in its envelope. Cut by 40 characters below, it is no longer whole XML and
  // must not count as a refusal.
  const std::string recusa = test::ServidorNFSe::Envelope(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><RetornoNota><Erro Answer=\"RPS ja "
      "informado\"/></RetornoNota>");
  const std::pair<const char*, std::string> casos[] = {
      {"lixo", "Service Unavailable \x01\x02 <<<"},
      {"corpo vazio", ""},
      {"XML truncado", recusa.substr(0, recusa.size() - 40)},
      {"XML sem o retorno da prefeitura",
       "<soap:Envelope "
       "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body/></soap:Envelope>"},
  };
  const std::string original = test::ReadFile(rps_);
  for (const auto& [nome, corpo] : casos) {
    SCOPED_TRACE(nome);
    ouvinte = OuvinteGravado();
    // The stub keeps counting over all rows, so each row compares with the number seen before its
    // own run.
    const std::size_t antes = provedor_.Pedidos().size();
    provedor_.Responder(corpo);
    executar();
    EXPECT_EQ(provedor_.Pedidos().size(), antes + 1);
    EXPECT_THAT(
        ouvinte.mensagens,
        ElementsAre(std::string("A resposta do Webservice da Prefeitura não pôde ser lida.") +
                    kMarcado));
    EXPECT_TRUE(ouvinte.errosVisiveis);
    // The panel shows the body as received apart from the unescaped marks, so the operator can
    // judge it; an empty body still makes the panel visible.
    EXPECT_EQ(ouvinte.erros, ReplaceAll(corpo, "&lt;", "<"));
    const std::vector<std::string> linhas = SplitTextLines(ReadTextFile(marca()).text);
    // An ASSERT, because the lines up to index 3 are read next and a shorter record would be read
    // past its end.
    ASSERT_GE(linhas.size(), 4u);
    EXPECT_EQ(linhas[0], "enviado sem resposta");
    EXPECT_EQ(linhas[3], "Falha: A resposta do Webservice da Prefeitura não pôde ser lida.");
    EXPECT_EQ(test::ReadFile(rps_), original);
    EXPECT_TRUE(fs::is_empty(w("NFSe/RPS/P2024_05")));
    EXPECT_THAT(impressora.jobs, IsEmpty());

    // The next send, by hand, asks first; "Não" sends nothing.
    ouvinte = OuvinteGravado();
    // The provider would accept now, so an unchanged request count proves that the unanswered
    // question alone held the RPS back.
    provedor_.Aceitar(rps::kVerificacao, "4711");
    executar();
    EXPECT_THAT(ouvinte.perguntas, ElementsAre(kRisco));
    EXPECT_EQ(provedor_.Pedidos().size(), antes + 1);
    EXPECT_TRUE(fs::exists(marca()));
    EXPECT_EQ(test::ReadFile(rps_), original);
    // Without this the next row's first run would meet the record and ask instead of sending.
    fs::remove(marca());
  }
  EXPECT_THAT(smtp_->Messages(), IsEmpty());
}

TEST_F(RotaNFSeTest, AnRpsWhoseAnswerWasLostGoesAgainOnlyWhenTheOperatorConfirms) {
  struct Caso {
    const char* nome;
    bool meiaResposta;
  };
  for (const Caso& c : {Caso{"conexao derrubada", false}, Caso{"resposta pela metade", true}}) {
    SCOPED_TRACE(c.nome);
    ouvinte = OuvinteGravado();
    // The reference for the whole row: the lost send makes it antes + 1, the automatic run and the
    // refused question leave it there, "Sim" makes it + 2 and the new RPS + 3.
    const std::size_t antes = provedor_.Pedidos().size();
    // The provider issues the NFS-e and its answer never arrives whole.
    provedor_.EmitirSemResposta(rps::kVerificacao, "4711", c.meiaResposta);
    executar();
    EXPECT_EQ(provedor_.Pedidos().size(), antes + 1);
    ASSERT_EQ(ouvinte.mensagens.size(), 1u);
    EXPECT_THAT(ouvinte.mensagens[0],
                StartsWith("A comunicação com o Webservice da Prefeitura falhou:\r"));
    EXPECT_THAT(ouvinte.mensagens[0], testing::EndsWith(kMarcado));
    EXPECT_TRUE(fs::exists(rps_));
    EXPECT_THAT(test::NomesNaPasta(w("entrada")), ElementsAre("rps_000123.txt"));
    // The record is read as text lines: a heading, the RPS number, the moment of the send and the
    // failure, the last with the communication's own error after the colon.
    const std::vector<std::string> linhas = SplitTextLines(ReadTextFile(marca()).text);
    ASSERT_GE(linhas.size(), 4u);
    EXPECT_EQ(linhas[0], "enviado sem resposta");
    EXPECT_EQ(linhas[1], "R.P.S.: 000123");
    EXPECT_EQ(linhas[2], "Envio: 10/05/2024 14:05:09");
    EXPECT_THAT(linhas[3],
                StartsWith("Falha: A comunicação com o Webservice da Prefeitura falhou: "));

    // Automatic mode never sends it again by itself: the message panel says why, nobody is asked.
    ouvinte = OuvinteGravado();
    provedor_.Aceitar(rps::kVerificacao, "4711");
    // Set for this one run and cleared straight after it, because the later runs of the row need
    // the operator to be asked.
    ctx.automatico = true;
    executar();
    ctx.automatico = false;
    EXPECT_EQ(provedor_.Pedidos().size(), antes + 1);
    EXPECT_THAT(ouvinte.perguntas, IsEmpty());
    EXPECT_THAT(ouvinte.mensagens, IsEmpty());
    EXPECT_TRUE(ouvinte.errosVisiveis);
    EXPECT_THAT(
        ouvinte.erros,
        HasSubstr(
            "O R.P.S. 000123 foi enviado sem resposta e o modo automático não o envia de novo."));
    // The panel carries the same warning as the question, so the operator learns what to look up
    // before sending by hand.
    EXPECT_THAT(ouvinte.erros, HasSubstr(kRisco));
    EXPECT_THAT(ouvinte.logs,
                testing::Contains(HasSubstr("R.P.S. 000123 foi enviado sem resposta")));
    EXPECT_EQ(ouvinte.fins, 1);

    // By hand the operator is asked; "Não" sends nothing and keeps the record.
    ouvinte = OuvinteGravado();
    executar();
    EXPECT_THAT(ouvinte.perguntas, ElementsAre(kRisco));
    EXPECT_EQ(provedor_.Pedidos().size(), antes + 1);
    EXPECT_TRUE(fs::exists(marca()));
    EXPECT_TRUE(fs::exists(rps_));
    // The question comes before the signing lamp is touched, so a "Não" leaves the run without any
    // prepared request.
    EXPECT_EQ(ouvinte.larguras[LampadaNFSe::OK_ASS], 0) << "nothing was prepared for sending";

    // "Sim" sends it; the accepted answer clears the record and the RPS leaves the queue.
    ouvinte = OuvinteGravado();
    // One answer for one question. Had the step asked a second time, the empty list would have
    // given "Não".
    ouvinte.respostas = {true};
    executar();
    EXPECT_THAT(ouvinte.perguntas, ElementsAre(kRisco));
    EXPECT_EQ(provedor_.Pedidos().size(), antes + 2);
    EXPECT_THAT(ouvinte.mensagens, IsEmpty());
    EXPECT_TRUE(filaVazia());
    EXPECT_FALSE(fs::exists(marca()));

    // A new RPS of that number is sent without a question.
    ouvinte = OuvinteGravado();
    // The accepted send emptied the queue and cleared the record, so the same number comes back as
    // a new RPS.
    novaFila();
    executar();
    EXPECT_THAT(ouvinte.perguntas, IsEmpty());
    EXPECT_EQ(provedor_.Pedidos().size(), antes + 3);
    EXPECT_TRUE(filaVazia());
    // Queues the RPS once more for the next row, whose first run needs a file to send.
    novaFila();
  }
}

TEST_F(RotaNFSeTest, TheRecordOfAnUnansweredSendOutlivesARefusalAndComesOnlyWithARequestThatLeft) {
  // A refusal after a lost answer says nothing of the first send: the question stays.
  provedor_.EmitirSemResposta(rps::kVerificacao, "4711");
  executar();
  ASSERT_TRUE(fs::exists(marca()));
  ouvinte = OuvinteGravado();
  ouvinte.respostas = {true};
  // The refusal was read whole, yet it concerns the second send. The first may still have produced
  // an NFS-e, so the record has to stay, unlike after a refusal with no lost send before it.
  provedor_.Rejeitar("RPS ja informado");
  executar();
  EXPECT_THAT(ouvinte.mensagens, ElementsAre(rps::kRejeitado));
  EXPECT_TRUE(fs::exists(marca()));
  // The lost send and the refused one. The same 2 at the end of the test proves that the two runs
  // in between did not reach the provider.
  EXPECT_EQ(provedor_.Pedidos().size(), 2u);
  fs::remove(marca());

  // No provider listening: the request never left, so nothing is recorded.
  ouvinte = OuvinteGravado();
  // The local port refuses connections, so the failure comes before any byte of the request is
  // sent. The message starts like that of a lost answer but must not speak of a mark.
  ctx.hostProvedor = "http://127.0.0.1:" + std::to_string(test::RefusingLocalPort());
  executar();
  ASSERT_EQ(ouvinte.mensagens.size(), 1u);
  EXPECT_THAT(ouvinte.mensagens[0],
              StartsWith("A comunicação com o Webservice da Prefeitura falhou:\r"));
  EXPECT_THAT(ouvinte.mensagens[0], Not(HasSubstr("enviado sem resposta")));
  EXPECT_FALSE(fs::exists(marca()));

  // A record that cannot be written keeps the request home.
  ouvinte = OuvinteGravado();
  ctx.hostProvedor = provedor_.Host();
  test::WriteFile(w("NFSe-arquivo"), "arquivo");
  // The parent of this folder is a plain file, so the folder cannot be created and the record
  // cannot be written. The step then has to stop before sending, since a lost answer would leave
  // no trace.
  ctx.pastaNFSe = w("NFSe-arquivo") / "NFSe";
  executar();
  ASSERT_EQ(ouvinte.mensagens.size(), 1u);
  EXPECT_THAT(ouvinte.mensagens[0],
              testing::EndsWith("\rO R.P.S. não foi enviado e continua na pasta de emissão."));
  EXPECT_EQ(provedor_.Pedidos().size(), 2u);
  EXPECT_TRUE(fs::exists(rps_));
}

TEST_F(RotaNFSeTest, PreviewAndAnUnchosenMunicipalitySendNothing) {
  // A request left by an earlier step; the check at the end shows that the folder is emptied even
  // by runs that send nothing.
  test::WriteFile(w("NFSe/GERAXML/NFSe000001.XML"), "anterior");
  ctx.previa = true;
  executar();
  ASSERT_EQ(impressora.jobs.size(), 1u);
  EXPECT_TRUE(impressora.jobs[0].preview);
  // Reads the laid-out page directly, by item name, so no PDF has to be written for the preview.
  const LaidPage& pagina = impressora.jobs[0].doc.pages.at(0);
  for (const char* campo : {"FR_AUTENTICACAO1", "FR_AUTENTICACAO2", "FR_RETWS1", "FR_RETWS2"})
    EXPECT_EQ(pagina.TextItem(campo)->Text(), "Aguardando o envio ...") << campo;
  EXPECT_EQ(pagina.TextItem("FR_TOTALNF")->Text(), "Valor Total da Nota = R$: 1.234,56");

  ctx.previa = false;
  ctx.municipioEscolhido = false;
  executar();
  // Still the job of the preview: without a chosen municipality the step ends quietly, with
  // neither a print nor a message.
  EXPECT_EQ(impressora.jobs.size(), 1u);
  EXPECT_THAT(ouvinte.mensagens, IsEmpty());
  // Each pass blanks one of the two settings the address needs. The namespace is a single space,
  // so a value of blanks has to count as not configured.
  for (const auto& [campo, valor] : {std::pair{&ContextoNFSe::hostProvedor, ""}, {&ContextoNFSe::namespaceServico, " "}}) {
    // Works on a copy, so the setting blanked in one pass is intact in the next.
    ContextoNFSe semEndereco = ctx;
    semEndereco.municipioEscolhido = true;
    semEndereco.*campo = valor;
    rota_.PROCNFSe(semEndereco);
  }
  EXPECT_THAT(ouvinte.mensagens, ElementsAre(HasSubstr("não está configurado (aba NFSe)"),
                                             HasSubstr("não está configurado (aba NFSe)")));

  EXPECT_THAT(provedor_.Pedidos(), IsEmpty());
  EXPECT_TRUE(fs::is_empty(w("NFSe/GERAXML"))) << "emptied, and no request written";
  EXPECT_TRUE(fs::exists(rps_));
  // One for the preview, one for the unchosen municipality and two for the missing settings: the
  // end is reported on each way out.
  EXPECT_EQ(ouvinte.fins, 4);
}

TEST_F(RotaNFSeTest, AnHttpAddressIsUsedOnlyWithAWarningInTheLog) {
  executar();
  ASSERT_EQ(provedor_.Pedidos().size(), 1u);
  // The warning does not stop the send: the request above was received and the log says that it
  // went without encryption.
  EXPECT_THAT(ouvinte.logs, testing::Contains(StartsWith("AVISO: o R.P.S. 000123 vai ao Webservice da Prefeitura "
                                                         "sem criptografia: http://127.0.0.1:")));
}

// What differs after an acceptance, each in a folder of its own.
struct CasoAceite {
  // Becomes part of the test's name, so it must be unique in the table and use letters, digits or
  // underscores, as GoogleTest requires.
  const char* nome;
  // Runs after the fixture's constructor and before the step, so it can override the context or
  // spoil a folder.
  std::function<void(RotaNFSeTest&)> preparar;
  std::function<void(RotaNFSeTest&)> verificar;
};

// GoogleTest builds a new fixture for each row, which gives every case its own folder, servers and
// listener.
class DepoisDoAceite : public RotaNFSeTest, public testing::WithParamInterface<CasoAceite> {};

TEST_P(DepoisDoAceite, TheRpsLeavesTheQueueWhateverFollows) {
  // The checks here hold for all rows; verificar adds what differs in its case.
  GetParam().preparar(*this);
  executar();
  EXPECT_TRUE(filaVazia());
  EXPECT_EQ(ouvinte.caminho, w("entrada"));
  EXPECT_EQ(ouvinte.fins, 1);
  EXPECT_FALSE(fs::exists(marca())) << "the answer is known";
  GetParam().verificar(*this);
}

const CasoAceite kCasosAceite[] = {
    {"NenhumaCopia",
     [](RotaNFSeTest& t) {
       t.ctx.copiasDanfse = 0;
       t.ctx.previaDanfse = true;
     },
     [](RotaNFSeTest& t) {
       // With no copies asked for, the one job is the preview and nothing goes to the printer; the
       // mails are not affected.
       ASSERT_EQ(t.impressora.jobs.size(), 1u);
       EXPECT_TRUE(t.impressora.jobs[0].preview);
       EXPECT_EQ(t.smtp_->Messages().size(), 3u);
     }},
    {"CopiaDoTxtJaExistente",
     [](RotaNFSeTest& t) {
       test::WriteFile(t.w("NFSe/TXT/P2024_05/RPS000123.TXT"), "copia anterior");
     },
     [](RotaNFSeTest& t) {
       // The earlier copy is kept as it is, and the queued file still leaves the queue without a
       // message.
       EXPECT_EQ(test::ReadFile(t.w("NFSe/TXT/P2024_05/RPS000123.TXT")), "copia anterior");
       EXPECT_THAT(t.ouvinte.mensagens, IsEmpty());
     }},
    {"SemEmailDoTomador",
     [](RotaNFSeTest& t) {
       // Removes the whole line with its CR LF. The text must match the test file exactly, or the
       // address would stay and three mails would go out.
       test::WriteFile(t.rps_, ReplaceAll(test::ReadFile(t.rps_), "TOMAEMAIL|Compras@JoaoCia.com.br|\r\n", ""));
     },
     [](RotaNFSeTest& t) {
       const auto m = t.smtp_->Messages();
       ASSERT_EQ(m.size(), 2u);
       EXPECT_THAT(m[0].rcptTo, ElementsAre("contador@contabil.com.br"));
       EXPECT_THAT(m[1].rcptTo, ElementsAre("backup@empresa.com.br"));
       EXPECT_FALSE(t.ouvinte.xEmail);
       // A missing customer address is no failure: the other two mails go out and the lamp fills
       // as usual.
       EXPECT_EQ(t.ouvinte.larguras[LampadaNFSe::OK_EMAIL], 40);
     }},
    {"ClienteRecusado", [](RotaNFSeTest& t) { t.smtp_->RefuseRecipient("compras@joaocia.com.br"); },
     [](RotaNFSeTest& t) {
       // The customer's mail goes first, and its refusal ends the sending: the accountant and the
       // backup get nothing either.
       EXPECT_THAT(t.smtp_->Messages(), IsEmpty());
       EXPECT_TRUE(t.ouvinte.xEmail);
       EXPECT_TRUE(t.ouvinte.lampadasEmail) << "the lamps stay as they stood";
       EXPECT_EQ(t.ouvinte.painel,
                 "O envio do email para o seu cliente FALHOU !!! / A falha no envio pode ocorrer por vários motivos:");
       EXPECT_THAT(t.ouvinte.causa, StartsWith("O servidor de email recusou um destinatário: "));
       // 550 is the SMTP reply code for a refused mailbox; the server's own answer has to reach
       // the operator.
       EXPECT_THAT(t.ouvinte.causa, HasSubstr("550"));
       EXPECT_EQ(t.ouvinte.larguras[LampadaNFSe::OK_EMAIL], 0);
     }},
    {"EmailDesligado", [](RotaNFSeTest& t) { t.ctx.enviarEmail = false; },
     [](RotaNFSeTest& t) {
       // Mail switched off means no connection and no failure mark, unlike the next case, where
       // mail is wanted but the account is blank.
       EXPECT_EQ(t.smtp_->Connections(), 0);
       EXPECT_FALSE(t.ouvinte.xEmail);
       EXPECT_FALSE(t.ouvinte.lampadasEmail);
     }},
    {"SemContaDeEmail", [](RotaNFSeTest& t) { t.ctx.conta.usuario = " "; },
     [](RotaNFSeTest& t) {
       EXPECT_EQ(t.smtp_->Connections(), 0);
       EXPECT_TRUE(t.ouvinte.xEmail);
     }},
    {"ContadorSemOPdf", [](RotaNFSeTest& t) { t.ctx.pdfAoContador = false; },
     [](RotaNFSeTest& t) {
       // Index 1 is the accountant's mail, because the customer's is sent first.
       const test::InspectedMail m = t.inspecionar(1);
       EXPECT_EQ(m.body, "Em anexo o arquivo: \n\n000123.xml\n\n\n\nServiços Exemplo\n");
       ASSERT_EQ(m.attachments.size(), 1u);
       EXPECT_EQ(m.attachments[0].fileName, "RPS000123.xml");
       const std::string xml = test::ReadFile(m.attachments[0].savedAs);
       // The accountant gets the stored request, whose token element is empty, and not the body
       // that went to the provider.
       EXPECT_EQ(xml, rps::Requisicao());
       EXPECT_THAT(xml, HasSubstr("<token xmlns=\"\"></token>"));
     }},
    {"PastaDoPdfSemEscrita",
     [](RotaNFSeTest& t) {
       // A file where the month's PDF folder should be: nothing can be written there.
       fs::remove(t.w("NFSe/PDF/P2024_05"));
       test::WriteFile(t.w("NFSe/PDF/P2024_05"), "arquivo");
     },
     [](RotaNFSeTest& t) {
       ASSERT_EQ(t.ouvinte.mensagens.size(), 1u);
       EXPECT_THAT(t.ouvinte.mensagens[0], StartsWith("A N.F.S.e. 4711 foi emitida, mas o seu PDF não pôde ser gravado:\r"));
       // The answer and the TXT are stored before the PDF is attempted, so they survive its
       // failure. Without a PDF there is nothing to print or attach.
       EXPECT_TRUE(fs::exists(t.w("NFSe/RPS/P2024_05/RPS000123-ret.xml")));
       EXPECT_TRUE(fs::exists(t.w("NFSe/TXT/P2024_05/RPS000123.TXT")));
       EXPECT_THAT(t.impressora.jobs, IsEmpty());
       EXPECT_THAT(t.smtp_->Messages(), IsEmpty());
     }},
    {"RetornoSemOndeGravar",
     [](RotaNFSeTest& t) {
       // The same trick on the folder of the answers: a plain file in its place makes storing the
       // return fail.
       fs::remove(t.w("NFSe/RPS/P2024_05"));
       test::WriteFile(t.w("NFSe/RPS/P2024_05"), "arquivo");
     },
     [](RotaNFSeTest& t) {
       ASSERT_EQ(t.ouvinte.mensagens.size(), 1u);
       EXPECT_THAT(t.ouvinte.mensagens[0],
                   StartsWith("A N.F.S.e. 4711 foi emitida pela Prefeitura, mas o seu retorno não pôde ser gravado:\r"));
       EXPECT_TRUE(t.ouvinte.errosVisiveis);
       // As the answer could not be stored, the panel is the operator's remaining sight of the
       // NFS-e code, so it has to be visible.
       EXPECT_THAT(t.ouvinte.erros, HasSubstr("<CodigoNfse>4711</CodigoNfse>"));
       // Moved out unchanged, never to be sent again.
       EXPECT_EQ(test::ReadFile(t.w("NFSe/TXT/P2024_05/RPS000123.TXT")),
                 test::ReadFile(test::TestDataDir() / "nfse" / "rps_000123.txt"));
       EXPECT_THAT(t.impressora.jobs, IsEmpty());
       EXPECT_THAT(t.smtp_->Messages(), IsEmpty());
     }},
    {"CopiaDoTxtImpossivel",
     [](RotaNFSeTest& t) {
       fs::remove(t.w("NFSe/TXT/P2024_05"));
       test::WriteFile(t.w("NFSe/TXT/P2024_05"), "arquivo");
     },
     [](RotaNFSeTest& t) {
       // The file itself goes to the NFS-e folder; the rest of the step follows.
       EXPECT_EQ(test::ReadFile(t.w("NFSe/RPS000123.TXT")), test::ReadFile(test::TestDataDir() / "nfse" / "rps_000123.txt"));
       EXPECT_THAT(t.ouvinte.mensagens, IsEmpty());
       EXPECT_EQ(t.smtp_->Messages().size(), 3u);
     }},
};

// Names each test after its row, so a failure reads Casos/DepoisDoAceite with /NenhumaCopia at the
// end instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Casos, DepoisDoAceite, testing::ValuesIn(kCasosAceite),
                         [](const testing::TestParamInfo<CasoAceite>& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace jox
