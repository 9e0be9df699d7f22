#include "app/pipeline/CadeiaEmissao.h"

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/FolderWatchInotify.h"
#include "support/TestSupport.h"
#include "tests/app/pipeline/EmissaoFixture.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;
using testing::ElementsAre;

constexpr Controle kLampadas[] = {C::OK_ASS, C::OK_XML,  C::OK_VALIDOU, C::OK_TXRX,
                                  C::OK_TX,  C::OK_DANFE, C::OK_EMAIL};

class Cadeia : public EmissaoFixture {
 protected:
  CadeiaEmissao& cadeia() { return programa->emissao.cadeia; }
  // Ticks of one timer until it turns itself off; -1 when it does not within `limite`.
  int TicksAteAgir(Temporizador t, int limite = 200) {
    for (int i = 1; i <= limite; ++i) {
      programa->core.passo(t);
      if (!estado().timerOn(t)) return i;
    }
    return -1;
  }
  bool AlgumPassoLigado() { return cadeia().emAndamento(); }
};

TEST_F(Cadeia, StepsWithTheJumpActOnTheTwelfthTickTheOthersOnTheFortieth) {
  Soltar("nfe_5itens.txt", "0000124.txt");
  cadeia().I_EMITEClick();
  ASSERT_TRUE(estado().timerOn(T::T_ASS));
  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Assinando ... ");

  EXPECT_EQ(TicksAteAgir(T::T_ASS), 12);
  EXPECT_EQ(estado().width(C::OK_ASS), 40);
  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Gravando XML ... ");
  EXPECT_EQ(run().NumeroNFAtual, "124");
  ASSERT_TRUE(estado().timerOn(T::T_XML));
  EXPECT_EQ(TicksAteAgir(T::T_XML), 12);
  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Validando ... ");
  ASSERT_TRUE(estado().timerOn(T::T_VALIDOU));
  EXPECT_EQ(TicksAteAgir(T::T_VALIDOU), 40);
  ASSERT_TRUE(estado().timerOn(T::T_TXRX));
  EXPECT_EQ(TicksAteAgir(T::T_TXRX), 40);
  EXPECT_EQ(estado().text(C::G_STATUS),
            " Status da NFE: Transferindo XML e PDF para as pastas ... ");
  ASSERT_TRUE(estado().timerOn(T::T_TX));
  EXPECT_EQ(TicksAteAgir(T::T_TX), 12);
  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Gerando DANFE ... ");
  ASSERT_TRUE(estado().timerOn(T::T_DANFE));
  EXPECT_EQ(TicksAteAgir(T::T_DANFE), 40);
  ASSERT_TRUE(estado().timerOn(T::T_EMAIL));
  EXPECT_EQ(TicksAteAgir(T::T_EMAIL), 40);
  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Processo Completo !!! ");
  for (Controle c : kLampadas) EXPECT_EQ(estado().width(c), 40);
  EXPECT_TRUE(estado().visible(C::P_PROCNFE));
  EXPECT_TRUE(estado().visible(C::B_AUT));
  // No step waits: the printed form is drawn as soon as its step acts.
  EXPECT_EQ(portas.waiter.milissegundos, 0);
}

TEST_F(Cadeia, ALampAlreadyPastFortyWaitsForTheNextEmission) {
  estado().setWidth(C::OK_XML, 41);
  estado().setTimerOn(T::T_XML);
  EXPECT_EQ(TicksAteAgir(T::T_XML, 500), -1);
  EXPECT_EQ(estado().width(C::OK_XML), 541);
  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Aguardando ... ");
}

