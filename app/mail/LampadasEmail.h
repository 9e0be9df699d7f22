#pragma once

#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "mail/IAvisosEmail.h"

namespace jox {

// What the operator sees of a mail sent through the status panel: the nine lamps BE1 to BE9
// beside the mail lamp (red until their stage is passed, then green; hidden after a failed
// connection, which shows the red mark L_XEMAIL), the two lines of the error panel and message
// boxes. The window repaints after each stage. The delivery mail and the cancellation's mails
// turn BE1 green once the client is configured; the correction letter's turn it as the
// sending starts, and so each of BE2 and BE3 one stage earlier.
class LampadasEmail : public IAvisosEmail {
 public:
  static constexpr Cor kVerde = 0x008000;
  static constexpr Cor kVermelho = kCorVermelha;

  enum class Sequencia { Entrega, CartaCorrecao };

  explicit LampadasEmail(AppContext& ctx, Sequencia sequencia = Sequencia::Entrega)
      : ctx_(ctx), sequencia_(sequencia) {}

  // All nine red and shown, or all hidden.
  void acender();
  void apagar();
  // Nobody is there to close a box: the boxes of the sending are kept (`retidas`) for the caller
  // to tell as it tells its failures.
  void reterCaixas() { reter_ = true; }
  const std::vector<std::string>& retidas() const { return retidas_; }

  void caixa(std::string_view texto) override;
  void marcarFalha() override;
  void painelErro(std::string_view linha1, std::string_view linha2,
                  std::string_view motivo) override;
  void etapa(EtapaEnvioEmail etapa, std::size_t mensagem) override;
  void log(std::string_view linha) override;

 private:
  void verde(int lampada);

  AppContext& ctx_;
  Sequencia sequencia_;
  bool reter_ = false;
  std::vector<std::string> retidas_;
};

}  // namespace jox
