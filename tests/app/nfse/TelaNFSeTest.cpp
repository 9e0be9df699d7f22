// An RPS through the running program: the emission's button and the main panel's preview hand
// it to the NFS-e route, which reaches the provider's stub over TLS with the program's trust,
// files the accepted NFS-e, prints on the recording printer and mails through the SMTP server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/core/DocumentSession.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "support/MailInspector.h"
#include "support/RpsDeTeste.h"
#include "support/ServidorNFSe.h"
#include "tests/fixtures/app/OperacoesFixture.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

namespace rps = test::rpsteste;

constexpr Controle kLampadas[] = {C::OK_ASS, C::OK_XML, C::OK_VALIDOU, C::OK_TXRX, C::OK_TX, C::OK_DANFE, C::OK_EMAIL};
constexpr Controle kLampadasEmail[] = {C::BE1, C::BE2, C::BE3, C::BE4, C::BE5, C::BE6, C::BE7, C::BE8, C::BE9};

class TelaNFSeTest : public OperacoesFixture {
 protected:
  TelaNFSeTest() {
    // The program trusts the test CA besides the system's; the provider speaks TLS with a
    // certificate of it.
    programa->partida.rede.config.pastaCa = servidor_.caPem.string();
    provedor.Aceitar(rps::kVerificacao, "4711");

    AppState& e = estado();
    e.setChecked(C::R_NFSEPREFQUELMARINDA);
    fs::create_directories(trabalho() / "copias");
    e.setText(C::E_PATHPDF, (trabalho() / "copias").string() + "/");
    // The NFS-e folders of the month (and the operator's copy folder) come with the tree once
    // the municipality is chosen.
    programa->core.pastas.DTHRVEPASTAS();
    e.setText(C::E_NFSEHOST, "127.0.0.1:" + Porta(provedor.Host()));
    e.setText(C::E_NFSENAMESPACE, rps::kNamespace);
    // Past a handshake on a busy machine; the silent provider's case waits them out.
    const auto segundos = std::chrono::duration_cast<std::chrono::seconds>(kPrazoEsgotavel);
    e.setValue(C::S_NFSECONEXAO, static_cast<int>(segundos.count()));
    e.setValue(C::S_NFSETEMPO, static_cast<int>(segundos.count()));
    e.setText(C::E_NFSeTOKEN, rps::kToken);
    e.setText(C::E_NETRAZAO, "Serviços Técnicos Exemplo Ltda");
    e.setChecked(C::C_EMAILNFSe);
    e.setValue(C::S_NUMCOPIASNFSe, 2);
    e.setChecked(C::C_CONTPDF);
    e.setChecked(C::C_SPDF);
    rps = entrada() / "rps_000123.txt";
    fs::copy_file(TestDataDir() / "nfse" / "rps_000123.txt", rps);
  }

  static std::string Porta(const std::string& url) { return url.substr(url.rfind(':') + 1); }

  // A JPEG logo of the working folder: a coloured square with a white disc.
  static void Logo(const fs::path& arquivo, QColor cor) {
    QImage imagem(160, 160, QImage::Format_RGB32);
    imagem.fill(cor);
    QPainter p(&imagem);
    p.setBrush(Qt::white);
    p.drawEllipse(40, 40, 80, 80);
    p.end();
    ASSERT_TRUE(imagem.save(QString::fromStdString(arquivo.string()), "JPG"));
  }

  // The operator's emission button, as the window runs its handlers.
  void Emitir() {
    programa->core.despacho.evento([this] { programa->emissao.cadeia.I_EMITEClick(); });
  }

  fs::path Nfse(const std::string& relativa) const { return Pasta("NFSe/" + relativa); }

  bool FilaIntacta(const std::string& original) { return fs::exists(rps) && ReadFile(rps) == original; }
  // The record of the RPS sent without a known answer.
  fs::path Marca() const { return Nfse("RPS000123-sem-resposta.txt"); }
  // The watch folder's poller, as its timer ticks (15 ms each) until it takes the first file: a
  // file the folder's notifications told nothing of is taken by the look that finds it unchanged
  // a settle time after the first.
  void Sondar() {
    for (int i = 0; i < 200; ++i) {
      portas.relogio.passo += std::chrono::milliseconds(15);
      programa->core.passo(Temporizador::T_1A1);
    }
  }

  ServidorNFSe provedor{MakerServer::Options{servidor_.certPem, servidor_.keyPem}};
  fs::path rps;
};