TEST_F(Cadeia, WithoutNetworkTimeTheStartOnlyResetsTheStatusPanel) {
  Soltar("nfe_5itens.txt", "0000124.txt");
  estado().setText(C::L_HORA, "00/00/0000 00:00:00");
  for (Controle c : kLampadas) estado().setWidth(c, 40);
  estado().setVisible(C::L_XVALIDA);
  estado().setVisible(C::M_ERROS);
  estado().setChecked(C::C_GXML);
  cadeia().I_EMITEClick();
  for (Controle c : kLampadas) EXPECT_EQ(estado().width(c), 0);
  EXPECT_FALSE(estado().visible(C::L_XVALIDA));
  EXPECT_FALSE(estado().visible(C::M_ERROS));
  EXPECT_FALSE(estado().checked(C::C_GXML));
  EXPECT_FALSE(AlgumPassoLigado());
  EXPECT_TRUE(estado().visible(C::P_PROCNFE));
  EXPECT_TRUE(estado().visible(C::B_AUT));
  EXPECT_TRUE(mensagens().empty());
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000124.txt"));
}

TEST_F(Cadeia, AnEmptyWatchFolderStartsNothing) {
  cadeia().I_EMITEClick();
  EXPECT_FALSE(AlgumPassoLigado());
  EXPECT_TRUE(estado().visible(C::P_PROCNFE));
  EXPECT_TRUE(mensagens().empty());
}

TEST_F(Cadeia, AnRpsFileTakesTheNfseRouteBeforeTheTxtTest) {
  struct Rota : IRotaNFSe {
    std::vector<std::string> caminhos;
    AppState* estado = nullptr;
    void PROCNFSe(bool previa) override {
      EXPECT_FALSE(previa);
      caminhos.push_back(estado->text(C::L_TXTCAMINHO));
    }
  } rota;
  rota.estado = &estado();
  programa->core.portas.rotaNFSe = &rota;
  const fs::path rps = SoltarLinhas({"RPS|1|"}, "lote_rps_10.txt");
  cadeia().I_EMITEClick();
  EXPECT_THAT(rota.caminhos, ElementsAre(rps.string()));
  EXPECT_FALSE(AlgumPassoLigado());
  EXPECT_FALSE(estado().visible(C::P_PROCNFE));
}

TEST_F(Cadeia, ATxtIsKnownByItsNameInAnyCaseAndKeepsTheCaseOfItsPath) {
  const fs::path arquivo = Soltar("nfe_5itens.txt", "0000124.TXT");
  cadeia().I_EMITEClick();
  EXPECT_EQ(estado().text(C::L_TXTCAMINHO), arquivo.string());
  EXPECT_TRUE(estado().timerOn(T::T_ASS));
  EXPECT_EQ(Chave().substr(25, 9), "000000124");
  EXPECT_FALSE(estado().visible(C::P_PROCNFE));
  // One document at a time: the poller stays off while it is in the chain.
  EXPECT_FALSE(estado().timerOn(T::T_1A1));
}

TEST_F(Cadeia, AFinishedNfeXmlIsSignedAgainAndTakesTheWholeRoad) {
  // The XML is a homologation document: the environment must be the same.
  estado().setChecked(C::R_AMBHOMO);
  // A watch folder whose own name holds ".txt": the test looks at the file's name only.
  const fs::path pasta = trabalho() / "erp.txt";
  fs::create_directories(pasta);
  estado().setText(C::E_PATHTXT, pasta.string());
  fs::copy_file(TestDataDir() / "procnfe" / "nfe-assinada.xml", pasta / "0000042.xml");
  cadeia().I_EMITEClick();
  EXPECT_TRUE(estado().timerOn(T::T_ASS));
  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Assinando ... ");
  EXPECT_EQ(Chave(), "35240511222333000181550010000000421876543219");
  RodarCadeia();

  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Processo Completo !!! ");
  const fs::path nfe = Pasta("NFE/P2024_05");
  EXPECT_THAT(Arquivos(nfe), ElementsAre(Chave() + "-nfe.xml", Chave() + "-prot.xml"));
  EXPECT_EQ(Xmlsec1(nfe / (Chave() + "-nfe.xml")), 0);
  EXPECT_THAT(Arquivos(Pasta("TXT/P2024_05")), ElementsAre("0000042.xml"));
  EXPECT_TRUE(Arquivos(pasta).empty());
}

