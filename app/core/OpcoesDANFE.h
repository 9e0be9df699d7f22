#pragma once

#include <string>

#include "app/core/Controle.h"
#include "model/CodigosGerais.h"

namespace jox {

// The DANFE's options as the window sets them before each print of model 55.
struct OpcoesDANFE {
  std::string Impressora;  // empty: the printer dialog
  // The logo's box and indent from the "Logo p/ DANFE:" settings; 0 keeps the form's own.
  int TamanhoLogoWidth = 0;
  int TamanhoLogoHeight = 0;
  int RecuoLogo = 0;
  int LarguraCodProd = 0;  // "Largura do código"; 0: the form's own width
  int CasasDecimaisqCom = 2;
  bool Cancelada = false;
  std::string MarcadAgua;  // watermark picture
  bool QuebraLinhaEmDetalhamentos = false;
  TkdwTipoImpressao TipoDANFE = tiRetrato;
  bool ExibeEAN = false;
  bool AlternaCoresProdutos = false;
  Cor CorDestaqueProdutos = 0xFFFFFF;
  int TamanhoFonteDemaisCampos = 9;
  bool ImprimeNomeFantasia = false;
  std::string Logo;
  std::string PathPDF;  // folder of the PDF
  bool MostraPreview = false;
  int NumCopias = 0;
  TinfAdcProd ExibeInforAdicProduto = infSeparadamente;
};

// The NFC-e receipt's options as the window sets them before each print of model 65.
struct OpcoesDANFCe {
  std::string Logo;
  std::string PathPDF;
  bool ImprimeNomeFantasia = false;
  bool ImprimeEmUmaLinha = false;
  bool ImprimeCodigoEan = false;
  std::string Impressora;
  double MargemEsquerda = 0;
  double MargemDireita = 0;
  int LarguraBobina = 302;
  bool ImprimeLogoLateral = false;
  bool ImprimeQRCodeLateral = false;
  bool Cancelada = false;
  bool MostraPreview = false;
  int NumCopias = 0;
  // The copy a receipt without SEFAZ's protocol names: the consumer's, or else the company's.
  bool ViaConsumidor = false;
};

}  // namespace jox
