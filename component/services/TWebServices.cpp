#include "component/TWebServices.h"

#include "component/TAdministrarCSCNFCe.h"
#include "component/TDistribuicaoDFe.h"
#include "component/TNFeConsulta.h"
#include "component/TNFeConsultaCadastro.h"
#include "component/TNFeEnvEvento.h"
#include "component/TNFeEnvioWebService.h"
#include "component/TNFeInutilizacao.h"
#include "component/TNFeRecepcao.h"
#include "component/TNFeRecibo.h"
#include "component/TNFeRetRecepcao.h"
#include "component/TNFeStatusServico.h"
#include "component/TZeltNFe.h"

namespace jox {

TWebServices::TWebServices(TZeltNFe& owner) : zeltNFe_(owner) {
  statusServico_ = std::make_unique<TNFeStatusServico>(owner);
  enviar_ = std::make_unique<TNFeRecepcao>(owner, owner.NotasFiscais());
  retorno_ = std::make_unique<TNFeRetRecepcao>(owner, owner.NotasFiscais());
  recibo_ = std::make_unique<TNFeRecibo>(owner, owner.NotasFiscais());
  consulta_ = std::make_unique<TNFeConsulta>(owner, owner.NotasFiscais());
  inutilizacao_ = std::make_unique<TNFeInutilizacao>(owner);
  consultaCadastro_ = std::make_unique<TNFeConsultaCadastro>(owner);
  envEvento_ = std::make_unique<TNFeEnvEvento>(owner, owner.EventoNFe());
  administrarCSCNFCe_ = std::make_unique<TAdministrarCSCNFCe>(owner);
  distribuicaoDFe_ = std::make_unique<TDistribuicaoDFe>(owner);
  envioWebService_ = std::make_unique<TNFeEnvioWebService>(owner);
}

TWebServices::~TWebServices() {
  // Freed in the order they were made.
  statusServico_.reset();
  enviar_.reset();
  retorno_.reset();
  recibo_.reset();
  consulta_.reset();
  inutilizacao_.reset();
  consultaCadastro_.reset();
  envEvento_.reset();
  administrarCSCNFCe_.reset();
  distribuicaoDFe_.reset();
  envioWebService_.reset();
}

}  // namespace jox
