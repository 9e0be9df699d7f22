#pragma once

#include <filesystem>
#include <string>

#include "app/core/AppCore.h"

namespace jox::test {

// What an installation of a company in SP holds after its start, for the emission's tests and
// benchmark: the company (CNPJ 11.222.333/0001-81), the network clock at 10/05/2024 14:30:15 with
// the folder tree of May 2024, the certificate `serie` of the store folder checked, the official
// schemas, the service addresses of `servicosIni` reached over TLS trusting `caServidor` with
// the batch result asked for at once, normal emission in production, the watch folder
// `entrada`, and the main panel shown.
struct InstalacaoDeTeste {
  std::filesystem::path pastaCertificados;
  std::string serie;
  std::string senha;
  std::filesystem::path servicosIni;
  std::filesystem::path caServidor;
  std::filesystem::path entrada;

  void aplicar(AppCore& core) const;
};

}  // namespace jox::test
