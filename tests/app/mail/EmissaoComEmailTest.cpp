#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "app/mail/EmailSuporte.h"
#include "app/pipeline/MarcasPendentes.h"
#include "component/TZeltNFe.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "reports/engine/PagePainter.h"
#include "reports/engine/ReportFonts.h"
#include "support/MailInspector.h"
#include "support/SmtpTestServer.h"
#include "support/TestSockets.h"
#include "tests/fixtures/app/EmissaoComEmailFixture.h"
#include "tests/support/threads/ThreadRecusada.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr char kCompleto[] = " Status da NFE: Processo Completo !!! ";
constexpr char kEnviando[] = " Status da NFE: Enviando Email ... ";
// The end of a document whose mail stays owed.
constexpr char kEmailPendente[] = " Status da NFE: Processo encerrado; fica pendente o email !!! ";

class EmissaoComEmail : public EmissaoComEmailFixture {
 protected:
  // Number 123 (or another) for the customers "A@X.COM,B@Y.COM", dropped as the ERP drops it and
  // started.
  void Emitir(int numero = 123) {
    SoltarPara(numero);
    programa->emissao.cadeia.I_EMITEClick();
    RodarCadeia();
  }

  fs::path pastaEmail() { return estado().text(C::E_PATHEMAIL); }

  // The messages of the server for that key, by recipient: the customers (one message to both),
  // the accountant and the backup; of the server's messages, those from the `desde`-th on
  // (counted from 0).
  std::vector<int> MensagensDaChave(const std::string& chave, std::size_t desde = 0) {
    const std::vector<std::vector<std::string>> destinos = {
        {"a@x.com", "b@y.com"}, {"contador@contabil.com.br"}, {"backup@empresa.com.br"}};
    std::vector<int> n(destinos.size(), 0);
    const auto recebidas = smtp_->Messages();
    for (std::size_t i = desde; i < recebidas.size(); ++i)
      for (std::size_t d = 0; d < destinos.size(); ++d)
        n[d] += recebidas[i].rcptTo == destinos[d] &&
                recebidas[i].data.find(chave) != std::string::npos;
    return n;
  }
  // Documents of those numbers issued in automatic mode while the mail's port is no number: each
  // completes with its whole mail owed in its mark. The port is mended after.
  void EmitirComEmailDevido(std::initializer_list<int> numeros) {
    estado().setText(C::E_PORTA, "58 7");
    programa->emissao.cadeia.B_AUTClick();
    for (int n : numeros) SoltarPara(n);
    Rodar([&] { return Arquivos(entrada()).empty() && !programa->emissao.cadeia.ocupada(); });
    programa->emissao.cadeia.B_AUTClick();
    for (int n : numeros) {
      const std::string chave = ChaveDoNumero(n);
      EXPECT_THAT(ReadFile(Pasta("Pendentes") / (chave + ".T_DANFE.pendente")),
                  HasSubstr("EMAILPENDENTE|S"))
          << n;
    }
    EXPECT_TRUE(smtp_->Messages().empty());
    estado().setText(C::E_PORTA, std::to_string(smtp_->Port()));
  }
  std::optional<MarcaPendente> Marca(const std::string& chave) {
    return MarcasPendentes(Pasta("Pendentes")).ler(chave);
  }
  // The document of that key located as the finders locate it: its XML the component's document
  // and staged in the mail folder.
  void Localizar(const std::string& chave) {
    TNotasFiscais& notas = programa->core.zelt.NotasFiscais();
    notas.Clear();
    notas.LoadFromFile(Nfe() / (chave + "-nfe.xml"));
    fs::copy_file(Nfe() / (chave + "-nfe.xml"), pastaEmail() / (chave + "-nfe.xml"),
                  fs::copy_options::skip_existing);
  }
  // The single-document screen mails the located document to those addresses.
  void Enviar(const std::string& enderecos) {
    estado().setText(C::E_2EMAIL, enderecos);
    portas.dialogs.mensagens.clear();
    programa->correio.email.Image50Click();
  }
  void EnviarPelaTela(const std::string& chave, const std::string& enderecos) {
    Localizar(chave);
    Enviar(enderecos);
  }
  // The program built anew after its end, its settings back: the mail's and one copy.
  void Recomecar() {
    Reiniciar();
    ConfigurarEmail();
    estado().setValue(C::S_NUMCOPIAS, 1);
  }
  // Its start: the main panel opened, and what it owed finished.
  void Partir() {
    Recomecar();
    programa->emissao.aoAbrirPainel();
    RodarCadeia();
  }
};

TEST_F(EmissaoComEmail, TheAuthorisedDocumentGoesToItsCustomersTheAccountantAndTheBackup) {
  Emitir();

  ASSERT_EQ(estado().text(C::G_STATUS), kCompleto);
  const std::string chave = Chave();
  ASSERT_EQ(chave.substr(25, 9), "000000123");
  const auto recebidas = smtp_->Messages();
  ASSERT_EQ(recebidas.size(), 3u);
  EXPECT_EQ(smtp_->Connections(), 1);

  // The customers, both blind copies; the filed document and its DANFE attached.
  EXPECT_THAT(recebidas[0].rcptTo, ElementsAre("a@x.com", "b@y.com"));
  const InspectedMail cliente = InspectMail(recebidas[0].data, trabalho() / "cliente");
  EXPECT_EQ(cliente.defects, 0);
  EXPECT_THAT(cliente.to, IsEmpty());
  EXPECT_EQ(cliente.subject, "Envio do XML e PDF ref. N.F.e. Nº: 123.");
  ASSERT_EQ(cliente.attachments.size(), 2u);
  EXPECT_EQ(cliente.attachments[0].fileName, chave + "-nfe.xml");
  EXPECT_EQ(cliente.attachments[1].fileName, chave + "-nfe.pdf");
  EXPECT_EQ(ReadFile(cliente.attachments[0].savedAs), ReadFile(Nfe() / (chave + "-nfe.xml")));
  EXPECT_EQ(Xmllint(cliente.attachments[0].savedAs, "procNFe_v4.00.xsd"), "");
  // The PDF that travelled is the DANFE of this document: its barcode reads as the key.
  const fs::path pdf = trabalho() / (chave + "-nfe.pdf");
  fs::copy_file(cliente.attachments[1].savedAs, pdf);
  EXPECT_THAT(CodigosDoPdf(pdf), HasSubstr(chave));
  EXPECT_THAT(cliente.body, HasSubstr("Nota Fiscal: 123\nData de Emissão: 10/05/2024\n"));

  // The accountant without the PDF, the backup with the XML.
  EXPECT_THAT(recebidas[1].rcptTo, ElementsAre("contador@contabil.com.br"));
  const InspectedMail contador = InspectMail(recebidas[1].data, trabalho() / "contador");
  EXPECT_EQ(contador.subject, "Envio do XML ref. N.F.e. Nº: 123.");
  ASSERT_EQ(contador.attachments.size(), 1u);
  EXPECT_EQ(contador.attachments[0].fileName, chave + "-nfe.xml");
  EXPECT_THAT(recebidas[2].rcptTo, ElementsAre("backup@empresa.com.br"));

  // The operator's copies of the month; the staged PDF and the work files are gone.
  const fs::path copias = Pasta("PDF/P2024_05");
  EXPECT_THAT(Arquivos(copias), ElementsAre("NFE_000123.pdf", "NFE_000123.xml"));
  EXPECT_EQ(ReadFile(copias / "NFE_000123.xml"), ReadFile(Nfe() / (chave + "-nfe.xml")));
  EXPECT_EQ(ReadFile(copias / "NFE_000123.pdf"), ReadFile(cliente.attachments[1].savedAs));
  EXPECT_THAT(Arquivos(Pasta("EmailEmissao")), IsEmpty());
  EXPECT_THAT(Arquivos(Pasta("GERAXML")), IsEmpty());
  EXPECT_FALSE(estado().visible(C::L_XEMAIL));
}

