#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/pipeline/MarcasPendentes.h"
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

class ProcessoInterrompido : public EmissaoFixture {
 protected:
  // The start's last step: the main panel opens.
  void AbrirPainel() {
    estado().setTimerOn(T::T_VAL);
    estado().setWidth(C::OK_VAL, 28);
    programa->core.passo(T::T_VAL);
    ASSERT_FALSE(estado().timerOn(T::T_VAL));
  }
  fs::path Marca(const std::string& chave) { return trabalho() / "Pendentes" / (chave + ".pendente"); }
};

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

// The program ends once the document is filed and its input gone, before its printed form: the
// next start goes on from the printed form, prints and completes it, once; the start after it
// finds nothing to resume.
TEST_F(ProcessoInterrompido, TheStartAfterACrashFinishesAFiledDocumentOnce) {
  estado().setValue(C::S_NUMCOPIAS, 1);
  Soltar("nfe_5itens.txt", "0000124.txt");
  programa->emissao.cadeia.I_EMITEClick();
  Rodar([&] { return estado().timerOn(T::T_TX); });
  ASSERT_TRUE(estado().timerOn(T::T_TX));
  const std::string chave = Chave();
  EXPECT_TRUE(Arquivos(entrada()).empty());
  ASSERT_TRUE(fs::exists(Marca(chave)));

  // The settings come back with the program: one copy.
  Reiniciar();
  estado().setValue(C::S_NUMCOPIAS, 1);
  portas.log.linhas.clear();
  AbrirPainel();
  EXPECT_THAT(portas.log.linhas, testing::Contains("Documento " + chave +
                                                   " interrompido depois de arquivado: retomado a "
                                                   "partir do passo DANFE."));
  EXPECT_FALSE(estado().visible(C::P_PROCNFE));
  RodarCadeia();
  ASSERT_EQ(estado().text(C::G_STATUS), " Status da NFE: Processo Completo !!! ");
  ASSERT_EQ(formularios.impressoes.size(), 2u);
  EXPECT_EQ(formularios.impressoes[0].operacao, "PDF");
  EXPECT_EQ(formularios.impressoes[1].operacao, "Imprimir");
  for (const auto& i : formularios.impressoes) EXPECT_EQ(i.chave, chave);
  EXPECT_FALSE(fs::exists(Marca(chave)));
  EXPECT_TRUE(estado().visible(C::P_PROCNFE));

  Reiniciar();
  AbrirPainel();
  EXPECT_FALSE(programa->emissao.cadeia.ocupada());
  EXPECT_TRUE(formularios.impressoes.size() == 2u);
}

// A mark a start already took up (its own run was cut too), or one whose document is not in the
// archive, goes with its log line; nothing is resumed.
TEST_F(ProcessoInterrompido, AMarkAlreadyTakenUpOrWithoutItsDocumentIsNotResumed) {
  const MarcasPendentes marcas(trabalho() / "Pendentes");
  const std::string a = "35240511222333000181550010000001241000000011";
  const std::string b = "35240511222333000181550010000001251000000012";
  const fs::path documento = Pasta("NFE/P2024_05") / (a + "-nfe.xml");
  WriteFile(documento, "<nfeProc/>");
  marcas.gravar({a, T::T_DANFE, documento, "a@x.com", "124", true});
  marcas.gravar({b, T::T_TX, Pasta("NFE/P2024_05") / (b + "-nfe.xml"), "", "125", false});
  ASSERT_EQ(marcas.listar().size(), 2u);
  Reiniciar();
  portas.log.linhas.clear();
  AbrirPainel();
  EXPECT_FALSE(programa->emissao.cadeia.ocupada());
  EXPECT_TRUE(marcas.listar().empty());
  EXPECT_THAT(portas.log.linhas,
              testing::Contains(testing::StartsWith("Documento " + a + " não retomado: a sua retomada")));
  EXPECT_THAT(portas.log.linhas, testing::Contains(testing::StartsWith("Documento " + b + " não retomado: o arquivo")));
  EXPECT_TRUE(formularios.impressoes.empty());
}

}  // namespace
}  // namespace jox::test