// A file of the XML route that fails (no NF-e in it; an NF-e the certificate cannot sign) is told,
// and the start panel comes back with every button beside it, so the operator can go on.
TEST_F(Cadeia, AFailedXmlPickupIsToldAndGivesBackTheStartPanelWithEveryButton) {
  estado().setChecked(C::R_AMBHOMO);
  struct Caso {
    const char* nome;
    std::function<void(const fs::path&)> preparar;
  };
  const Caso casos[] = {
      {"no NF-e", [](const fs::path& f) { WriteFile(f, "CNPJ|11.222.333/0001-81|SP\r\n"); }},
      {"no certificate",
       [this](const fs::path& f) {
         fs::copy_file(TestDataDir() / "procnfe" / "nfe-assinada.xml", f);
         estado().setText(C::E_CERTNUM, "0BADC0FFEE");
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    portas.dialogs.mensagens.clear();
    const fs::path arquivo = entrada() / "0000042.xml";
    fs::remove(arquivo);
    c.preparar(arquivo);
    cadeia().I_EMITEClick();
    EXPECT_FALSE(AlgumPassoLigado());
    ASSERT_EQ(mensagens().size(), 1u);
    EXPECT_FALSE(mensagens()[0].empty());
    for (Controle b : {C::P_PROCNFE, C::PRETXT, C::G_SAIR, C::P_LOGOCONS, C::B_AUT})
      EXPECT_TRUE(estado().visible(b)) << NomeControle(b);
    // The file stays for the operator to mend.
    EXPECT_TRUE(fs::exists(arquivo));
  }
}

// With the working folder as the watch folder (the first run's choice), the program's own files
// (its .jox files, the logo and the address table its settings name) lie among the documents:
// they are passed over, left where they are, and logged once each.
TEST_F(Cadeia, TheProgramsOwnFilesInTheWatchFolderAreNeverTaken) {
  estado().setText(C::E_PATHTXT, trabalho().string());
  for (const char* nome : {"config.jox", "email.jox", "CONSCNPJCPF1.JOX", "Logo.jpg"})
    WriteFile(trabalho() / nome, "CNPJ|11.222.333/0001-81|SP\r\n");
  estado().setText(C::E_PATHLOGO, (trabalho() / "Logo.jpg").string());
  ASSERT_TRUE(fs::exists(trabalho() / "servicos.ini"));  // the fixture's address table
  const auto linhasAntes = portas.log.linhas.size();
  for (int i = 0; i < 2; ++i) {
    cadeia().I_EMITEClick();
    EXPECT_FALSE(AlgumPassoLigado());
    EXPECT_TRUE(mensagens().empty());
    EXPECT_TRUE(estado().visible(C::P_PROCNFE));
    EXPECT_TRUE(estado().visible(C::G_SAIR));
  }
  // The poller's looks log nothing more.
  cadeia().B_AUTClick();
  for (int i = 0; i < 300; ++i) cadeia().T_1A1Timer();
  EXPECT_FALSE(AlgumPassoLigado());
  cadeia().B_AUTClick();
  const std::vector<std::string> novas(portas.log.linhas.begin() + static_cast<long>(linhasAntes),
                                       portas.log.linhas.end());
  ASSERT_EQ(novas.size(), 5u);
  for (const char* nome : {"config.jox", "email.jox", "CONSCNPJCPF1.JOX", "Logo.jpg", "servicos.ini"}) {
    EXPECT_TRUE(fs::exists(trabalho() / nome)) << nome;
    EXPECT_EQ(std::count_if(novas.begin(), novas.end(),
                            [&](const std::string& l) { return l.find(nome) != std::string::npos; }),
              1)
        << nome;
  }
  // A document beside them is taken.
  const fs::path txt = trabalho() / "0000124.txt";
  fs::rename(Soltar("nfe_5itens.txt", "0000124.txt"), txt);
  cadeia().I_EMITEClick();
  EXPECT_EQ(estado().text(C::L_TXTCAMINHO), txt.string());
  EXPECT_TRUE(estado().timerOn(T::T_ASS));
}

// The certificate holds the CNPJ 11.222.333/0001-81; a TXT of another company (11.444.777/0001-61,
// a valid CNPJ of another root) is refused before anything is signed, with the text the send
// itself would stop with.
TEST_F(Cadeia, ADocumentOfAnotherIssuerIsRefusedBeforeSigning) {
  auto linhas = SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfe_5itens.txt").text);
  for (auto& l : linhas)
    if (l.rfind("C02|", 0) == 0) l = "C02|11444777000161|";
  SoltarLinhas(linhas, "0000124.txt");
  cadeia().I_EMITEClick();
  EXPECT_FALSE(AlgumPassoLigado());
  EXPECT_THAT(mensagens(), testing::Contains(testing::HasSubstr(
                               "O CNPJ do Documento (11.444.777/0001-61) é diferente do CNPJ do "
                               "Certificado Digital (11.222.333/0001-81)")));
  EXPECT_TRUE(estado().visible(C::P_PROCNFE));
  EXPECT_TRUE(Arquivos(Pasta("GERAXML")).empty());
}

TEST_F(Cadeia, AContingencyTypeOnlyOpensItsPanel) {
  struct Caso {
    Controle botao;
    const char* cabecalho;
  };
  const Caso casos[] = {
      {C::R_EPEC,
       "Consulte a real necessidade do tipo de emissão da N.F.e./N.F.C.e. estar em contingência "
       "EPEC."},
      {C::R_SVCAN,
       "Consulte a real necessidade do tipo de emissão da N.F.e./N.F.C.e. estar em contingência "
       "SVCAN."}};
  Soltar("nfe_5itens.txt", "0000124.txt");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cabecalho);
    estado().setVisible(C::P_OUTROS, false);
    estado().setText(C::M_MOTIVO, "motivo anterior");
    estado().setChecked(c.botao);
    cadeia().I_EMITEClick();
    EXPECT_TRUE(estado().visible(C::P_OUTROS));
    EXPECT_EQ(estado().text(C::G_CC), " Emissão de N.F.e./N.F.C.e. em contingência: ");
    EXPECT_EQ(estado().text(C::L_CCCAB1), c.cabecalho);
    EXPECT_EQ(estado().text(C::L_CCCAB2),
              "Para processeguir a emissão em contingência preencha a justificativa.");
    EXPECT_EQ(estado().text(C::B_CC), "Sim, emitir a N.F.e./N.F.C.e. em contingência !");
    EXPECT_EQ(estado().text(C::L_CCMOTIVO),
              "Digite abaixo a justificativa, contendo no mínimo 15 e no máximo 255 caracteres.");
    EXPECT_TRUE(estado().visible(C::I_CCCONT));
    for (Controle o : {C::G_conc, C::I_CCCANC, C::I_CCINU, C::I_CCCORR, C::G_NCORR, C::G_MANIF,
                       C::G_NINU})
      EXPECT_FALSE(estado().visible(o));
    EXPECT_FALSE(estado().enabled(C::B_CC));
    EXPECT_FALSE(estado().enabled(C::B_PREPCAN));
    EXPECT_EQ(estado().text(C::M_MOTIVO), "");
    EXPECT_EQ(portas.janela.focos.back(), C::M_MOTIVO);
    EXPECT_FALSE(AlgumPassoLigado());
    EXPECT_EQ(programa->core.zelt.NotasFiscais().Count(), 0u);
  }
}

