#pragma once

#include "app/AppContext.h"
#include "delivery/IAvisosEmail.h"

namespace jox::detail {

// What the operator sees of the delivery mail: the nine lamps BE1 to BE9 beside the mail lamp
// (red until their stage is passed, then green; hidden after a failed connection), the red mark
// L_XEMAIL, the two lines of the error panel and message boxes. The window repaints after each
// stage.
class LampadasEmail : public IAvisosEmail {
 public:
  static constexpr Cor kVerde = 0x008000;
  static constexpr Cor kVermelho = kCorVermelha;

  explicit LampadasEmail(AppContext& ctx) : ctx_(ctx) {}

  // All nine red and shown, or all hidden.
  void acender();
  void apagar();

  void caixa(std::string_view texto) override;
  void marcarFalha() override;
  void painelErro(std::string_view linha1, std::string_view linha2) override;
  void etapa(EtapaEnvioEmail etapa, std::size_t mensagem) override;

 private:
  void verde(int lampada);

  AppContext& ctx_;
};

}  // namespace jox::detail
