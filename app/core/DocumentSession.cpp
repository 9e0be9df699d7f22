#include "app/core/DocumentSession.h"

#include <stdexcept>
#include <utility>

#include "app/core/RunState.h"
#include "model/ScopeGuard.h"

namespace jox {

DocumentSession::DocumentSession(TZeltNFe& zelt, RunState& run, OpcoesDANFE& danfe,
                                 OpcoesDANFCe& danfce)
    : zelt_(zelt),
      run_(run),
      danfe_(danfe),
      danfce_(danfce),
      // The chain's forms start from the window's options, as the operator's do.
      aparte_{zelt.NovoTrabalho(), {}, danfe, danfce} {}

DocumentSession::Uso::Uso(DocumentSession& sessao) : sessao_(sessao) {
  if (sessao_.emUso_) return;
  sessao_.trocar();
  sessao_.emUso_ = true;
  trocou_ = true;
}

DocumentSession::Uso::~Uso() {
  if (!trocou_ || !sessao_.emUso_) return;
  sessao_.trocar();
  sessao_.emUso_ = false;
}

void DocumentSession::foraDaCadeia(const std::function<void()>& acao) {
  if (!emUso_) {
    acao();
    return;
  }
  trocar();
  emUso_ = false;
  // A step of the chain that ran meanwhile has put its set aside again when it ended.
  ScopeExit devolver([this]() noexcept {
    trocar();
    emUso_ = true;
  });
  acao();
}

void DocumentSession::exigirCadeia(std::string_view onde) const {
  if (emUso_) return;
  throw std::logic_error("Erro interno do programa: a etapa \"" + std::string(onde) +
                         "\" da emissão foi chamada sem o documento da emissão e não foi "
                         "executada; o documento segue pendente.");
}

const std::string& DocumentSession::chave() const {
  return emUso_ ? run_.ChaveAtual : aparte_.variaveis.ChaveAtual;
}

void DocumentSession::trocar() {
  zelt_.TrocarTrabalho(aparte_.componente);
  std::swap(static_cast<VariaveisDocumento&>(run_), aparte_.variaveis);
  std::swap(danfe_, aparte_.danfe);
  std::swap(danfce_, aparte_.danfce);
}

}  // namespace jox
