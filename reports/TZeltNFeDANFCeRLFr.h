#pragma once

#include <memory>
#include <string>
#include <vector>

#include "component/messages/TRetInfEvento.h"
#include "reports/TZeltNFeDANFCeRL.h"
#include "reports/engine/BandReport.h"

class QImage;

namespace jox {

class ReportElement;
class ReportImage;
class ReportLabel;
class ReportMemo;

// The receipt form of an NFC-e on a paper roll, with its two reports: the sale receipt
// (rlVenda) and the cancellation receipt (rlCancelamento). One form per run; the component
// reads its settings and the document through its owner.
class TZeltNFeDANFCeRLFr {
 public:
  TZeltNFeDANFCeRLFr(TZeltNFeDANFCeRL& owner, const TNFe& nfe, ReportFonts& fonts);
  ~TZeltNFeDANFCeRLFr();
  TZeltNFeDANFCeRLFr(const TZeltNFeDANFCeRLFr&) = delete;
  TZeltNFeDANFCeRLFr& operator=(const TZeltNFeDANFCeRLFr&) = delete;

  // Each report is built the first time it is asked for.
  BandReport& rlVenda();
  BandReport& rlCancelamento();

  bool fResumido = false;
  TZeltNFeDANFCeFiltro fFiltro = fiNenhum;
  int fNumItem = 0;
  int fNumPagto = 0;

  // The issuer's address line and its registrations, as both receipts print them.
  std::string TextoEnderecoEmitente() const;
  std::string TextoDocumentosEmitente() const;
  // The item's lines in the three modes; the two-line and standard modes give two texts.
  std::string LinhaItemUnica(int item);
  std::vector<std::string> LinhasItemDuasLinhas(int item);
  std::vector<std::string> LinhasItemPadrao(int item);
  // The template with "[DesProd]" replaced by the description cut or padded to the first
  // length that fills the item memo's width less 40 px; empty when that width is 40 or less.
  std::string EncaixarDescricaoItem(int item, const std::string& modelo);

 private:
  // A report of the roll's width, as long as its content, titled by the key.
  std::unique_ptr<BandReport> NovoRelatorio() const;
  void Geometria(BandReport& r) const;
  ReportBand& NovaBanda(BandReport& r, ReportBand& b, double margemMM) const;
  double LarguraConteudo() const;
  double Empilhar(const std::vector<ReportElement*>& elementos, double y);
  void MontarVenda();
  void MontarCabecalhoVenda(BandReport& r);
  void MontarItensVenda(BandReport& r);
  void MontarTotaisVenda(BandReport& r, ReportDetail& pagamentos);
  void MontarPagamentosVenda(BandReport& r, ReportDetail& pagamentos);
  void MontarConsumidorVenda(BandReport& r);
  void MontarQRCodeVenda(BandReport& r);
  void MontarRodapeVenda(BandReport& r);
  void MontarCancelamento();
  void MontarCabecalhoCancelamento(BandReport& r);
  void MontarConsumidorCancelamento(BandReport& r);
  void MontarFiscalCancelamento(BandReport& r);
  void MontarRodapeCancelamento(BandReport& r);

  // Report start of the sale: header, QR code, consumer and protocol lines.
  void rlVendaBeforePrint();
  void rlCancelamentoBeforePrint();
  // SEFAZ's answer to the cancellation of the document among the linked component's events;
  // none when it holds no registered one.
  const TRetInfEvento* EventoCancelamento() const;
  bool rlbDadosClicheBeforePrint(ReportBand& b);
  bool rlbDetItemBeforePrint(ReportBand& b);
  bool rlbChaveDeAcessoBeforePrint(ReportBand& b);
  bool rlbQRLateralBeforePrint(ReportBand& b);
  bool rlbRodapeBeforePrint(ReportBand& b);

  std::string TextoQRCode() const;
  // The QR picture of the document (none without a QR text).
  void DesenharQRCode();
  // The component's system line followed by eight blanks, or a neutral credit line.
  std::string TextoSistema() const;
  std::string URLConsulta() const;
  std::string TextoTotalItemEspacejado(int item, double largura);
  std::string TextoConsumidor(bool cancelamento) const;
  std::string TextoEnderecoConsumidor() const;

  TZeltNFeDANFCeRL& fZeltNFeDANFCeRL;
  const TNFe& nfe_;
  ReportFonts& fonts_;
  std::unique_ptr<BandReport> venda_;
  std::unique_ptr<BandReport> cancelamento_;
  std::shared_ptr<QImage> qrCode_;
};

}  // namespace jox
