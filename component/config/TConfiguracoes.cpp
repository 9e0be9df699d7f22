/*
 * Builds the settings tree and takes it down again. The public constructor delegates to the
 * protected one with the generic makers, while a descendant passes its own. Function pointers are
 * used because a virtual call made in this constructor would not reach the descendant's override.
 */
#include "component/config/TConfiguracoes.h"

namespace jox {

namespace {

std::unique_ptr<TGeralConf> NovoGeral(TConfiguracoes& owner) {
  return std::make_unique<TGeralConf>(owner);
}

std::unique_ptr<TArquivosConf> NovoArquivos(TConfiguracoes& owner) {
  return std::make_unique<TArquivosConf>(owner);
}

}  // namespace

TConfiguracoes::TConfiguracoes(IDonoConfiguracoes* owner)
    : TConfiguracoes(owner, NovoGeral, NovoArquivos) {}

TConfiguracoes::TConfiguracoes(IDonoConfiguracoes* owner, CriarGeral criarGeral,
                               CriarArquivos criarArquivos)
    : owner_(owner) {
  // The maker receives a tree whose other branches are still null, so it may keep the reference
  // but must not call accessors such as Arquivos().
  geral_ = criarGeral(*this);
  webServices_ = std::make_unique<TWebServicesConf>(*this);
  certificados_ = std::make_unique<TCertificadosConf>(*this);
  arquivos_ = criarArquivos(*this);
  respTec_ = std::make_unique<TRespTecConf>();
}

TConfiguracoes::~TConfiguracoes() {
  // Explicit resets release the branches in creation order; left to the language, members would go
  // in reverse order.
  geral_.reset();
  webServices_.reset();
  certificados_.reset();
  arquivos_.reset();
  respTec_.reset();
}

}  // namespace jox