TEST_F(EmissaoComEmail, RefusedConnectionWaitsOnThePanelThenRetryMailsAndLaterCompletes) {
  estado().setValue(C::S_NUMCOPIAS, 1);
  estado().setText(C::E_PORTA, std::to_string(RefusingLocalPort()));
  Emitir();

  // Filed and printed, then stopped on the mail error panel.
  const std::string chave = Chave();
  EXPECT_EQ(estado().text(C::G_STATUS), kEnviando);
  EXPECT_TRUE(estado().visible(C::P_ERROEMAIL));
  EXPECT_TRUE(estado().visible(C::L_XEMAIL));
  EXPECT_EQ(estado().text(C::L_ERROEMAIL1), "A conexão com o seu servidor de email FALHOU !!!");
  EXPECT_EQ(estado().text(C::L_ERROEMAIL2), "A falha na conexão pode ocorrer por vários motivos:");
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-nfe.xml", chave + "-prot.xml"));
  EXPECT_THAT(Arquivos(entrada()), IsEmpty());
  EXPECT_THAT(smtp_->Messages(), IsEmpty());
  ASSERT_EQ(impressora.jobs.size(), 1u);

  // Try again, the server now within reach: the DANFE is made again, then the mails go.
  estado().setText(C::E_PORTA, std::to_string(smtp_->Port()));
  programa->emailEntrega.Button13Click();
  RodarCadeia();
  EXPECT_EQ(impressora.jobs.size(), 2u);
  EXPECT_EQ(smtp_->Messages().size(), 3u);
  EXPECT_EQ(estado().text(C::G_STATUS), kCompleto);
  EXPECT_FALSE(estado().visible(C::L_XEMAIL));

  // A second document whose mail fails is completed "later", the red mark kept.
  estado().setText(C::E_PORTA, std::to_string(RefusingLocalPort()));
  Emitir(125);
  ASSERT_TRUE(estado().visible(C::P_ERROEMAIL));
  programa->emailEntrega.Button14Click();
  RodarCadeia();
  EXPECT_EQ(estado().text(C::G_STATUS), kEmailPendente);
  EXPECT_FALSE(estado().visible(C::P_ERROEMAIL));
  EXPECT_TRUE(estado().visible(C::L_XEMAIL));
  EXPECT_EQ(smtp_->Messages().size(), 3u);
}

// In automatic mode a delivery mail that fails never stops the day, whatever its cause (the login
// refused, the server out of reach, a port that is no number): the failure is told on the panel
// and in the log with its cause, no box and no error panel wait, the document completes with its
// mail owed in its mark, the next file goes on, and automatic mode stays on. The next start sends
// the owed mails, each recipient once, and prints nothing again.
TEST_F(EmissaoComEmail, InAutomaticModeAFailedMailIsToldLeftOwedAndSentAtTheNextStart) {
  struct Caso {
    const char* nome;
    std::function<void()> quebrar;
    std::string causa;
  };
  const Caso casos[] = {
      {"login refused", [&] { estado().setText(C::E_SENHA, "outra-senha"); },
       "O servidor de email 127.0.0.1 recusou o login de nfe@empresa.com.br: "},
      {"server out of reach",
       [&] { estado().setText(C::E_PORTA, std::to_string(RefusingLocalPort())); },
       "Não foi possível conectar ao servidor de email 127.0.0.1:"},
      {"port that is no number", [&] { estado().setText(C::E_PORTA, "58 7"); },
       "A porta do servidor de email \"58 7\" não é um número inteiro válido."},
  };
  int numero = 130;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Recomecar();
    portas.dialogs.mensagens.clear();
    impressora.jobs.clear();
    c.quebrar();
    const int primeiro = ++numero, segundo = ++numero;
    SoltarPara(primeiro);
    SoltarPara(segundo);
    const auto antes = smtp_->Messages().size();
    programa->emissao.cadeia.B_AUTClick();
    Rodar([&] { return Arquivos(entrada()).empty() && !programa->emissao.cadeia.ocupada(); });

    EXPECT_TRUE(mensagens().empty());
    EXPECT_FALSE(estado().visible(C::P_ERROEMAIL));
    EXPECT_EQ(estado().text(C::G_AUT), " Parar a emissão ");
    EXPECT_TRUE(estado().timerOn(T::T_1A1));
    EXPECT_EQ(smtp_->Messages().size(), antes);
    EXPECT_EQ(impressora.jobs.size(), 2u);
    const std::string avisos = ReadFile(trabalho() / "AvisosEntrada.log");
    for (int n : {primeiro, segundo}) {
      SCOPED_TRACE(n);
      const std::string chave = ChaveDoNumero(n);
      ASSERT_EQ(chave.size(), 44u);
      const std::string aviso =
          "O email da N.F.e. nº " + std::to_string(n) + " não foi enviado: " + c.causa;
      EXPECT_THAT(avisos, HasSubstr(aviso));
      EXPECT_THAT(portas.log.linhas, testing::Contains(HasSubstr(aviso)));
      const fs::path marca = Pasta("Pendentes") / (chave + ".T_DANFE.pendente");
      ASSERT_TRUE(fs::exists(marca));
      EXPECT_THAT(ReadFile(marca), HasSubstr("EMAILPENDENTE|S"));
    }
    EXPECT_THAT(estado().text(C::L_ENTRADA),
                HasSubstr("Emails desta nota que não foram enviados: cliente (A@X.COM; B@Y.COM), "
                          "contador (contador@contabil.com.br), backup (backup@empresa.com.br). "
                          "Ele é enviado quando o aplicativo iniciar de novo."));
    programa->emissao.cadeia.B_AUTClick();

    // The settings mended, the next start mails both, once to each recipient; nothing printed.
    impressora.jobs.clear();
    Partir();
    EXPECT_TRUE(mensagens().empty());
    EXPECT_EQ(smtp_->Messages().size(), antes + 6);
    for (int n : {primeiro, segundo})
      EXPECT_THAT(MensagensDaChave(ChaveDoNumero(n)), ElementsAre(1, 1, 1)) << n;
    EXPECT_TRUE(impressora.jobs.empty());
    EXPECT_THAT(Arquivos(Pasta("Pendentes")), IsEmpty());
    // And the start after it owes nothing.
    Partir();
    EXPECT_EQ(smtp_->Messages().size(), antes + 6);
  }
}

// The operator's own start keeps the mail error panel and its buttons; "send later" leaves the
// mail owed, and the next start sends it. A message that alone failed (the accountant's address
// refused) is the only one the next start sends.
TEST_F(EmissaoComEmail, AMailSentLaterOrPartlyFailedIsOwedAndOnlyWhatDidNotGoIsSentAtTheNextStart) {
  estado().setText(C::E_PORTA, std::to_string(RefusingLocalPort()));
  Emitir(125);
  ASSERT_TRUE(estado().visible(C::P_ERROEMAIL));
  EXPECT_EQ(estado().text(C::L_ERROEMAIL1), "A conexão com o seu servidor de email FALHOU !!!");
  programa->emailEntrega.Button14Click();
  RodarCadeia();
  EXPECT_EQ(estado().text(C::G_STATUS), kEmailPendente);
  const std::string chave125 = ChaveDoNumero(125);
  EXPECT_THAT(ReadFile(Pasta("Pendentes") / (chave125 + ".T_DANFE.pendente")),
              HasSubstr("EMAILPENDENTE|S"));

  // The server back, but the accountant's address refused: the customers and the backup get 126.
  estado().setText(C::E_PORTA, std::to_string(smtp_->Port()));
  smtp_->RefuseRecipient("contador@contabil.com.br");
  portas.dialogs.mensagens.clear();
  Emitir(126);
  EXPECT_EQ(estado().text(C::G_STATUS), kEmailPendente);
  const std::string chave126 = ChaveDoNumero(126);
  EXPECT_THAT(MensagensDaChave(chave126), ElementsAre(1, 0, 1));
  ASSERT_EQ(mensagens().size(), 1u);
  EXPECT_THAT(mensagens()[0],
              testing::StartsWith("O email do CONTADOR falhou, envie novamente mais tarde."));
  EXPECT_THAT(ReadFile(Pasta("Pendentes") / (chave126 + ".T_DANFE.pendente")),
              HasSubstr("EMAILPENDENTE|S"));

  // A fresh server that takes every address: the next start sends 125 whole and 126's accountant.
  smtp_ = Servidor(kContaSmtp, kSenhaSmtp);
  portas.dialogs.mensagens.clear();
  Partir();
  EXPECT_TRUE(mensagens().empty());
  EXPECT_THAT(MensagensDaChave(chave125), ElementsAre(1, 1, 1));
  EXPECT_THAT(MensagensDaChave(chave126), ElementsAre(0, 1, 0));
  EXPECT_EQ(smtp_->Messages().size(), 4u);
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), IsEmpty());
}