TEST_F(Cadeia, AutomaticModeOnlyForNormalEmission) {
  estado().setChecked(C::R_EPEC);
  cadeia().B_AUTClick();
  EXPECT_THAT(mensagens(),
              ElementsAre("O modo automático, não está disponível para emissão em Contingência."));
  EXPECT_EQ(estado().text(C::G_AUT), " Iniciar a emissão ");
  EXPECT_FALSE(estado().timerOn(T::T_1A1));

  estado().setChecked(C::R_NORMAL);
  cadeia().B_AUTClick();
  EXPECT_EQ(estado().text(C::G_AUT), " Parar a emissão ");
  EXPECT_TRUE(estado().timerOn(T::T_1A1));
  EXPECT_EQ(portas.janela.focos.back(), C::G_AUT);
  for (int i = 0; i < 30; ++i) cadeia().T_1A1Timer();
  EXPECT_EQ(estado().value(C::P_AUT), 30);
  cadeia().B_AUTClick();
  EXPECT_EQ(estado().text(C::G_AUT), " Iniciar a emissão ");
  EXPECT_FALSE(estado().timerOn(T::T_1A1));
  EXPECT_EQ(estado().value(C::P_AUT), 0);
}

TEST_F(Cadeia, ThePollerLooksOncePerHundredTicksAndTakesAFileFoundUnchangedTwice) {
  cadeia().B_AUTClick();
  for (int i = 0; i < 100; ++i) cadeia().T_1A1Timer();
  // Empty folder: the gauge starts over and the poller goes on.
  EXPECT_EQ(estado().value(C::P_AUT), 0);
  EXPECT_TRUE(estado().timerOn(T::T_1A1));
  EXPECT_FALSE(AlgumPassoLigado());

  // Without the folder's notifications a file is complete only when two looks in a row find
  // the same size and time: one that grew between them waits a look more.
  const fs::path arquivo = Soltar("nfe_5itens.txt", "0000124.txt");
  const std::string inteiro = ReadFile(arquivo);
  WriteFile(arquivo, inteiro.substr(0, inteiro.size() / 2));
  for (int i = 0; i < 100; ++i) cadeia().T_1A1Timer();
  EXPECT_FALSE(AlgumPassoLigado());
  WriteFile(arquivo, inteiro);
  for (int i = 0; i < 100; ++i) cadeia().T_1A1Timer();
  EXPECT_FALSE(AlgumPassoLigado());
  for (int i = 0; i < 99; ++i) cadeia().T_1A1Timer();
  EXPECT_FALSE(AlgumPassoLigado());
  cadeia().T_1A1Timer();
  EXPECT_EQ(estado().text(C::L_TXTCAMINHO), arquivo.string());
  EXPECT_FALSE(estado().timerOn(T::T_1A1));
  EXPECT_TRUE(estado().timerOn(T::T_ASS));
  EXPECT_EQ(estado().text(C::G_AUT), " Parar a emissão ");
}

