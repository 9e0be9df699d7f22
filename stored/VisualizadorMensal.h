#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "stored/IFormularioDocumento.h"

namespace jox {

class TZeltNFe;

struct ContextoVisualizadorMensal {
  std::filesystem::path pastaTrabalho;  // the folder tree's root: NFE, Evento and DOCMES
  std::string mes;                      // the month and year viewed
  std::string ano;
  std::string filtro;  // only documents whose XML holds this text (any case); empty: all
  int copias = 1;      // the reprint group's copies
};

class IOuvinteVisualizadorMensal {
 public:
  virtual ~IOuvinteVisualizadorMensal() = default;
  virtual void mensagem(std::string_view texto) = 0;
  virtual void processarMensagens() = 0;
  // G_VE: the documents during a generation, then the viewer's place and the number of PDFs.
  virtual void progresso(int posicao, int maximo) = 0;
  // WebBrowser2 shows this PDF; an empty path hides the browser.
  virtual void mostrarPdf(const std::filesystem::path& pdf) = 0;
  // The navigation images B_VEPDF1 to B_VEPDF4 and the position text L_VE.
  virtual void navegacao(bool visivel) = 0;
  virtual void textoPosicao(const std::string& texto) = 0;
  // The start button is disabled while a generation waits or runs.
  virtual void emCurso(bool sim) = 0;
};

// The month's DANFEs without SEFAZ: the DANFE or receipt PDF of every authorised document of a
// month (those whose XML holds a text, when one is typed) written into DOCMES, marked cancelled
// when its registered cancellation is filed, and shown one at a time with first, previous, next
// and last.
class VisualizadorMensal {
 public:
  static constexpr char kFimDoArquivo[] = "Fim do Arquivo";

  VisualizadorMensal(TZeltNFe& zelt, IOuvinteVisualizadorMensal& ouvinte,
                     IFormularioDocumento& formulario)
      : zelt_(zelt), ouvinte_(ouvinte), formulario_(formulario) {}

  // The navigation and the browser hidden until the generation, which the window runs at its
  // timer's first tick. False while one is already waiting or running.
  bool iniciarGeracao();
  // The generation. Gives the number of PDFs in the list.
  int gerarPdfs(const ContextoVisualizadorMensal& ctx);

  // The navigation over the list: "Fim do Arquivo" when a step would leave it.
  void primeiro();
  void anterior();
  void proximo();
  void ultimo();

  int posicao() const { return posicao_; }
  const std::vector<std::filesystem::path>& pdfs() const { return pdfs_; }

  // "03 de 12": both with two digits at least.
  static std::string TextoPosicao(int posicao, int total);

 private:
  void gerar(const ContextoVisualizadorMensal& ctx);
  // The place kept within the list, as the gauge that holds it keeps it.
  void definirPosicao(int p);
  void mostrarAtual();
  void escreverPosicao();

  TZeltNFe& zelt_;
  IOuvinteVisualizadorMensal& ouvinte_;
  IFormularioDocumento& formulario_;
  std::vector<std::filesystem::path> pdfs_;
  int posicao_ = 0;
  bool emCurso_ = false;
};

}  // namespace jox
