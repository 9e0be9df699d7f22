/*
 * Drives the support panel through its click handlers and checks the outcome in three places: the
 * controls' state, the recorded boxes, processes and addresses, and the mail the local servers
 * received. The tests cover the support request with its attachments and failures, the chat room
 * with the notice mailed to the maker, and the manual. A test that sends more than once puts a new
 * server in the first route before the next send, because unica() accepts exactly one message per
 * server.
 */
#include "app/support/CanalSuporte.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "CanalFixture.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// The whole box shown after a successful send. Its lines are parted by a bare \r, so the
// comparison fails if the breaks change.
constexpr char kEnviado[] =
    "Envio do email concluído com sucesso !!!\rAo receber o seu email, nosso Servidor irá "
    "encaminhá-lo\raos celulares da equipe JOX em aproximadamente 5 minutos.\rEntraremos em "
    "contato, com a maior brevidade possível.";

class CanalSuporteTest : public test::CanalFixture {
 protected:
  // The program's own instance, so a click here changes the same state that estado() reads.
  CanalSuporte& canal() { return p_.programa.suporte; }
  // Keeps the order of the attachments in the mail, which the tests check along with the names.
  std::vector<std::string> nomes(const test::InspectedMail& m) {
    std::vector<std::string> n;
    for (const auto& a : m.attachments) n.push_back(a.fileName);
    return n;
  }
};

TEST_F(CanalSuporteTest, OpeningThePanelFillsTheRequestWithTheCompanyAndClosingGoesBack) {
  canal().Image5Click();
  EXPECT_EQ(estado().text(C::M_SUPORTE),
            "\n\n\n\n\n\nEmpresa: Comercial Exemplo Ltda\n\nContato(s): Maria\n\nFone(s): (11) "
            "5555-0000\n\nEmail..: nfe@empresa.com.br\n");
  EXPECT_TRUE(estado().visible(C::P_SUPORTE));
  EXPECT_FALSE(estado().visible(C::P_NFE));
  EXPECT_FALSE(estado().visible(C::L_SUPEMAIL));
  // The width of an OK_ control is its mark: 0 is unmarked and 40 is fully marked.
  EXPECT_EQ(estado().width(C::OK_SUPANEXO), 0);
  // 815 × 566 centred on the 1366 × 768 screen; the request's memo takes the focus.
  const auto& janela = p_.portas.janela;
  EXPECT_EQ(janela.largura, 815);
  EXPECT_EQ(janela.altura, 566);
  // Half of the space left over, rounded down: (1366 - 815) / 2 = 275.5 gives 275, and (768 - 566)
  // / 2 = 101.
  EXPECT_EQ(janela.left, 275);
  EXPECT_EQ(janela.top, 101);
  EXPECT_THAT(janela.focos, ElementsAre(C::M_SUPORTE));
  EXPECT_EQ(janela.alphaAtual, 255);

  canal().Image78Click();
  EXPECT_FALSE(estado().visible(C::P_SUPORTE));
  EXPECT_TRUE(estado().visible(C::P_NFE));

  // Opened from the start-up panel, it gives the window back the splash's size.
  estado().setVisible(C::P_NFE, false);
  estado().setVisible(C::P_RUN, true);
  canal().Image5Click();
  canal().Image78Click();
  EXPECT_FALSE(estado().visible(C::P_NFE));
  EXPECT_EQ(janela.largura, 190);
  EXPECT_EQ(janela.altura, 425);
  // The same centring for the smaller window: (1366 - 190) / 2 = 588, and (768 - 425) / 2 = 171.5
  // gives 171.
  EXPECT_EQ(janela.left, 588);
  EXPECT_EQ(janela.top, 171);
}

