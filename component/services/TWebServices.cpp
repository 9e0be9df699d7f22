/*
 * Creates, owns and exchanges the set of service objects that work for one component.
 * NovosServicos builds a complete set against the owner, the constructor installs one, and
 * TrocarServicos swaps it with a set held elsewhere. The destructor of the set fixes the order in
 * which the services go.
 */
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

// The special members are defined here, where the service types are complete; unique_ptr needs
// that to delete them, and the header only declares them.
TWebServices::Servicos::Servicos() = default;
TWebServices::Servicos::Servicos(Servicos&&) noexcept = default;
TWebServices::Servicos& TWebServices::Servicos::operator=(Servicos&&) noexcept = default;

// Members would otherwise be destroyed in reverse order of declaration. The resets impose the
// order of creation and do nothing on a set that was moved from.
TWebServices::Servicos::~Servicos() {
  statusServico.reset();
  enviar.reset();
  retorno.reset();
  recibo.reset();
  consulta.reset();
  inutilizacao.reset();
  consultaCadastro.reset();
  envEvento.reset();
  administrarCSCNFCe.reset();
  distribuicaoDFe.reset();
  envioWebService.reset();
}

// dono_ is declared before servicos_ and so is already bound when NovosServicos uses it. The owner
// must be able to answer NotasFiscais() and EventoNFe() by this time.
TWebServices::TWebServices(IDonoServicos& owner) : dono_(owner), servicos_(NovosServicos()) {}

TWebServices::~TWebServices() = default;

TWebServices::Servicos TWebServices::NovosServicos() const {
  IDonoServicos& owner = dono_;
  Servicos s;
  s.statusServico = std::make_unique<TNFeStatusServico>(owner);
  s.enviar = std::make_unique<TNFeRecepcao>(owner, owner.NotasFiscais());
  s.retorno = std::make_unique<TNFeRetRecepcao>(owner, owner.NotasFiscais());
  s.recibo = std::make_unique<TNFeRecibo>(owner, owner.NotasFiscais());
  s.consulta = std::make_unique<TNFeConsulta>(owner, owner.NotasFiscais());
  s.inutilizacao = std::make_unique<TNFeInutilizacao>(owner);
  s.consultaCadastro = std::make_unique<TNFeConsultaCadastro>(owner);
  s.envEvento = std::make_unique<TNFeEnvEvento>(owner, owner.EventoNFe());
  s.administrarCSCNFCe = std::make_unique<TAdministrarCSCNFCe>(owner);
  s.distribuicaoDFe = std::make_unique<TDistribuicaoDFe>(owner);
  s.envioWebService = std::make_unique<TNFeEnvioWebService>(owner);
  return s;
}

// Only pointers move: a reference taken earlier from an accessor still names the same object,
// which now belongs to the other set.
void TWebServices::TrocarServicos(Servicos& outros) noexcept {
  std::swap(servicos_, outros);
}

}  // namespace jox
