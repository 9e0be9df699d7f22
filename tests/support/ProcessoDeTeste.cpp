/*
 * Starts the running test program again as a child process in a named role, and holds both sides
 * of that exchange. On the test's side the constructor makes a socket pair, passes the role in
 * environment variables and its arguments after "--", and the object then reads from, kills and
 * reaps the child. In the child, ExecutarPapelPedido has to run before the tests: it stores the
 * role and arguments that PapelDoProcesso and ArgumentosDoPapel give, then runs the function
 * RegistrarPapel stored or lets the filtered test go on.
 */
#include "support/ProcessoDeTeste.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

extern "C" char** environ;

namespace jox::test {

namespace {

using FuncaoDoPapel = int (*)(const std::vector<std::string>&);

// A function-local static, because RegistrarPapel is called from initialisers of other source
// files, which may run before this file's own globals are built.
std::map<std::string, FuncaoDoPapel>& PapeisRegistrados() {
  static std::map<std::string, FuncaoDoPapel> papeis;
  return papeis;
}

std::string& PapelAtual() {
  static std::string papel;
  return papel;
}

std::vector<std::string>& ArgumentosAtuais() {
  static std::vector<std::string> argumentos;
  return argumentos;
}

constexpr char kVariavelPapel[] = "JOX_PAPEL";
constexpr char kVariavelPai[] = "JOX_PAPEL_PAI";
constexpr char kOpcaoFiltro[] = "--gtest_filter=";

// The test's environment for its child: without what names a role or the test's shard and
// filter, with the child's role, its parent, its temporary folder and the test's `extras` over
// the rest.
std::vector<std::string> AmbienteDoFilho(const std::string& papel,
                                         const std::filesystem::path& temporaria,
                                         const std::vector<std::string>& extras) {
  std::vector<std::string> ambiente;
  for (char** v = environ; *v != nullptr; ++v) {
    const std::string_view e = *v;
    if (e.starts_with("GTEST_") || e.starts_with("JOX_PAPEL") || e.starts_with("TMPDIR=")) continue;
    bool substituida = false;
    // Names are compared with their '=', so an extra "A=1" replaces "A=0" but leaves "AB=2".
    for (const std::string& x : extras)
      substituida = substituida || e.substr(0, e.find('=') + 1) == x.substr(0, x.find('=') + 1);
    if (!substituida) ambiente.emplace_back(e);
  }
  ambiente.insert(ambiente.end(), extras.begin(), extras.end());
  ambiente.push_back(std::string(kVariavelPapel) + "=" + papel);
  ambiente.push_back(std::string(kVariavelPai) + "=" + std::to_string(::getpid()));
  ambiente.push_back("TMPDIR=" + temporaria.string());
  return ambiente;
}

// The pointers reach into textos, which must outlive them unchanged; posix_spawn needs the closing
// null.
std::vector<char*> Ponteiros(std::vector<std::string>& textos) {
  std::vector<char*> p;
  for (std::string& t : textos) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

}  // namespace

ProcessoDeTeste ProcessoDeTeste::Papel(const std::string& papel,
                                       const std::vector<std::string>& argumentos,
                                       const std::vector<std::string>& ambiente) {
  return ProcessoDeTeste(papel, {}, argumentos, ambiente);
}

ProcessoDeTeste ProcessoDeTeste::EsteTeste(const std::string& papel,
                                           const std::vector<std::string>& argumentos,
                                           const std::vector<std::string>& ambiente) {
  const testing::TestInfo* teste = testing::UnitTest::GetInstance()->current_test_info();
  if (teste == nullptr) throw std::logic_error("EsteTeste fora de um teste");
  return ProcessoDeTeste(
      papel,
      {std::string(kOpcaoFiltro) + teste->test_suite_name() + "." + teste->name(),
       "--gtest_brief=1"},
      argumentos, ambiente);
}

ProcessoDeTeste::ProcessoDeTeste(const std::string& papel, const std::vector<std::string>& opcoes,
                                 const std::vector<std::string>& argumentos,
                                 const std::vector<std::string>& extras) {
  int par[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, par) != 0)
    throw std::runtime_error(std::string("socketpair: ") + std::strerror(errno));
  // The program that runs now, even when a build has replaced its file since.
  std::vector<std::string> linha = {std::filesystem::read_symlink("/proc/self/exe").string()};
  linha.insert(linha.end(), opcoes.begin(), opcoes.end());
  // ExecutarPapelPedido gives the role what follows this mark, so an argument that looks like a
  // test filter is not taken for one.
  linha.push_back("--");
  linha.insert(linha.end(), argumentos.begin(), argumentos.end());
  std::vector<std::string> ambiente = AmbienteDoFilho(papel, pasta_.path(), extras);
  std::vector<char*> argv = Ponteiros(linha);
  std::vector<char*> envp = Ponteiros(ambiente);
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  // The order matters: descriptor 3 is made from par[1] before closing from 4 up takes par[1]
  // away. The copy does not inherit close-on-exec, so it survives the exec.
  posix_spawn_file_actions_adddup2(&acoes, par[1], 3);
  // Nothing else of the test's: its servers' sockets and its pipes stay out of the child.
  posix_spawn_file_actions_addclosefrom_np(&acoes, 4);
  const int erro =
      ::posix_spawn(&pid_, "/proc/self/exe", &acoes, nullptr, argv.data(), envp.data());
  // The test drops its own copy of par[1] as well; while that stayed open, reads on par[0] would
  // not see the end when the child dies.
  posix_spawn_file_actions_destroy(&acoes);
  ::close(par[1]);
  // posix_spawn returns the error instead of setting errno, and the destructor does not run after
  // the throw, so par[0] is closed here.
  if (erro != 0) {
    ::close(par[0]);
    pid_ = -1;
    throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(erro));
  }
  canal_ = par[0];
}