int ContarOcorrencias(const std::string& texto, std::string_view parte) {
  int n = 0;
  for (auto p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) ++n;
  return n;
}

// A writer that writes half of a TXT, pauses, and finishes it, under the folder's real
// notifications.
class Escritor {
 public:
  explicit Escritor(const fs::path& arquivo)
      : fd_(::open(arquivo.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {}
  ~Escritor() { fechar(); }
  void escrever(std::string_view bytes) {
    ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  void fechar() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

TEST_F(Cadeia, ATxtStillBeingWrittenIsTakenOnceClosedWholeAndAtOnce) {
  FolderWatchInotify vigia;
  vigia.Watch(entrada());
  const auto avisar = [&] {
    const auto eventos = vigia.Read();
    cadeia().notificarPasta(eventos);
  };
  cadeia().B_AUTClick();
  const std::string inteiro = ReadFile(TestDataDir() / "txt" / "nfe_5itens.txt");
  const fs::path arquivo = entrada() / "0000124.txt";
  Escritor escritor(arquivo);
  escritor.escrever(inteiro.substr(0, inteiro.size() / 2));
  avisar();
  // However long the writer pauses, no look takes the open file, even unchanged.
  for (int i = 0; i < 1000; ++i) cadeia().T_1A1Timer();
  avisar();
  EXPECT_FALSE(AlgumPassoLigado());
  EXPECT_TRUE(estado().timerOn(T::T_1A1));
  EXPECT_NE(estado().text(C::L_TXTCAMINHO), arquivo.string());

  escritor.escrever(inteiro.substr(inteiro.size() / 2));
  escritor.fechar();
  // The close is told and the file taken at once, with no poller tick.
  avisar();
  EXPECT_EQ(estado().text(C::L_TXTCAMINHO), arquivo.string());
  ASSERT_TRUE(estado().timerOn(T::T_ASS));
  EXPECT_FALSE(estado().timerOn(T::T_1A1));
  const std::string chave = Chave();
  RodarCadeia();
  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Processo Completo !!! ");
  // Read once and whole: one send, the five items of the TXT, and its archived copy unchanged.
  EXPECT_EQ(lote.ProtocolosDados(chave), 1);
  const std::string xml = ReadFile(Pasta("NFE/P2024_05") / (chave + "-nfe.xml"));
  EXPECT_EQ(ContarOcorrencias(xml, "<det nItem="), 5);
  EXPECT_EQ(ReadFile(Pasta("TXT/P2024_05") / "0000124.txt"), inteiro);
  EXPECT_TRUE(Arquivos(entrada()).empty());
}

TEST_F(Cadeia, AFileMovedIntoTheWatchFolderIsTakenAtOnceButOnlyByTheWaitingPoller) {
  FolderWatchInotify vigia;
  vigia.Watch(entrada());
  const fs::path fora = trabalho() / "0000124.txt";
  fs::copy_file(TestDataDir() / "txt" / "nfe_5itens.txt", fora);
  // Automatic mode off: the notice starts nothing.
  fs::rename(fora, entrada() / "0000124.txt");
  cadeia().notificarPasta(vigia.Read());
  EXPECT_FALSE(AlgumPassoLigado());
  cadeia().B_AUTClick();
  fs::rename(entrada() / "0000124.txt", fora);
  fs::rename(fora, entrada() / "0000124.txt");
  cadeia().notificarPasta(vigia.Read());
  EXPECT_TRUE(estado().timerOn(T::T_ASS));
}

TEST_F(Cadeia, AQueueOfClosedFilesGoesOnAtThePollersFirstTickAfterEachDocument) {
  FolderWatchInotify vigia;
  vigia.Watch(entrada());
  cadeia().B_AUTClick();
  const fs::path primeiro = SoltarNumero(124);
  const fs::path segundo = SoltarNumero(125);
  cadeia().notificarPasta(vigia.Read());
  EXPECT_EQ(estado().text(C::L_TXTCAMINHO), primeiro.string());
  RodarCadeia();
  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Processo Completo !!! ");
  ASSERT_TRUE(estado().timerOn(T::T_1A1));
  cadeia().notificarPasta(vigia.Read());
  cadeia().T_1A1Timer();
  EXPECT_EQ(estado().text(C::L_TXTCAMINHO), segundo.string());
  EXPECT_TRUE(estado().timerOn(T::T_ASS));
}

TEST_F(Cadeia, DoubleClickOnTheMessagePanelClosesIt) {
  estado().setVisible(C::M_ERROS);
  estado().setVisible(C::L_XVALIDA);
  estado().setVisible(C::L_XEMAIL);
  estado().setWidth(C::OK_ASS, 40);
  estado().setWidth(C::OK_XML, 41);
  estado().setWidth(C::OK_VALIDOU, 40);
  estado().setText(C::G_STATUS, " Status da NFE: Validando ... ");
  cadeia().M_ERROSDblClick();
  EXPECT_FALSE(estado().visible(C::M_ERROS));
  EXPECT_FALSE(estado().visible(C::L_XVALIDA));
  EXPECT_FALSE(estado().visible(C::L_XEMAIL));
  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Aguardando ... ");
  EXPECT_EQ(estado().width(C::OK_ASS), 0);
  EXPECT_EQ(estado().width(C::OK_XML), 0);
  EXPECT_EQ(estado().width(C::OK_VALIDOU), 40);
}

TEST_F(Cadeia, TheEmissionButtonsFollowTheStartPanel) {
  for (bool visivel : {false, true}) {
    estado().setVisible(C::P_PROCNFE, visivel);
    cadeia().HABDESBOTOES();
    for (Controle c : {C::PRETXT, C::G_SAIR, C::P_LOGOCONS, C::B_AUT})
      EXPECT_EQ(estado().visible(c), visivel) << NomeControle(c);
  }
}

// The settings page opened and closed while a document is in the chain, between two ticks and
// while a step works: the window returns to the running chain, with its lamps; the start panel
// stays hidden and the poller off until the chain ends, so the next file waits its turn.
TEST_F(Cadeia, TheSettingsPageMidChainReturnsToTheRunningChain) {
  SoltarNumero(124);
  SoltarNumero(125);
  PaginaConfiguracao& pagina = programa->core.configuracao;
  cadeia().B_AUTClick();
  Rodar([&] { return estado().timerOn(T::T_VALIDOU); });
  ASSERT_TRUE(estado().timerOn(T::T_VALIDOU));

  pagina.Image36Click();
  EXPECT_TRUE(estado().visible(C::P_CONFIG));
  EXPECT_FALSE(estado().visible(C::P_PROCNFE));
  EXPECT_EQ(estado().width(C::OK_XML), 40);
  pagina.Image11Click();
  EXPECT_TRUE(estado().visible(C::P_NFE));
  EXPECT_FALSE(estado().visible(C::P_CONFIG));
  EXPECT_FALSE(estado().visible(C::P_PROCNFE));
  EXPECT_FALSE(estado().visible(C::B_AUT));
  EXPECT_FALSE(estado().timerOn(T::T_1A1));
  EXPECT_TRUE(estado().timerOn(T::T_VALIDOU));

  // Again while the filing step works (its timer already off, the next not yet on).
  int cliques = 0;
  portas.waiter.aoBombear = [&] {
    if (estado().text(C::G_STATUS) != " Status da NFE: Transferindo XML e PDF para as pastas ... " ||
        cliques++ > 0)
      return;
    pagina.Image36Click();
    pagina.Image11Click();
    EXPECT_FALSE(estado().visible(C::P_PROCNFE));
    EXPECT_FALSE(estado().timerOn(T::T_1A1));
  };
  Rodar([&] { return estado().text(C::G_STATUS) == " Status da NFE: Processo Completo !!! "; });
  portas.waiter.aoBombear = nullptr;
  ASSERT_EQ(cliques, 1);
  ASSERT_EQ(estado().text(C::G_STATUS), " Status da NFE: Processo Completo !!! ");
  // One document went through, alone; the next waits and the poller takes it now.
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000125.txt"));
  EXPECT_THAT(Arquivos(Pasta("TXT/P2024_05")), ElementsAre("0000124.txt"));
  int lotes = 0;
  for (const SimRequest& r : sim.Requests()) lotes += r.target.find("NFeAutorizacao4") != std::string::npos;
  EXPECT_EQ(lotes, 1);
  EXPECT_TRUE(estado().visible(C::P_PROCNFE));
  EXPECT_TRUE(estado().timerOn(T::T_1A1));

  // With no document in the chain the page still resets the status area and restarts the poller.
  cadeia().desligarAutomatico();
  cadeia().B_AUTClick();
  estado().setTimerOn(T::T_1A1, false);
  pagina.Image36Click();
  EXPECT_EQ(estado().width(C::OK_XML), 0);
  pagina.Image11Click();
  EXPECT_TRUE(estado().timerOn(T::T_1A1));
}

}  // namespace
}  // namespace jox::test