// The customers' mail owed for two documents, mailed by the operator in one mail of the
// multi-document screen: the mail clears what it delivered, the customers' message of each, and
// the next start sends only the accountant's and the backup's, once each.
TEST_F(EmissaoComEmail, AMailOfSeveralDocumentsClearsTheCustomersMessageOfEach) {
  EmitirComEmailDevido({127, 128});
  const std::string chaves[] = {ChaveDoNumero(127), ChaveDoNumero(128)};

  TelaVariosEmails& tela = programa->correio.variosEmails;
  tela.Image39Click();
  estado().setText(C::C_VANO, "2024");
  estado().setValue(C::S_VNFE, 127);
  tela.Image61Click();
  ASSERT_EQ(estado().value(C::S_VNFE), 128);
  tela.Image61Click();
  estado().setText(C::E_V2EMAIL, "a@x.com; b@y.com");
  portas.dialogs.mensagens.clear();
  tela.Image60Click();
  ASSERT_THAT(mensagens(), ElementsAre("Processo concluído."));
  const auto recebidas = smtp_->Messages();
  ASSERT_EQ(recebidas.size(), 1u);
  EXPECT_THAT(recebidas[0].rcptTo, ElementsAre("a@x.com", "b@y.com"));
  for (const std::string& chave : chaves) {
    SCOPED_TRACE(chave);
    const auto marca = Marca(chave);
    ASSERT_TRUE(marca);
    EXPECT_TRUE(marca->emailPendente);
    EXPECT_THAT(marca->mensagensEnviadas, ElementsAre(0u));
  }

  portas.dialogs.mensagens.clear();
  Partir();
  EXPECT_TRUE(mensagens().empty());
  for (const std::string& chave : chaves)
    EXPECT_THAT(MensagensDaChave(chave, 1), ElementsAre(0, 1, 1)) << chave;
  EXPECT_EQ(smtp_->Messages().size(), 5u);
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), IsEmpty());
}

// The customers' mail owed, mailed by the operator from the single-document screen to the
// customers alone: the accountant's and the backup's messages stay owed, and the next start sends
// them, once each, and not the customers' again.
TEST_F(EmissaoComEmail, AMailToTheCustomersFromTheMailScreenLeavesTheOthersOwed) {
  EmitirComEmailDevido({127});
  const std::string chave = ChaveDoNumero(127);

  EnviarPelaTela(chave, "a@x.com;b@y.com");
  ASSERT_THAT(mensagens(), ElementsAre("Processo concluído."));
  ASSERT_EQ(smtp_->Messages().size(), 1u);
  const auto marca = Marca(chave);
  ASSERT_TRUE(marca);
  EXPECT_TRUE(marca->emailPendente);
  EXPECT_THAT(marca->mensagensEnviadas, ElementsAre(0u));

  portas.dialogs.mensagens.clear();
  Partir();
  EXPECT_TRUE(mensagens().empty());
  EXPECT_THAT(MensagensDaChave(chave, 1), ElementsAre(0, 1, 1));
  EXPECT_EQ(smtp_->Messages().size(), 3u);
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), IsEmpty());
  // And the start after it owes nothing.
  Partir();
  EXPECT_EQ(smtp_->Messages().size(), 3u);
}

// Which messages of an owed mail a mail of the single-document screen clears, by the addresses it
// went to (the customers "A@X.COM,B@Y.COM", the accountant contador@contabil.com.br, the backup
// backup@empresa.com.br): those whose every address it reached, whatever the case and the blanks
// of either side. The next start sends exactly the others, once each.
TEST_F(EmissaoComEmail, AMailFromTheToolsClearsTheMessagesWhoseEveryRecipientItReached) {
  struct Caso {
    const char* nome;
    int numero;
    std::string enderecos;
    std::vector<std::size_t> enviadas;  // the mark's messages done after that mail
    bool marca;                         // the mark is still there after it
    std::vector<int> naPartida;         // the start's messages: customers, accountant, backup
    std::string log;                    // what the log says of the document ("": nothing)
  };
  const Caso casos[] = {
      {"the customers only", 141, "a@x.com; b@y.com", {0}, true, {0, 1, 1},
       "o email que ficou pendente foi enviado pelas ferramentas de email ao cliente, que não o "
       "recebe de novo; o do contador e o do backup continuam pendentes."},
      {"the accountant only", 142, "contador@contabil.com.br", {1}, true, {1, 0, 1},
       "o email que ficou pendente foi enviado pelas ferramentas de email ao contador, que não o "
       "recebe de novo; o do cliente e o do backup continuam pendentes."},
      {"all three", 143, "a@x.com, b@y.com, contador@contabil.com.br, backup@empresa.com.br", {},
       false, {0, 0, 0},
       "o email que ficou pendente foi enviado pelas ferramentas de email e não é enviado de "
       "novo."},
      {"other case, order and blanks", 144, "  B@Y.COM ;A@x.Com;  Backup@Empresa.COM.BR  ", {0, 2},
       true, {0, 1, 0},
       "o email que ficou pendente foi enviado pelas ferramentas de email ao cliente e ao backup, "
       "que não o recebem de novo; o do contador continua pendente."},
      {"one of the two customers", 145, "a@x.com", {}, true, {1, 1, 1}, ""},
  };
  EmitirComEmailDevido({141, 142, 143, 144, 145});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string chave = ChaveDoNumero(c.numero);
    portas.log.linhas.clear();
    EnviarPelaTela(chave, c.enderecos);
    EXPECT_THAT(mensagens(), ElementsAre("Processo concluído."));
    const auto marca = Marca(chave);
    ASSERT_EQ(marca.has_value(), c.marca);
    if (marca) {
      EXPECT_TRUE(marca->emailPendente);
      EXPECT_EQ(marca->mensagensEnviadas, c.enviadas);
    }
    const std::string documento = "Documento " + chave + ": ";
    if (c.log.empty())
      EXPECT_THAT(portas.log.linhas, testing::Each(testing::Not(HasSubstr(documento))));
    else
      EXPECT_THAT(portas.log.linhas, testing::Contains(testing::EndsWith(" - " + documento + c.log)));
  }
  const std::size_t antes = smtp_->Messages().size();
  ASSERT_EQ(antes, std::size(casos));

  portas.dialogs.mensagens.clear();
  Partir();
  EXPECT_TRUE(mensagens().empty());
  int esperadas = 0;
  for (const Caso& c : casos) {
    EXPECT_EQ(MensagensDaChave(ChaveDoNumero(c.numero), antes), c.naPartida) << c.nome;
    for (int n : c.naPartida) esperadas += n;
  }
  EXPECT_EQ(smtp_->Messages().size(), antes + esperadas);
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), IsEmpty());
}

// A document whose mail went at its emission has no mark, and one whose mark owes only its print

