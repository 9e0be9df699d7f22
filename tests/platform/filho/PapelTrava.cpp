// The "trava" role (support/ProcessoComTrava.h): a process of its own that takes a folder's lock
// as the program does at its start, tells the test on fd 3 ('T' taken, 'O' another holder has
// it, 'E' it could not be taken), and holds it until it is killed or the test closes its end.
//
//   arguments: <folder> <lock file name> [manter] [fechando] [outro]
//   manter: the lock kept until the process ends, its object destroyed before the answer;
//   fechando: takers told it is closing;
//   outro: another program's lock instead (a backup script's flock on the folder, no lock file).
#include <fcntl.h>
#include <sys/file.h>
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
  const auto opcao = [&](const char* nome) {
    return std::find(argumentos.begin() + 2, argumentos.end(), nome) != argumentos.end();
  };
  std::optional<jox::FolderLock> trava;
  char resposta = 'E';
  if (opcao("outro")) {
    // Held until the process ends, as flock(1) holds it for the command it runs.
    const int pasta = ::open(argumentos[0].c_str(), O_RDONLY | O_DIRECTORY);
    resposta = pasta >= 0 && ::flock(pasta, LOCK_EX | LOCK_NB) == 0 ? 'T' : 'O';
  } else {
    try {
      trava = jox::FolderLock::Take(argumentos[0], argumentos[1]);
      resposta = trava ? 'T' : 'O';
    } catch (const jox::EFile&) {
    }
  }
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
