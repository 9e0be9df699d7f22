#pragma once

#include "app/core/AppCore.h"
#include "app/stored/FormularioDocumentoJanela.h"
#include "stored/VisualizadorMensal.h"

namespace jox {

// The month viewer P_VEPDFS over the window's state: the start, the generation at the first
// tick of T_VEPDF, the navigation and the closing. WebBrowser2's text is the PDF it shows.
class TelaVisualizadorMensal : private IOuvinteVisualizadorMensal {
 public:
  explicit TelaVisualizadorMensal(AppCore& core);

  // "Procurar XML, gerar PDF ...".
  void BitBtn14Click();
  void T_VEPDFTimer();
  void B_VEPDF1Click() { visualizador_.B_VEPDF1Click(); }
  void B_VEPDF2Click() { visualizador_.B_VEPDF2Click(); }
  void B_VEPDF3Click() { visualizador_.B_VEPDF3Click(); }
  void B_VEPDF4Click() { visualizador_.B_VEPDF4Click(); }
  // " Fechar esta tela: ": the window back to its normal size.
  void Image69Click();

  const VisualizadorMensal& visualizador() const { return visualizador_; }

 private:
  void mensagem(std::string_view texto) override;
  void processarMensagens() override;
  void progresso(int posicao, int maximo) override;
  void mostrarPdf(const std::filesystem::path& pdf) override;
  void navegacao(bool visivel) override;
  void textoPosicao(const std::string& texto) override;
  void emCurso(bool sim) override;

  AppCore& core_;
  FormularioDocumentoJanela formulario_;
  VisualizadorMensal visualizador_;
};

}  // namespace jox
