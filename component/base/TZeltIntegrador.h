#pragma once

#include <string>
#include <vector>

#include "component/base/TZeltComponent.h"

namespace jox {

// Fiscal-integrator component that can carry a web-service exchange in place of the HTTPS
// transport; how it reaches the authority belongs to the implementation.
class TZeltIntegrador : public TZeltComponent {
 public:
  // Forgets the parameters, component and method of the previous exchange.
  virtual void Clear() = 0;
  virtual void SetParametro(const std::string& nome, const std::string& valor) = 0;
  virtual void SetNomeComponente(const std::string& nome) = 0;
  virtual void SetMetodo(const std::string& nome) = 0;
  // Sends the exchange and gives the lines of the integrator's answer.
  virtual std::vector<std::string> Enviar() = 0;
};

}  // namespace jox
