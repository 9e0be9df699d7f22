#pragma once

#include <filesystem>

namespace jox {

// The NFS-e route the emission entry calls for an RPS file (`rps`):
// request to the municipal service, printed form and mails. It writes EmailDestinatario and
// TipoDocumentoAtual for its mails.
class IRotaNFSe {
 public:
  virtual ~IRotaNFSe() = default;
  virtual void PROCNFSe(bool somentePrevia, const std::filesystem::path& rps) = 0;
};

}  // namespace jox
