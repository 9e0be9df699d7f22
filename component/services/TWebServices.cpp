#include "component/services/TWebServices.h"

#include "component/services/IDonoServicos.h"
#include "component/services/TAdministrarCSCNFCe.h"
#include "component/services/TDistribuicaoDFe.h"
#include "component/services/TNFeConsulta.h"
#include "component/services/TNFeConsultaCadastro.h"
#include "component/services/TNFeEnvEvento.h"
#include "component/services/TNFeEnvioWebService.h"
#include "component/services/TNFeInutilizacao.h"
#include "component/services/TNFeRecepcao.h"
#include "component/services/TNFeRecibo.h"
#include "component/services/TNFeRetRecepcao.h"
#include "component/services/TNFeStatusServico.h"

namespace jox {

TWebServices::TWebServices(IDonoServicos& owner) : dono_(owner) {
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
