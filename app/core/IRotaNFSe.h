#pragma once

namespace jox {

// The NFS-e route the emission entry calls for an RPS file (the one named by L_TXTCAMINHO):
// request to the municipal service, printed form and mails. It writes EmailDestinatario and
// TipoDocumentoAtual for its mails.
class IRotaNFSe {
 public:
  virtual ~IRotaNFSe() = default;
  virtual void PROCNFSe(bool somentePrevia) = 0;
};

}  // namespace jox
