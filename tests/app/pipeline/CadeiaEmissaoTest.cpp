#include "app/pipeline/CadeiaEmissao.h"

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/FolderWatchInotify.h"
#include "support/ProcessoEscritor.h"
#include "support/TestSupport.h"
#include "tests/fixtures/app/EmissaoFixture.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr Controle kLampadas[] = {C::OK_ASS, C::OK_XML,   C::OK_VALIDOU, C::OK_TXRX,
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
  EXPECT_EQ(NaCadeia([&] { return run().NumeroNFAtual; }), "124");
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

// The operator's start with nothing to take says so, in a box naming the folder and on the status
// line; the poller's look at an empty folder says nothing.
TEST_F(Cadeia, AnEmptyWatchFolderStartsNothingAndTheOperatorIsToldSo) {
  cadeia().I_EMITEClick();
  EXPECT_FALSE(AlgumPassoLigado());
  EXPECT_TRUE(estado().visible(C::P_PROCNFE));
  ASSERT_EQ(mensagens().size(), 1u);
  EXPECT_THAT(mensagens()[0],
              testing::StartsWith("Nenhum arquivo na pasta de entrada (" + entrada().string()));
  EXPECT_THAT(mensagens()[0], testing::EndsWith(")."));
  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Nenhum arquivo na pasta de entrada ");
  // No watch folder set: the box says where to set it.
  portas.dialogs.mensagens.clear();
  const std::string pasta = estado().text(C::E_PATHTXT);
  estado().setText(C::E_PATHTXT, "");
  cadeia().I_EMITEClick();
  EXPECT_THAT(mensagens(), testing::ElementsAre("Nenhum arquivo na pasta de entrada: a pasta dos "
                                                "arquivos TXT não foi definida (Configurações, "
                                                "aba \"Caminhos\")."));
  estado().setText(C::E_PATHTXT, pasta);

  portas.dialogs.mensagens.clear();
  cadeia().B_AUTClick();
  Rodar([] { return false; }, 300);
  EXPECT_FALSE(AlgumPassoLigado());
  EXPECT_TRUE(mensagens().empty());
}

