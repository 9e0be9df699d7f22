// A process of its own that takes a folder's lock as the program does at its start, tells the
// test on its file descriptor 3 ('T' taken, 'O' another holder has it, 'E' it could not be
// taken), and holds it until it is killed or its standard input ends.
//
//   jox_filho_trava <folder> <lock file name> [manter]
//   manter: the lock kept until the process ends, its object destroyed before the answer.
#include <unistd.h>

#include <optional>
#include <string_view>

#include "platform/EFile.h"
#include "platform/FolderLock.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::optional<jox::FolderLock> trava;
  char resposta = 'E';
  try {
    trava = jox::FolderLock::Take(argv[1], argv[2]);
    resposta = trava ? 'T' : 'O';
  } catch (const jox::EFile&) {
  }
  if (trava && argc > 3 && std::string_view(argv[3]) == "manter") {
    trava->KeepUntilExit();
    trava.reset();
  }
  if (::write(3, &resposta, 1) != 1) return 3;
  char c = 0;
  while (::read(STDIN_FILENO, &c, 1) > 0) {
  }
  return 0;
}
