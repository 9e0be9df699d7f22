#pragma once

#include <string>

#include "component/config/TConfiguracoesNFe.h"

namespace jox {

// Held while a protocol query serves to prove a document by its digest: the query compares
// nothing and stores nothing of its own, so a document that is not the one SEFAZ holds is never
// rewritten with a protocol that is not its own. The settings come back when it ends.
class ConsultaSemEfeitos {
 public:
  explicit ConsultaSemEfeitos(TConfiguracoesNFe& conf)
      : conf_(conf), validar_(conf.Geral().ValidarDigest), salvar_(conf.Arquivos().Salvar) {
    conf_.Geral().ValidarDigest = false;
    conf_.Arquivos().Salvar = false;
  }
  ~ConsultaSemEfeitos() {
    conf_.Geral().ValidarDigest = validar_;
    conf_.Arquivos().Salvar = salvar_;
  }
  ConsultaSemEfeitos(const ConsultaSemEfeitos&) = delete;
  ConsultaSemEfeitos& operator=(const ConsultaSemEfeitos&) = delete;

  // The protNFe element of a query's answer, as SEFAZ wrote it; empty when it holds none.
  static std::string ElementoProtNFe(const std::string& resposta);

 private:
  TConfiguracoesNFe& conf_;
  bool validar_;
  bool salvar_;
};

}  // namespace jox