TEST_F(TelaNFSeTest, AnAcceptedRpsFromTheWatchFolderIsFiledPrintedAndMailed) {
  const std::string original = ReadFile(rps);
  programa->emissao.cadeia.B_AUTClick();
  ASSERT_TRUE(programa->emissao.cadeia.automatico());
  Logo(estado().text(C::E_PATHLOGOPREF), QColor(0, 90, 160));
  Logo(estado().text(C::E_PATHLOGONFSE), QColor(200, 120, 0));
  Emitir();
  EXPECT_THAT(mensagens(), IsEmpty());

  // The request: the stored copy in the code page with CR LF and an empty token; the provider
  // got it over TLS, in UTF-8, with the company's token.
  EXPECT_EQ(ReadFile(Nfse("GERAXML/NFSe000123.XML")), rps::Requisicao());
  const auto pedidos = provedor.Pedidos();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_TRUE(pedidos[0].tls);
  EXPECT_EQ(pedidos[0].target, "/WSNFEQuelma/WsIntegration?wsdl");
  EXPECT_EQ(pedidos[0].body, rps::RequisicaoComToken());

  // The files of the month, the queue emptied and the path back on the watch folder.
  EXPECT_EQ(ReadFile(Nfse("RPS/P2024_05/RPS000123.xml")), rps::Requisicao());
  EXPECT_THAT(ReadFile(Nfse("RPS/P2024_05/RPS000123-ret.xml")), HasSubstr("<CodigoNfse>4711</CodigoNfse>"));
  EXPECT_EQ(ReadFile(Nfse("TXT/P2024_05/RPS000123.TXT")), original);
  EXPECT_THAT(Arquivos(entrada()), IsEmpty());
  EXPECT_EQ(estado().text(C::L_TXTCAMINHO), entrada().string());
  const fs::path pdf = Nfse("PDF/P2024_05/RPS000123.pdf");
  const std::string texto = RunOrFail("pdftotext -layout " + ShellQuote(pdf.string()) + " -");
  // The page for a person to look at.
  fs::create_directories(JOX_TELAS_DIR);
  RunOrFail("pdftoppm -r 110 -singlefile -png " + ShellQuote(pdf.string()) + " " +
            ShellQuote((fs::path(JOX_TELAS_DIR) / "nfse_danfse").string()));
  EXPECT_THAT(texto, HasSubstr("Valor Total da Nota = R$: 1.234,56"));
  EXPECT_THAT(texto, HasSubstr(rps::kAgrupada));
  EXPECT_THAT(texto, HasSubstr("Serviços Técnicos Exemplo Ltda")) << "the company as the window holds it";
  EXPECT_EQ(ReadFile(fs::path(estado().text(C::E_PATHCAMPDF)) / "RPS_000123.pdf"), ReadFile(pdf));

  // Two copies on the window's printer, no preview.
  ASSERT_EQ(impressora.jobs.size(), 2u);
  for (const auto& j : impressora.jobs) EXPECT_FALSE(j.preview);

  // Three mails over the operator's account.
  const auto recebidas = smtp->Messages();
  ASSERT_EQ(recebidas.size(), 3u);
  EXPECT_THAT(recebidas[0].rcptTo, ElementsAre("compras@joaocia.com.br"));
  EXPECT_THAT(recebidas[1].rcptTo, ElementsAre("contador@contabil.com.br"));
  EXPECT_THAT(recebidas[2].rcptTo, ElementsAre("backup@empresa.com.br"));
  for (std::size_t i = 0; i < 3; ++i) {
    const InspectedMail m = InspectMail(recebidas[i].data, trabalho() / ("mail" + std::to_string(i)));
    EXPECT_EQ(m.subject, "Envio do PDF ref. R.P.S. Nº: 000123.");
    ASSERT_EQ(m.attachments.size(), 1u);
    EXPECT_EQ(m.attachments[0].fileName, "RPS000123.pdf");
  }

  // The status panel: every step lamp full, the mail lamps hidden without a failure mark, the
  // emission panel back, the run's variables of the mails, the preview mark cleared.
  for (Controle c : kLampadas) EXPECT_EQ(estado().width(c), 40) << NomeControle(c);
  for (Controle c : kLampadasEmail) EXPECT_FALSE(estado().visible(c)) << NomeControle(c);
  EXPECT_FALSE(estado().visible(C::L_XEMAIL));
  EXPECT_TRUE(estado().visible(C::P_PROCNFE));
  EXPECT_FALSE(estado().checked(C::C_GXML));
  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Enviando Email ... ");
  {
    // The route ran as the chain's: its variables are the chain's own.
    const DocumentSession::Uso uso(programa->core.documento);
    EXPECT_EQ(run().TipoDocumentoAtual, "R.P.S.");
    EXPECT_EQ(run().NumeroNFAtual, "000123");
    EXPECT_EQ(run().ChaveAtual, rps::kAgrupada);
    EXPECT_EQ(run().EmailDestinatario, "Compras@JoaoCia.com.br");
  }
  // The poller is not started again after an RPS, and automatic mode shows itself off.
  EXPECT_FALSE(estado().timerOn(Temporizador::T_1A1));
  EXPECT_FALSE(programa->emissao.cadeia.automatico());
  // The token never reaches the log.
  EXPECT_THAT(portas.log.linhas, Contains(HasSubstr("R.P.S. 000123")));
  for (const std::string& l : portas.log.linhas) EXPECT_THAT(l, Not(HasSubstr(rps::kToken)));
}

