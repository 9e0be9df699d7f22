#include "events/EnvioMarcadoEvento.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "component/TZeltNFe.h"
#include "component/messages/TRetEventoNFe.h"
#include "component/services/TNFeEnvEvento.h"
#include "component/services/TNFeInutilizacao.h"
#include "events/RetornoSefaz.h"
#include "model/ScopeGuard.h"
#include "owed/RegistrosDevidos.h"
#include "platform/EFile.h"

namespace jox {

void EnvioMarcadoEvento::enviar(const std::function<void()>& chamada) {
  // What an earlier send of the same request left decides first: SEFAZ never gets a request
  // she registered again, and a mark that cannot be looked into may be one she registered.
  try {
    if (auto anterior = marcas_.reabrir(marca_.id)) {
      if (!anterior->marca().resposta.empty()) {
        jaRegistrado_ = true;
        resposta_ = anterior->marca().resposta;
        aberta_ = std::move(anterior);
        return;
      }
      enviadoSemResposta_ = true;
    }
  } catch (const EFile& erro) {
    falhaAoMarcar_ = std::string("a marca do envio anterior não pôde ser aberta: ") + erro.what();
    falha_ = std::make_exception_ptr(EFile(falhaAoMarcar_));
    return;
  }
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
  if (jaRegistrado_) return Desfecho::JaRegistrado;
  if (!aberta_) {
    if (!falhaAoMarcar_.empty()) {
      // As the disk holds it: the earlier record whole, or this one's in its place unsynced.
      ouvinte.falha(nome + " não foi enviad" + o + ": o registro do envio " +
                    (marcaNaoConfirmada_ ? "não pôde ser confirmado no disco:\r"
                                         : "não pôde ser gravado:\r") +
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
      ouvinte.log(nome + " foi registrad" + o +
                  " pela SEFAZ; a troca terminou com a falha: " + TextoEmUmaLinha(textoDaFalha()));
    if (!falhaNaMarca_.empty())
      ouvinte.log(nome +
                  ": a resposta da SEFAZ não pôde ser guardada na sua marca: " + falhaNaMarca_);
    return Desfecho::Registrado;
  }
  if (!falha_) return Desfecho::Recusado;
  // An answer that refuses the batch ends it; without one SEFAZ may hold the request, and its
  // mark waits for the next attempt or start.
  if (respondido_) marcas_.remover(marca_.id);
  std::rethrow_exception(falha_);
}

TRetInfEvento EnvioMarcadoEvento::RetornoDoGrupo(const std::string& grupo) {
  TRetEventoNFe resposta;
  resposta.Leitor.Arquivo = grupo;
  resposta.LerXml();
  return resposta.retEvento.Count() > 0 ? resposta.retEvento.Items(0).RetInfEvento
                                        : TRetInfEvento{};
}

void EnvioMarcadoEvento::CarregarEvento(TZeltNFe& zelt, const MarcaEvento& m,
                                        const std::string& prova) {
  // The event's element of the batch as sent, and the text of one of its fields.
  std::string evento;
  const std::size_t inicio = m.pedido.find("<evento ");
  const std::size_t fim = m.pedido.find("</evento>");
  if (inicio != std::string::npos && fim != std::string::npos && fim > inicio)
    evento = m.pedido.substr(inicio, fim + 9 - inicio);
  std::string versao;
  if (const std::size_t v = evento.find("<verEvento>"); v != std::string::npos) {
    const std::size_t de = v + std::string_view("<verEvento>").size();
    const std::size_t ate = evento.find("</verEvento>", de);
    if (ate != std::string::npos) versao = evento.substr(de, ate - de);
  }
  TEventoNFe& lote = zelt.EventoNFe();
  lote.Evento.Clear();
  lote.idLote = 1;
  lote.LerXMLFromString(!prova.empty() ? prova : evento + m.resposta);
  if (lote.Evento.Count() > 0) lote.Evento.Items(0).InfEvento.versaoEvento = versao;
}

std::string EnvioMarcadoEvento::Devido(const MarcaEvento& m, bool comEmails) {
  const auto juntar = [](const std::vector<std::string>& partes) {
    std::string texto;
    for (std::size_t i = 0; i < partes.size(); ++i)
      texto += (i == 0 ? "" : i + 1 == partes.size() ? " e " : ", ") + partes[i];
    return texto;
  };
  std::vector<std::string> partes;
  if (!m.provaArquivada) partes.push_back("o comprovante");
  if (!m.mesLista.empty() && !m.listaRegistrada) partes.push_back("a anotação na lista do mês");
  if (!m.impresso)
    partes.push_back("a impressão");
  else if (m.tipo == TipoMarcaEvento::Manifestacao)
    // Made again whenever its mark is finished: owed while the mark stands.
    partes.push_back("o PDF");
  if (comEmails) {
    std::vector<std::string> destinos;
    const char* const nomes[] = {"ao cliente", "ao contador", "ao backup"};
    for (std::size_t i = 0; i < 3; ++i)
      if (std::find(m.emailsEnviados.begin(), m.emailsEnviados.end(), i) == m.emailsEnviados.end())
        destinos.push_back(nomes[i]);
    if (!destinos.empty())
      partes.push_back((destinos.size() == 1 ? "o e-mail " : "os e-mails ") + juntar(destinos));
  }
  return juntar(partes);
}

std::string EnvioMarcadoEvento::FicaPorFazer(const MarcaEvento& m, bool comEmails) {
  return "Fica por fazer: " + Devido(m, comEmails) +
         ", na próxima tentativa ou no próximo início do programa.";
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
    marcaNaoConfirmada_ = dynamic_cast<const ERegistroNaoConfirmado*>(&erro) != nullptr;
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