TEST_F(Cadeia, AnRpsFileTakesTheNfseRouteBeforeTheTxtTest) {
  struct Rota : IRotaNFSe {
    std::vector<std::string> caminhos;
    void PROCNFSe(bool previa, const fs::path& rps) override {
      EXPECT_FALSE(previa);
      caminhos.push_back(rps.string());
    }
  } rota;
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
    // No document to take: the operator's start says so.
    ASSERT_EQ(mensagens().size(), static_cast<std::size_t>(i + 1));
    EXPECT_THAT(mensagens().back(), testing::StartsWith("Nenhum arquivo na pasta de entrada ("));
    EXPECT_TRUE(estado().visible(C::P_PROCNFE));
    EXPECT_TRUE(estado().visible(C::G_SAIR));
  }
  // The poller's looks log nothing more.
  cadeia().B_AUTClick();
  for (int i = 0; i < 300; ++i) programa->core.passo(Temporizador::T_1A1);
  EXPECT_FALSE(AlgumPassoLigado());
  cadeia().B_AUTClick();
  const std::vector<std::string> novas(portas.log.linhas.begin() + static_cast<long>(linhasAntes),
                                       portas.log.linhas.end());
  ASSERT_EQ(novas.size(), 5u);
  for (const char* nome :
       {"config.jox", "email.jox", "CONSCNPJCPF1.JOX", "Logo.jpg", "servicos.ini"}) {
    EXPECT_TRUE(fs::exists(trabalho() / nome)) << nome;
    EXPECT_EQ(
        std::count_if(novas.begin(), novas.end(),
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
    for (Controle o :
         {C::G_conc, C::I_CCCANC, C::I_CCINU, C::I_CCCORR, C::G_NCORR, C::G_MANIF, C::G_NINU})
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
  for (int i = 0; i < 30; ++i) programa->core.passo(Temporizador::T_1A1);
  EXPECT_EQ(estado().value(C::P_AUT), 30);
  cadeia().B_AUTClick();
  EXPECT_EQ(estado().text(C::G_AUT), " Iniciar a emissão ");
  EXPECT_FALSE(estado().timerOn(T::T_1A1));
  EXPECT_EQ(estado().value(C::P_AUT), 0);
}

TEST_F(Cadeia, ThePollerLooksOncePerHundredTicksAndTakesAFileFoundUnchangedASettleTimeApart) {
  // The poller's ticks at its nominal 15 ms, the clock moving with them.
  const auto ticks = [&](int n) {
    for (int i = 0; i < n; ++i) {
      portas.relogio.passo += std::chrono::milliseconds(15);
      programa->core.passo(Temporizador::T_1A1);
    }
  };
  cadeia().B_AUTClick();
  ticks(100);
  // Empty folder: the gauge starts over and the poller goes on.
  EXPECT_EQ(estado().value(C::P_AUT), 0);
  EXPECT_TRUE(estado().timerOn(T::T_1A1));
  EXPECT_FALSE(AlgumPassoLigado());

  // Without the folder's notifications a file is whole only when two looks a settle time (1 s)
  // apart find the same size and time: one that grew between them waits a settle time more.
  const fs::path arquivo = Soltar("nfe_5itens.txt", "0000124.txt");
  const std::string inteiro = ReadFile(arquivo);
  WriteFile(arquivo, inteiro.substr(0, inteiro.size() / 2));
  ticks(100);  // the first look, at the 100th tick
  EXPECT_FALSE(AlgumPassoLigado());
  ticks(30);
  WriteFile(arquivo, inteiro);
  ticks(37);  // 1 s after the first look, the second finds it grown
  EXPECT_FALSE(AlgumPassoLigado());
  ticks(66);
  EXPECT_FALSE(AlgumPassoLigado());
  ticks(1);  // 1 s after the look that saw it grown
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
  // No settle time: a closed file is taken at its close.
  estado().setValue(C::S_ESPERATXT, 0);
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
  for (int i = 0; i < 1000; ++i) programa->core.passo(Temporizador::T_1A1);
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

// The ERP writes every line but the last (infAdic), closes the file, and appends the last line a
// little later: the file is taken only once it has been left alone, closed, for the settle time
// (1 s by default), so the document carries every line it was meant to.
TEST_F(Cadeia, AClosedTxtIsTakenOnlyOnceLeftAloneForTheSettleTime) {
  FolderWatchInotify vigia;
  vigia.Watch(entrada());
  const auto avisar = [&] { cadeia().notificarPasta(vigia.Read()); };
  const auto passar = [&](int ms) {
    portas.relogio.passo += std::chrono::milliseconds(ms);
    for (int i = 0; i < 5; ++i) programa->core.passo(Temporizador::T_1A1);
  };
  cadeia().B_AUTClick();
  const std::string inteiro = ReadFile(TestDataDir() / "txt" / "nfe_5itens.txt");
  const auto z = inteiro.rfind("Z|");
  ASSERT_NE(z, std::string::npos);
  const fs::path arquivo = entrada() / "0000124.txt";
  ProcessoEscritor erp(arquivo);
  erp.acrescentar(inteiro.substr(0, z));
  avisar();
  passar(0);
  passar(600);
  EXPECT_FALSE(AlgumPassoLigado());
  erp.acrescentar(inteiro.substr(z));
  avisar();
  // 0.99 s after the last close: still waiting.
  passar(990);
  EXPECT_FALSE(AlgumPassoLigado());
  EXPECT_TRUE(estado().timerOn(T::T_1A1));
  passar(10);
  ASSERT_TRUE(estado().timerOn(T::T_ASS));
  EXPECT_EQ(estado().text(C::L_TXTCAMINHO), arquivo.string());
  const std::string chave = Chave();
  RodarCadeia();
  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Processo Completo !!! ");
  EXPECT_EQ(lote.ProtocolosDados(chave), 1);
  const std::string xml = ReadFile(Pasta("NFE/P2024_05") / (chave + "-nfe.xml"));
  EXPECT_NE(xml.find("<infCpl>PEDIDO 123 - OBRIGADO PELA PREFERENCIA</infCpl>"), std::string::npos);
  EXPECT_EQ(ReadFile(Pasta("TXT/P2024_05") / "0000124.txt"), inteiro);
  EXPECT_TRUE(Arquivos(entrada()).empty());
}

// Without the folder's notices (a network folder), a file is taken when two looks a settle time
// apart find it unchanged: an ERP that opens, appends and closes per line with 2 s between lines
// is never caught half-way when the settle time is set above its pauses.
TEST_F(Cadeia, WithoutNoticesAFileIsTakenWhenTwoLooksASettleTimeApartFindItUnchanged) {
  estado().setValue(C::S_ESPERATXT, 3);
  cadeia().B_AUTClick();
  const std::string inteiro = ReadFile(TestDataDir() / "txt" / "nfe_5itens.txt");
  const fs::path arquivo = entrada() / "0000124.txt";
  ProcessoEscritor erp(arquivo);
  // The poller's ticks at its nominal 15 ms, the clock moving with them.
  const auto ticks = [&](int n) {
    for (int i = 0; i < n && !AlgumPassoLigado(); ++i) {
      portas.relogio.passo += std::chrono::milliseconds(15);
      programa->core.passo(Temporizador::T_1A1);
    }
  };
  const auto linhas = SplitTextLines(inteiro);
  for (const std::string& linha : linhas) {
    erp.acrescentar(linha + "\r\n");
    ticks(133);  // 2 s
    ASSERT_FALSE(AlgumPassoLigado()) << "taken after the line " << linha;
  }
  ticks(1000);
  ASSERT_TRUE(estado().timerOn(T::T_ASS));
  const std::string chave = Chave();
  RodarCadeia();
  const std::string xml = ReadFile(Pasta("NFE/P2024_05") / (chave + "-nfe.xml"));
  EXPECT_EQ(ContarOcorrencias(xml, "<det nItem="), 5);
  EXPECT_NE(xml.find("<infAdic>"), std::string::npos);
  EXPECT_EQ(ReadFile(Pasta("TXT/P2024_05") / "0000124.txt"), inteiro);
}

// What is signed is what was read: an ERP that appends the last line while the file is being
// read gets nothing signed or sent; the file is read again once it has settled, whole.
TEST_F(Cadeia, AFileThatChangesWhileItIsReadIsNotSignedAndIsReadAgainOnceSettled) {
  // The pre-validation lets the window run its events once the file is loaded.
  estado().setChecked(C::C_PREVIA);
  const std::string inteiro = ReadFile(TestDataDir() / "txt" / "nfe_5itens.txt");
  const auto z = inteiro.rfind("Z|");
  const fs::path arquivo = entrada() / "0000124.txt";
  ProcessoEscritor erp(arquivo);
  erp.acrescentar(inteiro.substr(0, z));
  int bombeamentos = 0;
  portas.waiter.aoBombear = [&] {
    if (estado().text(C::G_STATUS) == " Importando as informações do arquivo !!! " &&
        ++bombeamentos == 2)
      erp.acrescentar(inteiro.substr(z));
  };
  cadeia().B_AUTClick();
  const auto rodar = [&](int voltas) { Rodar({}, voltas); };
  // Until the first reading is over.
  Rodar([&] { return bombeamentos >= 2 && !cadeia().ocupada(); }, 1000);
  ASSERT_EQ(bombeamentos, 2);
  EXPECT_EQ(Envios(), 0);
  EXPECT_TRUE(Arquivos(Pasta("GERAXML")).empty());
  EXPECT_FALSE(AlgumPassoLigado());
  EXPECT_TRUE(estado().timerOn(T::T_1A1));
  EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr("0000124.txt mudou enquanto era lido"));
  EXPECT_TRUE(mensagens().empty());
  rodar(1000);
  portas.waiter.aoBombear = nullptr;
  EXPECT_EQ(Envios(), 1);
  const std::string chave = Chave();
  const std::string xml = ReadFile(Pasta("NFE/P2024_05") / (chave + "-nfe.xml"));
  EXPECT_NE(xml.find("<infCpl>PEDIDO 123 - OBRIGADO PELA PREFERENCIA</infCpl>"), std::string::npos);
  EXPECT_EQ(ReadFile(Pasta("TXT/P2024_05") / "0000124.txt"), inteiro);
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
  // Taken at the poller's first tick once the settle time is over.
  EXPECT_FALSE(AlgumPassoLigado());
  portas.relogio.passo += std::chrono::seconds(1);
  programa->core.passo(Temporizador::T_1A1);
  EXPECT_EQ(estado().text(C::L_TXTCAMINHO), primeiro.string());
  RodarCadeia();
  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Processo Completo !!! ");
  ASSERT_TRUE(estado().timerOn(T::T_1A1));
  cadeia().notificarPasta(vigia.Read());
  programa->core.passo(Temporizador::T_1A1);
  EXPECT_EQ(estado().text(C::L_TXTCAMINHO), segundo.string());
  EXPECT_TRUE(estado().timerOn(T::T_ASS));
}

// A truncated XML and a report saved as .txt ahead of a good TXT, in automatic mode: each bad
// file is named with its first cause on the panel and in one log line, no box; it stays where it
// is, passed over while unchanged, and the day goes on: the good TXT is emitted, and so is one
// dropped later; automatic mode shows on only while the poller runs.
TEST_F(Cadeia, InAutomaticModeABadFileIsToldOnceLeftInPlaceAndTheNextOneGoesOn) {
  const std::string xml = ReadFile(TestDataDir() / "procnfe" / "nfe-assinada.xml");
  WriteFile(entrada() / "a-ruim.xml", xml.substr(0, xml.size() / 2));
  std::vector<std::string> relatorio;
  for (int n = 0; n < 1000; ++n)
    relatorio.push_back("linha " + std::to_string(n) + " de um relatorio qualquer");
  SoltarLinhas(relatorio, "b-relatorio.txt");
  Soltar("nfe_5itens.txt", "c-nota.txt");
  const auto linhasAntes = portas.log.linhas.size();
  cadeia().B_AUTClick();
  // The looks a settle time apart that find each file whole.
  const auto rodarAutomatico = [&](int voltas) { Rodar({}, voltas); };
  rodarAutomatico(3000);
  EXPECT_TRUE(mensagens().empty());
  EXPECT_THAT(Arquivos(Pasta("TXT/P2024_05")), ElementsAre("c-nota.txt"));
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("a-ruim.xml", "b-relatorio.txt"));
  EXPECT_EQ(Envios(), 1);
  EXPECT_EQ(estado().text(C::G_AUT), " Parar a emissão ");
  EXPECT_TRUE(estado().timerOn(T::T_1A1));
  const auto linhasCom = [&](const std::string& parte) {
    return std::count_if(portas.log.linhas.begin() + static_cast<long>(linhasAntes),
                         portas.log.linhas.end(),
                         [&](const std::string& l) { return l.find(parte) != std::string::npos; });
  };
  EXPECT_EQ(linhasCom("a-ruim.xml"), 1);
  EXPECT_EQ(
      linhasCom(
          "O arquivo b-relatorio.txt não foi emitido: Erro grave, no arquivo b-relatorio.txt 998 "
          "registros não eram esperados !!! Linha 2, Registro: linha 2 de um relatorio qualquer; "
          "Linha 3,"),
      1);
  EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr("a-ruim.xml"));
  EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr("b-relatorio.txt"));
  // A file dropped later is taken.
  SoltarNumero(125);
  rodarAutomatico(1000);
  EXPECT_THAT(Arquivos(Pasta("TXT/P2024_05")), ElementsAre("0000125.txt", "c-nota.txt"));
  EXPECT_EQ(Envios(), 2);
  // Changed, the bad file is read again, and told again.
  WriteFile(entrada() / "a-ruim.xml", xml.substr(0, xml.size() / 3));
  rodarAutomatico(1000);
  EXPECT_EQ(linhasCom("a-ruim.xml"), 2);
  EXPECT_TRUE(mensagens().empty());
  EXPECT_EQ(estado().text(C::G_AUT), " Parar a emissão ");
}

