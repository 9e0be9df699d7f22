#include "app/pipeline/Transmissao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "component/TZeltNFe.h"
#include "model/TextUtils.h"
#include "support/TestSockets.h"
#include "tests/fixtures/app/EmissaoFixture.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

constexpr char kFalhou[] = "A transmissão para a SEFAZ falhou:";
constexpr char kPodeTer[] =
    "A SEFAZ pode já ter recebido este documento.\rEnviá-lo de novo é seguro: se ela já o tiver, "
    "o procedimento\rde duplicidade o encontrará e arquivará.";
constexpr char kStatusFalha[] = " Status da NFE: Falha na Transmissão / Recebimento !!! ";

class FalhaTransmissao : public EmissaoFixture {
 protected:
  // The sends' time-out: one to wait out while the answer is held back, else one no answer comes
  // near.
  void Prazo(std::chrono::milliseconds prazo) {
    programa->core.zelt.Configuracoes().WebServices().SetTimeOut(static_cast<int>(prazo.count()));
  }
  // An answer that never comes in time (the simulator drops its wait when it stops).
  static SimTurno Demora() {
    SimTurno t;
    t.delay = std::chrono::minutes(10);
    return t;
  }
};

// Each failed exchange tells its cause with the transport's or SEFAZ's own text, in the box and
// in the log (with the network date), turns the transmission's lamp red and says so on the
// status line; a time-out or a dropped connection adds that SEFAZ may already hold the document.
// Nothing is filed, the input stays, automatic mode goes off.
TEST_F(FalhaTransmissao, EveryFailedExchangeTellsItsCause) {
  struct Caso {
    const char* nome;
    const char* servico;
    SimTurno turno;
    std::vector<std::string> causa;  // texts the box must hold
    const char* painel;              // and the message panel
    bool podeTer;
  };
  SimTurno http500;
  http500.httpStatus = 500;
  SimTurno queda;
  queda.dropConnection = true;
  const SimTurno demora = Demora();
  SimTurno lote225;
  lote225.cStat = 225;
  lote225.xMotivo = "Rejeição: Falha no Schema XML do lote de NFe";
  const Caso casos[] = {
      {"HTTP 500", kServicoAutorizacao, http500, {"Erro HTTP: 500"}, "Erro HTTP: 500", false},
      {"dropped",
       kServicoAutorizacao,
       queda,
       {"foi encerrada antes da resposta"},
       "foi encerrada antes da resposta",
       true},
      {"time-out",
       kServicoAutorizacao,
       demora,
       {"Tempo esgotado: ", " não respondeu em "},
       "Tempo esgotado: ",
       true},
      {"time-out of the result",
       kServicoRetAutorizacao,
       demora,
       {"Tempo esgotado: ", " não respondeu em "},
       "Tempo esgotado: ",
       true},
      {"batch refused",
       kServicoAutorizacao,
       lote225,
       {"225 - Rejeição: Falha no Schema XML do lote de NFe"},
       "Rejeição: Falha no Schema XML do lote de NFe",
       false},
  };
  int numero = 300;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ++numero;
    for (const std::string& n : Arquivos(entrada())) fs::remove(entrada() / n);
    portas.dialogs.mensagens.clear();
    portas.log.linhas.clear();
    sim.ScriptService(c.servico, c.turno);
    Prazo(c.turno.delay > kPrazoEsgotavel ? kPrazoEsgotavel : kEsperaFolgada);
    const fs::path txt = SoltarNumero(numero);
    programa->emissao.cadeia.B_AUTClick();
    Rodar([&] { return !estado().timerOn(T::T_1A1) && !programa->emissao.cadeia.emAndamento(); });

    ASSERT_EQ(mensagens().size(), 1u);
    const std::string& caixa = mensagens()[0];
    EXPECT_THAT(caixa, StartsWith(std::string(kFalhou) + "\r"));
    for (const std::string& texto : c.causa) EXPECT_THAT(caixa, HasSubstr(texto));
    if (c.podeTer)
      EXPECT_THAT(caixa, testing::EndsWith(std::string("\r\r") + kPodeTer));
    else
      EXPECT_THAT(caixa, Not(HasSubstr(kPodeTer)));
    EXPECT_THAT(caixa, Not(StartsWith("0 - ")));
    // The same text in the log, dated by the network clock.
    std::string naLinha = caixa;
    for (char& ch : naLinha)
      if (ch == '\r') ch = ' ';
    EXPECT_THAT(portas.log.linhas, testing::Contains("10/05/2024 14:30:15 - " + naLinha));
    EXPECT_EQ(estado().color(C::OK_VALIDOU), kCorVermelha);
    EXPECT_EQ(estado().text(C::G_STATUS), kStatusFalha);
    // The failure's text stays on the message panel, headed as SEFAZ's return only when she
    // answered (here the batch she refused).
    EXPECT_TRUE(estado().visible(C::M_ERROS));
    EXPECT_THAT(estado().text(C::M_ERROS), HasSubstr(c.painel));
    EXPECT_THAT(
        estado().text(C::M_ERROS),
        StartsWith(std::string(c.nome) == "batch refused"
                       ? "Verifique os erros e alertas retornados pela SEFAZ"
                       : "A SEFAZ não julgou o documento: verifique a falha na comunicação"));
    EXPECT_TRUE(fs::exists(txt));
    EXPECT_THAT(Arquivos(Pasta("NFE/P2024_05")), IsEmpty());
    EXPECT_EQ(estado().text(C::G_AUT), " Iniciar a emissão ");
    EXPECT_TRUE(estado().visible(C::P_PROCNFE));
  }

  // The next document starts with its lamps as new.
  for (const std::string& n : Arquivos(entrada())) fs::remove(entrada() / n);
  Soltar("nfe_5itens.txt", "0000124.txt");
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Processo Completo !!! ");
  EXPECT_EQ(estado().color(C::OK_VALIDOU), kCorPadrao);
}

