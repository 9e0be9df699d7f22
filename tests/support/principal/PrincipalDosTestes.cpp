// The main() of every test program: a process started in a role (support/ProcessoDeTeste.h)
// runs it in place of the tests; the others run their tests, each under its time-out when the
// environment gives one.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "support/ProcessoDeTeste.h"

namespace {

// What the guard writes when it fires, made when the test starts: a signal handler may only
// write it.
char gMensagemDoPrazo[1024];
int gTamanhoDaMensagem = 0;

void PrazoEsgotado(int) {
  (void)!::write(STDERR_FILENO, gMensagemDoPrazo, static_cast<std::size_t>(gTamanhoDaMensagem));
  ::_exit(124);
}

// A number of seconds, whole or not, from the environment or the cost table; 0 when absent or
// malformed.
double Segundos(std::string_view texto) {
  double s = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), s);
  return erro == std::errc() && fim == texto.data() + texto.size() && s > 0 && s < 1e6 ? s : 0;
}

// A shard runs many tests in one process, and GoogleTest bounds none of them: each gets its own
// time-out here, so a hang fails in minutes and names its test, where the shard's CTest time-out
// would come much later and name only the shard. JOX_PRAZO_POR_TESTE gives the seconds; a test
// that the cost table (JOX_CUSTOS_TESTES: its name, its runs, its seconds in a process of its own)
// says is long gets thirty times its cost, past a sanitizer's slowness on a loaded machine.
// Past it, the program says which test and ends (the children of ProcessoDeTeste with it).
class PrazoPorTeste : public testing::EmptyTestEventListener {
 public:
  PrazoPorTeste(double segundos, const char* custos) : base_(segundos) {
    std::ifstream tabela(custos != nullptr ? custos : "");
    std::string nome, vezes, custo;
    while (tabela >> nome >> vezes >> custo) custos_[nome] = Segundos(custo);
    struct sigaction acao {};
    acao.sa_handler = PrazoEsgotado;
    ::sigaction(SIGALRM, &acao, nullptr);
  }

  void OnTestStart(const testing::TestInfo& teste) override {
    const std::string nome = std::string(teste.test_suite_name()) + "." + teste.name();
    const auto custo = custos_.find(nome);
    const double segundos = std::max(base_, custo == custos_.end() ? 0 : 30 * custo->second);
    const auto prazo = static_cast<unsigned>(segundos + 0.5);
    gTamanhoDaMensagem = std::snprintf(
        gMensagemDoPrazo, sizeof gMensagemDoPrazo,
        "\n[  TIMEOUT ] %s still runs after %u s (its time-out): the test program stops here.\n",
        nome.c_str(), prazo);
    gTamanhoDaMensagem = std::clamp(gTamanhoDaMensagem, 0, int{sizeof gMensagemDoPrazo} - 1);
    ::alarm(prazo);
  }

  void OnTestEnd(const testing::TestInfo&) override { ::alarm(0); }

 private:
  double base_;
  std::map<std::string, double> custos_;
};

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = jox::test::ExecutarPapelPedido(argc, argv)) {
    // Without the leak check and the static objects' destructors of an ending program: the role
    // said all it had to.
    std::fflush(nullptr);
    ::_exit(*status);
  }
  testing::InitGoogleTest(&argc, argv);
  if (const char* prazo = std::getenv("JOX_PRAZO_POR_TESTE"); prazo && Segundos(prazo) > 0) {
    testing::UnitTest::GetInstance()->listeners().Append(
        new PrazoPorTeste(Segundos(prazo), std::getenv("JOX_CUSTOS_TESTES")));
  }
  return RUN_ALL_TESTS();
}