// Started by the operator, a bad file is named with its cause in one box and one log line, and
// passed over while unchanged, so the next start takes the file after it.
TEST_F(Cadeia, StartedByHandABadFileIsToldInOneBoxAndTheNextStartTakesTheNextFile) {
  std::vector<std::string> relatorio;
  for (int n = 0; n < 1000; ++n)
    relatorio.push_back("linha " + std::to_string(n) + " de um relatorio qualquer");
  SoltarLinhas(relatorio, "a-relatorio.txt");
  const fs::path nota = Soltar("nfe_5itens.txt", "b-nota.txt");
  cadeia().I_EMITEClick();
  ASSERT_EQ(mensagens().size(), 1u);
  EXPECT_THAT(mensagens()[0],
              testing::StartsWith("Erro grave, no arquivo a-relatorio.txt 998 registros"));
  EXPECT_FALSE(AlgumPassoLigado());
  EXPECT_TRUE(estado().visible(C::P_PROCNFE));
  cadeia().I_EMITEClick();
  EXPECT_EQ(estado().text(C::L_TXTCAMINHO), nota.string());
  EXPECT_TRUE(estado().timerOn(T::T_ASS));
  EXPECT_EQ(mensagens().size(), 1u);
}

// Links, a FIFO and a folder named like documents, in automatic mode: none is opened (a link to
// a system file, a link to a good TXT elsewhere), each is told once in the log and on the panel
// (which keeps the newest three, in the folder's order the newest first), and stays where it
// is (the file of the working folder keeps them all); the regular TXT beside them is emitted and
// archived whole.
TEST_F(Cadeia, LinksFifosAndFoldersInTheWatchFolderAreNeverOpenedAndToldOnce) {
  TempDir fora;
  const fs::path valido = fora / "0000123.txt";
  fs::copy_file(TestDataDir() / "txt" / "nfe_5itens.txt", valido);
  fs::create_symlink("/etc/passwd", entrada() / "a.txt");
  fs::create_symlink(valido, entrada() / "b.txt");
  ASSERT_EQ(::mkfifo((entrada() / "c.txt").c_str(), 0600), 0);
  fs::create_directory(entrada() / "d.txt");
  const fs::path nota = Soltar("nfe_5itens.txt", "e.txt");
  const auto linhasAntes = portas.log.linhas.size();
  cadeia().B_AUTClick();
  Rodar({}, 3000);
  EXPECT_TRUE(mensagens().empty());
  EXPECT_EQ(Envios(), 1);
  EXPECT_THAT(Arquivos(Pasta("TXT/P2024_05")), ElementsAre("e.txt"));
  EXPECT_EQ(ReadFile(Pasta("TXT/P2024_05") / "e.txt"),
            ReadFile(TestDataDir() / "txt" / "nfe_5itens.txt"));
  for (const char* nome : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
    SCOPED_TRACE(nome);
    EXPECT_TRUE(fs::exists(fs::symlink_status(entrada() / nome)));
    EXPECT_EQ(std::count_if(portas.log.linhas.begin() + static_cast<long>(linhasAntes),
                            portas.log.linhas.end(),
                            [&](const std::string& l) {
                              return l.find(std::string(nome) + " é") != std::string::npos;
                            }),
              1);
  }
  const auto painel = SplitTextLines(estado().text(C::L_ENTRADA));
  ASSERT_EQ(painel.size(), 4u);
  EXPECT_THAT(painel[0], testing::StartsWith("Pasta dos TXT: d.txt é uma pasta"));
  EXPECT_THAT(painel[1], testing::StartsWith("Pasta dos TXT: c.txt é um FIFO"));
  EXPECT_THAT(painel[2], testing::StartsWith("Pasta dos TXT: b.txt é um link"));
  EXPECT_EQ(painel[3], "Todos os avisos: " + (trabalho() / "AvisosEntrada.log").string());
  EXPECT_EQ(ReadFile(valido), ReadFile(TestDataDir() / "txt" / "nfe_5itens.txt"));
  EXPECT_TRUE(estado().timerOn(T::T_1A1));
}

