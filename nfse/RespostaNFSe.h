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
  // The answer could be read: a well-formed XML document carrying the provider's remark. Only
  // such an answer that does not accept the RPS says it was refused; any other may hide an
  // NFS-e issued.
  bool legivel = false;

  // The RPS became an NFS-e: both codes are there and the verification code has 32 characters.
  bool aceita() const;
  // The provider read the RPS and refused it: a readable answer that does not accept it.
  bool recusada() const { return legivel && !aceita(); }
  // The verification code in eight groups of four characters joined by ".".
  std::string verificacaoAgrupada() const;

  static RespostaNFSe Ler(std::string_view corpo);
};

}  // namespace jox
