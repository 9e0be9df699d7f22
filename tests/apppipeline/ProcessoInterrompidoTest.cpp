#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "apppipeline/EmissaoFixture.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;
using testing::ElementsAre;

constexpr char kDuplicidade[] =
    "Atenção: esta N.F.e./N.F.C.e. já foi transmitida,\rporém não houve o retorno do protocolo "
    "por parte da SEFAZ.\rAo invéz de utilizar o botão: \"Iniciar o processo ...\",\rclick no "
    "botão: \"N.F.e.\" dentro do quadro: \"Duplicidade\"\rantes de realizar qualquer outro tipo de "
    "operação.";

class ProcessoInterrompido : public EmissaoFixture {};

// The program dies (SIGKILL) once SEFAZ authorised the document and before it was filed; the
// next start finds the input where it was, and its send is answered as a duplicate.
TEST_F(ProcessoInterrompido, KilledBetweenTheSendAndTheFilingTheNextStartMeetsTheDuplicity) {
  lote.DuplicidadeAposAutorizar(true);
  Soltar("nfe_5itens.txt", "0000124.txt");

  int canal[2];
  ASSERT_EQ(pipe(canal), 0);
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    close(canal[0]);
    programa->emissao.cadeia.I_EMITEClick();
    Rodar([&] { return estado().timerOn(T::T_TXRX); });
    const char pronto = estado().timerOn(T::T_TXRX) ? '1' : '0';
    (void)!write(canal[1], &pronto, 1);
    for (;;) pause();
  }
  close(canal[1]);
  pollfd espera{canal[0], POLLIN, 0};
  ASSERT_EQ(poll(&espera, 1, static_cast<int>(60000 * FatorDeTempo())), 1);
  char pronto = 0;
  ASSERT_EQ(read(canal[0], &pronto, 1), 1);
  close(canal[0]);
  kill(filho, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(filho, &status, 0), filho);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(pronto, '1') << "the child did not reach the filing";

  // What the killed program left: the input still queued, the protocol, the authorised
  // document and its copy in the work folder, nothing filed yet.
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000124.txt"));
  const fs::path nfe = Pasta("NFE/P2024_05");
  const auto arquivados = Arquivos(nfe);
  ASSERT_EQ(arquivados.size(), 1u);
  const std::string chave = arquivados[0].substr(0, 44);
  EXPECT_EQ(arquivados[0], chave + "-prot.xml");
  EXPECT_EQ(Xmllint(nfe / arquivados[0], ""), "") << "the protocol is whole";
  EXPECT_TRUE(Arquivos(Pasta("TXT/P2024_05")).empty());

  Reiniciar();
  int recuperacoes = 0;
  programa->emissao.etapas.Image55Click = [&] { ++recuperacoes; };
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  EXPECT_EQ(lote.ProtocolosDados(chave), 2);
  EXPECT_THAT(mensagens(), ElementsAre(kDuplicidade));
  EXPECT_EQ(run().ContadorDuplicidade, 1);
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000124.txt"));
  // The authorised document the recovery looks for is still in the work folder.
  bool autorizado = false;
  for (const std::string& nome : Arquivos(Pasta("GERAXML"))) {
    const std::string texto = ReadFile(Pasta("GERAXML") / nome);
    autorizado = autorizado || (nome.rfind(chave, 0) == 0 &&
                                texto.find("<cStat>100</cStat>") != std::string::npos &&
                                texto.find("<xMotivo>Autorizado") != std::string::npos);
  }
  EXPECT_TRUE(autorizado);
  EXPECT_THAT(Arquivos(nfe), ElementsAre(chave + "-prot.xml"));

  // The second duplicity of the number starts the recovery by itself.
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  EXPECT_EQ(run().ContadorDuplicidade, 2);
  EXPECT_EQ(recuperacoes, 1);
}

}  // namespace
}  // namespace jox::test
