#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "stored/IFormularioDocumento.h"

namespace jox {

class TZeltNFe;

// The values of the search screen's reprint group that one reprint reads.
struct ContextoReimpressao {
  std::filesystem::path pastaTrabalho;  // the folder tree's root (its Evento folders)
  std::filesystem::path pastaNFe;  // the current month's NF-e folder: its parent is the archive
  std::string anoBusca;            // the year of the range
  std::string mesRede;             // the network month and year
  std::string anoRede;
  int numeroInicial = 0;  // the range of numbers
  int numeroFinal = 0;
  std::string mesReimpressao;  // the month mode
  std::string anoReimpressao;
  int copias = 1;                // copies of each document
  std::string serieCertificado;  // the certificate's serial number and PIN
  std::string pinCertificado;
};

class IOuvinteReimpressao {
 public:
  virtual ~IOuvinteReimpressao() = default;
  virtual void mensagem(std::string_view texto) = 0;
  virtual void processarMensagens() = 0;
  // G_REIMP.
  virtual void progresso(int posicao, int maximo) = 0;
  // S_IMPNFEINI shows the number being printed, and the range's end afterwards.
  virtual void numeroAtual(int numero) = 0;
  // C_MESACHA: the month being scanned.
  virtual void mesPesquisado(const std::string& mes) = 0;
  // E_PATHREIMP: the document last printed.
  virtual void impresso(const std::filesystem::path& arquivo) = 0;
  // The printer took the document of that access key: a print it owed is done.
  virtual void documentoImpresso(const std::string& chave) = 0;
};

// The reprint of archived DANFEs and NFC-e receipts straight to the printer, for a range of
// numbers of one year or for every document of one month, with the chosen copies and the
// cancelled mark on a document whose registered cancellation is filed (in the events folders of
// its emission month and the four after it).
class ReimpressaoDanfe {
 public:
  ReimpressaoDanfe(TZeltNFe& zelt, IOuvinteReimpressao& ouvinte, IFormularioDocumento& formulario)
      : zelt_(zelt), ouvinte_(ouvinte), formulario_(formulario) {}

  // The range mode when the first number is above 0, then the month mode when
  // month and year are both given. Gives the documents printed.
  int reimprimir(const ContextoReimpressao& ctx);

  // One archived document printed with its copies and its mark.
  void imprimir(const ContextoReimpressao& ctx, const std::filesystem::path& arquivo);

 private:
  int faixa(const ContextoReimpressao& ctx);
  int mes(const ContextoReimpressao& ctx);

  TZeltNFe& zelt_;
  IOuvinteReimpressao& ouvinte_;
  IFormularioDocumento& formulario_;
};

}  // namespace jox