// A company whose name, contacts and phones were never set: the request and the mail show them
// empty, never the controls' own names, and the sender is the company's number.
TEST_F(CanalSuporteTest, ACompanyNeverNamedShowsAndMailsNoControlName) {
  // Text equal to the control's own name, such as "E_CONFIGNOME", is what counts as never set, so
  // the loop puts the three controls in that state.
  for (Controle c : {C::E_CONFIGNOME, C::E_CONFIGCONTATO, C::E_CONFIGFONES})
    estado().setText(c, std::string(NomeControle(c)));
  canal().Image5Click();
  EXPECT_EQ(estado().text(C::M_SUPORTE),
            "\n\n\n\n\n\nEmpresa: \n\nContato(s): \n\nFone(s): \n\nEmail..: nfe@empresa.com.br\n");
  // Overwrites the whole memo, company lines included. The company block expected in the body
  // below is therefore added by the send and not taken from the memo.
  estado().setText(C::M_SUPORTE, "Ajuda.");
  canal().Image73Click();
  const test::InspectedMail m = unica(*rota_[0]);
  EXPECT_EQ(m.fromName, "CPF/CNPJ: 11.222.333/0001-81");
  EXPECT_EQ(m.body,
            "Ajuda.\n\n\nA empresa: \n\nContato(s): \n\nFone(s): \n\nEmail..: nfe@empresa.com.br\n\nestá "
            "solicitando suporte técnico, \n\nentrar em contato o mais rápido possível !!!\n\n");
  for (const char* nome : {"E_CONFIGNOME", "E_CONFIGCONTATO", "E_CONFIGFONES"}) {
    EXPECT_THAT(m.body, Not(HasSubstr(nome)));
    EXPECT_THAT(m.fromName, Not(HasSubstr(nome)));
  }
}

TEST_F(CanalSuporteTest, RequestWithoutTheClipCarriesOnlyTheSettingsWithoutPasswords) {
  // A waiting .txt and a work file both exist, so the single attachment expected below shows that
  // neither goes along while the clip is unmarked.
  p_.soltar("nota42.txt", {"NOTAFISCAL|1|"});
  test::WriteFile(p_.pasta.path() / "GERAXML" / "nota-assinada.xml", "<NFe/>");
  canal().Image5Click();
  estado().setText(C::M_SUPORTE, "Preciso de ajuda com a nota 42.\nObrigado.");
  canal().Image73Click();

  // One box, once the mail went: what the maker's server does with it.
  EXPECT_THAT(mensagens(), ElementsAre(kEnviado));
  test::SmtpReceived r;
  const test::InspectedMail m = unica(*rota_[0], &r);
  EXPECT_THAT(r.rcptTo, ElementsAre("suporte@equipejox.com.br", "atendimento@equipejox.com.br"));
  EXPECT_EQ(m.subject, "N.F.e. - Solicitação de Suporte");
  EXPECT_EQ(m.body,
            "Preciso de ajuda com a nota 42.\nObrigado.\n\n\nA empresa: Comercial Exemplo Ltda\n\n"
            "Contato(s): Maria\n\nFone(s): (11) 5555-0000\n\nEmail..: nfe@empresa.com.br\n\nestá "
            "solicitando suporte técnico, \n\nentrar em contato o mais rápido possível !!!\n\n");
  ASSERT_THAT(nomes(m), ElementsAre("config.jox"));
  const std::string config = test::ReadFile(m.attachments[0].savedAs);
  EXPECT_THAT(config, HasSubstr("CNPJ|11.222.333/0001-81|SP\r\n"));
  // The leading \r\n ties the key to the start of a line and the trailing one proves the value
  // empty: the key stays in the file and just its password is dropped.
  EXPECT_THAT(config, HasSubstr("\r\nEMAILSENHA|\r\n"));
  EXPECT_THAT(config, HasSubstr("\r\nCERTSENHA|\r\n"));
  // Searches the whole attachment, so a password written under some other key would fail the test
  // too.
  EXPECT_THAT(config, Not(HasSubstr(kSenha3)));
  EXPECT_THAT(config, Not(HasSubstr(kSenhaCertificado)));

  // The panel is back as it was, its mark full in its own colour.
  EXPECT_TRUE(estado().visible(C::Image73));
  EXPECT_TRUE(estado().visible(C::Image82));
  EXPECT_FALSE(estado().visible(C::L_SUPEMAIL));
  EXPECT_EQ(estado().width(C::OK_SUPEMAIL), 40);
  EXPECT_EQ(estado().color(C::OK_SUPEMAIL), kCorPadrao);
}

