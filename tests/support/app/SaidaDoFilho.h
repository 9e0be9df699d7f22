#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/SmtpTestServer.h"

namespace jox::test {

// What the program run as a process of its own (the tests' kills and refused writes) left for
// the test to judge.

// What follows the prefix in each line of the output that starts with it ("CHAMADA|", "ESCRITA|":
// the calls and writes a counting run listed), in order.
std::vector<std::string> ValoresComPrefixo(const std::vector<std::string>& saida,
                                           std::string_view prefixo);
// The lines of a file (its output, the printer's journal); none when it is not there.
std::vector<std::string> LinhasSeHouver(const std::filesystem::path& arquivo);
// The program's temporary files anywhere below the folder, as paths relative to it.
std::vector<std::string> TemporariosAbaixo(const std::filesystem::path& pasta);
// The messages about the key among `mensagens` from `antes` on, for each recipient, each message
// addressed to one of them.
std::vector<int> MensagensDaChave(const std::vector<SmtpReceived>& mensagens, std::size_t antes,
                                  const std::string& chave,
                                  const std::vector<std::string>& destinatarios);
// The run that met a refused write told its cause: a message or a log line of its output with
// the system's text of the error it was given (its "ERRNO|" line, as its own locale words it).
void ContouACausa(const std::vector<std::string>& saida);

}  // namespace jox::test
