#pragma once

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

namespace jox::test {

// Folders handed to the tests by CTest's environment.
std::filesystem::path SchemasDir();
std::filesystem::path ReferenceDir();
std::filesystem::path TestDataDir();

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& text);
// How many entries a folder holds, whatever their kind.
long EntriesIn(const std::filesystem::path& folder);

// A fresh folder per test, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Runs a shell command, giving its exit status and what it printed (stdout and stderr).
int RunCommand(const std::string& command, std::string* output = nullptr);

// The text as one single-quoted word of the shell.
std::string ShellQuote(const std::string& text);

// The Python the install script installs (the system's, with its python3-py7zr), as the first
// word of a command: a python3 found first on the PATH may be a version manager's shim, another
// interpreter without those modules that costs over a second of processor time at each start.
std::string Python3();

// The text of a PDF as pdftotext lays it out (-layout); a failing pdftotext fails the calling test.
std::string PdfEmTexto(const std::filesystem::path& pdf);

// Runs a shell command that must succeed and gives what it printed; when it fails, fails the
// calling test (ADD_FAILURE, with the command and its output) and throws.
std::string RunOrFail(const std::string& command);

// The bound on a wait for an event that comes at once on an idle machine (an answer of a local
// server, a child program's step): a handshake or a start can take many seconds on a machine
// loaded at several times its cores, so a test whose point is not its timing waits this long
// before it fails.
inline constexpr std::chrono::milliseconds kEsperaFolgada{60000};
// A time-out a test waits out on purpose, to see what follows it: past any handshake on a loaded
// machine, so that what times out is the wait for the answer.
inline constexpr std::chrono::milliseconds kPrazoEsgotavel{15000};

// How many times a timed step's bound is stretched in this build: 1 in the optimised build,
// 10 under the address or the thread sanitizer, which run the same code several times slower.
double FatorDeTempo();

// Seconds of this thread's processor time spent in f: unlike the wall clock it does not grow
// when other processes share the machine, so a bound on it tells a linear walk from a quadratic
// one on a busy machine too.
double SegundosDeCpu(const std::function<void()>& f);

// While it lives, no file of this process grows past `bytes`: a write beyond fails with EFBIG
// ("File too large"), as on a full drive, instead of the signal that would end the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit anterior_{};
  void (*sinal_)(int) = SIG_DFL;
};

// Root reads any file: while `acao` runs, this thread drops the capabilities that let it, so a
// file without read permission fails to open as it would for the operator. False when they could
// not be dropped.
bool SemLeituraDeRoot(const std::function<void()>& acao);

}  // namespace jox::test
