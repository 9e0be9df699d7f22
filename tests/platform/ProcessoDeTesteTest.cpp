// The tests' own way to a child process (support/ProcessoDeTeste.h) and the bound on a test
// inside a shard (support/principal): a role starts fresh, with one thread, its arguments and
// nothing of the test's files; a fork with another thread running is refused; a test that hangs
// is stopped and named.
#include "support/ProcessoDeTeste.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace jox {
namespace {

using testing::HasSubstr;

// What the process it runs in is, one line each: its threads, its role, whether the descriptor
// argumentos[0] is open, its temporary folder, then its arguments after the first.
int DescreveOProcesso(const std::vector<std::string>& argumentos) {
  std::string texto = "threads=" + std::to_string(test::ThreadsDoProcesso().size()) + "\n";
  texto += "papel=" + test::PapelDoProcesso() + "\n";
  const int fd = std::atoi(argumentos.at(0).c_str());
  texto += std::string("herdado=") + (::fcntl(fd, F_GETFD) >= 0 ? "sim" : "nao") + "\n";
  texto += "temporaria=" + std::filesystem::temp_directory_path().string() + "\n";
  for (std::size_t i = 1; i < argumentos.size(); ++i) texto += "[" + argumentos[i] + "]\n";
  return ::write(3, texto.data(), texto.size()) == static_cast<ssize_t>(texto.size()) ? 7 : 1;
}
const bool kDescreveOProcesso = test::RegistrarPapel("descreve-o-processo", DescreveOProcesso);

// Another thread of the test's process, running until the object ends.
class OutraThread {
 public:
  OutraThread() : thread_([f = fim_.get_future()] { f.wait(); }) {}
  ~OutraThread() {
    fim_.set_value();
    thread_.join();
  }

 private:
  std::promise<void> fim_;
  std::thread thread_;
};

TEST(ProcessoDeTeste, ARoleRunsInAFreshProcessOfOneThreadWithItsArgumentsAlone) {
  OutraThread outra;
  // A descriptor the test holds open without close-on-exec: the child does not get it.
  int tubo[2];
  ASSERT_EQ(::pipe(tubo), 0);
  test::ProcessoDeTeste filho = test::ProcessoDeTeste::Papel(
      "descreve-o-processo", {std::to_string(tubo[1]), "um", "", "dois com espaço", "--"});
  const std::string dito = filho.lerAteOFim();
  const int status = filho.esperar();
  ::close(tubo[0]);
  ::close(tubo[1]);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 7);
  const std::string temporaria = "temporaria=";
  const auto linhaTemporaria = dito.find(temporaria);
  ASSERT_NE(linhaTemporaria, std::string::npos) << dito;
  const std::filesystem::path pasta =
      dito.substr(linhaTemporaria + temporaria.size(),
                  dito.find('\n', linhaTemporaria) - linhaTemporaria - temporaria.size());
  // Its own temporary folder, inside the test's.
  EXPECT_TRUE(
      std::filesystem::equivalent(pasta.parent_path(), std::filesystem::temp_directory_path()))
      << pasta;
  EXPECT_EQ(dito, "threads=1\npapel=descreve-o-processo\nherdado=nao\ntemporaria=" +
                      pasta.string() + "\n[um]\n[]\n[dois com espaço]\n[--]\n");
  // The folder lives as long as the object.
  EXPECT_TRUE(std::filesystem::is_directory(pasta));
}

TEST(ProcessoDeTeste, AForkWithAnotherThreadRunningIsRefusedNamingTheThreads) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the thread checker's own thread is always there: the fork is not checked";
#endif
  OutraThread outra;
  try {
    const pid_t filho = test::ForkComUmaThread();
    if (filho == 0) ::_exit(0);
    ::waitpid(filho, nullptr, 0);
    ADD_FAILURE() << "forked with " << test::ThreadsDoProcesso().size() << " threads";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("fork recusado: o processo tem " +
                                    std::to_string(test::ThreadsDoProcesso().size()) + " threads"));
  }
}

// A test that never ends, in a process started for it with a bound of one second on each test:
// the bound stops the process, saying which test ran past it.
TEST(ProcessoDeTeste, AHangingTestIsStoppedAndNamedByItsTimeOut) {
  if (test::PapelDoProcesso() == "pendura") {
    ::dup2(3, STDERR_FILENO);
    for (;;) ::pause();
  }
  test::ProcessoDeTeste filho = test::ProcessoDeTeste::EsteTeste(
      "pendura", {}, {"JOX_PRAZO_POR_TESTE=1", "JOX_CUSTOS_TESTES="});
  // What it writes until it ends, or until the generous wait of a child's step is over.
  std::string dito;
  while (const auto c = filho.aviso()) dito += *c;
  const int status = filho.matar();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 124);
  EXPECT_THAT(dito,
              HasSubstr("[  TIMEOUT ] ProcessoDeTeste.AHangingTestIsStoppedAndNamedByItsTimeOut "
                        "still runs after 1 s (its time-out)"));
}

}  // namespace
}  // namespace jox
