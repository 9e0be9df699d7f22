/*
 * Runs the daytime client against a local scripted server and checks both ends of its contract:
 * whatever arrives before the close is returned as the answer, up to a size limit, while a failed
 * connection, a timeout or an unresolved name throws DaytimeError.
 */
#include "platform/DaytimeClientPosix.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "support/DaytimeServer.h"
#include "support/TestSockets.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using std::chrono_literals::operator""ms;
using std::chrono_literals::operator""s;
using testing::HasSubstr;

// The newlines at both ends belong to the expected answer, since the tests compare it whole: a
// client that trimmed would fail.
constexpr char kNist[] = "\n60000 23-02-24 18:04:05 00 0 0 123.4 UTC(NIST) * \n";

TEST(DaytimeClientPosixTest, TheTextIsReadUntilTheServerCloses) {
  test::DaytimeServer servidor;
  servidor.SetAnswer(kNist);
  DaytimeClientPosix cliente;
  EXPECT_EQ(cliente.Ask("127.0.0.1", servidor.Port(), 2s), kNist);
  EXPECT_EQ(cliente.Ask("localhost", servidor.Port(), 2s), kNist);
  EXPECT_EQ(servidor.Connections(), 2);

  // Nothing sent before the close: an empty answer, which the caller may ask again.
  servidor.SetAnswer("");
  EXPECT_EQ(cliente.Ask("127.0.0.1", servidor.Port(), 2s), "");
  // A server that talks on and on is cut at the limit.
  servidor.SetAnswer(std::string(5000, '7'));
  // The 5000 bytes must stay above kMaxAnswer, or nothing would be cut here.
  EXPECT_EQ(cliente.Ask("127.0.0.1", servidor.Port(), 2s), std::string(IDaytimeClient::kMaxAnswer, '7'));
}

TEST(DaytimeClientPosixTest, ClosedSilentAndUnknownServersFailWithTheReason) {
  DaytimeClientPosix cliente;
  const int fechada = test::RefusingLocalPort();
  EXPECT_THAT([&] { cliente.Ask("127.0.0.1", fechada, 1s); },
              testing::ThrowsMessage<DaytimeError>(HasSubstr("Connection refused")));

  test::DaytimeServer servidor;
  servidor.Script({"60000", 0ms, true});  // never closes
  const auto inicio = std::chrono::steady_clock::now();
  // The five bytes already received do not count as an answer: without a close, the 200ms limit
  // ends in an error.
  EXPECT_THAT([&] { cliente.Ask("127.0.0.1", servidor.Port(), 200ms); },
              testing::ThrowsMessage<DaytimeError>(HasSubstr("no answer in time")));
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, 2s * test::FatorDeTempo());

  // The .invalid domain is reserved and never resolves, so this fails at the name lookup.
  EXPECT_THROW(cliente.Ask("nome.invalid", 13, 1s), DaytimeError);
}

}  // namespace
}  // namespace jox
