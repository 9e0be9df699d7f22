#pragma once

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "platform/FolderLock.h"

namespace jox {

// The working folder could not be taken: the program does not start (the text says why).
class ETravaPasta : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Another program holds the working folder.
class EPastaEmUso : public ETravaPasta {
 public:
  using ETravaPasta::ETravaPasta;
};

// One program to a working folder: two on one folder walk the same records and the same watch
// folder, and send the same documents and mails twice. Taken before anything of the folder is
// read, and held until the holder is destroyed (or, once kept, until the process ends); the
// kernel drops it with the process, so a program killed never keeps the next one out. Whether
// the folder is reached through a link or by its real path, it is one folder.
class TravaPastaTrabalho {
 public:
  // The lock file in the working folder; hidden, so the watch folder (the working folder itself
  // after the first run) never takes it for a document.
  static constexpr char kArquivo[] = ".joxplau.trava";

  // Throws EPastaEmUso when another program (of this process or another) holds the folder, and
  // ETravaPasta when the lock file cannot be made (a full disk among the causes): unguarded, a
  // second program could issue the same documents again, so the program does not start.
  explicit TravaPastaTrabalho(const std::filesystem::path& pasta);

  // The hold lasts until the process ends, past every part of the program that writes the folder
  // (the mail's and the printer's threads among them), whatever is destroyed before.
  void manterAteOFim() { trava_.KeepUntilExit(); }

  // The start that follows a restart: waits up to `espera` for the program that is closing to
  // let the folder go. False when it is still held then.
  static bool esperarLivre(const std::filesystem::path& pasta, std::chrono::milliseconds espera);

 private:
  FolderLock trava_;
};

}  // namespace jox
