/*
 * Reads what a run of the program left behind (output lines, files, mails received) and reduces it
 * to values a test can compare. Most of the helpers only collect and leave the judging to the
 * caller; `ContouACausa` makes the gtest checks itself.
 */
#include "support/app/SaidaDoFilho.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/TextFile.h"
#include "platform/TemporaryFiles.h"
#include "support/TestSupport.h"

namespace jox::test {

namespace fs = std::filesystem;

std::vector<std::string> ValoresComPrefixo(const std::vector<std::string>& saida,
                                           std::string_view prefixo) {
  std::vector<std::string> valores;
  for (const std::string& l : saida)
    if (l.starts_with(prefixo)) valores.push_back(l.substr(prefixo.size()));
  return valores;
}

// With the error code, a failing existence check does not throw and counts as no file.
std::vector<std::string> LinhasSeHouver(const fs::path& arquivo) {
  std::error_code ec;
  return fs::exists(arquivo, ec) ? SplitTextLines(ReadFile(arquivo)) : std::vector<std::string>{};
}

std::vector<std::string> TemporariosAbaixo(const fs::path& pasta) {
  std::vector<std::string> r;
  for (const auto& e : fs::recursive_directory_iterator(pasta))
    if (IsTemporaryFileName(e.path().filename().string()))
      r.push_back(e.path().lexically_relative(pasta).string());
  return r;
}

// The whole recipient list must equal the one address, so a mail to {A, B} counts for neither.
// With `antes` = 1 and later mails about the key to {A} and {A, B}, the result for A and B is {1,
// 0}.
std::vector<int> MensagensDaChave(const std::vector<SmtpReceived>& mensagens, std::size_t antes,
                                  const std::string& chave,
                                  const std::vector<std::string>& destinatarios) {
  std::vector<int> n(destinatarios.size(), 0);
  for (std::size_t i = antes; i < mensagens.size(); ++i)
    for (std::size_t d = 0; d < destinatarios.size(); ++d)
      n[d] += mensagens[i].rcptTo == std::vector<std::string>{destinatarios[d]} &&
              mensagens[i].data.find(chave) != std::string::npos;
  return n;
}

void ContouACausa(const std::vector<std::string>& saida) {
  std::string causa;
  for (const std::string& l : saida)
    if (l.rfind("ERRNO|", 0) == 0) causa = l.substr(6);
  // An empty cause would be found in every line and make the next check meaningless.
  ASSERT_FALSE(causa.empty());
  EXPECT_THAT(saida, testing::Contains(testing::AllOf(
                         testing::AnyOf(testing::StartsWith("MSG|"), testing::StartsWith("LOG|")),
                         testing::HasSubstr(causa))))
      << testing::PrintToString(saida);
}

}  // namespace jox::test
