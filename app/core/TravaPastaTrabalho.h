#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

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

// Another program holds the working folder and is closing: its window is gone, but it keeps the
// folder until what it was doing has ended.
class EPastaFechando : public EPastaEmUso {
 public:
  using EPastaEmUso::EPastaEmUso;
};

// Something that is not this program holds the working folder's lock (a backup script's flock on
// the folder): there is no window to go to, and the text names it and says what to do.
class EPastaDeOutroPrograma : public ETravaPasta {
 public:
  using ETravaPasta::ETravaPasta;
};

// One program to a working folder: two on one folder walk the same records and the same watch
// folder, and send the same documents and mails twice. Taken before anything of the folder is
// read, and held until the holder is destroyed (or, once kept, until the process ends); the
// kernel drops it with the process, so a program killed never keeps the next one out. Whether
// the folder is reached through a link or by its real path, it is one folder, and its lock file
// removed or moved aside does not let it go.
class TravaPastaTrabalho {
 public:
  // The lock file in the working folder; hidden, so the watch folder (the working folder itself
  // after the first run) never takes it for a document.
  static constexpr char kArquivo[] = ".joxplau.trava";

  // Throws EPastaFechando when the program that holds the folder is closing, EPastaEmUso when
  // another program (of this process or another) holds it, EPastaDeOutroPrograma when something
  // that is not this program holds its lock, and ETravaPasta when the lock cannot be made (a
  // full disk among the causes): unguarded, a second program could issue the same documents
  // again, so the program does not start.
  explicit TravaPastaTrabalho(const std::filesystem::path& pasta);

  // The hold lasts until the process ends, past every part of the program that writes the folder
  // (the mail's and the printer's threads among them), whatever is destroyed before.
  void manterAteOFim() { trava_.KeepUntilExit(); }
  // The window has closed and the program only ends: a start on the folder is told so and waits
  // for it, instead of being sent to a window that is gone.
  void marcarFechamento() { trava_.MarkClosing(); }

  // What a start is told while the folder's program closes, and while it is open.
  static std::string textoFechando(const std::filesystem::path& pasta);
  static std::string textoEmUso(const std::filesystem::path& pasta);

  // Whether the working folder's path still leads to the folder held. Once the folder was moved
  // or replaced (renamed, or another folder, a copy, put under its name) what the program writes
  // by that path would land in a folder it does not hold, where a second program may have
  // started, or fail: from then on it is false for good. One stat while it holds; safe from any
  // thread (the printer's and the mail's check it before each job and message).
  bool naPasta() const;
  // The same check as a thread keeps it, past this object if need be: empty while the folder is
  // the one held, else textoMovida.
  std::function<std::string()> conferencia() const;
  // What the operator is told then, and what a job refused for it says.
  static std::string textoMovida(const std::filesystem::path& pasta);

  // The process that holds the folder now, as the system's table of locks names it; none when
  // nobody holds it or it cannot be told.
  static std::optional<int> dono(const std::filesystem::path& pasta);

  // What a start that waits for the folder finds there now.
  enum class Situacao {
    Livre,     // nobody holds it (or the lock cannot be made: the start tells why)
    Aberta,    // its program is open, or starting
    Fechando,  // its program is closing
  };
  static Situacao situacao(const std::filesystem::path& pasta);

 private:
  struct Pasta {
    std::filesystem::path caminho;
    FolderLock::Held presa;
    // Once moved, for good: put back, it would not undo what was done meanwhile.
    mutable std::atomic<bool> movida{false};
    bool aqui() const;
  };
  FolderLock trava_;
  std::shared_ptr<const Pasta> pasta_;
};

}  // namespace jox
