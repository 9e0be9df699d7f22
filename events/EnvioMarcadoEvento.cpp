#include "events/EnvioMarcadoEvento.h"

#include "component/TZeltNFe.h"
#include "component/services/TNFeEnvEvento.h"
#include "component/services/TNFeInutilizacao.h"
#include "model/ScopeGuard.h"
#include "platform/EFile.h"

namespace jox {

void EnvioMarcadoEvento::enviar(const std::function<void()>& chamada) {
  auto requisicao = std::move(zelt_.OnRequisicaoPronta);
  auto resposta = std::move(zelt_.OnRespostaLida);
  ScopeExit restaurar([&]() noexcept {
    zelt_.OnRequisicaoPronta = std::move(requisicao);
    zelt_.OnRespostaLida = std::move(resposta);
  });
  zelt_.OnRequisicaoPronta = [this](const TDFeWebService& s) { requisicaoPronta(s); };
  zelt_.OnRespostaLida = [this](const TDFeWebService& s) { respostaLida(s); };
  try {
    chamada();
  } catch (...) {
    falha_ = std::current_exception();
  }
}

std::string EnvioMarcadoEvento::textoDaFalha() const {
  if (!falha_) return {};
  try {
    std::rethrow_exception(falha_);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "falha desconhecida";
  }
}

void EnvioMarcadoEvento::requisicaoPronta(const TDFeWebService& servico) {
  // Only the request this send is about: a protocol query the component makes first is not.
  const bool inutilizacao = marca_.tipo == TipoMarcaEvento::Inutilizacao;
  const bool doPedido = inutilizacao ? dynamic_cast<const TNFeInutilizacao*>(&servico) != nullptr
                                     : dynamic_cast<const TNFeEnvEvento*>(&servico) != nullptr;
  if (!doPedido || servico.DadosMsg().find("Id=\"" + marca_.id + "\"") == std::string::npos)
    return;
  marca_.pedido = servico.DadosMsg();
  // The proof of an inutilização is written at the service's own version.
  if (marca_.versao.empty()) marca_.versao = servico.VersaoServico();
  aberta_.reset();
  try {
    aberta_ = marcas_.abrir(marca_);
  } catch (const EFile& erro) {
    // Nothing goes without its record: SEFAZ's answer could be lost with it.
    falhaAoMarcar_ = erro.what();
    throw;
  }
}

void EnvioMarcadoEvento::respostaLida(const TDFeWebService& servico) {
  if (!aberta_) return;
  std::string grupo;
  if (marca_.tipo == TipoMarcaEvento::Inutilizacao) {
    if (!dynamic_cast<const TNFeInutilizacao*>(&servico)) return;
    grupo = servico.RetWS();
  } else {
    if (!dynamic_cast<const TNFeEnvEvento*>(&servico)) return;
    grupo = MarcasEventos::GrupoDoEvento(servico.RetWS(), marca_.id);
  }
  respondido_ = true;
  if (!MarcasEventos::Registra(marca_.tipo, grupo)) return;
  resposta_ = grupo;
  try {
    aberta_->registrarResposta(grupo);
  } catch (const EFile& erro) {
    // Kept in hand: the proof is filed from it now, and the operator told what it could not be.
    falhaNaMarca_ = erro.what();
  }
}

}  // namespace jox