// A mark whose finishing at a start was cut three times is taken up by no start: each start tells
// it with what it still owes, by whom (the print only when it is owed; each recipient owed by its
// address), and what the operator does about it. Doing that clears it: the start after it tells
// nothing of it, and nothing is printed or mailed twice.
TEST_F(EmissaoComEmail, AMarkCutThreeTimesIsToldWithWhatItOwesUntilTheOperatorDoesIt) {
  struct Caso {
    const char* nome;
    T passo;
    std::vector<std::size_t> enviadas;
    std::string aviso;
    bool reimprimir;
    std::string enderecos;
  };
  const Caso casos[] = {
      {"printed, the backup's message owed", T::T_DANFE, {0, 1},
       ": a conclusão foi interrompida 3 vezes ao iniciar o aplicativo e não é retomada de novo; "
       "continua pendente o email ao backup (backup@empresa.com.br). Para concluí-la, localize o "
       "documento e envie-o por email a esse endereço pelas ferramentas de email.",
       false, "backup@empresa.com.br"},
      {"not printed, no message gone", T::T_TX, {},
       ": a conclusão foi interrompida 3 vezes ao iniciar o aplicativo e não é retomada de novo; "
       "continuam pendentes a impressão do DANFE e o email ao cliente (A@X.COM;B@Y.COM), ao "
       "contador (contador@contabil.com.br) e ao backup (backup@empresa.com.br). Para concluí-la, "
       "localize o documento, re-imprima o seu DANFE e envie-o por email a esses endereços pelas "
       "ferramentas de email.",
       true, "a@x.com;b@y.com;contador@contabil.com.br;backup@empresa.com.br"},
  };
  EmitirComEmailDevido({131, 132});
  // Each chain's finishing cut at a start three times over, not a failure told.
  std::vector<std::string> chaves;
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    chaves.push_back(ChaveDoNumero(131 + static_cast<int>(i)));
    MarcasPendentes marcas(Pasta("Pendentes"));
    auto marca = marcas.ler(chaves.back());
    ASSERT_TRUE(marca);
    marca->passo = casos[i].passo;
    marca->mensagensEnviadas = casos[i].enviadas;
    marca->emailPendente = false;
    marca->retomada = 3;
    marcas.gravar(*marca);
  }
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    const Caso& c = casos[i];
    SCOPED_TRACE(c.nome);
    const std::string& chave = chaves[i];
    const std::size_t mensagens0 = smtp_->Messages().size();
    const std::size_t impressoes0 = impressora.jobs.size();
    const std::string aviso = "Documento " + chave + c.aviso;
    for (int partida = 0; partida < 2; ++partida) {
      portas.log.linhas.clear();
      Partir();
      EXPECT_THAT(portas.log.linhas, Contains(HasSubstr(aviso))) << partida;
      EXPECT_EQ(smtp_->Messages().size(), mensagens0);
      EXPECT_EQ(impressora.jobs.size(), impressoes0);
    }
    // What the notice tells the operator to do.
    if (c.reimprimir) {
      Localizar(chave);
      estado().setVisible(C::L_INTERROG, false);
      programa->ferramentasDocumento.I_REIMPClick();
    }
    EnviarPelaTela(chave, c.enderecos);
    ASSERT_THAT(mensagens(), ElementsAre("Processo concluído."));
    portas.dialogs.mensagens.clear();
    EXPECT_FALSE(Marca(chave));
    portas.log.linhas.clear();
    const std::size_t mensagens1 = smtp_->Messages().size();
    Partir();
    for (const std::string& linha : portas.log.linhas) EXPECT_THAT(linha, Not(HasSubstr(chave)));
    EXPECT_EQ(smtp_->Messages().size(), mensagens1);
  }
}

// The panel's notice that a document's mail did not go, told with nobody there, stays while a
// message of that mail is owed: a mail of the tools to some of its recipients leaves it, and the
// one that reaches the last of them ends it.
TEST_F(EmissaoComEmail, TheNoticeOfAnOwedMailEndsWithTheMailOfTheToolsThatSendsTheLastMessage) {
  EmitirComEmailDevido({151, 152});
  const auto aviso = [](int numero) {
    return "O email da N.F.e. nº " + std::to_string(numero) + " não foi enviado: ";
  };
  const auto painel = [&] { return estado().text(C::L_ENTRADA); };
  ASSERT_THAT(painel(), HasSubstr(aviso(151)));
  ASSERT_THAT(painel(), HasSubstr(aviso(152)));

  EnviarPelaTela(ChaveDoNumero(151), "a@x.com; b@y.com");
  EXPECT_THAT(painel(), HasSubstr(aviso(151)));
  EnviarPelaTela(ChaveDoNumero(152),
                 "a@x.com, b@y.com, contador@contabil.com.br, backup@empresa.com.br");
  EXPECT_THAT(painel(), Not(HasSubstr(aviso(152))));
  EXPECT_THAT(painel(), HasSubstr(aviso(151)));
  EnviarPelaTela(ChaveDoNumero(151), "contador@contabil.com.br; backup@empresa.com.br");
  EXPECT_THAT(painel(), Not(HasSubstr(aviso(151))));
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), IsEmpty());
  EXPECT_EQ(smtp_->Messages().size(), 3u);
}

// The panel's notice of a mark no start takes up any more tells what it still owes as the
// operator does it: once the reprint has printed it, the mail alone, and once the mail tools have
// mailed it to everyone, nothing.
TEST_F(EmissaoComEmail, TheNoticeOfAMarkCutThreeTimesFollowsWhatItStillOwes) {
  EmitirComEmailDevido({133});
  const std::string chave = ChaveDoNumero(133);
  MarcasPendentes marcas(Pasta("Pendentes"));
  auto marca = marcas.ler(chave);
  ASSERT_TRUE(marca);
  marca->passo = T::T_TX;
  marca->mensagensEnviadas.clear();
  marca->emailPendente = false;
  marca->retomada = 3;
  marcas.gravar(*marca);
  Partir();
  const std::string inicio = "Documento " + chave +
                             ": a conclusão foi interrompida 3 vezes ao iniciar o aplicativo e não "
                             "é retomada de novo; ";
  const auto painel = [&] { return estado().text(C::L_ENTRADA); };
  ASSERT_THAT(painel(), HasSubstr(inicio + "continuam pendentes a impressão do DANFE e o email ao "
                                           "cliente (A@X.COM;B@Y.COM)"));

  Localizar(chave);
  estado().setVisible(C::L_INTERROG, false);
  programa->ferramentasDocumento.I_REIMPClick();
  EXPECT_THAT(painel(),
              HasSubstr(inicio + "continua pendente o email ao cliente (A@X.COM;B@Y.COM), "
                                 "ao contador (contador@contabil.com.br) e ao backup "
                                 "(backup@empresa.com.br)."));
  EXPECT_THAT(painel(), Not(HasSubstr("impressão do DANFE")));

  EnviarPelaTela(chave, "a@x.com;b@y.com;contador@contabil.com.br;backup@empresa.com.br");
  EXPECT_THAT(painel(), Not(HasSubstr(chave)));
  EXPECT_FALSE(Marca(chave));
}

// owes no mail: a mail of the tools to everyone leaves both as they were.
TEST_F(EmissaoComEmail, AMailFromTheToolsLeavesADocumentThatOwesNoMailAsItWas) {
  Emitir(150);
  ASSERT_EQ(estado().text(C::G_STATUS), kCompleto);
  const std::string chave = ChaveDoNumero(150);
  ASSERT_EQ(chave.size(), 44u);
  const std::string todos = "a@x.com, b@y.com, contador@contabil.com.br, backup@empresa.com.br";
  EnviarPelaTela(chave, todos);
  EXPECT_THAT(mensagens(), ElementsAre("Processo concluído."));
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), IsEmpty());

  MarcaPendente soImpressao;
  soImpressao.chave = chave;
  soImpressao.passo = T::T_TX;
  soImpressao.documento = Nfe() / (chave + "-nfe.xml");
  soImpressao.emails = "A@X.COM,B@Y.COM";
  soImpressao.numero = "150";
  soImpressao.impressaoPendente = true;
  // Its mail went to all three: only its print is owed.
  soImpressao.mensagensEnviadas = {0, 1, 2};
  const fs::path arquivo = MarcasPendentes(Pasta("Pendentes")).gravar(soImpressao);
  const std::string texto = ReadFile(arquivo);
  EnviarPelaTela(chave, todos);
  EXPECT_THAT(mensagens(), ElementsAre("Processo concluído."));
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), ElementsAre(arquivo.filename().string()));
  EXPECT_EQ(ReadFile(arquivo), texto);
  EXPECT_EQ(smtp_->Messages().size(), 5u);
}

