/*
 * Gives the tests their common tools: folders, file access, shell commands, time measures and
 * temporary limits on the process. The command helpers build on RunCommand, which reports a
 * failure only by its result, while RunOrFail and PdfEmTexto turn it into a test failure. The
 * classes and SemLeituraDeRoot change the state of the machine, the process or the thread and put
 * it back at the end.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <ctime>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

namespace jox::test {
namespace {

std::filesystem::path fromEnv(const char* name, const char* fallback) {
  // A variable that is set but empty counts as unset, so the path built in at compile time is
  // used.
  const char* v = std::getenv(name);
  return (v && *v) ? v : fallback;
}

}  // namespace

std::filesystem::path SchemasDir() {
  return fromEnv("JOX_SCHEMAS_DIR", JOX_DEFAULT_SCHEMAS_DIR);
}
std::filesystem::path ReferenceDir() {
  return fromEnv("JOX_REFERENCE_DIR", JOX_DEFAULT_REFERENCE_DIR);
}
std::filesystem::path TestDataDir() {
  return fromEnv("JOX_TEST_DATA", JOX_DEFAULT_TEST_DATA);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream s;
  // An empty file sets only the failbit of `s` here, so the result is an empty string and no
  // error.
  s << in.rdbuf();
  return s.str();
}

long EntriesIn(const std::filesystem::path& folder) {
  return std::distance(std::filesystem::directory_iterator(folder),
                       std::filesystem::directory_iterator());
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    path_ = base / ("jox-test-" + std::to_string(rd()));
    // False means the folder already exists, so another number is tried; any other failure throws
    // and ends the loop.
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

double FatorDeTempo() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return 10.0;
#else
  return 1.0;
#endif
}

// The clock is the calling thread's, so work that f hands to other threads is not counted.
double SegundosDeCpu(const std::function<void()>& f) {
  const auto agora = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
  };
  const double inicio = agora();
  f();
  return agora() - inicio;
}

int RunCommand(const std::string& command, std::string* output) {
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  std::string text;
  char buf[4096];
  // Reads up to the end of the output before pclose, so a command that prints more than the pipe
  // holds can finish.
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
  int status = pclose(p);
  if (output) *output = text;
  // An exit status of 3 gives 3; a shell ended by a signal gives -1, the same as a popen that
  // failed.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // A single quote cannot be escaped inside single quotes: the word is closed, an escaped quote
    // added and the word reopened, so a'b becomes 'a'\''b'.
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

std::string Python3() {
  const std::filesystem::path sistema = "/usr/bin/python3";
  return access(sistema.c_str(), X_OK) == 0 ? sistema.string() : "python3";
}

std::string PdfEmTexto(const std::filesystem::path& pdf) {
  std::string saida;
  EXPECT_EQ(RunCommand("pdftotext -layout " + ShellQuote(pdf.string()) + " -", &saida), 0);
  return saida;
}

std::string RunOrFail(const std::string& command) {
  std::string output;
  if (RunCommand(command, &output) != 0) {
    ADD_FAILURE() << command << "\n" << output;
    throw std::runtime_error("command failed: " + command);
  }
  return output;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  ::getrlimit(RLIMIT_FSIZE, &anterior_);
  // Ignored before the limit goes down, since the default action of SIGXFSZ ends the process at
  // the first write past it.
  sinal_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limite = anterior_;
  // Only the soft limit changes; with the hard one untouched, the destructor may raise it again
  // without privileges.
  limite.rlim_cur = bytes;
  if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) ADD_FAILURE() << "setrlimit(RLIMIT_FSIZE) failed";
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &anterior_);
  std::signal(SIGXFSZ, sinal_);
}

bool SemLeituraDeRoot(const std::function<void()>& acao) {
  __user_cap_header_struct cabecalho{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct antes[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &cabecalho, antes) != 0) return false;
  __user_cap_data_struct sem[_LINUX_CAPABILITY_U32S_3];
  std::copy(std::begin(antes), std::end(antes), std::begin(sem));
  // Only the effective set loses the two bits. They stay in the permitted set, which is what lets
  // the last capset take them back.
  sem[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
  if (::syscall(SYS_capset, &cabecalho, sem) != 0) return false;
  acao();
  return ::syscall(SYS_capset, &cabecalho, antes) == 0;
}

}  // namespace jox::test
