/*
 * Checks which recipient texts a document's mail gets and whether a text counts as reached. Textos
 * takes the customer's text and the window's controls and returns the texts in a fixed order;
 * Alcancado sets one such text against the addresses of the mails.
 */
#include "app/core/DestinatariosEntrega.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace jox {
namespace {

using C = Controle;
using testing::ElementsAre;

TEST(DestinatariosEntrega, TheCustomersTextGoesToTheBackupInHomologation) {
  AppState estado;
  estado.setText(C::E_EMAILCONT, "contador@contabil.com.br");
  estado.setText(C::E_EMAILBKP, "backup@empresa.com.br");
  estado.setChecked(C::R_AMBHOMO, false);
  EXPECT_THAT(DestinatariosEntrega::Textos(estado, "A@X.COM,B@Y.COM"),
              ElementsAre("A@X.COM,B@Y.COM", "contador@contabil.com.br", "backup@empresa.com.br"));
  // Homologation swaps the first place alone. The backup address then stands twice, and the
  // duplicate is kept: ElementsAre compares place by place.
  estado.setChecked(C::R_AMBHOMO, true);
  EXPECT_THAT(DestinatariosEntrega::Textos(estado, "A@X.COM,B@Y.COM"),
              ElementsAre("backup@empresa.com.br", "contador@contabil.com.br",
                          "backup@empresa.com.br"));
}

TEST(DestinatariosEntrega, AMessageIsReachedWhenEveryAddressOfItIsAmongTheMails) {
  const struct {
    const char* texto;
    std::vector<std::string> enderecos;
    bool alcancado;
  } casos[] = {
      {"A@X.COM,B@Y.COM", {"a@x.com", "b@y.com"}, true},
      {"A@X.COM,B@Y.COM", {"b@y.com", "c@z.com", "a@x.com"}, true},
      {"A@X.COM,B@Y.COM", {"a@x.com"}, false},
      {" a@x.com ; b@y.com; ", {" B@Y.Com", "A@X.COM "}, true},
      {"contador@contabil.com.br", {"Contador@Contabil.COM.BR"}, true},
      {"contador@contabil.com.br", {"contador@contabil.com"}, false},
      // An entry that is no address is never sent to, by any mail: the others decide.
      {"a@x.com, não é email", {"a@x.com"}, true},
      {"não é email", {"não é email"}, false},
      {"", {"a@x.com"}, false},
      {"a@x.com", {}, false},
  };
  // Both "," and ";" separate entries, and blanks around an address and letter case do not count.
  // A text without a valid address gives false, so an empty one is not taken as reached.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto + testing::PrintToString(c.enderecos));
    EXPECT_EQ(DestinatariosEntrega::Alcancado(c.texto, c.enderecos), c.alcancado);
  }
}

}  // namespace
}  // namespace jox