// The operator's preview of the next RPS while one is on its way waits for it, told why: the
// form the sent one's printout and mails read stays its own.
TEST_F(TelaNFSeTest, ThePreviewDuringAnEmissionWaitsForIt) {
  fs::copy_file(rps, entrada() / "rps_000124.txt");
  estado().setText(C::VETXT, entrada().string());
  bool clicado = false;
  portas.waiter.aoBombear = [&] {
    if (clicado || estado().text(C::G_STATUS) != " Status da NFE: Enviando Email ... ") return;
    clicado = true;
    programa->ferramentasDocumento.Imag_previewClick();
  };
  Emitir();
  portas.waiter.aoBombear = nullptr;
  ASSERT_TRUE(clicado);
  EXPECT_THAT(mensagens(),
              ElementsAre("Aguarde o fim do envio do R.P.S. rps_000123.txt e tente de novo."));
  for (const auto& j : impressora.jobs) EXPECT_FALSE(j.preview);
  EXPECT_EQ(programa->nfse.campos().FR_AUTENTICACAO1, rps::kAgrupada);
  EXPECT_EQ(smtp->Messages().size(), 3u);
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("rps_000124.txt"));
}

// The operator previews an NF-e the ERP dropped while an RPS is on its way: the preview is shown,
// and the status line stays the RPS route's, not the preview's import.
TEST_F(TelaNFSeTest, AnNfePreviewDuringAnRpsLeavesTheRoutesStatusLine) {
  estado().setText(C::VETXT, entrada().string());
  bool clicado = false;
  portas.waiter.aoBombear = [&] {
    if (clicado || estado().text(C::G_STATUS) != " Status da NFE: Enviando Email ... ") return;
    clicado = true;
    fs::copy_file(TestDataDir() / "txt" / "nfe_5itens.txt", entrada() / "0000100.txt");
    programa->ferramentasDocumento.Imag_previewClick();
  };
  Emitir();
  portas.waiter.aoBombear = nullptr;
  ASSERT_TRUE(clicado);
  EXPECT_THAT(mensagens(), IsEmpty());
  EXPECT_EQ(std::count_if(impressora.jobs.begin(), impressora.jobs.end(),
                          [](const auto& j) { return j.preview; }),
            1);
  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Enviando Email ... ");
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000100.txt"));
}

TEST_F(TelaNFSeTest, ARefusalOrAFailedExchangeLeavesTheRpsQueued) {
  struct Caso {
    const char* nome;
    std::function<void()> preparar;
    const char* mensagem;
    bool enviado;
    bool semResposta;  // the provider got the request and its answer is not known
  };
  const Caso casos[] = {
      {"codigo de 31",
       [this] { provedor.Aceitar(std::string(rps::kVerificacao).substr(1), "4711"); },
       rps::kRejeitado, true, false},
      {"HTTP 500", [this] { provedor.ErroHttp(500); },
       "O Webservice da Prefeitura respondeu com o erro HTTP 500.\rO R.P.S. continua na pasta de "
       "emissão.",
       true, true},
      {"sem resposta", [this] { provedor.Calar(); },
       "O Webservice da Prefeitura não respondeu a tempo", true, true},
      {"sem endereco", [this] { estado().setText(C::E_NFSEHOST, " "); },
       "O endereço do Webservice da Prefeitura não está configurado (aba NFSe).\r"
       "O R.P.S. não foi enviado e continua na pasta de emissão.",
       false, false},
  };
  const std::string original = ReadFile(rps);
  std::size_t pedidos = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    portas.dialogs.mensagens.clear();
    c.preparar();
    const auto inicio = std::chrono::steady_clock::now();
    Emitir();
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, kPrazoEsgotavel + kEsperaFolgada);
    ASSERT_EQ(mensagens().size(), 1u);
    EXPECT_THAT(mensagens()[0], StartsWith(c.mensagem));
    if (c.enviado) ++pedidos;
    EXPECT_EQ(provedor.Pedidos().size(), pedidos);
    EXPECT_TRUE(FilaIntacta(original));
    EXPECT_EQ(estado().text(C::L_TXTCAMINHO), rps.string());
    EXPECT_THAT(Arquivos(Nfse("RPS/P2024_05")), IsEmpty());
    EXPECT_THAT(Arquivos(Nfse("PDF/P2024_05")), IsEmpty());
    EXPECT_TRUE(estado().visible(C::P_PROCNFE));
    EXPECT_EQ(fs::exists(Marca()), c.semResposta);
    if (c.semResposta) {
      EXPECT_THAT(mensagens()[0], HasSubstr("ficou marcado como \"enviado sem resposta\""));
    }
    // The next case starts from a clean queue, as after the operator looked the RPS up.
    fs::remove(Marca());
  }
  // The refusal shows the provider's answer in the message panel.
  EXPECT_THAT(impressora.jobs, IsEmpty());
  EXPECT_THAT(smtp->Messages(), IsEmpty());
}

