/*
 * Checks the two address helpers from the outside: one decides whether a text is a single bare
 * address, the other cuts a typed list into valid and invalid entries. Both must refuse line
 * breaks, since an address that carried one could add a header to a message.
 */
#include "platform/MailAddresses.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace jox {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The last two rows fix the limit before the @: 64 characters pass and 65 do not. Display names,
// angle brackets, quotes and accented letters are refused too.
TEST(MailAddressesTest, BareAddressOnly) {
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {"cliente@exemplo.com.br", true},
      {"nome.sobrenome+nfe@sub.exemplo.com", true},
      {"o'brien@exemplo.ie", true},
      {"a@b.co", true},
      {"", false},
      {"cliente", false},
      {"cliente@", false},
      {"@exemplo.com", false},
      {"cliente@exemplo", false},  // no dot: not a domain of the internet
      {"cliente@@exemplo.com", false},
      {"cli ente@exemplo.com", false},
      {"cliente@exemplo.com\r\nBcc: x@y.com", false},
      {"cliente@exemplo.com\n", false},
      {"Cliente <cliente@exemplo.com>", false},
      {"<cliente@exemplo.com>", false},
      {"\"cliente\"@exemplo.com", false},
      {".cliente@exemplo.com", false},
      {"cli..ente@exemplo.com", false},
      {"cliente@-exemplo.com", false},
      {"cliente@exemplo..com", false},
      {"joão@exemplo.com", false},
      {"cliente@exemplo.com,outro@exemplo.com", false},
      {std::string(65, 'a') + "@exemplo.com", false},
      {std::string(64, 'a') + "@exemplo.com", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsBareMailAddress(c.text), c.valid);
  }
}

TEST(MailAddressesTest, SplitOnCommaAndSemicolonTrimmedWithoutEmptyEntries) {
  MailAddressList list = SplitMailAddresses(" a@x.com ,b@y.com;; c@z.com.br ;");
  EXPECT_THAT(list.valid, ElementsAre("a@x.com", "b@y.com", "c@z.com.br"));
  EXPECT_THAT(list.invalid, IsEmpty());

  list = SplitMailAddresses("a@x.com; nao e endereco ;b@y.com\r\nBcc: espiao@z.com");
  EXPECT_THAT(list.valid, ElementsAre("a@x.com"));
  EXPECT_THAT(list.invalid, ElementsAre("nao e endereco", "b@y.com\r\nBcc: espiao@z.com"));

  // Separators and blanks alone leave both lists empty.
  EXPECT_EQ(SplitMailAddresses("  ;, ; "), MailAddressList{});
  EXPECT_THAT(SplitMailAddresses("x").invalid, ElementsAre("x"));
}

}  // namespace
}  // namespace jox