TEST_F(CanalSuporteTest, TheClipAddsTheWaitingTxtUnderItsOwnNameAndTheWorkFiles) {
  p_.soltar("NFe_Pedido-0042.TXT", {"NOTAFISCAL|1|"});
  // Two files wait but one is expected in the mail: the clip takes a single .txt, and the capital
  // .TXT extension counts.
  p_.soltar("zz-depois.txt", {"NOTAFISCAL|1|"});
  canal().Image5Click();
  canal().Image74Click();
  EXPECT_EQ(estado().width(C::OK_SUPANEXO), 40);
  canal().Image73Click();
  {
    const test::InspectedMail m = unica(*rota_[0]);
    EXPECT_THAT(nomes(m), ElementsAre("config.jox", "NFe_Pedido-0042.TXT"));
    EXPECT_EQ(test::ReadFile(m.attachments[1].savedAs), "NOTAFISCAL|1|\r\n");
  }

  // With files in the work folder, every one of them goes too.
  test::WriteFile(p_.pasta.path() / "GERAXML" / "b-nota.xml", "<NFe/>");
  test::WriteFile(p_.pasta.path() / "GERAXML" / "A-lote.xml", "<enviNFe/>");
  // A new server starts with no messages, so unica() finds one again; it has its own port, hence
  // the rotas() call that follows.
  rota_[0] = servidor(kSuporte, kSenha1);
  rotas(rota_[0]->Port(), rota_[1]->Port());
  // The clip is not clicked again: its mark outlasts the first send, and the .txt goes a second
  // time.
  canal().Image73Click();
  const test::InspectedMail m = unica(*rota_[0]);
  EXPECT_THAT(nomes(m), ElementsAre("config.jox", "NFe_Pedido-0042.TXT", "A-lote.xml", "b-nota.xml"));
}

TEST_F(CanalSuporteTest, TheClipWithAnEmptyWatchFolderMarksNothing) {
  canal().Image5Click();
  canal().Image74Click();
  EXPECT_THAT(mensagens(), ElementsAre("Não existe N.F.e./N.F.C.e. em formato .txt a ser emitida."));
  EXPECT_EQ(estado().width(C::OK_SUPANEXO), 0);
}

// A request that no route delivers is told once, with each route's cause, and its mark turns
// red; nothing before it said the mail would reach the maker.
TEST_F(CanalSuporteTest, EveryRouteRefusedIsToldInOneBoxAndTheMarkTurnsRed) {
  rota_[0] = recusa();
  rota_[1] = recusa();
  rotas(rota_[0]->Port(), rota_[1]->Port());
  // The third route is the operator's own server, which still runs. Without this change of port it
  // would take the request and the send would succeed.
  estado().setText(C::E_PORTA, std::to_string(test::RefusingLocalPort()));
  canal().Image5Click();
  canal().Image73Click();
  ASSERT_EQ(mensagens().size(), 1u);
  const std::string& caixa = mensagens()[0];
  EXPECT_THAT(caixa, testing::StartsWith("Erro no envio do email!!!\rO email não foi enviado para "
                                         "a Equipe JOX:\r- rota 1: "));
  EXPECT_THAT(caixa, HasSubstr("\r- rota 2: "));
  EXPECT_THAT(caixa, HasSubstr("\r- rota 3: "));
  EXPECT_THAT(caixa, testing::EndsWith("\rVerifique sua conexão de Internet e as configurações do "
                                       "seu email,\rou entre em contato por telefone com a Equipe "
                                       "JOX."));
  EXPECT_THAT(caixa, Not(HasSubstr("Ao receber o seu email")));
  // Each route's cause is in the log too.
  EXPECT_EQ(std::count_if(
                p_.portas.log.linhas.begin(), p_.portas.log.linhas.end(),
                [](const std::string& l) { return l.rfind("Email à Equipe JOX, rota ", 0) == 0; }),
            3);
  EXPECT_EQ(mensagensRecebidas(), 0);
  EXPECT_TRUE(estado().visible(C::Image73));
  EXPECT_EQ(estado().width(C::OK_SUPEMAIL), 40);
  EXPECT_EQ(estado().color(C::OK_SUPEMAIL), kCorVermelha);

  // Opened again, the panel's mark starts clean.
  canal().Image78Click();
  canal().Image5Click();
  EXPECT_EQ(estado().width(C::OK_SUPEMAIL), 0);
  EXPECT_EQ(estado().color(C::OK_SUPEMAIL), kCorPadrao);
}

