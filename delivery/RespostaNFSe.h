#pragma once

#include <string>
#include <string_view>

namespace jox {

// The provider's answer to an RPS, read by text search as the provider writes it: the inner
// document comes with its "<" escaped, which is undone; the verification code, the NFS-e code
// and the provider's remark are the texts between their first marks.
struct RespostaNFSe {
  std::string texto;  // the answer with every "&lt;" turned into "<"
  std::string verificacao;
  std::string codigoNfse;
  std::string observacao;

  // The RPS became an NFS-e: both codes are there and the verification code has 32 characters.
  bool aceita() const;
  // The verification code in eight groups of four characters joined by ".".
  std::string verificacaoAgrupada() const;

  static RespostaNFSe Ler(std::string_view corpo);
};

}  // namespace jox
