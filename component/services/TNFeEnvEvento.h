#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "component/messages/TRetEventoNFe.h"
#include "component/services/TNFeWebService.h"
#include "model/CodigosGerais.h"

namespace jox {

class TEventoNFe;

// Sends the caller's batch of events (each event signed on its own), writes the answer of each
// event back into the caller's list and stores the processed event of every registered one.
class TNFeEnvEvento : public TNFeWebService {
 public:
  TNFeEnvEvento(IDonoServicos& AOwner, TEventoNFe& AEvento);

  std::string ClassName() const override { return "TNFeEnvEvento"; }
  void Clear() override;

  std::int64_t idLote() const { return idLote_; }
  void SetidLote(std::int64_t value) { idLote_ = value; }
  TEventoNFe& Evento() const { return evento_; }

  int cStat() const { return cStat_; }
  const std::string& xMotivo() const { return xMotivo_; }
  TkdwTipoAmbiente TpAmb() const { return tpAmb_; }
  TRetEventoNFe& EventoRetorno() const { return *eventoRetorno_; }

  // The processed event (procEventoNFe) of the n-th event (from 1) of a batch as sent (envEvento,
  // signed) and the j-th answer (from 1) of SEFAZ's answer to it (retEnvEvento, or one retEvento
  // group), at the event service's version: the text the service stores for a registered event.
  static std::string MontarProcEvento(const std::string& versao, const std::string& pedido, int n,
                                      const std::string& resposta, int j);
  // The file name of a processed event of that Id: its digits and "-procEventoNFe.xml".
  static std::string NomeProcEvento(const std::string& id);

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  void GravarRequisicao() override;
  void GravarRetorno() override;
  std::string TextoLogServico() override;

 private:
  // The event folder of the first event's type, CNPJ and IE, dated now.
  std::filesystem::path PastaEventos();
  void Salvar(const std::string& sufixo, const std::string& xml, const std::string& soap);
  void GuardarProcEvento(int posEvento, int posRetorno);

  TEventoNFe& evento_;
  std::int64_t idLote_ = 0;
  int cStat_ = 0;
  std::string xMotivo_;
  TkdwTipoAmbiente tpAmb_ = taHomologacao;
  std::string cnpj_;
  std::string ie_;
  // The batch is an EPEC (by its first event): sent to an EPEC reception.
  bool epec_ = false;
  std::unique_ptr<TRetEventoNFe> eventoRetorno_;
};

}  // namespace jox