TEST_F(TelaNFSeTest, AnRpsIssuedWithItsAnswerLostIsNotSentAgainUnasked) {
  constexpr char kRisco[] =
      "A prefeitura pode ter emitido a NFS-e deste R.P.S. na tentativa anterior. Consulte o site "
      "da prefeitura antes de enviar de novo.";
  const std::string original = ReadFile(rps);
  // The provider issues the NFS-e and the connection drops before its answer.
  provedor.EmitirSemResposta(rps::kVerificacao, "4711");
  Emitir();
  ASSERT_EQ(provedor.Pedidos().size(), 1u);
  ASSERT_EQ(mensagens().size(), 1u);
  EXPECT_THAT(mensagens()[0], StartsWith("A comunicação com o Webservice da Prefeitura falhou:\r"));
  EXPECT_THAT(mensagens()[0],
              HasSubstr("\rA prefeitura pode ter emitido a NFS-e deste R.P.S.: ele ficou marcado "
                        "como \"enviado sem resposta\""));
  EXPECT_TRUE(FilaIntacta(original));
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("rps_000123.txt"))
      << "nothing added to the watch folder";
  EXPECT_THAT(SplitTextLines(ReadTextFile(Marca()).text), Contains("enviado sem resposta"));
  EXPECT_THAT(portas.log.linhas, Contains(HasSubstr("o R.P.S. 000123 foi enviado sem resposta")));

  // Automatic mode takes the file and leaves it: no question, no request, the panel says why.
  provedor.Aceitar(rps::kVerificacao, "4711");
  portas.dialogs.mensagens.clear();
  programa->emissao.cadeia.B_AUTClick();
  ASSERT_TRUE(programa->emissao.cadeia.automatico());
  Sondar();
  EXPECT_EQ(provedor.Pedidos().size(), 1u);
  EXPECT_THAT(portas.dialogs.perguntas, IsEmpty());
  EXPECT_THAT(mensagens(), IsEmpty());
  EXPECT_TRUE(estado().visible(C::M_ERROS));
  EXPECT_THAT(estado().text(C::M_ERROS), HasSubstr(kRisco));
  EXPECT_TRUE(FilaIntacta(original));
  // Automatic mode stops there, as after every RPS: the poller does not take the file again.
  EXPECT_FALSE(programa->emissao.cadeia.automatico());
  EXPECT_FALSE(estado().timerOn(Temporizador::T_1A1));

  // By hand the operator is asked; "Não" sends nothing.
  Emitir();
  EXPECT_THAT(portas.dialogs.perguntas, ElementsAre(kRisco));
  EXPECT_EQ(provedor.Pedidos().size(), 1u);
  EXPECT_TRUE(FilaIntacta(original));
  EXPECT_TRUE(fs::exists(Marca()));

  // "Sim" sends it once; the accepted NFS-e is filed and the record goes.
  portas.dialogs.respostas = {true};
  Emitir();
  EXPECT_EQ(portas.dialogs.perguntas.size(), 2u);
  EXPECT_EQ(provedor.Pedidos().size(), 2u);
  EXPECT_THAT(mensagens(), IsEmpty());
  EXPECT_THAT(Arquivos(entrada()), IsEmpty());
  EXPECT_FALSE(fs::exists(Marca()));
  EXPECT_THAT(ReadFile(Nfse("RPS/P2024_05/RPS000123-ret.xml")),
              HasSubstr("<CodigoNfse>4711</CodigoNfse>"));
}