// A mark the disk takes no byte of (the process's file size limit, as a full disk) cannot be
// rewritten: it stays as it was, owed, the log tells it, and the next start sends the whole mail.
TEST_F(EmissaoComEmail, AMarkThatCannotBeRewrittenStaysOwedAndIsTold) {
  EmitirComEmailDevido({152});
  const std::string chave = ChaveDoNumero(152);
  const fs::path arquivo = Pasta("Pendentes") / (chave + ".T_DANFE.pendente");
  const std::string texto = ReadFile(arquivo);
  Localizar(chave);
  portas.log.linhas.clear();
  {
    rlimit anterior{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &anterior), 0);
    const auto sinal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite = anterior;
    limite.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    Enviar("a@x.com; b@y.com");
    ::setrlimit(RLIMIT_FSIZE, &anterior);
    std::signal(SIGXFSZ, sinal);
  }
  EXPECT_THAT(mensagens(), ElementsAre("Processo concluído."));
  ASSERT_EQ(smtp_->Messages().size(), 1u);
  EXPECT_EQ(ReadFile(arquivo), texto);
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), ElementsAre(arquivo.filename().string()));
  EXPECT_THAT(portas.log.linhas,
              testing::Contains(HasSubstr(
                  "Documento " + chave +
                  ": o email enviado pelas ferramentas de email não pôde ser registrado na marca "
                  "de pendência, e o email pendente pode ser enviado de novo quando o aplicativo "
                  "iniciar: Não foi possível gravar o arquivo")));

  portas.dialogs.mensagens.clear();
  Partir();
  EXPECT_TRUE(mensagens().empty());
  EXPECT_THAT(MensagensDaChave(chave, 1), ElementsAre(1, 1, 1));
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), IsEmpty());
}

// A whole day unattended in automatic mode: in the morning the mail server refuses every
// connection and no printer is installed; a file the schema refuses lies among the good ones.
// The printer comes back before noon; the program is started again in the middle of the day,
// the mail server now taking mail; the afternoon's files follow. No box is ever shown, automatic
// mode is never switched off, the bad file is told once a run and stays, and every good document
// ends sent once, printed once and mailed once to each recipient, nothing left owed.
TEST_F(EmissaoComEmail, AWholeDayUnattendedIssuesPrintsAndMailsEveryGoodDocumentOnce) {
  const auto recusa = Servidor(kContaSmtp, kSenhaSmtp, SmtpTestServer::Mode::Refuse);
  const auto manha = [&] {
    estado().setValue(C::S_NUMCOPIAS, 1);
    estado().setText(C::E_PORTA, std::to_string(recusa->Port()));
  };
  manha();
  impressora.falha = "Nenhuma impressora instalada.";
  std::vector<std::string> impressas;
  // The job's title is the document's key; it is drawn on the printer's thread.
  impressora.aoImprimir = [&](const IPrintSink::Job& job) {
    if (impressora.falha.empty()) impressas.push_back(job.title);
  };
  const auto aoFimDaFila = [&] {
    Rodar([&] {
      return Arquivos(entrada()) == std::vector<std::string>{"0000203.txt"} &&
             !programa->emissao.cadeia.ocupada();
    });
  };
  // A CFOP that opens no operation: the schema refuses it.
  auto ruim = SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfe_5itens.txt").text);
  for (std::string& l : ruim) {
    if (l.rfind("B|", 0) == 0) l = ReplaceAll(l, "|1|124|", "|1|203|");
    if (l.rfind("I|", 0) == 0) l = ReplaceAll(l, "|5102|", "|4102|");
  }
  SoltarPara(201);
  SoltarPara(202);
  SoltarLinhas(ruim, "0000203.txt");
  SoltarPara(204);
  programa->emissao.cadeia.B_AUTClick();
  aoFimDaFila();
  EXPECT_TRUE(mensagens().empty());
  EXPECT_EQ(estado().text(C::G_AUT), " Parar a emissão ");
  EXPECT_TRUE(impressas.empty());
  EXPECT_TRUE(smtp_->Messages().empty());
  EXPECT_EQ(Arquivos(Pasta("Pendentes")).size(), 3u);

  // The printer back before noon; the mail server still refuses.
  impressora.falha.clear();
  SoltarPara(205);
  aoFimDaFila();
  EXPECT_EQ(impressas.size(), 1u);
  EXPECT_EQ(estado().text(C::G_AUT), " Parar a emissão ");

  // Started again mid-day, the mail server back: the start finishes what the morning owes, and
  // its log says what each document owed, none of them cut short.
  portas.log.linhas.clear();
  Partir();
  EXPECT_TRUE(mensagens().empty());
  EXPECT_EQ(impressas.size(), 4u);
  EXPECT_EQ(smtp_->Messages().size(), 12u);
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), IsEmpty());
  for (int n : {201, 202, 204})
    EXPECT_THAT(
        portas.log.linhas,
        testing::Contains("Documento " + ChaveDoNumero(n) +
                          ": a impressão e o email que ficaram pendentes são feitos agora."))
        << n;
  EXPECT_THAT(portas.log.linhas,
              testing::Contains("Documento " + ChaveDoNumero(205) +
                                ": o email que ficou pendente é enviado agora."));
  EXPECT_THAT(portas.log.linhas, testing::Each(testing::Not(HasSubstr("interrompido"))));

  // The afternoon.
  programa->emissao.cadeia.B_AUTClick();
  SoltarPara(206);
  SoltarPara(207);
  aoFimDaFila();

  EXPECT_TRUE(mensagens().empty());
  EXPECT_EQ(estado().text(C::G_AUT), " Parar a emissão ");
  EXPECT_EQ(Envios(), 6);
  for (int n : {201, 202, 204, 205, 206, 207}) {
    SCOPED_TRACE(n);
    const std::string chave = ChaveDoNumero(n);
    ASSERT_EQ(chave.size(), 44u);
    EXPECT_EQ(lote.ProtocolosDados(chave), 1);
    EXPECT_EQ(std::count(impressas.begin(), impressas.end(), chave), 1);
    EXPECT_THAT(MensagensDaChave(chave), ElementsAre(1, 1, 1));
    EXPECT_EQ(Xmllint(Nfe() / (chave + "-nfe.xml"), "procNFe_v4.00.xsd"), "");
  }
  EXPECT_EQ(smtp_->Messages().size(), 18u);
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), IsEmpty());
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000203.txt"));
  const std::string avisos = ReadFile(trabalho() / "AvisosEntrada.log");
  // The bad file told once in each run of the program.
  const auto linhasAvisos = SplitTextLines(avisos);
  EXPECT_EQ(std::count_if(linhasAvisos.begin(), linhasAvisos.end(),
                          [](const std::string& l) {
                            return l.find(
                                       "O arquivo 0000203.txt não foi emitido: falha na "
                                       "validação do XML") != std::string::npos;
                          }),
            2);
  EXPECT_EQ(avisos.find("Modo automático desligado"), std::string::npos);
}

// A document whose print and mail stay owed ends its road with the status line saying what is
// owed, as the panel's notices do, never that its process is complete: in automatic mode, at
// the start that tries them again (the printer and the mail server still failing), and, once
// the operator printed it from the reprint's preview, with only its mail left.
TEST_F(EmissaoComEmail, AnEndThatLeavesThePrintOrTheMailOwedSaysWhatIsOwed) {
  constexpr char kAmbos[] =
      " Status da NFE: Processo encerrado; ficam pendentes a impressão do DANFE e o email !!! ";
  const auto recusa = Servidor(kContaSmtp, kSenhaSmtp, SmtpTestServer::Mode::Refuse);
  const auto falhando = [&] {
    estado().setValue(C::S_NUMCOPIAS, 1);
    estado().setText(C::E_PORTA, std::to_string(recusa->Port()));
    impressora.falha = "Nenhuma impressora instalada.";
  };
  falhando();
  SoltarPara(140);
  programa->emissao.cadeia.B_AUTClick();
  Rodar([&] { return Arquivos(entrada()).empty() && !programa->emissao.cadeia.ocupada(); });
  programa->emissao.cadeia.B_AUTClick();
  const std::string chave = ChaveDoNumero(140);
  ASSERT_EQ(chave.size(), 44u);
  EXPECT_EQ(estado().text(C::G_STATUS), kAmbos);

  Reiniciar();
  ConfigurarEmail();
  falhando();
  programa->emissao.aoAbrirPainel();
  RodarCadeia();
  EXPECT_TRUE(mensagens().empty());
  EXPECT_THAT(estado().text(C::L_ENTRADA),
              HasSubstr("O DANFE da NF-e nº 140 não foi impresso: Nenhuma impressora instalada."));
  EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr("O email da N.F.e. nº 140 não foi enviado"));
  EXPECT_EQ(estado().text(C::G_STATUS), kAmbos);

  impressora.falha.clear();
  impressora.previaImprime = true;
  Localizar(chave);
  estado().setVisible(C::L_INTERROG, false);
  programa->ferramentasDocumento.I_REIMPClick();
  EXPECT_TRUE(mensagens().empty());
  EXPECT_THAT(estado().text(C::L_ENTRADA), Not(HasSubstr("não foi impresso")));
  EXPECT_EQ(estado().text(C::G_STATUS), kEmailPendente);
  EXPECT_TRUE(smtp_->Messages().empty());
}

