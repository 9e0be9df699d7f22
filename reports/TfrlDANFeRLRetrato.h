#pragma once

#include <memory>
#include <string>
#include <vector>

#include "reports/TfrlDANFeRL.h"

class QImage;

namespace jox {

class ReportBand;
class ReportImage;
class ReportLabel;
class ReportLine;
class ReportMemo;
class ReportShape;

// The portrait DANFE: the A4 form of one NF-e with its receipt stub, the identification of
// issuer and document, recipient, invoice and instalments, taxes, transport, the item table,
// and the complementary information, continued after the items when it does not fit page 1.
class TfrlDANFeRLRetrato : public TfrlDANFeRL {
 public:
  TfrlDANFeRLRetrato(TZeltNFeDANFeRL& ADANFe, const TNFe& ANFe, ReportFonts& fonts);
  ~TfrlDANFeRLRetrato() override;

  // Element roles, used by the font rules.
  static constexpr int kTagTitulo = 30;
  static constexpr int kTagLegenda = 10;
  static constexpr int kTagValor = 703;
  static constexpr int kTagPortal = 704;
  static constexpr int kTagItem = 705;
  static constexpr int kTagComplementar = 20;
  static constexpr int kTagRecebemos = 1;
  static constexpr int kTagEmitente = 4;

  // A caption and its value in one box of a block.
  struct Celula {
    ReportLabel* legenda = nullptr;
    ReportLabel* valor = nullptr;
  };

 private:
  // The designed form, before any document is known.
  void CriarCanhoto();
  void CriarCanhotoBarra();
  void CriarEmitente();
  void CriarDestinatario();
  void CriarLocal(const std::string& banda, const std::string& titulo);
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

  Celula NovaCelula(ReportBand& banda, const std::string& nome, const std::string& legenda,
                    int alinhamento = 0);
  void Posicionar(const Celula& c, double x0, double x1, double topo, double altura,
                  double deslocamentoLegenda = 1);

  // Steps of the preparation, in their order.
  void PrepararRelatorio();
  void AplicarStatus();
  void AjustarColunasCodigoDescricao();
  void AjustarColunasValores();
  void AplicarFormularioContinuo();
  void AplicarExpandeLogoMarca();
  void AplicarFontes();
  void AjustarAlturaLinhas();
  void CarregarInformacoesComplementares();
  void PreencherIdentificacao();
  void PreencherEmitente();
  void PreencherDestinatario();
  void PreencherTotais();
  void PreencherISSQN();
  void PreencherTransporte();
  void PreencherEntrega();
  void PreencherRetirada();
  void PreencherFatura();
  void PreencherDuplicatas();
  void AjustarCabecalhoItens();
  void DividirInformacoesComplementares();
  void PosicionarCanhoto();
  void MontarCanhotoBarra();
  void AplicarLogoEmCima();
  void AjustarChave();

  // One item row.
  bool rlbItensBeforePrint();
  // Watermark behind the bands of a finished page.
  void PosicionarMarcaDagua(LaidPage& page);

  ReportBand& Banda(const std::string& nome) const;
  ReportLabel& Rotulo(const std::string& banda, const std::string& nome) const;

  int FNumItem = 0;
  std::string FRecebemoDe;
  // The whole complementary information, and whether the discount column shows.
  std::string textoComplementar_;
  bool colunaDesconto_ = true;
  int L_ = 30;
  bool denegada_ = false;
  // Extra volume lines made for the document.
  int volumesExtras_ = 0;
  std::vector<Celula> volumes_;
  std::vector<ReportLabel*> duplicatas_;
  std::shared_ptr<QImage> marcaDagua_;
  ReportImage* logo_ = nullptr;
};

}  // namespace jox