TEST_F(TelaNFSeTest, ThePreviewAndAnUnchosenMunicipalitySendNothing) {
  // The main panel's preview of the queued file: the form shown waiting for the send.
  estado().setText(C::VETXT, entrada().string());
  programa->ferramentasDocumento.Imag_previewClick();
  ASSERT_EQ(impressora.jobs.size(), 1u);
  EXPECT_TRUE(impressora.jobs[0].preview);
  const LaidPage& pagina = impressora.jobs[0].doc.pages.at(0);
  for (const char* campo : {"FR_AUTENTICACAO1", "FR_AUTENTICACAO2", "FR_RETWS1", "FR_RETWS2"})
    EXPECT_EQ(pagina.TextItem(campo)->Text(), "Aguardando o envio ...") << campo;
  EXPECT_FALSE(estado().checked(C::C_GXML));

  estado().setChecked(C::R_NFSEPREFADEFINIR);
  Emitir();
  EXPECT_EQ(impressora.jobs.size(), 1u);
  EXPECT_THAT(mensagens(), IsEmpty());
  EXPECT_THAT(provedor.Pedidos(), IsEmpty());
  EXPECT_THAT(Arquivos(Nfse("GERAXML")), IsEmpty());
  EXPECT_TRUE(fs::exists(rps));
}

TEST_F(TelaNFSeTest, TheFinderShowsAStoredDanfseOrSaysItWasNotFound) {
  AppState& e = estado();
  for (const char* mes : {"P2024_03", "P2023_12"}) fs::create_directories(Nfse("PDF/") / mes);
  WriteFile(Nfse("PDF/P2024_03/rps000123.PDF"), "%PDF-1.4 marco\n%%EOF\n");
  WriteFile(Nfse("PDF/P2023_12/RPS000123.pdf"), "%PDF-1.4 ano anterior\n%%EOF\n");
  WriteFile(Email() / "anterior.xml", "x");
  std::vector<std::string> meses;
  e.onChange(C::C_MESACHA, Prop::Text, [&] { meses.push_back(e.text(C::C_MESACHA)); });
  e.setVisible(C::P_PESQXML);
  e.setText(C::C_ANOACHA, "2024");
  e.setValue(C::S_ACHANFSE, 123);

  programa->nfse.Image88Click();
  // December down to March, where the name is found whatever its case.
  EXPECT_THAT(meses, ElementsAre("12", "11", "10", "09", "08", "07", "06", "05", "04", "03"));
  EXPECT_THAT(Arquivos(Email()), ElementsAre("rps000123.PDF"));
  EXPECT_THAT(Arquivos(trabalho() / "VEEvento"), ElementsAre("rps000123.PDF"));
  EXPECT_EQ(e.text(C::WebBrowser5), Nfse("PDF/P2024_03/rps000123.PDF").string());
  EXPECT_TRUE(e.visible(C::P_AVBOL));
  EXPECT_TRUE(e.visible(C::B_PASTAVEE));
  for (Controle c : {C::Label209, C::L_WEB5, C::Q_WEB5, C::P_PESQXML, C::L_INTERROG})
    EXPECT_FALSE(e.visible(c)) << NomeControle(c);
  EXPECT_TRUE(e.visible(C::M_ERROS));
  EXPECT_EQ(e.text(C::M_ERROS),
            "Duplo Click sobre a tela de mensagens para fechar !!!\n\nFoi encontrado e visualizado o R.P.S:\n\n"
            "rps000123.PDF");
  EXPECT_THAT(mensagens(), IsEmpty());

  // Number 0: nothing searched, the folders emptied all the same.
  meses.clear();
  e.setValue(C::S_ACHANFSE, 0);
  programa->nfse.Image88Click();
  EXPECT_THAT(mensagens(), ElementsAre("Nº N.F.S.e. não foi localizado !"));
  EXPECT_THAT(portas.janela.focos, Contains(C::S_ACHANFSE));
  EXPECT_THAT(meses, IsEmpty());
  EXPECT_THAT(Arquivos(Email()), IsEmpty());
  EXPECT_THAT(Arquivos(trabalho() / "VEEvento"), IsEmpty());

  // A number stored in no month of the year.
  e.setValue(C::S_ACHANFSE, 124);
  programa->nfse.Image88Click();
  EXPECT_EQ(mensagens().size(), 2u);
  EXPECT_EQ(e.text(C::C_MESACHA), "01");
}

}  // namespace
}  // namespace jox::test
