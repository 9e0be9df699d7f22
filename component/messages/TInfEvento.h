#pragma once

#include <string>

#include "component/messages/TDetEvento.h"
#include "model/CodeTable.h"
#include "model/CodigosEventos.h"
#include "model/CodigosGerais.h"
#include "model/DateTime.h"

namespace jox {

// descEvento of each event type, as the layouts spell it.
inline constexpr CodePair<TkdwTpEvento> kDescEvento[] = {
    {"Carta de Correcao", teCCe},
    {"Cancelamento", teCancelamento},
    {"Confirmacao da Operacao", teManifDestConfirmacao},
    {"Ciencia da Operacao", teManifDestCiencia},
    {"Desconhecimento da Operacao", teManifDestDesconhecimento},
    {"Operacao nao Realizada", teManifDestOperNaoRealizada},
    {"Encerramento", teEncerramento},
    {"EPEC", teEPEC},
    {"EPEC", teEPECNFe},
    {"Inclusao Condutor", teInclusaoCondutor},
    {"Registro Multimodal", teMultiModal},
    {"Registro de Passagem", teRegistroPassagem},
    {"Registro de Passagem BRId", teRegistroPassagemBRId},
    {"CT-e Autorizado para NF-e", teRegistroCTe},
    {"Registro de Passagem para NF-e Cancelado", teRegistroPassagemNFeCancelado},
    {"Registro de Passagem para NF-e RFID", teRegistroPassagemNFeRFID},
    {"CT-e Cancelado", teCTeCancelado},
    {"MDF-e Cancelado", teMDFeCancelado},
    {"MDF-e Cancelado", teMDFeCancelado2},
    {"Vistoria SUFRAMA", teVistoriaSuframa},
    {"Pedido de Prorrogacao", tePedProrrog1},
    {"Pedido de Prorrogacao", tePedProrrog2},
    {"Cancelamento de Pedido de Prorrogacao", teCanPedProrrog1},
    {"Cancelamento de Pedido de Prorrogacao", teCanPedProrrog2},
    {"Evento Fisco", teEventoFiscoPP1},
    {"Evento Fisco", teEventoFiscoPP2},
    {"Evento Fisco", teEventoFiscoCPP1},
    {"Evento Fisco", teEventoFiscoCPP2},
    {"Registro de Passagem NF-e", teRegistroPassagemNFe},
    {"Confirmacao de Internalizacao da Mercadoria na SUFRAMA", teConfInternalizacao},
    {"CT-e Autorizado", teCTeAutorizado},
    {"MDF-e Autorizado", teMDFeAutorizado},
    {"MDF-e Autorizado", teMDFeAutorizado2},
    {"Cancelamento por substituicao", teCancSubst}};

// The printed description of the types whose text differs from descEvento; the others print
// their descEvento.
inline constexpr CodePair<TkdwTpEvento> kDescricaoTipoEvento[] = {
    {"CARTA DE CORREÇÃO ELETRÔNICA", teCCe},
    {"CANCELAMENTO DE NF-e", teCancelamento},
    {"CONFIRMAÇÃO DA OPERAÇÃO", teManifDestConfirmacao},
    {"CIÊNCIA DA OPERAÇÃO", teManifDestCiencia},
    {"DESCONHECIMENTO DA OPERAÇÃO", teManifDestDesconhecimento},
    {"OPERAÇÃO NÃO REALIZADA", teManifDestOperNaoRealizada},
    {"ENCERRAMENTO", teEncerramento},
    {"INCLUSAO CONDUTOR", teInclusaoCondutor},
    {"REGISTRO MULTIMODAL", teMultiModal},
    {"REGISTRO DE PASSAGEM", teRegistroPassagem},
    {"REGISTRO DE PASSAGEM BRId", teRegistroPassagemBRId},
    {"REGISTRO DE PASSAGEM NF-e", teRegistroPassagemNFe}};

// One event of an NF-e as requested: identification, author, moment and details.
class TInfEvento {
 public:
  std::string id;
  TkdwTipoAmbiente tpAmb = taProducao;
  std::string CNPJ;  // author's CNPJ or CPF; empty: the issuer's CNPJ from the key
  std::string chNFe;
  TDateTime dhEvento = 0;
  TkdwTpEvento tpEvento = teNaoMapeado;
  int nSeqEvento = 0;
  std::string versaoEvento;
  TDetEvento detEvento;

  // The receiving body; 0 means the state of the key (its first two digits).
  int cOrgao() const;
  void SetcOrgao(int value) { cOrgao_ = value; }

  // The six-digit code of tpEvento.
  std::string TipoEvento() const;
  // descEvento of tpEvento; empty for a type without one.
  std::string DescEvento() const;
  // The printed description of a type; "Não Definido" for a type without one.
  static std::string DescricaoTipoEvento(TkdwTpEvento TipoEvento);

  bool operator==(const TInfEvento&) const = default;

 private:
  int cOrgao_ = 0;
};

}  // namespace jox
