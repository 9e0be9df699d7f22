/*
 * Exchanges two whole working sets, the chain's and the operator's, between the live objects and
 * aparte_. emUso_ tells which one is live: Uso brings the chain's in for a scope, foraDaCadeia
 * lends the place back to the operator, and the readers look on the side emUso_ points to.
 * tomarAjustes needs the chain's set in place, and from then on the configuration is exchanged
 * too.
 */
#include "app/core/DocumentSession.h"

#include <stdexcept>
#include <utility>

#include "app/core/AppState.h"
#include "app/core/RunState.h"
#include "model/ScopeGuard.h"

namespace jox {

DocumentSession::DocumentSession(TZeltNFe& zelt, RunState& run, OpcoesDANFE& danfe,
                                 OpcoesDANFCe& danfce, const AppState& estado)
    : zelt_(zelt),
      run_(run),
      danfe_(danfe),
      danfce_(danfce),
      estado_(estado),
      // The chain's forms start from the window's options, as the operator's do.
      aparte_{zelt.NovoTrabalho(), {}, danfe, danfce} {}

DocumentSession::Uso::Uso(DocumentSession& sessao) : sessao_(sessao) {
  // A nested Uso keeps trocou_ false, so its destructor leaves the set in place for the outer one.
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
  // Cleared so that a Uso taken inside the action exchanges the sets itself, and back again before
  // this scope ends.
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

std::optional<DocumentSession::Identificacao> DocumentSession::identificacao() const {
  const TNotasFiscais& emUso = zelt_.NotasFiscais();
  const TNotasFiscais::Itens& aparte = aparte_.componente.notas;
  // A live set has its notes in the component, a waiting one in aparte_; either list may be empty.
  const NotaFiscal* nota = emUso_ ? (emUso.Count() > 0 ? &emUso.Items(0) : nullptr)
                                  : (aparte.empty() ? nullptr : aparte.front().get());
  if (!nota || nota->NFe().Ide.nNF <= 0) return std::nullopt;
  return Identificacao{nota->NFe().Ide.modelo, nota->NFe().Ide.nNF};
}

// On the first entry no configuration waits aside, so the live one is still the operator's and a
// copy of it is stored. Later the one aside is the operator's, and it overwrites the chain's.
void DocumentSession::tomarAjustes() {
  exigirCadeia("início da emissão");
  ajustes_ = AjustesDocumento::Atuais(estado_);
  // The operator's configuration is the settings page's; the chain's own is a copy of it from
  // here on, which nothing the operator does meanwhile reaches.
  if (aparte_.configuracao)
    aplicar(*aparte_.configuracao);
  else
    aparte_.configuracao = configuracao();
}

void DocumentSession::tomarAjustes(AjustesDocumento guardados) {
  // Must come before the assignment, since it fills ajustes_ with the current settings.
  tomarAjustes();
  ajustes_ = std::move(guardados);
}

AjustesDocumento DocumentSession::ajustes() const {
  if (emUso_ && ajustes_) return *ajustes_;
  return AjustesDocumento::Atuais(estado_);
}

DocumentSession::Configuracao DocumentSession::configuracao() const {
  TConfiguracoesNFe& conf = zelt_.Configuracoes();
  const TGeralConfNFe& geral = conf.Geral();
  // The order is that of Configuracao's fields; idCSC and csc are both strings, so exchanging them
  // would still compile.
  return {geral.ModeloDF(), geral.VersaoDF, geral.FormaEmissao(), conf.WebServices().Ambiente,
          geral.IdCSC(),    geral.CSC(),    geral.VersaoQRCode};
}

void DocumentSession::aplicar(const Configuracao& c) {
  TConfiguracoesNFe& conf = zelt_.Configuracoes();
  TGeralConfNFe& geral = conf.Geral();
  geral.SetModeloDF(c.modelo);
  geral.VersaoDF = c.versao;
  geral.SetFormaEmissao(c.forma);
  conf.WebServices().Ambiente = c.ambiente;
  geral.SetIdCSC(c.idCSC);
  geral.SetCSC(c.csc);
  geral.VersaoQRCode = c.versaoQRCode;
}

void DocumentSession::trocar() {
  zelt_.TrocarTrabalho(aparte_.componente);
  // The cast limits the swap to the VariaveisDocumento part; the rest of RunState stays shared by
  // both sets.
  std::swap(static_cast<VariaveisDocumento&>(run_), aparte_.variaveis);
  std::swap(danfe_, aparte_.danfe);
  std::swap(danfce_, aparte_.danfce);
  if (aparte_.configuracao) {
    // Read before aplicar overwrites the component.
    Configuracao emUso = configuracao();
    aplicar(*aparte_.configuracao);
    aparte_.configuracao = std::move(emUso);
  }
}

}  // namespace jox
