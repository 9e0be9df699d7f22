#pragma once

#include <string_view>

#include "app/core/AppContext.h"
#include "stored/ComprovanteEvento.h"

namespace jox {

// The search screen's proof finders over the window's state: the correction letter, the
// cancellations and the inutilizações of a number of the year in C_ANOACHA, copied into
// VEEvento and shown on the viewer panel P_AVBOL, whose B_PASTAVEE opens that folder.
class TelaComprovantes : private IOuvinteComprovante {
 public:
  explicit TelaComprovantes(AppContext& ctx) : ctx_(ctx) {}

  // "Consultar a Carta de Correção".
  void Image96Click() { localizar(TipoComprovante::CartaCorrecaoNFe); }
  // "Consultar o Cancelamento" of an NF-e.
  void Image97Click() { localizar(TipoComprovante::CancelamentoNFe); }
  // "Consultar a Inutilização do Nº da N.F.e.".
  void Image7Click() { localizar(TipoComprovante::InutilizacaoNFe); }
  // "Consultar a Inutilização do Nº da N.F.C.e.".
  void Image8Click() { localizar(TipoComprovante::InutilizacaoNFCe); }
  // "Consultar o Cancelamento" of an NFC-e.
  void Image109Click() { localizar(TipoComprovante::CancelamentoNFCe); }
  // "Abrir a pasta que contem o .XML e o .PDF ".
  void B_PASTAVEEClick();

  // The finder of that kind of proof; false when it found nothing.
  bool localizar(TipoComprovante tipo);

 private:
  std::filesystem::path pastaVisualizacao() const;

  void mensagem(std::string_view texto) override;
  void mesPesquisado(const std::string& mes) override;
  void focarNumero(int modelo) override;
  void mostrarComprovante(const std::string& texto, const std::filesystem::path& pdf) override;

  AppContext& ctx_;
};

}  // namespace jox
