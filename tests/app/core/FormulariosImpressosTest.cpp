#include "app/core/FormulariosImpressos.h"

#include <gtest/gtest.h>

#include <regex>

#include "component/TZeltNFe.h"
#include "model/DateTime.h"
#include "support/RecordingPrintSink.h"
#include "support/TestSupport.h"
#include "tests/factory/NFeFactory.h"

namespace jox {
namespace {

TNFe Autorizada(int modelo) {
  TNFe nfe = modelo == 55 ? test::NFeBase55() : test::NFeBase65();
  nfe.infNFe.ID = std::string("NFe") + (modelo == 55 ? test::kChaveBase55 : test::kChaveBase65);
  nfe.procNFe.cStat = 100;
  nfe.procNFe.nProt = "135240000012345";
  nfe.procNFe.dhRecbto = EncodeDateTime(2024, 5, 10, 10, 31, 5);
  return nfe;
}

TEST(FormulariosImpressos, EachPrintLinksTheFormOfItsModelWithTheWindowsOptions) {
  test::TempDir dir;
  test::RecordingPrintSink sink;
  FormulariosImpressos formularios(sink, std::make_shared<ReportFonts>());
  TZeltNFe zelt;
  zelt.NotasFiscais().Add().NFe() = Autorizada(55);

  OpcoesDANFE danfe;
  danfe.PathPDF = dir.path().string();
  danfe.Cancelada = true;
  formularios.vincularDANFE(zelt, danfe);
  EXPECT_EQ(zelt.DANFE(), &formularios.DANFE());
  zelt.NotasFiscais().ImprimirPDF();
  const auto pdf = dir / (std::string(test::kChaveBase55) + "-nfe.pdf");
  const std::string texto = test::RunOrFail("pdftotext " + test::ShellQuote(pdf.string()) + " -");
  EXPECT_NE(texto.find("NF-e CANCELADA"), std::string::npos) << texto;

  // The receipt takes the component's link; the DANFE loses it.
  zelt.NotasFiscais().Clear();
  zelt.NotasFiscais().Add().NFe() = Autorizada(65);
  OpcoesDANFCe recibo;
  recibo.PathPDF = (dir / "nfce").string();
  recibo.LarguraBobina = 280;
  recibo.MostraPreview = true;
  recibo.NumCopias = 4;
  formularios.vincularDANFCe(zelt, recibo);
  EXPECT_EQ(zelt.DANFE(), &formularios.DANFEC());
  EXPECT_EQ(formularios.DANFE().ZeltNFe(), nullptr);
  zelt.NotasFiscais().ImprimirPDF();
  const auto pdfRecibo = dir / "nfce" / (std::string(test::kChaveBase65) + "-nfe.pdf");
  const std::string info = test::RunOrFail("pdfinfo " + test::ShellQuote(pdfRecibo.string()));
  // 280 px of roll are 74 mm, 209.76 points.
  EXPECT_TRUE(std::regex_search(info, std::regex(R"(Page size:\s+209\.764 x)"))) << info;
  // With the preview on, one copy is shown instead of the copies asked for.
  zelt.NotasFiscais().Imprimir();
  ASSERT_EQ(sink.jobs.size(), 1u);
  EXPECT_TRUE(sink.jobs[0].preview);
  EXPECT_EQ(sink.jobs[0].copies, 1);
}

TEST(FormulariosImpressos, TheCodeWidthAppliesAsSetZeroBeingTheFormsOwn) {
  // "Largura do código" set and set back within one run of the program: each print shows the
  // code column as set, 0 giving the form's own width of 54 px.
  for (TkdwTipoImpressao tipo : {tiRetrato, tiPaisagem}) {
    SCOPED_TRACE(tipo);
    test::RecordingPrintSink sink;
    FormulariosImpressos formularios(sink, std::make_shared<ReportFonts>());
    TZeltNFe zelt;
    zelt.NotasFiscais().Add().NFe() = Autorizada(55);
    // Where the code column's divider stands in the item rows of the print.
    auto divisor = [&](int largura) {
      OpcoesDANFE opcoes;
      opcoes.TipoDANFE = tipo;
      opcoes.LarguraCodProd = largura;
      opcoes.NumCopias = 1;
      formularios.vincularDANFE(zelt, opcoes);
      sink.jobs.clear();
      zelt.NotasFiscais().Imprimir();
      EXPECT_EQ(sink.jobs.size(), 1u);
      if (sink.jobs.empty()) return 0.0;
      const LaidPage& p = sink.jobs.back().doc.pages.at(0);
      const LaidItem* linha = p.Item("rldItemCodigo");
      EXPECT_NE(linha, nullptr);
      return linha ? linha->p1.x() - p.Band("rlbItens")->box.left() : 0.0;
    };
    const double proprio = divisor(0);
    EXPECT_DOUBLE_EQ(divisor(90) - proprio, 90 - 54);
    EXPECT_DOUBLE_EQ(divisor(0), proprio);
    EXPECT_DOUBLE_EQ(divisor(120) - proprio, 120 - 54);
    EXPECT_DOUBLE_EQ(divisor(54), proprio);
    EXPECT_DOUBLE_EQ(divisor(0), proprio);
  }
}

}  // namespace
}  // namespace jox