// What failed the files in automatic mode was the company's setting, not the files: the notice
// names the setting to mend, not the file; the files wait, passed over, and a visit to the settings
// page that changes nothing leaves them so; the mend (a setting changed on the page, a certificate
// brought in, automatic mode switched on again) tries each once more, and the day goes on.
TEST_F(Cadeia, TheOperatorsMendIsTakenAtOnceAndTheNoticeNamesWhatToMend) {
  PaginaConfiguracao& pagina = programa->core.configuracao;
  const std::string serie = estado().text(C::E_CERTNUM);
  const std::string csc = estado().text(C::E_CSCP);
  const fs::path pastaCertificados = programa->core.zelt.SSL().PastaCertificados;
  TempDir lojaVazia;
  const auto naPagina = [&](const std::function<void()>& mudar) {
    pagina.Image36Click();
    mudar();
    pagina.Image11Click();
  };
  int envios = 0;
  // The sale receipt of nfce_cartao.txt as "0000077.txt".
  const auto venda = [&] { return Soltar("nfce_cartao.txt", "0000077.txt"); };
  struct Caso {
    const char* nome;
    std::function<fs::path()> soltar;
    std::function<void()> quebrar;
    std::string aviso;  // what the notice asks for
    std::function<void()> emendar;
  };
  const Caso casos[] = {
      {"the certificate's serial number, mended on the settings page",
       [&] { return SoltarNumero(124); }, [&] { estado().setText(C::E_CERTNUM, "0BADC0FFEE"); },
       "O certificado digital não assinou o documento: corrija-o nas Configurações (aba "
       "\"Certificado\").",
       [&] { naPagina([&] { estado().setText(C::E_CERTNUM, serie); }); }},
      {"the NFC-e's security code, mended on the settings page", venda, [&] { estado().setText(C::E_CSCP, ""); },
       "Falta o código de segurança (CSC) da NFC-e: informe-o nas Configurações (aba "
       "\"DANFCe\").",
       [&] { naPagina([&] { estado().setText(C::E_CSCP, csc); }); }},
      {"a certificate missing from the store, brought in", [&] { return SoltarNumero(125); },
       [&] {
         programa->core.zelt.SSL().PastaCertificados = lojaVazia.path().string();
         programa->core.zelt.SSL().DescarregarCertificado();
       },
       "O certificado digital não assinou o documento: corrija-o nas Configurações (aba "
       "\"Certificado\").",
       [&] {
         portas.dialogs.arquivos.push_back(cliente_.pfx);
         portas.dialogs.senhas.push_back(cliente_.password);
         programa->core.certificado.importarCertificado();
       }},
      {"the serial number put back outside the page, automatic mode switched off and on",
       [&] { return SoltarNumero(126); }, [&] { estado().setText(C::E_CERTNUM, "0BADC0FFEE"); },
       "O certificado digital não assinou o documento: corrija-o nas Configurações (aba "
       "\"Certificado\").",
       [&] {
         estado().setText(C::E_CERTNUM, serie);
         // Not a mend the program sees: the file still waits.
         Rodar({}, 300);
         EXPECT_EQ(Envios(), envios);
         cadeia().B_AUTClick();
         cadeia().B_AUTClick();
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    programa->core.zelt.SSL().PastaCertificados = pastaCertificados.string();
    portas.dialogs.mensagens.clear();
    c.quebrar();
    const fs::path arquivo = c.soltar();
    const std::string nome = arquivo.filename().string();
    if (!cadeia().automatico()) cadeia().B_AUTClick();
    const auto linhasAntes = portas.log.linhas.size();
    const auto avisos = [&] {
      return std::count_if(
          portas.log.linhas.begin() + static_cast<long>(linhasAntes), portas.log.linhas.end(),
          [&](const std::string& l) {
            return l.find("O arquivo " + nome + " não foi emitido") != std::string::npos;
          });
    };
    Rodar({}, 1000);
    // Told once, on the panel and in the log, with what to mend; no box; the file waits.
    EXPECT_EQ(avisos(), 1);
    EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr(c.aviso));
    EXPECT_THAT(estado().text(C::L_ENTRADA), Not(HasSubstr("depois de corrigido")));
    EXPECT_TRUE(mensagens().empty());
    EXPECT_TRUE(fs::exists(arquivo));
    EXPECT_EQ(Envios(), envios);
    EXPECT_EQ(estado().text(C::G_AUT), " Parar a emissão ");
    // A visit to the settings page that changes nothing is no mend.
    naPagina([] {});
    Rodar({}, 300);
    EXPECT_EQ(avisos(), 1);

    c.emendar();
    Rodar([&] { return !fs::exists(arquivo) && !AlgumPassoLigado(); }, 3000);
    EXPECT_FALSE(fs::exists(arquivo));
    EXPECT_EQ(Envios(), ++envios);
    EXPECT_THAT(Arquivos(Pasta("TXT/P2024_05")), testing::Contains(nome));
    EXPECT_EQ(avisos(), 1);
    EXPECT_TRUE(mensagens().empty());
    EXPECT_EQ(estado().text(C::G_AUT), " Parar a emissão ");
  }
}

// A wrong certificate password typed mid-day, in automatic mode with three files waiting: the
// notice keeps the text the operator knows and adds the certificate's own cause beside it, told
// once for the three (no box); mended on the settings page, the three go, and a new failure of
// the certificate is told again.
TEST_F(Cadeia, AWrongCertificatePasswordIsToldOnceWithItsCause) {
  PaginaConfiguracao& pagina = programa->core.configuracao;
  const std::string senha = estado().text(C::E_CERTSENHA);
  const auto quebrar = [&] {
    estado().setText(C::E_CERTSENHA, "errada");
    programa->core.zelt.SSL().DescarregarCertificado();
    programa->core.certificado.CERTVEVENC();
  };
  quebrar();
  ASSERT_EQ(run().DiasCertificado, RunState::kSemCertificado);
  const fs::path arquivos[] = {SoltarNumero(124), SoltarNumero(125), SoltarNumero(126)};
  const auto linhasAntes = portas.log.linhas.size();
  const auto avisos = [&] {
    return std::count_if(
        portas.log.linhas.begin() + static_cast<long>(linhasAntes), portas.log.linhas.end(),
        [](const std::string& l) { return l.find("não foi emitido") != std::string::npos; });
  };
  cadeia().B_AUTClick();
  Rodar({}, 1500);
  EXPECT_EQ(avisos(), 1);
  EXPECT_TRUE(mensagens().empty());
  EXPECT_EQ(Envios(), 0);
  const std::string painel = estado().text(C::L_ENTRADA);
  EXPECT_THAT(painel, HasSubstr("não foi emitido: Certificado Digital não Encontrado. ("));
  EXPECT_THAT(painel, HasSubstr("Senha informada está errada"));
  for (const fs::path& a : arquivos) EXPECT_TRUE(fs::exists(a));
  EXPECT_EQ(estado().text(C::G_AUT), " Parar a emissão ");

  pagina.Image36Click();
  estado().setText(C::E_CERTSENHA, senha);
  pagina.Image11Click();
  Rodar([&] { return Envios() == 3 && !cadeia().ocupada(); }, 5000);
  EXPECT_EQ(Envios(), 3);
  EXPECT_THAT(Arquivos(entrada()), testing::IsEmpty());
  EXPECT_EQ(avisos(), 1);

  // Broken again after a file was signed: told again, once.
  quebrar();
  SoltarNumero(127);
  SoltarNumero(128);
  Rodar({}, 1500);
  EXPECT_EQ(avisos(), 2);
  EXPECT_TRUE(mensagens().empty());
}

// The emission's start opened the contingency page (here OffLine chosen, a file waiting); its
// "Fechar" gives the start panel back as it was, every button with it ("Sair" in G_SAIR), and so
// does the settings page's round trip after it.
TEST_F(Cadeia, ClosingTheContingencyPageGivesTheStartPanelBackAsItWas) {
  constexpr Controle kPainel[] = {C::P_PROCNFE, C::PRETXT, C::G_SAIR, C::P_LOGOCONS, C::B_AUT};
  const auto visiveis = [&] {
    std::vector<bool> v;
    for (Controle c : kPainel) v.push_back(estado().visible(c));
    return v;
  };
  const std::vector<bool> antes = visiveis();
  ASSERT_EQ(antes, std::vector<bool>(std::size(kPainel), true));
  estado().setChecked(C::R_OFFLINE);
  Soltar("nfce_cartao.txt", "0000077.txt");
  cadeia().I_EMITEClick();
  ASSERT_TRUE(estado().visible(C::P_OUTROS));
  ASSERT_FALSE(estado().visible(C::P_PROCNFE));

  programa->eventos.Image27Click();
  EXPECT_FALSE(estado().visible(C::P_OUTROS));
  EXPECT_EQ(visiveis(), antes);
  programa->core.configuracao.Image36Click();
  programa->core.configuracao.Image11Click();
  EXPECT_EQ(visiveis(), antes);
  // Nothing was started: the file still waits, and the next start opens the page again.
  EXPECT_FALSE(AlgumPassoLigado());
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000077.txt"));
  cadeia().I_EMITEClick();
  EXPECT_TRUE(estado().visible(C::P_OUTROS));

  // Opened from the main panel for another operation, the page's "Fechar" leaves the start panel
  // as the page found it.
  programa->eventos.Image27Click();
  programa->eventos.Image29Click();
  programa->eventos.Image27Click();
  EXPECT_EQ(visiveis(), antes);
}

// More notices than the panel shows: the panel keeps the newest three and names the file of the
// working folder that keeps them all, one dated line each, in UTF-8 with LF as a Linux editor
// reads them. A file of the earlier form (Windows-1252, CR LF) found there is kept beside, byte
// for byte, under a name of its own, the move told as the first line of a new file. With the
// working folder as the watch folder, neither file is ever taken for a document.
TEST_F(Cadeia, TheWatchFoldersNoticesAreKeptWholeInAFileOfTheWorkingFolder) {
  estado().setText(C::E_PATHTXT, trabalho().string());
  const fs::path avisos = trabalho() / "AvisosEntrada.log";
  const fs::path anterior = trabalho() / "AvisosEntrada-anterior.log";
  // "ação" in Windows-1252.
  const std::string deOntem = "09/05/2024 10:00:00 - Um aviso de ontem: a\xe7\xe3o\r\n";
  WriteFile(avisos, deOntem);
  const std::string fifo = "ação.txt";
  ASSERT_EQ(::mkfifo((trabalho() / fifo).c_str(), 0600), 0);
  for (const char* nome : {"c.txt", "d.txt", "e.txt", "f.txt"})
    fs::create_symlink("/etc/hostname", trabalho() / nome);
  cadeia().B_AUTClick();
  Rodar({}, 300);
  cadeia().B_AUTClick();
  EXPECT_FALSE(AlgumPassoLigado());
  EXPECT_TRUE(mensagens().empty());

  const auto linhas = SplitTextLines(estado().text(C::L_ENTRADA));
  ASSERT_EQ(linhas.size(), 4u);
  EXPECT_THAT(linhas[0], testing::StartsWith("Pasta dos TXT: f.txt é um link"));
  EXPECT_THAT(linhas[2], testing::StartsWith("Pasta dos TXT: d.txt é um link"));
  EXPECT_EQ(linhas[3], "Todos os avisos: " + avisos.string());
  EXPECT_EQ(ReadFile(anterior), deOntem);
  const std::string bytes = ReadFile(avisos);
  EXPECT_TRUE(IsValidUtf8(bytes));
  EXPECT_EQ(bytes.find('\r'), std::string::npos);
  const auto guardadas = SplitTextLines(bytes);
  ASSERT_EQ(guardadas.size(), 6u);
  EXPECT_EQ(guardadas[0],
            "10/05/2024 14:30:15 - Os avisos anteriores da pasta de entrada, "
            "gravados em Windows-1252, foram guardados em " +
                anterior.string() + "; os novos são gravados em UTF-8 em " + avisos.string() + ".");
  EXPECT_EQ(guardadas[1], "10/05/2024 14:30:15 - Pasta dos TXT: " + fifo +
                              " é um FIFO, não um arquivo comum, e não é lido nem emitido; fica "
                              "onde está.");
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(guardadas[2 + i], "10/05/2024 14:30:15 - Pasta dos TXT: " +
                                    std::string(1, static_cast<char>('c' + i)) +
                                    ".txt é um link, não um arquivo comum, e não é lido nem "
                                    "emitido; fica onde está.");
  EXPECT_EQ(bytes.back(), '\n');
  // The notices' files are the program's own: never emitted.
  cadeia().I_EMITEClick();
  EXPECT_FALSE(AlgumPassoLigado());
  EXPECT_TRUE(fs::exists(avisos));
  EXPECT_EQ(ReadFile(anterior), deOntem);

  // A later run appends to the file of the new form, lines of earlier runs kept, nothing moved.
  Reiniciar();
  estado().setText(C::E_PATHTXT, trabalho().string());
  fs::remove(trabalho() / fifo);
  for (const char* nome : {"c.txt", "d.txt", "e.txt", "f.txt"}) fs::remove(trabalho() / nome);
  fs::create_symlink("/etc/hostname", trabalho() / "g.txt");
  cadeia().B_AUTClick();
  Rodar({}, 300);
  const auto depois = SplitTextLines(ReadFile(avisos));
  ASSERT_EQ(depois.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(depois.begin(), depois.begin() + 6), guardadas);
  EXPECT_THAT(depois[6], testing::HasSubstr("g.txt é um link"));
  EXPECT_EQ(ReadFile(anterior), deOntem);
  EXPECT_FALSE(fs::exists(trabalho() / "AvisosEntrada-anterior-2.log"));
}

// A name holding a byte that is no UTF-8 is quoted with that byte written "\xE9", in the log, on
// the panel and in the notices' file, which stays UTF-8 with LF: ten starts in a row each append
// their notice to the same file and nothing is moved aside. A file an earlier build left with
// such a byte raw in its LF lines is the program's own as well: kept where it is, byte for byte,
// and appended to.
TEST_F(Cadeia, ANameThatIsNoUtf8IsToldEscapedAndTheNoticesFileOutlivesEveryStart) {
  const fs::path avisos = trabalho() / "AvisosEntrada.log";
  ASSERT_EQ(::mkfifo((entrada() / "nota\xe9.txt").c_str(), 0600), 0);
  const std::string aviso =
      "Pasta dos TXT: nota\\xE9.txt é um FIFO, não um arquivo comum, e não é lido nem emitido; "
      "fica onde está.";
  struct Caso {
    const char* nome;
    std::string antes;
  };
  const Caso casos[] = {
      {"sem arquivo", ""},
      {"deixado por uma versão anterior",
       "09/05/2024 10:00:00 - Pasta dos TXT: nota\xe9.txt \xc3\xa9 um FIFO, n\xc3\xa3o um arquivo "
       "comum, e n\xc3\xa3o \xc3\xa9 lido nem emitido; fica onde est\xc3\xa1.\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::remove(avisos);
    for (const fs::path& anterior : ArquivoAvisos::Anteriores(trabalho())) fs::remove(anterior);
    if (!c.antes.empty()) WriteFile(avisos, c.antes);
    std::string esperado = c.antes;
    for (int partida = 1; partida <= 10; ++partida) {
      SCOPED_TRACE(partida);
      Reiniciar();
      portas.log.linhas.clear();
      cadeia().B_AUTClick();
      Rodar({}, 300);
      cadeia().B_AUTClick();
      esperado += "10/05/2024 14:30:15 - " + aviso + "\n";
      EXPECT_EQ(ReadFile(avisos), esperado);
      EXPECT_THAT(SplitTextLines(estado().text(C::L_ENTRADA)),
                  ElementsAre(aviso, "Todos os avisos: " + avisos.string()));
      EXPECT_THAT(portas.log.linhas, testing::Contains(HasSubstr(aviso)));
      for (const fs::path& anterior : ArquivoAvisos::Anteriores(trabalho()))
        EXPECT_FALSE(fs::exists(anterior)) << anterior;
    }
    EXPECT_TRUE(IsValidUtf8(ReadFile(avisos).substr(c.antes.size())));
  }
}

// Each way automatic mode switches itself off is kept among the notices with its cause: on the
// panel and in the notices' file, not only in the program's log.
TEST_F(Cadeia, AutomaticModeSwitchedOffIsAmongTheNoticesWithItsCause) {
  const fs::path arquivo = SoltarNumero(124);
  lote.ProtocolosEmSequencia(
      "", {{539, "Rejeição: Duplicidade de NF-e com diferença na Chave de Acesso"}});
  cadeia().B_AUTClick();
  Rodar({}, 3000);
  EXPECT_EQ(estado().text(C::G_AUT), " Iniciar a emissão ");
  const std::string aviso =
      "Modo automático desligado: a SEFAZ respondeu 539 - Rejeição: Duplicidade de NF-e com "
      "diferença na Chave de Acesso.";
  EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr(aviso));
  const auto guardadas = SplitTextLines(ReadFile(trabalho() / "AvisosEntrada.log"));
  ASSERT_FALSE(guardadas.empty());
  EXPECT_EQ(guardadas.back(), "10/05/2024 14:30:15 - " + aviso);
  EXPECT_TRUE(fs::exists(arquivo));
}

// The operator's preview of a file that fails while a document is in the chain, with the operator
// there and in automatic mode: the chain's status line and message panel stay the chain's, and the
// failure is told to the operator in a box naming the file, never only in the hidden message panel.
TEST_F(Cadeia, AnOperatorsFailedPreviewDuringADocumentIsToldNamingItsFile) {
  estado().setValue(C::S_NUMCOPIAS, 1);
  for (const bool automatico : {false, true}) {
    SCOPED_TRACE(automatico ? "automatic mode" : "the operator's start");
    const int numero = automatico ? 125 : 124;
    SoltarNumero(numero);
    if (automatico)
      cadeia().B_AUTClick();
    else
      cadeia().I_EMITEClick();
    Rodar([&] { return estado().timerOn(T::T_VALIDOU); });
    ASSERT_TRUE(estado().timerOn(T::T_VALIDOU));
    // Two documents in one file, dropped before the chain's: refused before anything is read.
    SoltarLinhas({"NOTAFISCAL|1|", "A|4.00|NFe|", "B|35|00000000|VENDA", "B|35|00000001|VENDA"},
                 "0000100.txt");
    const std::string status = estado().text(C::G_STATUS);
    const std::string erros = estado().text(C::M_ERROS);
    portas.dialogs.mensagens.clear();
    programa->ferramentasDocumento.Imag_previewClick();
    EXPECT_EQ(mensagens(),
              std::vector<std::string>{
                  "A pré-visualização do arquivo 0000100.txt falhou: O arquivo .TXT tem mais de uma "
                  "N.F.e./N.F.C.e.: um segundo registro B na linha 3. Nada foi importado."});
    EXPECT_EQ(estado().text(C::G_STATUS), status);
    EXPECT_EQ(estado().text(C::M_ERROS), erros);
    fs::remove(entrada() / "0000100.txt");
    if (automatico) cadeia().B_AUTClick();
    RodarCadeia();
    EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  }
}

// The record editor opened in automatic mode while a document is on its way switches the mode off
// as the operator's own act, told so (the document goes on to its end); the notice goes once the
// operator switches automatic mode on again.
TEST_F(Cadeia, TheEditorSwitchingAutomaticModeOffIsToldAsTheOperatorsActUntilItIsOnAgain) {
  estado().setValue(C::S_NUMCOPIAS, 1);
  SoltarNumero(124);
  cadeia().B_AUTClick();
  Rodar([&] { return estado().timerOn(T::T_VALIDOU); });
  ASSERT_TRUE(estado().timerOn(T::T_VALIDOU));
  SoltarNumero(100);
  programa->editor.Image33Click();
  const std::string aviso = "Modo automático desligado: o operador abriu o editor do TXT.";
  EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr(aviso));
  EXPECT_THAT(estado().text(C::L_ENTRADA), Not(HasSubstr("a emissão parou em")));
  programa->editor.fecharSemGravar();
  RodarCadeia();
  EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  EXPECT_EQ(estado().text(C::G_AUT), " Iniciar a emissão ");
  EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr(aviso));

  cadeia().B_AUTClick();
  EXPECT_THAT(estado().text(C::L_ENTRADA), Not(HasSubstr("Modo automático desligado")));
  EXPECT_THAT(ReadFile(trabalho() / "AvisosEntrada.log"), HasSubstr(aviso));
  Rodar([&] { return Arquivos(entrada()).empty() && !cadeia().ocupada(); }, 3000);
  EXPECT_THAT(Arquivos(entrada()), testing::IsEmpty());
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
    if (estado().text(C::G_STATUS) !=
            " Status da NFE: Transferindo XML e PDF para as pastas ... " ||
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
  for (const SimRequest& r : sim.Requests())
    lotes += r.target.find("NFeAutorizacao4") != std::string::npos;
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