// With the operator there, a print the printer refuses is told in a box, and the document still
// goes on to its mail and ends its road, its status line saying what is owed, as in automatic
// mode: the print alone when the mail went, the print and the mail when the mail server refused
// too and the operator chose to send it later.
TEST_F(EmissaoComEmail, WithTheOperatorThereAFailedPrintGoesOnToTheMailAndEndsSayingWhatIsOwed) {
  const auto recusa = Servidor(kContaSmtp, kSenhaSmtp, SmtpTestServer::Mode::Refuse);
  struct Caso {
    const char* nome;
    int numero;
    bool emailRecusado;
    std::size_t enviadas;
    const char* status;
  };
  const Caso casos[] = {
      {"o email vai", 143, false, 3,
       " Status da NFE: Processo encerrado; fica pendente a impressão do DANFE !!! "},
      {"o email falha também", 144, true, 0,
       " Status da NFE: Processo encerrado; ficam pendentes a impressão do DANFE e o email !!! "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ConfigurarEmail();
    estado().setValue(C::S_NUMCOPIAS, 1);
    if (c.emailRecusado) estado().setText(C::E_PORTA, std::to_string(recusa->Port()));
    impressora.falha = "Nenhuma impressora instalada.";
    portas.dialogs.mensagens.clear();
    const std::size_t antes = smtp_->Messages().size();
    SoltarPara(c.numero);
    programa->emissao.cadeia.I_EMITEClick();
    RodarCadeia();
    if (c.emailRecusado) {
      ASSERT_TRUE(estado().visible(C::P_ERROEMAIL));
      programa->emailEntrega.Button14Click();
      RodarCadeia();
    }
    impressora.falha.clear();
    const std::string chave = ChaveDoNumero(c.numero);
    ASSERT_EQ(chave.size(), 44u);
    ASSERT_FALSE(mensagens().empty());
    EXPECT_THAT(mensagens()[0],
                testing::StartsWith("O DANFE da NF-e nº " + std::to_string(c.numero) +
                                    " não foi impresso: Nenhuma impressora instalada."));
    EXPECT_EQ(smtp_->Messages().size() - antes, c.enviadas);
    EXPECT_EQ(estado().text(C::G_STATUS), c.status);
    EXPECT_TRUE(estado().visible(C::P_PROCNFE));
    EXPECT_FALSE(programa->emissao.cadeia.ocupada());
    EXPECT_THAT(Arquivos(entrada()), IsEmpty());
    EXPECT_THAT(ReadFile(Pasta("Pendentes") / (chave + ".pendente")),
                HasSubstr("IMPRESSAOPENDENTE|S"));
  }
}

// Twenty documents issued in automatic mode while no printer is installed and the mail server
// refuses every connection, then a start with both back. The start prints and mails every one,
// oldest first and one at a time, each once, and for each document in this order: its PDF in the
// mail folder, its copy handed to the printer (drawn on the printer's thread, never the window's),
// its mark past the print, its mail. The pages drawn are those the window's thread lays out for
// the same filed document.
TEST_F(EmissaoComEmail, AStartPrintsAndMailsTwentyOwedDocumentsOnceInOrderOffTheWindowsThread) {
  const auto recusa = Servidor(kContaSmtp, kSenhaSmtp, SmtpTestServer::Mode::Refuse);
  estado().setValue(C::S_NUMCOPIAS, 1);
  estado().setText(C::E_PORTA, std::to_string(recusa->Port()));
  impressora.falha = "Nenhuma impressora instalada.";
  constexpr int kPrimeiro = 601, kUltimo = 620;
  for (int n = kPrimeiro; n <= kUltimo; ++n) SoltarPara(n);
  programa->emissao.cadeia.B_AUTClick();
  Rodar([&] { return Arquivos(entrada()).empty() && !programa->emissao.cadeia.ocupada(); });
  ASSERT_TRUE(mensagens().empty());
  std::vector<std::string> chaves;
  for (int n = kPrimeiro; n <= kUltimo; ++n) {
    chaves.push_back(ChaveDoNumero(n));
    ASSERT_EQ(chaves.back().size(), 44u) << n;
    EXPECT_THAT(ReadFile(Pasta("Pendentes") / (chaves.back() + ".pendente")),
                testing::AllOf(HasSubstr("IMPRESSAOPENDENTE|S"), HasSubstr("EMAILPENDENTE|S")))
        << n;
  }
  ASSERT_TRUE(smtp_->Messages().empty());

  impressora.falha.clear();
  impressora.jobs.clear();
  const fs::path email = Pasta("EmailEmissao");
  const fs::path pendentes = Pasta("Pendentes");
  std::mutex m;
  std::vector<std::string> ordem;
  impressora.aoImprimir = [&](const IPrintSink::Job& job) {
    const std::string& chave = job.title;
    std::string e = "impressão " + chave;
    if (fs::exists(email / (chave + "-nfe.pdf"))) e += ", com o PDF";
    if (fs::exists(pendentes / (chave + ".pendente"))) e += ", marca na impressão";
    std::lock_guard lock(m);
    ordem.push_back(e);
  };
  Recomecar();
  std::function<void()> entrega = programa->emissao.etapas.entregaPorEmail;
  std::set<std::string> comEmail;
  programa->emissao.etapas.entregaPorEmail = [&] {
    const std::string chave = Chave();
    if (comEmail.insert(chave).second) {
      std::string e = "email " + chave;
      std::lock_guard lock(m);
      if (std::any_of(impressora.jobs.begin(), impressora.jobs.end(),
                      [&](const RecordingPrintSink::Registro& r) { return r.job.title == chave; }))
        e += ", impresso";
      if (!fs::exists(pendentes / (chave + ".pendente")) &&
          fs::exists(pendentes / (chave + ".T_DANFE.pendente")))
        e += ", marca adiante";
      ordem.push_back(e);
    }
    entrega();
  };
  programa->emissao.aoAbrirPainel();
  RodarCadeia();

  EXPECT_TRUE(mensagens().empty());
  std::vector<std::string> esperada;
  for (const std::string& chave : chaves) {
    esperada.push_back("impressão " + chave + ", com o PDF, marca na impressão");
    esperada.push_back("email " + chave + ", impresso, marca adiante");
  }
  EXPECT_THAT(ordem, testing::ElementsAreArray(esperada));
  ASSERT_EQ(impressora.jobs.size(), chaves.size());
  for (const std::string& chave : chaves) EXPECT_THAT(MensagensDaChave(chave), ElementsAre(1, 1, 1));
  EXPECT_EQ(smtp_->Messages().size(), 3 * chaves.size());
  EXPECT_THAT(Arquivos(pendentes), IsEmpty());

  // The window's thread lays each filed document out for the printer, as it did before the
  // drawing left it: the pages drawn are the same, pixel for pixel.
  RecordingPrintSink direta;
  FormulariosImpressos referencia(direta, std::make_shared<ReportFonts>());
  TNotasFiscais& notas = programa->core.zelt.NotasFiscais();
  for (std::size_t i = 0; i < chaves.size(); ++i) {
    SCOPED_TRACE(chaves[i]);
    const RecordingPrintSink::Registro& impressa = impressora.jobs[i];
    EXPECT_FALSE(impressa.preview);
    EXPECT_NE(impressa.thread, std::this_thread::get_id());
    EXPECT_EQ(impressa.job.title, chaves[i]);
    notas.Clear();
    notas.LoadFromFile(Nfe() / (chaves[i] + "-nfe.xml"));
    referencia.vincularDANFE(programa->core.zelt, programa->core.danfe);
    notas.Imprimir();
    ASSERT_EQ(direta.jobs.size(), i + 1);
    const LaidDocument& naJanela = direta.jobs.back().doc;
    EXPECT_EQ(direta.jobs.back().thread, std::this_thread::get_id());
    ASSERT_EQ(impressa.doc.pages.size(), naJanela.pages.size());
    for (std::size_t p = 0; p < naJanela.pages.size(); ++p)
      EXPECT_TRUE(PagePainter::Render(impressa.doc, p, 96) == PagePainter::Render(naJanela, p, 96))
          << "page " << p + 1;
  }
}

// The system refuses once, at a limit of threads or of memory, the thread of the printer or of
// the mail when the first of two documents hands its print or its mail over, in automatic mode
// or with the operator there. The step tells it once (a notice, or a box for the operator),
// naming the document and saying it stays owed, and keeps it owed in the document's mark;
// nothing waits for the thread that never started: the second document is printed and mailed,
// the program closes, and the next start finishes the first document's print or mail, once.
TEST_F(EmissaoComEmail, AThreadTheSystemRefusesIsToldOnceAndTheNextDocumentIsPrintedAndMailed) {
  const std::string causa =
      "O sistema não deixou o aplicativo iniciar uma tarefa em segundo plano (" +
      std::string(std::strerror(EAGAIN)) + ").";
  struct Caso {
    const char* nome;
    // The step whose act starts the thread refused.
    T passo;
    int numero;
    std::string aviso;
    // What the first document's mark keeps owed.
    bool MarcaPendente::*devido;
    // I_EMITE for each document, not automatic mode.
    bool operador = false;
  };
  const auto avisoEmail = [&](int numero) {
    return "O email da N.F.e. nº " + std::to_string(numero) + " não foi enviado: " + causa +
           " Emails desta nota que não foram enviados: cliente (A@X.COM; B@Y.COM), contador "
           "(contador@contabil.com.br), backup (backup@empresa.com.br). Ele é enviado quando o "
           "aplicativo iniciar de novo.";
  };
  const Caso casos[] = {
      {"the printer's", T::T_TX, 805, "O DANFE da NF-e nº 805 não foi impresso: " + causa,
       &MarcaPendente::impressaoPendente},
      {"the mail's", T::T_DANFE, 815, avisoEmail(815), &MarcaPendente::emailPendente},
      {"the mail's, the operator there", T::T_DANFE, 825, avisoEmail(825),
       &MarcaPendente::emailPendente, true},
  };
  std::mutex m;
  std::vector<std::string> impressas;
  impressora.aoImprimir = [&](const IPrintSink::Job& job) {
    std::lock_guard lock(m);
    impressas.push_back(job.title);
  };
  const auto vezesImpressa = [&](const std::string& chave) {
    std::lock_guard lock(m);
    return std::count(impressas.begin(), impressas.end(), chave);
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Recomecar();
    portas.log.linhas.clear();
    SoltarPara(c.numero);
    SoltarPara(c.numero + 1);
    if (c.operador)
      programa->emissao.cadeia.I_EMITEClick();
    else
      programa->emissao.cadeia.B_AUTClick();
    std::optional<ThreadRecusada> recusa;
    Rodar([&] {
      if (!recusa && estado().timerOn(c.passo)) recusa.emplace();
      return recusa && recusa->recusas() > 0;
    });
    ASSERT_TRUE(recusa && recusa->recusas() == 1);
    // The step has taken the refusal: nothing is left waiting for that thread.
    ASSERT_FALSE(formulariosReais->emSegundoPlano()->desenhando());
    ASSERT_FALSE(programa->emailEntrega.enviando());
    if (c.operador) {
      RodarCadeia();
      programa->emissao.cadeia.I_EMITEClick();
      RodarCadeia();
    } else {
      Rodar([&] { return Arquivos(entrada()).empty() && !programa->emissao.cadeia.ocupada(); });
    }

    const std::string primeira = ChaveDoNumero(c.numero), segunda = ChaveDoNumero(c.numero + 1);
    ASSERT_EQ(primeira.size(), 44u);
    ASSERT_EQ(segunda.size(), 44u);
    const std::string numero = "nº " + std::to_string(c.numero) + " não foi";
    if (c.operador) {
      EXPECT_THAT(mensagens(), ElementsAre(c.aviso));
    } else {
      EXPECT_TRUE(mensagens().empty());
      EXPECT_EQ(estado().text(C::G_AUT), " Parar a emissão ");
      const auto linhas = SplitTextLines(ReadFile(trabalho() / "AvisosEntrada.log"));
      EXPECT_EQ(std::count_if(linhas.begin(), linhas.end(),
                              [&](const std::string& l) { return l.find(numero) != std::string::npos; }),
                1);
    }
    EXPECT_EQ(std::count_if(portas.log.linhas.begin(), portas.log.linhas.end(),
                            [&](const std::string& l) { return l.find(numero) != std::string::npos; }),
              1);
    EXPECT_THAT(portas.log.linhas, Contains(HasSubstr(c.aviso)));
    if (c.passo == T::T_TX) {
      EXPECT_THAT(portas.log.linhas,
                  Contains(HasSubstr("A impressão é refeita quando o aplicativo iniciar de novo.")));
    }
    const std::optional<MarcaPendente> marca = Marca(primeira);
    ASSERT_TRUE(marca);
    EXPECT_TRUE((*marca).*c.devido);
    // The first went on as far as it could; the second whole.
    EXPECT_EQ(vezesImpressa(primeira), c.passo == T::T_TX ? 0 : 1);
    EXPECT_THAT(MensagensDaChave(primeira),
                c.passo == T::T_TX ? ElementsAre(1, 1, 1) : ElementsAre(0, 0, 0));
    EXPECT_EQ(vezesImpressa(segunda), 1);
    EXPECT_THAT(MensagensDaChave(segunda), ElementsAre(1, 1, 1));
    if (!c.operador) programa->emissao.cadeia.B_AUTClick();

    // The program closes, and the next start does what the first still owed.
    portas.dialogs.mensagens.clear();
    Partir();
    EXPECT_TRUE(mensagens().empty());
    EXPECT_EQ(vezesImpressa(primeira), 1);
    EXPECT_THAT(MensagensDaChave(primeira), ElementsAre(1, 1, 1));
    EXPECT_EQ(vezesImpressa(segunda), 1);
    EXPECT_THAT(MensagensDaChave(segunda), ElementsAre(1, 1, 1));
    EXPECT_THAT(Arquivos(Pasta("Pendentes")), IsEmpty());
  }
}

// The working folder moved or replaced while a document is on its way (a restore from a backup
// or a sync client: "mv trabalho trabalho.old && cp -a trabalho.old trabalho"; or a plain
// rename). The program stops at its next step: it sends, prints and mails nothing more, automatic
// mode and the start panel are off, and the operator is told (a box when the operator started the
// document, the panel and the log in automatic mode) to close and start it again. The moved
// folder's records still owe what was not done. A program in the new folder (beside the first,
// or after it, the rename undone) then sends, prints and mails the document once to each
// recipient.
TEST_F(EmissaoComEmail, AFolderMovedOrReplacedStopsTheProgramAndASecondOneDoesNothingTwice) {
  struct Caso {
    const char* nome;
    bool copia;
    T antes;  // the step that has not acted yet when the folder goes
    bool automatico;
    bool enviado;  // SEFAZ has it: the moved folder's records owe the rest of its road
  };
  const Caso casos[] = {
      {"replaced by a copy before the send", true, T::T_VALIDOU, false, false},
      {"replaced by a copy before the filing, in automatic mode", true, T::T_TXRX, true, true},
      {"renamed before the mail", false, T::T_DANFE, false, true},
  };
  TempDir fora;
  int numero = 800;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Recomecar();
    portas.dialogs.mensagens.clear();
    portas.log.linhas.clear();
    impressora.jobs.clear();
    const std::size_t mensagensAntes = smtp_->Messages().size();
    const int enviosAntes = Envios();
    SoltarPara(++numero);
    if (c.automatico)
      programa->emissao.cadeia.B_AUTClick();
    else
      programa->emissao.cadeia.I_EMITEClick();
    Rodar([&] { return estado().timerOn(c.antes); });
    ASSERT_TRUE(estado().timerOn(c.antes));
    const std::string chave = Chave();
    const int envios = Envios();
    const std::size_t impressos = impressora.jobs.size();
    const std::size_t enviadas = smtp_->Messages().size();

    const fs::path movida = fora / ("trabalho.old" + std::to_string(numero));
    fs::rename(trabalho(), movida);
    if (c.copia) fs::copy(movida, trabalho(), fs::copy_options::recursive);
    Rodar();

    const std::string texto = "A pasta de trabalho " + trabalho().string() +
                              " foi movida ou substituída enquanto o aplicativo trabalhava: nada "
                              "mais foi gravado nem enviado. Feche o aplicativo e inicie-o de novo.";
    for (T t : CadeiaEmissao::kPassos) EXPECT_FALSE(estado().timerOn(t)) << Definicao(t).nome;
    EXPECT_FALSE(estado().timerOn(T::T_1A1));
    EXPECT_EQ(estado().text(C::G_AUT), " Iniciar a emissão ");
    EXPECT_FALSE(estado().visible(C::P_PROCNFE));
    EXPECT_EQ(Envios(), envios);
    EXPECT_EQ(impressora.jobs.size(), impressos);
    EXPECT_EQ(smtp_->Messages().size(), enviadas);
    EXPECT_THAT(portas.log.linhas, Contains(HasSubstr(texto)));
    if (c.automatico) {
      EXPECT_THAT(mensagens(), IsEmpty());
      EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr(texto));
      EXPECT_THAT(estado().text(C::L_ENTRADA),
                  HasSubstr("Modo automático desligado: a pasta de trabalho foi movida ou "
                            "substituída."));
    } else {
      EXPECT_THAT(mensagens(), ElementsAre(texto));
    }
    if (c.enviado) {
      EXPECT_THAT(Arquivos(movida / "Pendentes"), Contains(testing::StartsWith(chave)));
    }

    // Nor does its exit write its settings into whatever stands under the folder's name.
    const auto config = [&]() -> std::optional<std::string> {
      const fs::path arquivo = trabalho() / "config.jox";
      return fs::exists(arquivo) ? std::optional(ReadFile(arquivo)) : std::nullopt;
    };
    const std::optional<std::string> configAntes = config();
    EXPECT_FALSE(programa->core.config.GrvConfig());
    EXPECT_EQ(config(), configAntes);

    // The second program: beside the first in the copy; after it, in the folder renamed back.
    std::unique_ptr<Programa> primeiro;
    if (c.copia) {
      primeiro = std::move(programa);
    } else {
      portas.laco.despacho = nullptr;
      programa.reset();
      fs::rename(movida, trabalho());
    }
    Partir();
    if (!c.enviado) {
      programa->emissao.cadeia.I_EMITEClick();
      RodarCadeia();
    }
    EXPECT_EQ(estado().text(C::G_STATUS), kCompleto);
    EXPECT_EQ(ChaveDoNumero(numero), chave);
    EXPECT_EQ(Envios(), enviosAntes + 1);
    EXPECT_EQ(impressora.jobs.size(), 1u);
    EXPECT_EQ(smtp_->Messages().size(), mensagensAntes + 3);
    EXPECT_THAT(MensagensDaChave(chave), ElementsAre(1, 1, 1));
    if (primeiro) {
      // The first one, still open, does nothing more.
      for (T t : CadeiaEmissao::kPassos) primeiro->core.passo(t);
      primeiro->core.passo(T::T_1A1);
      EXPECT_EQ(Envios(), enviosAntes + 1);
      EXPECT_EQ(smtp_->Messages().size(), mensagensAntes + 3);
    }
  }
}

