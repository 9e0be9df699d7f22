#include "app/core/DocumentSession.h"

#include <utility>

#include "app/core/RunState.h"
#include "component/TZeltNFe.h"
#include "model/ScopeGuard.h"

namespace jox {

DocumentSession::DocumentSession(TZeltNFe& zelt, RunState& run, OpcoesDANFE& danfe,
                                 OpcoesDANFCe& danfce)
    : zelt_(zelt), run_(run), danfe_(danfe), danfce_(danfce) {
  // The chain's forms start from the window's options, as the operator's do.
  aparte_.danfe = danfe;
  aparte_.danfce = danfce;
}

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

const std::string& DocumentSession::chave() const {
  return emUso_ ? run_.ChaveAtual : aparte_.ChaveAtual;
}

void DocumentSession::trocar() {
  zelt_.NotasFiscais().TrocarItens(aparte_.notas);
  std::swap(run_.ChaveAtual, aparte_.ChaveAtual);
  std::swap(run_.NumeroNFAtual, aparte_.NumeroNFAtual);
  std::swap(run_.EmailDestinatario, aparte_.EmailDestinatario);
  std::swap(run_.TipoDocumentoAtual, aparte_.TipoDocumentoAtual);
  std::swap(danfe_, aparte_.danfe);
  std::swap(danfce_, aparte_.danfce);
}

}  // namespace jox
