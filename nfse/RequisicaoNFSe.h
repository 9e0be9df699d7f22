#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "txt/LineSplitter.h"

namespace jox {

// The request document of an RPS, assembled line by line as its keys are read: a SOAP 1.1
// envelope with the provider's one operation, `run`, whose token goes in its own element and
// whose `Nfse` document goes in a CDATA section. Every value is folded (accents, "&&") and then
// escaped for XML, so no value can end the CDATA section or break either document.
class RequisicaoNFSe {
 public:
  // The opening lines, up to the `Nfse` start tag; `namespaceServico` is the provider's.
  explicit RequisicaoNFSe(std::string_view namespaceServico);

  // The lines one key (field 1 in upper case) of the RPS produces; `servico` is the service
  // text, which the emission date's key writes after itself. A key outside the table produces
  // nothing.
  void chave(std::string_view chave, const CamposLinha& campos, const std::vector<std::string>& servico);
  // The closing lines, from the end of `EmissaoNota` to the end of the envelope.
  void fechar();

  // The request with `token` in its element, each line ended by CR LF. The stored copies take an
  // empty token: the company's token stays out of every file.
  std::string texto(std::string_view token) const;

  // The lines so far, the token's element empty.
  const std::vector<std::string>& linhas() const { return linhas_; }

 private:
  void elemento(std::string_view nome, std::string_view valor);

  std::vector<std::string> linhas_;
  std::size_t linhaToken_ = 0;
};

}  // namespace jox