TEST(EnderecoSalaTest, OnlyWebAddressesOpenAndABareHostIsTakenAsHttps) {
  struct Caso {
    const char* sala;
    const char* endereco;  // nullptr: refused
  };
  const Caso casos[] = {
      {"https://sala.example.com/equipe", "https://sala.example.com/equipe"},
      {"  http://sala.example.com/x ", "http://sala.example.com/x"},
      {"HTTPS://Sala.Example.com/x", "HTTPS://Sala.Example.com/x"},
      {"sala.example.com/x", "https://sala.example.com/x"},
      {"sala.example.com:8443/x?id=7", "https://sala.example.com:8443/x?id=7"},
      {"file:///etc/passwd", nullptr},
      {"javascript:alert(1)", nullptr},
      {"E_SKYPESALA", nullptr},
      {"", nullptr},
      {"ftp://sala.example.com/x", nullptr},
      {"https://equipe@evil.example.com/", nullptr},
      {"sala.example.com/x y", nullptr},
      {"sala", nullptr},
      {"-sala.example.com", nullptr},
      {"sala..example.com", nullptr},
      {"/home/operador/sala.html", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sala);
    const auto e = CanalSuporte::EnderecoSala(c.sala);
    if (c.endereco) {
      ASSERT_TRUE(e.has_value());
      EXPECT_EQ(*e, c.endereco);
    } else {
      // The streamed *e is evaluated just when the expectation fails, which is when e holds a
      // value, so an empty optional is not dereferenced.
      EXPECT_FALSE(e.has_value()) << *e;
    }
  }
}

TEST_F(CanalSuporteTest, TheChatRoomOpensInTheChosenBrowserAndTheMakerIsTold) {
  struct Caso {
    std::optional<Controle> navegador;  // none: no browser chosen
    const char* programa;               // nullptr: the desktop's own
  };
  const Caso casos[] = {{C::R_SKYPEMF, "firefox"}, {C::R_SKYPEGC, "chromium"}, {C::R_SKYPEIE, nullptr},
                        {std::nullopt, nullptr}};
  estado().setText(C::E_SKYPESALA, "https://sala.example.com/equipe");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.navegador ? NomeControle(*c.navegador) : "nenhum");
    // Clears the previous case's choice; the last case needs all three unchecked.
    for (C b : {C::R_SKYPEMF, C::R_SKYPEGC, C::R_SKYPEIE}) estado().setChecked(b, false);
    if (c.navegador) estado().setChecked(*c.navegador, true);
    rota_[0] = servidor(kSuporte, kSenha1);
    rotas(rota_[0]->Port(), rota_[1]->Port());
    // The recorders gather across clicks, so they are emptied for the checks below to see this
    // case alone.
    p_.portas.processos.iniciados.clear();
    p_.portas.enderecos.enderecos.clear();

    canal().Image86Click();
    if (c.programa) {
      ASSERT_EQ(p_.portas.processos.iniciados.size(), 1u);
      EXPECT_EQ(p_.portas.processos.iniciados[0].programa, c.programa);
      // The address reaches the browser as one separate argument.
      EXPECT_THAT(p_.portas.processos.iniciados[0].argumentos, ElementsAre("https://sala.example.com/equipe"));
      EXPECT_THAT(p_.portas.enderecos.enderecos, IsEmpty());
    } else {
      EXPECT_THAT(p_.portas.processos.iniciados, IsEmpty());
      EXPECT_THAT(p_.portas.enderecos.enderecos, ElementsAre("https://sala.example.com/equipe"));
    }
    test::SmtpReceived r;
    const test::InspectedMail m = unica(*rota_[0], &r);
    EXPECT_THAT(r.rcptTo, ElementsAre("suporte@equipejox.com.br", "atendimento@equipejox.com.br"));
    EXPECT_EQ(m.subject, "Iniciou o Skype: Comercial Exemplo Ltda");
    EXPECT_EQ(m.body,
              "\nA empresa: Comercial Exemplo Ltda\n\nContato(s): Maria\n\nFone(s): (11) 5555-0000\n\n"
              "Email..: nfe@empresa.com.br\n\nestá iniciando o bate papo na sala do Skype !!!\n\n");
  }
  // Checked after all four cases: opening the room and mailing the maker shows no box.
  EXPECT_THAT(mensagens(), IsEmpty());
}