ProcessoDeTeste::~ProcessoDeTeste() {
  // esperar sets pid_ to -1, so a number the system may have given to another process since is not
  // killed. pasta_ is destroyed after this body, once the child is gone.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (canal_ >= 0) ::close(canal_);
}

std::optional<char> ProcessoDeTeste::aviso(std::chrono::milliseconds espera) {
  pollfd p{canal_, POLLIN, 0};
  int r;
  while ((r = ::poll(&p, 1, static_cast<int>(espera.count()))) < 0 && errno == EINTR) {
  }
  char c = 0;
  // A closed channel also wakes poll with r at 1; read then gives 0 and the result is nullopt, as
  // after a time-out.
  if (r != 1 || ::read(canal_, &c, 1) != 1) return std::nullopt;
  return c;
}

std::optional<char> ProcessoDeTeste::aviso() {
  return aviso(std::chrono::milliseconds(
      static_cast<std::chrono::milliseconds::rep>(kEsperaFolgada.count() * FatorDeTempo())));
}

// Has no time limit; an error other than EINTR ends it as the close does, with what was read so
// far.
std::string ProcessoDeTeste::lerAteOFim() {
  std::string lido;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(canal_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return lido;
    lido.append(buffer, static_cast<std::size_t>(n));
  }
}

int ProcessoDeTeste::esperar() {
  int status = 0;
  if (pid_ <= 0) throw std::logic_error("o processo já terminou");
  while (::waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
  }
  // Marks the child as reaped: a second esperar or matar throws, and the destructor leaves it
  // alone.
  pid_ = -1;
  return status;
}

int ProcessoDeTeste::matar() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
  return esperar();
}

bool RegistrarPapel(const char* nome, int (*papel)(const std::vector<std::string>& argumentos)) {
  // emplace keeps the first function under a repeated name and gives false.
  return PapeisRegistrados().emplace(nome, papel).second;
}

const std::string& PapelDoProcesso() {
  return PapelAtual();
}

const std::vector<std::string>& ArgumentosDoPapel() {
  return ArgumentosAtuais();
}

std::vector<std::string> ThreadsDoProcesso() {
  std::vector<std::string> nomes;
  std::error_code ec;
  // With ec, a directory that cannot be opened gives an empty list instead of a throw.
  for (const auto& t : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream comm(t.path() / "comm");
    std::string nome;
    std::getline(comm, nome);
    nomes.push_back(t.path().filename().string() + " " + nome);
  }
  return nomes;
}

pid_t ForkComUmaThread() {
#if !defined(__SANITIZE_THREAD__)
  // An empty list is refused too, as the number of threads is then unknown.
  if (const auto threads = ThreadsDoProcesso(); threads.size() != 1) {
    std::string lista;
    for (const std::string& t : threads) lista += (lista.empty() ? "" : ", ") + t;
    throw std::runtime_error("fork recusado: o processo tem " + std::to_string(threads.size()) +
                             " threads (" + lista +
                             "), e um filho pode esperar para sempre por uma trava que outra "
                             "delas tinha; inicie o filho com ProcessoDeTeste");
  }
#endif
  return ::fork();
}

std::optional<int> ExecutarPapelPedido(int argc, char** argv) {
  const char* variavel = std::getenv(kVariavelPapel);
  if (variavel == nullptr || *variavel == '\0') return std::nullopt;
  const std::string papel = variavel;
  PapelAtual() = papel;
  bool filtrado = false;
  bool depois = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (depois)
      ArgumentosAtuais().emplace_back(a);
    else if (a == "--")
      depois = true;
    else if (a.starts_with(kOpcaoFiltro))
      filtrado = true;
  }
  // Dies with the test that started it; one that died before this line is already gone.
  if (const char* pai = std::getenv(kVariavelPai)) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    pid_t numero = 0;
    const std::string_view texto = pai;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), numero);
    // Comparing after prctl closes the gap: a parent that died before that call sends no signal,
    // but getppid then differs. fim must reach the end of the text, so "12x" is refused as well.
    if (erro != std::errc() || fim != texto.data() + texto.size() || ::getppid() != numero)
      return 3;
  }
  // Its own children are no roles.
  ::unsetenv(kVariavelPapel);
  ::unsetenv(kVariavelPai);
  // Looked up before the filter is considered, so a registered name runs its function even in a
  // child of EsteTeste.
  const auto registrado = PapeisRegistrados().find(papel);
  if (registrado == PapeisRegistrados().end()) {
    if (filtrado) return std::nullopt;  // the test's own branch
    std::fprintf(stderr, "papel desconhecido: %s\n", papel.c_str());
    return 2;
  }
  try {
    return registrado->second(ArgumentosAtuais());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "o papel %s falhou: %s\n", papel.c_str(), e.what());
    return 2;
  }
}

}  // namespace jox::test