// Sends that never reached SEFAZ (a name the DNS does not know, a port that refuses) are told by
// their cause in Portuguese, never as SEFAZ's returns nor by a bare error code, and are no
// rejections: two of them start no pre-run. SEFAZ's own answers count: the second rejection she
// gives starts it.
TEST_F(FalhaTransmissao, SendsSefazNeverAnsweredAreNoRejections) {
  const fs::path ini = trabalho() / "servicos.ini";
  const std::string original = ReadFile(ini);
  const std::string porta = std::to_string(RefusingLocalPort());
  struct Destino {
    std::string url;
    std::string causa;
  };
  const Destino destinos[] = {{"https://nao-existe.invalid/ws/NFeAutorizacao4.asmx",
                               "O nome nao-existe.invalid não foi encontrado (DNS)."},
                              {"https://127.0.0.1:" + porta + "/ws/NFeAutorizacao4.asmx",
                               "Conexão recusada por 127.0.0.1:" + porta + "."}};
  const std::string rejeicao = "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso";
  lote.ProtocolosEmSequencia("", {{539, rejeicao}, {539, rejeicao}});
  Soltar("nfe_5itens.txt", "0000124.txt");
  auto& servicos = programa->core.zelt.Configuracoes().WebServices();
  for (const Destino& d : destinos) {
    SCOPED_TRACE(d.causa);
    portas.dialogs.mensagens.clear();
    WriteFile(ini, ReplaceAll(original, sim.Url(kServicoAutorizacao), d.url));
    servicos.LerParams();
    programa->core.zelt.CarregarIniParams(false);
    programa->emissao.cadeia.I_EMITEClick();
    RodarCadeia();
    ASSERT_EQ(mensagens().size(), 1u);
    EXPECT_THAT(mensagens()[0], StartsWith(std::string(kFalhou) + "\r"));
    EXPECT_THAT(mensagens()[0], HasSubstr("\r" + d.causa));
    EXPECT_THAT(mensagens()[0], Not(HasSubstr("Erro:")));
    EXPECT_THAT(
        estado().text(C::M_ERROS),
        StartsWith("A SEFAZ não julgou o documento: verifique a falha na comunicação, Duplo Click "
                   "para fechar esta tela."));
    EXPECT_EQ(DaCadeia().TentativasEnvio, 0);
    EXPECT_FALSE(estado().visible(C::P_HOMO));
  }
  EXPECT_EQ(Envios(), 0);

  WriteFile(ini, original);
  servicos.LerParams();
  programa->core.zelt.CarregarIniParams(false);
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  EXPECT_EQ(DaCadeia().TentativasEnvio, 1);
  EXPECT_FALSE(estado().visible(C::P_HOMO));
  EXPECT_THAT(estado().text(C::M_ERROS),
              StartsWith("Verifique os erros e alertas retornados pela SEFAZ, Duplo Click para "
                         "fechar esta tela."));
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  EXPECT_EQ(DaCadeia().TentativasEnvio, 2);
  EXPECT_TRUE(estado().visible(C::P_HOMO));
  EXPECT_EQ(estado().text(C::L_2REJ),
            "Nota nº: 000124, teve duas tentativas de emissão rejeitadas.");
}