// The window closes while the printer still holds the document's copy. The close waits for it
// no longer than its time (one mail time-out, shortened here): it says the print did not end and
// logs that it stays owed, and the document's mark still owes the print, for the process ends
// without it and the next start prints it. A print the printer takes within the time is
// recorded before the close returns.
TEST_F(EmissaoComEmail, TheCloseWaitsForAPrintNoLongerThanItsTimeAndLeavesItOwed) {
  estado().setValue(C::S_NUMCOPIAS, 1);
  std::optional<ImpressoraRetida> retida(std::in_place, impressora);
  SoltarPara(123);
  programa->emissao.cadeia.I_EMITEClick();
  ASSERT_TRUE(RodarAteImprimir());
  retida->esperarDesenho();
  const std::string chave = Chave();
  portas.log.linhas.clear();

  EXPECT_FALSE(programa->terminarTrabalhos(std::chrono::milliseconds(100)));
  EXPECT_THAT(portas.log.linhas,
              ElementsAre("A impressão em curso não terminou antes do fechamento do aplicativo: "
                          "ela fica pendente e é refeita quando o aplicativo iniciar de novo."));
  std::optional<MarcaPendente> marca = Marca(chave);
  ASSERT_TRUE(marca);
  EXPECT_EQ(marca->passo, T::T_TX);
  EXPECT_TRUE(impressora.jobs.empty());

  retida.reset();
  EXPECT_TRUE(programa->terminarTrabalhos(kEsperaFolgada));
  EXPECT_EQ(impressora.jobs.size(), 1u);
  marca = Marca(chave);
  ASSERT_TRUE(marca);
  EXPECT_EQ(marca->passo, T::T_DANFE);
}

