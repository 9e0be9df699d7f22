/*
 * Checks how the lines of email.jox replace the support routes and the certificate path built into
 * the program, and how the operator's own account is put together from the settings page. The
 * first test reads a whole file and then applies single lines to judge whether a route is usable;
 * the second needs no file.
 */
#include "app/mail/ConfiguracaoEmailLocal.h"

#include <gtest/gtest.h>

#include "app/core/AppState.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using C = Controle;

TEST(ConfiguracaoEmailLocalTest, TheFilesLinesOverrideTheBuildsRoutesAndCertificates) {
  test::TempDir pasta;
  const ConfiguracaoEmailLocal daCompilacao;
  // Without the file, the build's values as they are.
  EXPECT_EQ(ConfiguracaoEmailLocal::Ler(pasta.path()).rotas, daCompilacao.rotas);

  // Keys match in any letter case, an unknown key is skipped, and blanks around the host, the user
  // and the path are dropped.
  test::WriteFile(pasta / "email.jox",
                  "suporte1| smtp.equipejox.com.br |587| suporte@equipejox.com.br |Jx7m|Pq2w\r\n"
                  "OUTRA|coisa\r\n"
                  "SUPORTE2|smtp.provedor.com.br||conta@provedor.com.br|abcdefghij\r\n"
                  "CAEMAIL| /etc/joxplau/ca|extra.pem \r\n");
  const ConfiguracaoEmailLocal c = ConfiguracaoEmailLocal::Ler(pasta.path());
  // The password is everything after the fourth bar, so it may itself contain one.
  EXPECT_EQ(c.rotas[0], (RotaEmailSuporte{"smtp.equipejox.com.br", 587, "suporte@equipejox.com.br", "Jx7m|Pq2w"}));
  // An empty port is stored as 0 and the other fields are still taken.
  EXPECT_EQ(c.rotas[1], (RotaEmailSuporte{"smtp.provedor.com.br", 0, "conta@provedor.com.br", "abcdefghij"}));
  EXPECT_TRUE(c.rotas[0].configurada());
  EXPECT_EQ(c.arquivoCa, "/etc/joxplau/ca|extra.pem");

  // A port that is no port, a missing field or a blank password leave the route unusable.
  struct Caso {
    const char* linha;
    bool configurada;
  };
  const Caso casos[] = {
      {"SUPORTE1|h.com|587|u@h.com|s", true},    {"SUPORTE1|h.com|70000|u@h.com|s", false},
      {"SUPORTE1|h.com|58a|u@h.com|s", false},   {"SUPORTE1|h.com|587|u@h.com", false},
      {"SUPORTE1|h.com|587|u@h.com|", false},    {"SUPORTE1||587|u@h.com|s", false},
      {"SUPORTE1|h.com|587||s", false},
  };
  // Each case starts from a new object, so no route of the line before it remains.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.linha);
    ConfiguracaoEmailLocal l;
    l.aplicar(caso.linha);
    EXPECT_EQ(l.rotas[0].configurada(), caso.configurada);
  }
}

TEST(ConfiguracaoEmailLocalTest, TheOperatorsAccountComesFromTheSettingsPage) {
  AppState estado;
  estado.setText(C::E_HOST, "smtp.empresa.com.br");
  estado.setText(C::E_PORTA, "465");
  estado.setText(C::E_ID, "nfe@empresa.com.br");
  estado.setText(C::E_SENHA, " s3nha ");
  estado.setChecked(C::C_MAILAUT, true);
  estado.setText(C::E_EMAILNOME, "Faturamento");
  ConfiguracaoEmailLocal local;
  local.arquivoCa = "/etc/ssl/empresa.pem";
  const ContaEmailUsuario conta = local.contaDoOperador(estado);
  // The password keeps its outer blanks and the port stays text. The certificate path comes from
  // the local configuration, not from the page.
  EXPECT_EQ(conta, (ContaEmailUsuario{"smtp.empresa.com.br", "465", "nfe@empresa.com.br", " s3nha ", true,
                                      "Faturamento", "/etc/ssl/empresa.pem"}));
}

}  // namespace
}  // namespace jox
