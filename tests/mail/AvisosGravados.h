/*
 * Records the notices that a sending of mail raises, so that a test can compare them with what it
 * expects. Boxes, the failure mark and error panels share one list and so keep their order among
 * themselves, while steps and log lines go to lists of their own and lose their place relative to
 * the boxes.
 */
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mail/IAvisosEmail.h"

namespace jox::test {

// Keeps what the operator would see of a sending of mail, in order.
class AvisosGravados : public IAvisosEmail {
 public:
  void caixa(std::string_view texto) override { vistos.push_back("caixa: " + std::string(texto)); }
  void marcarFalha() override { vistos.push_back("L_XEMAIL"); }
  void painelErro(std::string_view l1, std::string_view l2, std::string_view motivo) override {
    vistos.push_back("painel: " + std::string(l1) + " / " + std::string(l2) + " / " +
                     std::string(motivo));
  }
  void etapa(EtapaEnvioEmail e, std::size_t n) override { etapas.emplace_back(e, n); }
  void log(std::string_view linha) override { logs.emplace_back(linha); }

  // Looks at the step alone; the number recorded with it does not matter.
  bool passou(EtapaEnvioEmail e) const {
    return std::any_of(etapas.begin(), etapas.end(), [&](const auto& p) { return p.first == e; });
  }

  std::vector<std::string> vistos;
  std::vector<std::string> logs;
  std::vector<std::pair<EtapaEnvioEmail, std::size_t>> etapas;
};

}  // namespace jox::test