TEST_F(EmissaoComEmail, HomologationMailsTheCustomersTextToTheBackupAddress) {
  estado().setChecked(C::R_AMBHOMO);
  estado().setText(C::E_EMAILCONT, "");
  Emitir();

  ASSERT_EQ(estado().text(C::G_STATUS), kCompleto);
  const auto recebidas = smtp_->Messages();
  ASSERT_EQ(recebidas.size(), 2u);
  EXPECT_THAT(recebidas[0].rcptTo, ElementsAre("backup@empresa.com.br"));
  EXPECT_EQ(InspectMail(recebidas[0].data, trabalho() / "m0").subject,
            "Envio do XML e PDF ref. N.F.e. Nº: 123.");
  EXPECT_THAT(recebidas[1].rcptTo, ElementsAre("backup@empresa.com.br"));
  EXPECT_EQ(InspectMail(recebidas[1].data, trabalho() / "m1").subject,
            "Envio do XML ref. N.F.e. Nº: 123.");
}

TEST_F(EmissaoComEmail, SefazsMessageReachesTheMakerByTheSecondRouteWhenTheFirstRefuses) {
  const auto recusa =
      Servidor("suporte@equipejox.com.br", "Jx7mPq2w", SmtpTestServer::Mode::Refuse);
  const auto provedor = Servidor("equipejox@provedor.com.br", "abcdefghij");
  WriteFile(trabalho() / "email.jox",
            "SUPORTE1|127.0.0.1|" + std::to_string(recusa->Port()) +
                "|suporte@equipejox.com.br|Jx7mPq2w\r\nSUPORTE2|127.0.0.1|" +
                std::to_string(provedor->Port()) +
                "|equipejox@provedor.com.br|abcdefghij\r\nCAEMAIL|" + servidor_.caPem.string() +
                "\r\n");
  lote.MensagemSefaz(1, "Regularize o cadastro do emitente");
  Emitir();

  EXPECT_EQ(run().PassoEmailSuporte, EmailSuporte::kEnviado);
  EXPECT_THAT(
      mensagens(),
      ElementsAre("A tentativa 1 de 3 de enviar um email para a Equipe JOX falhou.\rVerifique sua "
                  "conexão de Internet.\rVamos realizar a tentativa 2 de 3.",
                  "Leia a mensagem com atenção, após pressionar o \"OK\"\rela será fechada, e "
                  "processo continará automaticamente."));
  const auto recebidas = provedor->Messages();
  ASSERT_EQ(recebidas.size(), 1u);
  EXPECT_EQ(recebidas[0].authUser, "equipejox@provedor.com.br");
  EXPECT_THAT(recebidas[0].rcptTo,
              ElementsAre("suporte@equipejox.com.br", "atendimento@equipejox.com.br"));
  const InspectedMail m = InspectMail(recebidas[0].data, trabalho() / "suporte");
  EXPECT_EQ(m.subject, "Mensagem da SEFAZ para o Emissor da N.F.e./N.F.C.e.");
  EXPECT_THAT(m.body, HasSubstr("Código: 1\nMensagem: Regularize o cadastro do emitente\n"));
  // The document itself went on to the end, and its own mails too.
  EXPECT_EQ(estado().text(C::G_STATUS), kCompleto);
  EXPECT_EQ(smtp_->Messages().size(), 3u);
}

}  // namespace
}  // namespace jox::test
