#pragma once

#include <array>

#include "app/core/Controle.h"

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace jox {

// The foot of a mail screen: "Enviar o XML e o PDF." over the send image (named `enviar`, with
// its hint), then the five boxes that follow the sending: "Gerar PDF" to "Concluído".
struct RodapeEnvio {
  RodapeEnvio(QWidget* pai, Controle enviar, const char* dica, const std::array<Controle, 5>& caixas);

  QHBoxLayout* layout = nullptr;
  QPushButton* botao = nullptr;
};

}  // namespace jox
