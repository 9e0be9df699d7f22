#include "mail/DestinatariosEmail.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace jox {
namespace {

using Lista = std::vector<std::string>;

TEST(DestinatariosEmailTest, SplitAndListRules) {
  const struct {
    std::string texto;
    RegraDestinatarios regra;
    DestinatariosEmail esperado;
  } casos[] = {
      // One address in capitals with blanks around it: one To recipient, trimmed, lower case.
      {"  Cliente@Exemplo.COM.BR ", RegraDestinatarios::Divisao, {{"cliente@exemplo.com.br"}, {}, {}}},
      // Two separated by a comma and a blank: no To, two blind copies.
      {"a@x.com, b@y.com", RegraDestinatarios::Divisao, {{}, {"a@x.com", "b@y.com"}, {}}},
      {"A@X.COM,B@Y.COM", RegraDestinatarios::Divisao, {{}, {"a@x.com", "b@y.com"}, {}}},
      // One address and a ";": one blind copy.
      {"a@x.com;", RegraDestinatarios::Divisao, {{}, {"a@x.com"}, {}}},
      // Two separators in a row add nothing.
      {"a@x.com;;b@y.com", RegraDestinatarios::Divisao, {{}, {"a@x.com", "b@y.com"}, {}}},
      {"a@x.com;b", RegraDestinatarios::Divisao, {{}, {"a@x.com"}, {"b"}}},
      {"", RegraDestinatarios::Divisao, {}},
      {"cliente@x.com\r\nBcc: espiao@y.com", RegraDestinatarios::Divisao,
       {{}, {}, {"cliente@x.com\r\nbcc: espiao@y.com"}}},
      // The list rule: every address To, as written.
      {"a@x.com, B@Y.com", RegraDestinatarios::Lista, {{"a@x.com", "B@Y.com"}, {}, {}}},
      {"contador@x.com", RegraDestinatarios::Lista, {{"contador@x.com"}, {}, {}}},
      {"   ", RegraDestinatarios::Lista, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(DistribuirDestinatarios(c.texto, c.regra), c.esperado);
  }
}

}  // namespace
}  // namespace jox
