#pragma once

#include <functional>
#include <memory>

#include "app/core/AppContext.h"
#include "app/core/CopiaConfigSemSegredos.h"
#include "app/core/IDespertador.h"
#include "mail/EntregaEmSegundoPlano.h"
#include "mail/IAvisosEmail.h"
#include "platform/IMailSender.h"

namespace jox {

class ConfigJox;

// " Enviar Email teste p/ JOX: " of the settings page: one mail to the maker's support addresses
// through the operator's own account, with the copy of config.jox without passwords, so the
// operator sees whether the mail settings work. The boxes C_TEMAIL1 to C_TEMAIL4 follow its
// stages. The exchange runs on a thread of its own (EntregaEmSegundoPlano), so the window answers
// while the server takes its time: the click hands the test over and returns, and each time the
// test tells something its thread wakes the window, whose look (conferir) shows its stages and,
// once it has ended, its outcome. One test at a time.
class EmailTeste : private IAvisosEmail {
 public:
  // `cliente` is used by the test's thread only. The test records nothing: the program's end
  // cuts a test in flight off at once.
  EmailTeste(AppContext& ctx, ConfigJox& config, IMailSender& cliente);

  // Starts the test; nothing while one is under way.
  void Image38Click();
  // The pointer entered the button: the boxes cleared for a new test, unless one is under way.
  void Image38MouseEnter();

  // Whether a test was started whose outcome has not been shown yet.
  bool enviando() const { return fundo_.pendente(); }
  // Whether the test's thread wakes the window by itself; without it, the window's timer calls
  // conferir while a test is under way.
  bool desperta() const { return despertar_ != nullptr; }
  // Called on the window's thread after each look the test's wake made.
  std::function<void()> aoMudar;
  // What the test told since the last look, and its outcome once it has ended.
  void conferir();
  // Blocks until the test under way has ended, for whoever runs the window's steps without its
  // event loop; the next conferir shows the outcome.
  void esperar() { fundo_.esperar(); }
  // For the program's close: the test in flight cut off at once; false when its thread has not
  // ended even then (EntregaEmSegundoPlano::terminar).
  bool terminar();

 private:
  // The boxes cleared for a new test.
  void limparMarcas();

  void caixa(std::string_view texto) override;
  // The test has no failure mark nor error panel: their lines go to a message box.
  void marcarFalha() override {}
  void painelErro(std::string_view linha1, std::string_view linha2,
                  std::string_view motivo) override;
  void etapa(EtapaEnvioEmail etapa, std::size_t mensagem) override;
  void log(std::string_view linha) override;
  void marcar(Controle caixa);

  AppContext& ctx_;
  CopiaConfigSemSegredos copia_;
  EntregaEmSegundoPlano fundo_;
  // A look is showing what the test told (a message box waits for the operator meanwhile, and
  // the window's wake or timer comes again).
  bool conferindo_ = false;
  // Last: gone first, so that no look runs on a test being destroyed.
  std::unique_ptr<IDespertador::Despertar> despertar_;
};

}  // namespace jox
