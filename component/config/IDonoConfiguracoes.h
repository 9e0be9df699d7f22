#pragma once

#include <string>

namespace jox {

class TDFeSSL;

// What the settings tree asks of the component that owns it: the certificate object its
// certificate, proxy, time-out and back-end settings are forwarded to, and the document kind's
// name for the folder levels.
class IDonoConfiguracoes {
 public:
  virtual ~IDonoConfiguracoes() = default;
  virtual TDFeSSL& SSL() = 0;
  virtual std::string GetNomeModeloDFe() = 0;
};

}  // namespace jox
