/*
 * Checks both directions between the window and the import. JanelaImportacao turns the import's
 * effects into AppState controls, pumps through the waiter and hands the start panel and the lamps
 * to two callbacks. Contexto and Variaveis gather the import's input from the window and the run,
 * and Devolver writes the changed variables back to the run.
 */
#include "app/core/JanelaImportacao.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/app/PortasGravadas.h"

namespace jox {
namespace {

TEST(JanelaImportacao, ImportEffectsLandInTheWindowsControls) {
  AppState estado;
  test::PortasGravadas::Waiter waiter;
  // The start panel and the step lamps are the chain's to set.
  int paineis = 0;
  int lampadas = 0;
  JanelaImportacao janela(estado, waiter, [&] { ++paineis; }, [&] { ++lampadas; });

  janela.statusImportacao(" Importando as informações do arquivo !!! ");
  EXPECT_EQ(estado.text(Controle::G_STATUS), " Importando as informações do arquivo !!! ");
  janela.processarMensagens();
  EXPECT_EQ(waiter.bombeamentos, 1);

  // The import ends without its document on the way: the status line says so.
  janela.mostrarProcNFe();
  EXPECT_EQ(paineis, 1);
  EXPECT_EQ(estado.text(Controle::G_STATUS), " Status da NFE: Falha na importação do arquivo !!! ");
  janela.reiniciarLampadas();
  EXPECT_EQ(lampadas, 1);

  // The static form works on the state alone, without the callback. Each control starts opposite
  // to its expected value, so the reset has to touch all four: two are hidden, OK_TX shrinks to
  // zero width, and OK_EMAIL is shown again.
  estado.setVisible(Controle::BE4, true);
  estado.setWidth(Controle::OK_TX, 40);
  estado.setVisible(Controle::L_XVALIDA, true);
  estado.setVisible(Controle::OK_EMAIL, false);
  JanelaImportacao::ReiniciarLampadas(estado);
  EXPECT_FALSE(estado.visible(Controle::BE4));
  EXPECT_EQ(estado.width(Controle::OK_TX), 0);
  EXPECT_FALSE(estado.visible(Controle::L_XVALIDA));
  EXPECT_TRUE(estado.visible(Controle::OK_EMAIL));

  estado.setVisible(Controle::P_CERTAV, true);
  janela.ocultarAvisoCertificado();
  EXPECT_FALSE(estado.visible(Controle::P_CERTAV));

  janela.errosImportacao("'1,5x' não é um valor de ponto flutuante válido");
  EXPECT_EQ(estado.text(Controle::M_ERROS), "'1,5x' não é um valor de ponto flutuante válido");
  janela.buscaTxt("1.5x");
  EXPECT_EQ(estado.text(Controle::E_BUSCATXT), "1.5x");

  // The end of the preview unticks C_GXML, so the choice does not carry over to the next import.
  estado.setChecked(Controle::C_GXML, true);
  janela.previaConcluida();
  EXPECT_FALSE(estado.checked(Controle::C_GXML));

  // Whether the editor is open is read from P_REESCREVER's visibility on each call: the same
  // object answers false, then true.
  EXPECT_FALSE(janela.editorAberto());
  estado.setVisible(Controle::P_REESCREVER, true);
  EXPECT_TRUE(janela.editorAberto());
}

TEST(JanelaImportacao, ContextAndVariablesComeFromTheWindow) {
  AppState estado;
  RunState run;
  estado.setChecked(Controle::C_GXML, true);
  estado.setChecked(Controle::C_PREVIA, true);
  estado.setChecked(Controle::R_EPEC, true);
  estado.setText(Controle::E_CNPJCONT2, "11.444.777/0001-61");
  estado.setText(Controle::M_MOTIVO, "Justificativa da contingência");
  estado.setText(Controle::L_HORA, "10/05/2024 14:30:15");
  estado.setText(Controle::L_VERSAO, "1.0");
  estado.setText(Controle::E_NETCODE, "11.222.333/0001-81");
  estado.setVisible(Controle::P_HOMO, true);
  run.HoraRede = "14:30:15";
  // The network time comes from two sources: dataHoraRede is the full text of L_HORA, while
  // HoraRede is the time alone, taken from the run.
  const ContextoImportacao c = JanelaImportacao::Contexto(estado, run);
  EXPECT_TRUE(c.previa);
  EXPECT_TRUE(c.auditarAntes);
  EXPECT_TRUE(c.emissaoEpec);
  EXPECT_FALSE(c.emissaoNormal);                           // a radio group holds one choice
  EXPECT_EQ(c.cnpjsAutorizados[0], "  .   .   /    -  ");  // never set: the empty mask, not taken
  EXPECT_EQ(c.cnpjsAutorizados[1], "11.444.777/0001-61");
  EXPECT_EQ(c.justificativa, "Justificativa da contingência");
  EXPECT_EQ(c.dataHoraRede, "10/05/2024 14:30:15");
  EXPECT_EQ(c.HoraRede, "14:30:15");
  EXPECT_EQ(c.versaoPrograma, "1.0");
  EXPECT_EQ(c.cnpjEmpresa, "11.222.333/0001-81");
  EXPECT_TRUE(c.preExecucaoHomologacao);

  run.UltimoNF = 14;
  run.TentativasEnvio = 2;
  run.SuprimirPrevia = "S";
  // The mark for "no certificate" has a constant on each side; the run's must arrive as the
  // import's, or it would be read as a number of days.
  run.DiasCertificado = RunState::kSemCertificado;
  VariaveisImportacao v = JanelaImportacao::Variaveis(run);
  EXPECT_EQ(v.UltimoNF, 14);
  EXPECT_EQ(v.TentativasEnvio, 2);
  EXPECT_EQ(v.SuprimirPrevia, "S");
  EXPECT_EQ(v.DiasCertificado, VariaveisImportacao::kSemCertificado);
  // The import's changes reach the run through Devolver: UltimoNF was read as 14, becomes 15 in v,
  // and 15 is what the run holds afterwards.
  v.UltimoNF = 15;
  v.EmailDestinatario = "a@x.com; b@y.com";
  v.CodigoNumerico = "52011074";
  v.TextoDataImportacao = "10/05/2024 14:29:15";
  JanelaImportacao::Devolver(v, run);
  EXPECT_EQ(run.UltimoNF, 15);
  EXPECT_EQ(run.EmailDestinatario, "a@x.com; b@y.com");
  EXPECT_EQ(run.CodigoNumerico, "52011074");
  EXPECT_EQ(run.TextoDataImportacao, "10/05/2024 14:29:15");
}

}  // namespace
}  // namespace jox