TEST_F(CanalSuporteTest, ARefusedRoomOrABrowserThatDoesNotStartTellsTheMakerNothing) {
  estado().setChecked(C::R_SKYPEMF, true);
  const std::pair<const char*, const char*> recusadas[] = {
      {"file:///etc/passwd",
       "O endereço da sala privativa não é válido.\rUse um endereço http:// ou https://."},
      {"javascript:alert(1)",
       "O endereço da sala privativa não é válido.\rUse um endereço http:// ou https://."},
      {"E_SKYPESALA", "A sala privativa não foi definida nas Configurações, aba \"Web\"."},
  };
  for (const auto& [sala, texto] : recusadas) {
    SCOPED_TRACE(sala);
    // Emptied for each case, because ElementsAre expects exactly one box.
    p_.portas.dialogs.mensagens.clear();
    estado().setText(C::E_SKYPESALA, sala);
    canal().Image86Click();
    EXPECT_THAT(mensagens(), ElementsAre(texto));
  }
  EXPECT_THAT(p_.portas.processos.iniciados, IsEmpty());

  p_.portas.dialogs.mensagens.clear();
  estado().setText(C::E_SKYPESALA, "sala.example.com/x");
  p_.portas.processos.falhar = true;
  canal().Image86Click();
  EXPECT_THAT(mensagens(), ElementsAre("Não foi possível abrir a sala privativa: https://sala.example.com/x"));
  // Covers the refused addresses above too: the maker's mail goes out after the room has opened,
  // not before.
  EXPECT_EQ(mensagensRecebidas(), 0);
}

TEST_F(CanalSuporteTest, TheManualOpensOnlyAsAPdfOfTheWorkingFolder) {
  const fs::path w = p_.pasta.path();
  test::WriteFile(w / "Manual-joxPlau.PDF", "%PDF-1.4\n");
  test::WriteFile(w / "manual.exe", "MZ");
  test::WriteFile(scratch_.path() / "fora.pdf", "%PDF-1.4\n");
  // The link lies in the working folder and ends in .pdf, but its target is outside, so the name
  // alone must not be enough to open it.
  fs::create_symlink(scratch_.path() / "fora.pdf", w / "atalho.pdf");
  fs::create_directories(w / "sub");
  // A real PDF one level down is refused too: the manual must lie directly in the working folder.
  test::WriteFile(w / "sub" / "manual.pdf", "%PDF-1.4\n");
  const std::pair<const char*, bool> casos[] = {
      {"Manual-joxPlau.PDF", true}, {"ausente.pdf", false},   {"manual.exe", false},
      {"E_NOMEMANUAL", false},      {"atalho.pdf", false},    {"sub/manual.pdf", false},
      {"", false},                  {"../fora.pdf", false},
  };
  for (const auto& [nome, abre] : casos) {
    SCOPED_TRACE(nome);
    p_.portas.dialogs.mensagens.clear();
    p_.portas.enderecos.pdfs.clear();
    estado().setText(C::E_NOMEMANUAL, nome);
    canal().Image25Click();
    if (abre) {
      EXPECT_THAT(p_.portas.enderecos.pdfs, ElementsAre(w / nome));
      EXPECT_THAT(mensagens(), IsEmpty());
    } else {
      EXPECT_THAT(p_.portas.enderecos.pdfs, IsEmpty());
      EXPECT_THAT(mensagens(), ElementsAre("Manual não encontrado."));
    }
  }
  // This list is not cleared in the loop, so the check spans all the cases: the manual goes
  // through the PDF opener and not the general one.
  EXPECT_THAT(p_.portas.enderecos.arquivos, IsEmpty());
}

}  // namespace
}  // namespace jox
