#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "reports/TfrlDANFeRLFolha.h"

namespace jox {

class ReportLine;

// The landscape DANFE: the A4 landscape form of one NF-e. Every block has its title turned
// upwards in a narrow column at its left; page 1 carries the receipt stub and the cutting
// strip along one side of the page, and from page 2 on their width goes to the content.
class TfrlDANFeRLPaisagem : public TfrlDANFeRLFolha {
 public:
  TfrlDANFeRLPaisagem(TZeltNFeDANFeRL& ADANFe, const TNFe& ANFe, ReportFonts& fonts);
  ~TfrlDANFeRLPaisagem() override;

  // Element roles of this layout, used by the font rules.
  static constexpr int kTagValor = 70;
  static constexpr int kTagEndereco = 3;

  // Designed widths: the bands, the stub and the cutting strip beside it.
  static constexpr double kLarguraBanda = 998;
  static constexpr double kLarguraCanhoto = 57;
  static constexpr double kLarguraDivisao = 16;

 private:
  // How an element follows the width the stub frees from page 2 on.
  enum class Seguir { Alargar, Mover, MoverMetade };
  // A title turned upwards in the column at a block's left, following the block's frame.
  struct TituloLateral {
    std::vector<ReportLabel*> linhas;
    ReportElement* moldura;
    ReportLine* divisor;
  };

  void CriarEmitente();
  void CriarDestinatario();
  void CriarLocal(const std::string& banda, const std::string& prefixo, const std::string& titulo1,
                  const FontSpec& fonte1, const std::string& titulo2);
  void CriarFatura();
  void CriarDuplicatas();
  void CriarImposto();
  void CriarTransporte();
  void CriarAvisos();
  void CriarCabecalhoItens();
  void CriarItens();
  void CriarContinuacao();
  void CriarISSQN();
  void CriarDadosAdicionais();
  void CriarCanhoto();

  void NovoTituloLateral(ReportBand& b, const std::string& nome, const std::vector<std::string>& linhas,
                         ReportElement& moldura, const FontSpec& fonte);
  void Seguindo(ReportElement& e, Seguir modo) { seguem_.emplace_back(&e, modo); }

  void PrepararRelatorio();
  void AjustarColunasCodigoDescricao();
  void PosicionarCanhoto();
  void AplicarFormularioContinuo();
  void AplicarExpandeLogoMarca();
  void AplicarFontes();
  void AjustarAlturaLinhas();
  // The volume lines grow the block, and its title follows its frame.
  void AjustarAlturaTransporte(double alem) override;
  void PreencherDuplicatas();
  void PreencherCanhoto();
  void AjustarTitulosLaterais();
  void AjustarTituloLateral(const TituloLateral& t);

  std::string TextoNumero() const override;
  std::string TextoSerie() const override;
  std::string CodigoItem(const TProd& p) const override;

  // Page 1 done: the stub and strip go, and the following pages use their width.
  void FimDaPagina(LaidPage& page);
  void DesenharCanhoto(LaidPage& page);
  void LiberarLarguraCanhoto();
  void PosicionarMarcaDagua(LaidPage& page);

  std::vector<ReportBand*> bandas_;
  std::vector<std::pair<ReportElement*, Seguir>> seguem_;
  std::vector<TituloLateral> titulos_;
  // The stub and the cutting strip: drawn beside the bands of page 1 only.
  std::unique_ptr<ReportBand> canhoto_;
  std::unique_ptr<ReportBand> divisao_;
  bool canhotoVisivel_ = true;
};

}  // namespace jox
