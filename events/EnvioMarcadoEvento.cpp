#include "events/EnvioMarcadoEvento.h"

#include "component/TZeltNFe.h"
#include "component/services/TNFeEnvEvento.h"
#include "component/services/TNFeInutilizacao.h"
#include "events/RetornoSefaz.h"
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

EnvioMarcadoEvento::Desfecho EnvioMarcadoEvento::desfecho(IOuvinteEnvioMarcado& ouvinte,
                                                          const std::string& nome, bool feminino) {
  const std::string o = feminino ? "a" : "o";
  if (!aberta_) {
    if (!falhaAoMarcar_.empty()) {
      ouvinte.falha(nome + " não foi enviad" + o + ": o registro do envio não pôde ser gravado:\r" +
                    falhaAoMarcar_);
      return Desfecho::NaoEnviado;
    }
    // Refused before it left (a signature, a schema, an input): the component's own failure.
    if (falha_) std::rethrow_exception(falha_);
    return Desfecho::NaoEnviado;
  }
  if (!resposta_.empty()) {
    // Her registration stands whatever failed after it was kept.
    if (falha_)
      ouvinte.log(nome + " foi registrad" + o + " pela SEFAZ; a troca terminou com a falha: " +
                  TextoEmUmaLinha(textoDaFalha()));
    if (!falhaNaMarca_.empty())
      ouvinte.log(nome + ": a resposta da SEFAZ não pôde ser guardada na sua marca: " +
                  falhaNaMarca_);
    return Desfecho::Registrado;
  }
  if (!falha_) return Desfecho::Recusado;
  // An answer that refuses the batch ends it; without one SEFAZ may hold the request, and its
  // mark waits for the next attempt or start.
  if (respondido_) marcas_.remover(marca_.id);
  std::rethrow_exception(falha_);
}

void EnvioMarcadoEvento::requisicaoPronta(const TDFeWebService& servico) {
  // Only the request this send is about: a protocol query the component makes first is not.
  const bool inutilizacao = marca_.tipo == TipoMarcaEvento::Inutilizacao;
  const bool doPedido = inutilizacao ? dynamic_cast<const TNFeInutilizacao*>(&servico) != nullptr
                                     : dynamic_cast<const TNFeEnvEvento*>(&servico) != nullptr;
  if (!doPedido) return;
  if (servico.DadosMsg().find("Id=\"" + marca_.id + "\"") == std::string::npos) {
    // Never sent under another Id than its mark's: its answer could not be found again.
    falhaAoMarcar_ = "o pedido assinado não é o do Id " + marca_.id;
    throw EFile(falhaAoMarcar_);
  }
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