// SEFAZ authorised the document while its answer was lost: the send is told as one that SEFAZ
// may hold, and the next send meets the duplicity, as the box promised.
TEST_F(FalhaTransmissao, AfterALostAnswerTheNextSendMeetsTheDuplicity) {
  lote.DuplicidadeAposAutorizar(true);
  sim.ScriptService(kServicoRetAutorizacao, Demora());
  Prazo(kPrazoEsgotavel);
  Soltar("nfe_5itens.txt", "0000124.txt");
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  ASSERT_EQ(mensagens().size(), 1u);
  EXPECT_THAT(mensagens()[0], testing::EndsWith(kPodeTer));
  const std::string chave = Chave();

  Prazo(kEsperaFolgada);
  portas.dialogs.mensagens.clear();
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  EXPECT_EQ(lote.ProtocolosDados(chave), 2);
  EXPECT_EQ(DaCadeia().ContadorDuplicidade, 1);
  ASSERT_FALSE(mensagens().empty());
  EXPECT_THAT(mensagens()[0], StartsWith("Atenção: esta N.F.e./N.F.C.e. já foi transmitida"));
}

// The EPEC event's exchange fails the same way: told with its cause, the lamp red; the chain
// stops with nothing filed.
TEST_F(FalhaTransmissao, AFailedEpecSendIsToldWithItsCause) {
  SimTurno http500;
  http500.httpStatus = 500;
  sim.ScriptService("/an/epec", http500);
  estado().setChecked(C::R_EPEC);
  const fs::path txt = Soltar("nfe_5itens.txt", "0000124.txt");
  programa->emissao.cadeia.I_EMITEClick();
  estado().setText(C::M_MOTIVO, "Falha de comunicacao com a SEFAZ autorizadora");
  estado().setVisible(C::P_OUTROS, false);
  programa->emissao.importacao.importarEntrada();
  RodarCadeia();

  ASSERT_EQ(mensagens().size(), 1u);
  EXPECT_THAT(mensagens()[0], StartsWith(std::string(kFalhou) + "\r"));
  EXPECT_THAT(mensagens()[0], HasSubstr("Erro HTTP: 500"));
  EXPECT_EQ(estado().color(C::OK_VALIDOU), kCorVermelha);
  EXPECT_EQ(estado().text(C::G_STATUS), kStatusFalha);
  EXPECT_TRUE(fs::exists(txt));
  EXPECT_THAT(Arquivos(Pasta("NFE/P2024_05")), IsEmpty());
  EXPECT_TRUE(estado().visible(C::P_PROCNFE));
}

}  // namespace
}  // namespace jox::test
