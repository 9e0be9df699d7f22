#pragma once

#include <memory>
#include <string>

#include "reports/TfrlDANFeEventoRL.h"

class QImage;

namespace jox {

class ReportBand;
class ReportImage;

// The event document on an A4 page: the event's title, the NF-e it refers to with the key's
// barcode, the event and the authority's answer, and by the event's kind its justification,
// its conditions of use or EPEC description, and its correction; with the NF-e at hand, its
// issuer and recipient.
class TfrlDANFeEventoRLRetrato : public TfrlDANFeEventoRL {
 public:
  TfrlDANFeEventoRLRetrato(TZeltNFeDANFeRL& ADANFe, const TInfEventoCollectionItem& AEvento, const TNFe* ANFe,
                           ReportFonts& fonts);
  ~TfrlDANFeEventoRLRetrato() override;

  // The watermark's designed size.
  static constexpr double kMarcaLargura = 353;
  static constexpr double kMarcaAltura = 245;

 private:
  void CriarCabecalho();
  void CriarNFe();
  void CriarEvento();
  void CriarJustificativa();
  void CriarParte(const std::string& banda, const std::string& prefixo, const std::string& titulo);
  void CriarCondUso();
  void CriarCorrecao();
  void CriarUsuario();

  void RLEventoBeforePrint();
  void InicializarLayout();
  void PreencherEvento();
  void PreencherParte(const std::string& banda, const std::string& prefixo, const std::string& xNome,
                      const std::string& CNPJCPF, const std::string& IE, const std::string& xLgr,
                      const std::string& nro, const std::string& xCpl, const std::string& xBairro, long long CEP,
                      const std::string& xMun, const std::string& fone, const std::string& UF);
  void PosicionarMarcaDagua(LaidPage& page);

  ReportBand& Banda(const std::string& nome) const;

  ReportImage* logo_ = nullptr;
  std::shared_ptr<const QImage> marcaDagua_;
  double marcaTopo_ = 440;
  double marcaEsquerda_ = 0;
};

}  // namespace jox
