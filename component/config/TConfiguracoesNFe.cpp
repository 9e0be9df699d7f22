/*
 * Builds the NF-e tree by giving the base constructor makers for the NF-e general and file
 * options.
 */
#include "component/config/TConfiguracoesNFe.h"

namespace jox {

namespace {

// TConfiguracoesNFe::Geral downcasts with static_cast, so this must go on returning a
// TGeralConfNFe.
std::unique_ptr<TGeralConf> NovoGeralNFe(TConfiguracoes& owner) {
  return std::make_unique<TGeralConfNFe>(owner);
}

std::unique_ptr<TArquivosConf> NovoArquivosNFe(TConfiguracoes& owner) {
  return std::make_unique<TArquivosConfNFe>(owner);
}

}  // namespace

TConfiguracoesNFe::TConfiguracoesNFe(IDonoConfiguracoes* owner)
    : TConfiguracoes(owner, NovoGeralNFe, NovoArquivosNFe) {
  WebServices().ResourceName = "ZeltNFeServicos";
}

}  // namespace jox
