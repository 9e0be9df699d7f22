#pragma once

#include <functional>
#include <string>

#include "app/core/AppContext.h"
#include "app/stored/FormularioDocumentoJanela.h"
#include "stored/DanfeDeTerceiros.h"
#include "stored/ReimpressaoDanfe.h"

namespace jox {

class AparenciaJanela;

// The search screen's print groups over the window's state: the reprint of a range or a month
// with the rules that keep the two modes apart, the DANFE of another issuer's XML, and the
// opener of the month viewer.
class TelaReimpressao : private IOuvinteReimpressao {
 public:
  TelaReimpressao(AppContext& ctx, AparenciaJanela& aparencia);

  // "Imprimir diretamente para a Impressora".
  void Image67Click() { reimprimir(); }
  // "Click aqui para localizar o .XML" (also its two labels).
  void Image77Click() { gerarDanfeDeTerceiros(); }
  // "Visualize os DANFEs do mês e ano" (Image45 and Image71).
  void Image71Click() { abrirVisualizadorMensal(); }

  // Each document of ours the reprint printed, by its access key (the chain clears a print its
  // mark owed).
  std::function<void(const std::string& chave)> aoImprimir;

 private:
  // The reprint over the group's range or month.
  void reimprimir();
  // The DANFE of the XML the operator chooses, starting in the folder chosen last; its key
  // becomes the current one.
  void gerarDanfeDeTerceiros();
  // The month viewer over the search screen, on the network month and year, its browser and
  // navigation hidden until a generation.
  void abrirVisualizadorMensal();

  void mensagem(std::string_view texto) override;
  void processarMensagens() override;
  void progresso(int posicao, int maximo) override;
  void numeroAtual(int numero) override;
  void mesPesquisado(const std::string& mes) override;
  void impresso(const std::filesystem::path& arquivo) override;
  void documentoImpresso(const std::string& chave) override;

  AppContext& ctx_;
  AparenciaJanela& aparencia_;
  FormularioDocumentoJanela formulario_;
  ReimpressaoDanfe reimpressao_;
  DanfeDeTerceiros terceiros_;
  // A reset changes the other mode's boxes; their own handlers must not reset back.
  bool reiniciando_ = false;
};

}  // namespace jox
