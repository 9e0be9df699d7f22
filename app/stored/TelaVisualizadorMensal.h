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

  // "Procurar XML, gerar PDF ...": the generation waits for the timer's first tick.
  void BitBtn14Click();
  void T_VEPDFTimer() { gerarPdfs(); }
  void B_VEPDF1Click() { visualizador_.primeiro(); }
  void B_VEPDF2Click() { visualizador_.anterior(); }
  void B_VEPDF3Click() { visualizador_.proximo(); }
  void B_VEPDF4Click() { visualizador_.ultimo(); }
  // " Fechar esta tela: ": the window back to its normal size.
  void Image69Click();

  const VisualizadorMensal& visualizador() const { return visualizador_; }

 private:
  // One generation over the panel's month, year and text; a failure is told.
  void gerarPdfs();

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
