// The "trava" role (support/ProcessoComTrava.h): a process of its own that takes a folder's lock
// as the program does at its start, tells the test on fd 3 ('T' taken, 'O' another holder has
// it, 'E' it could not be taken), and holds it until it is killed or the test closes its end.
//
//   arguments: <folder> <lock file name> [manter] [fechando]
//   manter: the lock kept until the process ends, its object destroyed before the answer;
//   fechando: takers told it is closing.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/EFile.h"
#include "platform/FolderLock.h"
#include "support/ProcessoDeTeste.h"

namespace {

int Travar(const std::vector<std::string>& argumentos) {
  if (argumentos.size() < 2) return 2;
  std::optional<jox::FolderLock> trava;
  char resposta = 'E';
  try {
    trava = jox::FolderLock::Take(argumentos[0], argumentos[1]);
    resposta = trava ? 'T' : 'O';
  } catch (const jox::EFile&) {
  }
  const auto opcao = [&](const char* nome) {
    return std::find(argumentos.begin() + 2, argumentos.end(), nome) != argumentos.end();
  };
  if (trava && opcao("fechando")) trava->MarkClosing();
  if (trava && opcao("manter")) {
    trava->KeepUntilExit();
    trava.reset();
  }
  if (::send(3, &resposta, 1, MSG_NOSIGNAL) != 1) return 3;
  char c = 0;
  while (::read(3, &c, 1) > 0) {
  }
  return 0;
}
const bool kTravaRegistrada = jox::test::RegistrarPapel("trava", Travar);

}  // namespace
