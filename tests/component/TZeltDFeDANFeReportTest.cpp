/*
 * Exercises the report base class in three areas: its print operations, its two-way link with a
 * TZeltNFe component, and the helpers that turn document data into printed text. One stub report
 * leaves the base behaviour bare, while the other logs the prints it receives together with the
 * cancelled mark. The link tests read both ends after a change, because setting or destroying one
 * side must update the other. The text helpers work on a report alone, except for the PDF folder,
 * which depends on the documents and folder settings of the linked component.
 */
#include "component/TZeltDFeDANFeReport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "component/TZeltNFe.h"
#include "model/EZeltNFeException.h"
#include "model/TNFe.h"
#include "support/TestSupport.h"
#include "tests/factory/NFeFactory.h"

namespace jox {
namespace {

using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// A report that implements nothing: every print is the base's.
class RelatorioVazio : public TZeltDFeDANFeReport {
 public:
  // This name ends the "não implementado em" message, which is how the tests know which report
  // refused the operation.
  std::string ClassName() const override { return "TRelatorioVazio"; }
};

// A report that records what it was asked to print and whether it was marked cancelled.
class RelatorioGravador : public TZeltDFeDANFeReport {
 public:
  std::string ClassName() const override { return "TRelatorioGravador"; }
  // The entry is written before the failure is thrown, so a failed print is logged too. The
  // cancelled mark is read at the moment of the call, which shows whether it was up during the
  // print and not just before or after.
  void ImprimirDANFE(const TNFe* NFE = nullptr) override {
    chamadas.push_back(std::string("DANFE") + (Cancelada() ? " cancelado" : "") +
                       (NFE ? " nota" : ""));
    if (falhar) throw std::runtime_error("impressora desligada");
  }
  void ImprimirEVENTO(const TNFe*) override { chamadas.push_back("EVENTO"); }
  void ImprimirEVENTOPDF(const TNFe*) override { chamadas.push_back("EVENTOPDF"); }
  void ImprimirINUTILIZACAO(const TNFe*) override { chamadas.push_back("INUTILIZACAO"); }
  void ImprimirINUTILIZACAOPDF(const TNFe*) override { chamadas.push_back("INUTILIZACAOPDF"); }

  std::vector<std::string> chamadas;
  bool falhar = false;
};

// A valid component of the wrong type, used to provoke a refused link.
class OutroComponente : public TZeltComponent {};

TEST(DANFeReport, BaseOperationsAreNotImplemented) {
  RelatorioVazio r;
  const TNFe nfe;
  struct Caso {
    std::string operacao;
    // A call through a member pointer still dispatches virtually, but it carries no default
    // argument, so the document has to be passed explicitly.
    void (TZeltDFeDANFeReport::*metodo)(const TNFe*);
  };
  const Caso casos[] = {
      {"ImprimirDANFE", &TZeltDFeDANFeReport::ImprimirDANFE},
      {"ImprimirDANFEResumido", &TZeltDFeDANFeReport::ImprimirDANFEResumido},
      {"ImprimirDANFEPDF", &TZeltDFeDANFeReport::ImprimirDANFEPDF},
      {"ImprimirDANFEResumidoPDF", &TZeltDFeDANFeReport::ImprimirDANFEResumidoPDF},
      {"ImprimirEVENTO", &TZeltDFeDANFeReport::ImprimirEVENTO},
      {"ImprimirEVENTOPDF", &TZeltDFeDANFeReport::ImprimirEVENTOPDF},
      {"ImprimirINUTILIZACAO", &TZeltDFeDANFeReport::ImprimirINUTILIZACAO},
      {"ImprimirINUTILIZACAOPDF", &TZeltDFeDANFeReport::ImprimirINUTILIZACAOPDF},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.operacao);
    // Null and a real document must give the same message, so the refusal does not depend on the
    // argument. The cast gives both list elements one type; a bare nullptr would keep the list's
    // type from being deduced.
    for (const TNFe* arg : {static_cast<const TNFe*>(nullptr), &nfe}) {
      EXPECT_THAT([&] { (r.*c.metodo)(arg); },
                  ThrowsMessage<EZeltNFeException>(
                      StrEq(c.operacao + " não implementado em: TRelatorioVazio")));
    }
  }
}

TEST(DANFeReport, CanceladoMarksOnlyWhilePrinting) {
  RelatorioGravador r;
  const TNFe nfe;
  // The cancelled print raises the mark, goes through ImprimirDANFE and lowers the mark again, so
  // the plain print after it is logged without "cancelado".
  r.ImprimirDANFECancelado(&nfe);
  r.ImprimirDANFE();
  EXPECT_THAT(r.chamadas, ElementsAre("DANFE cancelado nota", "DANFE"));
  EXPECT_FALSE(r.Cancelada());
}

TEST(DANFeReport, CanceladaIsSetByTheOwnerAndKeptAfterAFailedPrint) {
  // The events screens mark the DANFE from the last protocol query; the mark prints.
  RelatorioGravador r;
  r.SetCancelada(true);
  // A mark set by the owner is not used up by printing; it stays until the owner lowers it.
  r.ImprimirDANFE();
  EXPECT_TRUE(r.Cancelada());
  r.SetCancelada(false);
  r.ImprimirDANFE();
  EXPECT_THAT(r.chamadas, ElementsAre("DANFE cancelado", "DANFE"));

  // A failed print leaves the flag as it was: set by the caller, or by the cancelled print.
  r.falhar = true;
  r.SetCancelada(true);
  EXPECT_THROW(r.ImprimirDANFE(), std::runtime_error);
  EXPECT_TRUE(r.Cancelada());
  r.SetCancelada(false);
  EXPECT_THROW(r.ImprimirDANFE(), std::runtime_error);
  EXPECT_FALSE(r.Cancelada());
  EXPECT_THROW(r.ImprimirDANFECancelado(), std::runtime_error);
  EXPECT_TRUE(r.Cancelada());

  RelatorioVazio vazio;
  // The message names ImprimirDANFE and not the cancelled variant, because the latter hands the
  // work over to it.
  EXPECT_THAT([&] { vazio.ImprimirDANFECancelado(); },
              ThrowsMessage<EZeltNFeException>(
                  StrEq("ImprimirDANFE não implementado em: TRelatorioVazio")));
  EXPECT_TRUE(vazio.Cancelada());
}

TEST(DANFeReport, LinkRefusesAComponentThatIsNotTZeltNFe) {
  RelatorioVazio r;
  OutroComponente outro;
  EXPECT_THAT([&] { r.SetZeltNFe(&outro); },
              ThrowsMessage<EZeltNFeException>(StrEq("ZeltDANFE.NFE deve ser do tipo TZeltNFe")));
  EXPECT_EQ(r.ZeltNFe(), nullptr);

  TZeltNFe nfe;
  r.SetZeltNFe(&nfe);
  // The type is checked before the existing link is touched, so a refusal leaves both ends as they
  // were.
  EXPECT_THROW(r.SetZeltNFe(&outro), EZeltNFeException);
  EXPECT_EQ(r.ZeltNFe(), &nfe);  // a refused link keeps the old one
  EXPECT_EQ(nfe.DANFE(), &r);
}

TEST(DANFeReport, LinkMovesBetweenReportsAndComponents) {
  TZeltNFe a, b;
  RelatorioVazio r1, r2;

  r1.SetZeltNFe(&a);
  EXPECT_EQ(a.DANFE(), &r1);
  r1.SetZeltNFe(&a);  // the same again changes nothing
  EXPECT_EQ(a.DANFE(), &r1);
  EXPECT_EQ(r1.ZeltNFe(), &a);

  // A second report on the same component unlinks the first.
  r2.SetZeltNFe(&a);
  EXPECT_EQ(a.DANFE(), &r2);
  EXPECT_EQ(r1.ZeltNFe(), nullptr);
  EXPECT_EQ(r2.ZeltNFe(), &a);

  // The component's side: taking r2 away from a.
  b.SetDANFE(&r2);
  EXPECT_EQ(b.DANFE(), &r2);
  EXPECT_EQ(r2.ZeltNFe(), &b);
  EXPECT_EQ(a.DANFE(), nullptr);

  // Replacing the component's report clears the old report's link.
  b.SetDANFE(&r1);
  EXPECT_EQ(r1.ZeltNFe(), &b);
  EXPECT_EQ(r2.ZeltNFe(), nullptr);

  // Unlinking from the report's side must also clear the component's pointer.
  r1.SetZeltNFe(nullptr);
  EXPECT_EQ(b.DANFE(), nullptr);
  EXPECT_EQ(r1.ZeltNFe(), nullptr);
}

TEST(DANFeReport, DestroyingEitherSideClearsTheLink) {
  TZeltNFe nfe;
  {
    // The report dies at the end of this block while still linked. Its destruction has to clear
    // the component's pointer, which would otherwise dangle.
    RelatorioVazio r;
    nfe.SetDANFE(&r);
  }
  EXPECT_EQ(nfe.DANFE(), nullptr);

  RelatorioVazio r;
  {
    // The same in the other direction: here the component goes first and the report must forget
    // it.
    TZeltNFe temporario;
    r.SetZeltNFe(&temporario);
  }
  EXPECT_EQ(r.ZeltNFe(), nullptr);
  // The report can be linked again after its component went away.
  r.SetZeltNFe(&nfe);
  EXPECT_EQ(nfe.DANFE(), &r);
}

TEST(DANFeReport, ComponentPrintsThroughLinkedReport) {
  TZeltNFe nfe;
  RelatorioGravador r;
  nfe.SetDANFE(&r);
  // The component adds no logic that shows here: each call must reach the report's operation for
  // the same event or number-voiding print, in the same order.
  nfe.ImprimirEvento();
  nfe.ImprimirEventoPDF();
  nfe.ImprimirInutilizacao();
  nfe.ImprimirInutilizacaoPDF();
  EXPECT_THAT(r.chamadas, ElementsAre("EVENTO", "EVENTOPDF", "INUTILIZACAO", "INUTILIZACAOPDF"));
}

TEST(DANFeReport, NewDocumentTakesTheReportLayout) {
  TZeltNFe nfe;
  RelatorioVazio r;
  r.SetTipoDANFE(tiPaisagem);
  nfe.Configuracoes().Geral().SetModeloDF(moNFe);
  const TkdwTipoImpressao semRelatorio = nfe.NotasFiscais().Add().NFe().Ide.tpImp;
  // The comparison is with a freshly built TNFe and not with a fixed layout, so the test holds
  // whatever the default is.
  EXPECT_EQ(semRelatorio, TNFe().Ide.tpImp);  // untouched without a report
  nfe.SetDANFE(&r);
  // The layout is applied when a document is added, so the report has to be linked before Add.
  EXPECT_EQ(nfe.NotasFiscais().Add().NFe().Ide.tpImp, tiPaisagem);
}

// The base document has a single item, so index 0 is valid and 1 is already outside the list.
TNFe NotaComInfAdProd(const std::string& infAdProd) {
  TNFe nfe = test::NFeBase55();
  nfe.Det.Items(0).infAdProd = infAdProd;
  return nfe;
}

TEST(DANFeReportTextos, ItemDetailsFollowTheSeparatorSetting) {
  RelatorioVazio r;
  TNFe nfe = NotaComInfAdProd(" lote 1;val 2 ");
  r.QuebraLinhaEmDetalhamentos = false;
  // The outer blanks are trimmed, the semicolon becomes " - ", and one more separator goes in
  // front to part the text from the product name: " lote 1;val 2 " gives " - lote 1 - val 2".
  EXPECT_EQ(r.ManterinfAdProd(nfe, 0), " - lote 1 - val 2");
  EXPECT_EQ(r.ManterXProd(nfe, 0), "CAMISETA DE ALGODAO - lote 1 - val 2");
  r.QuebraLinhaEmDetalhamentos = true;
  EXPECT_EQ(r.ManterinfAdProd(nfe, 0), "\r\nlote 1\r\nval 2");
  // Another place for the information, or an item outside the list: nothing.
  r.ExibeInforAdicProduto = infSeparadamente;
  EXPECT_EQ(r.ManterinfAdProd(nfe, 0), "");
  r.ExibeInforAdicProduto = infDescricao;
  EXPECT_EQ(r.ManterinfAdProd(nfe, 1), "");
  EXPECT_EQ(r.ManterXProd(nfe, -1), "");
  // Text made only of blanks counts as empty, so no lone separator is printed.
  EXPECT_EQ(r.ManterinfAdProd(NotaComInfAdProd("   "), 0), "");
}

TEST(DANFeReportTextos, CodesUnitsQuantitiesAndNames) {
  RelatorioVazio r;
  EXPECT_EQ(r.ManterCodigo("7891234567895", " CAM-001 "), "CAM-001");
  r.ImprimeCodigoEan = true;
  EXPECT_EQ(r.ManterCodigo(" 7891234567895 ", "CAM-001"), "7891234567895");
  // Even with the EAN option on, "SEM GTIN" and a blank EAN fall back to the product's own code.
  EXPECT_EQ(r.ManterCodigo("SEM GTIN", " CAM-001 "), "CAM-001");
  EXPECT_EQ(r.ManterCodigo("   ", " CAM-001 "), "CAM-001");
  // The trailing blank survives: unlike codes and units, the name is passed through untrimmed.
  EXPECT_EQ(r.ManterNomeImpresso("RAZAO ", "FANTASIA"), "RAZAO ");
  r.ImprimeNomeFantasia = true;
  EXPECT_EQ(r.ManterNomeImpresso("RAZAO", "FANTASIA"), "FANTASIA");
  EXPECT_EQ(r.ManterNomeImpresso("RAZAO", ""), "RAZAO");
  EXPECT_EQ(r.ManterUnidades(" UN ", " CX "), "UN\r\nCX");
  EXPECT_EQ(r.ManterUnidades("UN", " "), "UN");
  // The second quantity gets its own line only when it is not zero; the next check with 0 gives a
  // single line. Numbers use a comma for decimals and a point for thousands, so 1234.5 prints as
  // 1.234,50.
  EXPECT_EQ(r.ManterQuantidades(2, 0.5), "2,00\r\n0,50");
  EXPECT_EQ(r.ManterQuantidades(1234.5, 0), "1.234,50");
  EXPECT_EQ(r.ManterValoresUnitarios(10, 2.5), "10,00\r\n2,50");
  EXPECT_EQ(r.TrataDocumento(""), "");
  // The length picks the format: 14 digits are shown as CNPJ, 11 as CPF. The leading blank belongs
  // to the result.
  EXPECT_EQ(r.TrataDocumento("45997418000153"), " CNPJ: 45.997.418/0001-53");
  EXPECT_EQ(r.TrataDocumento("11144477735"), " CPF: 111.444.777-35");
  // The net total is the default, 100 less the discount of 10. With the option off, the gross
  // value is printed and the discount ignored.
  EXPECT_EQ(r.ManterVprod(100, 10), "90,00");
  r.ImprimeTotalLiquido = false;
  EXPECT_EQ(r.ManterVprod(1234.5, 10), "1.234,50");
  // The tax regime decides which of the two codes is printed: the CSOSN under Simples Nacional,
  // the CST under the normal regime.
  EXPECT_EQ(r.ManterCst(crtSimplesNacional, csosn102, cst00), "102");
  EXPECT_EQ(r.ManterCst(crtRegimeNormal, csosn102, cst00), "00");
  // While the option is off the result is a formatted zero, not an empty text.
  EXPECT_EQ(r.ManterdvTotTrib(12.5), "0,00");
  r.ExibeTotalTributosItem = true;
  EXPECT_EQ(r.ManterdvTotTrib(12.5), "12,50");
}

TEST(DANFeReportTextos, FiscoObservationsAndProcesses) {
  RelatorioVazio r;
  TNFe nfe = test::NFeBase55();
  nfe.InfAdic.infAdFisco = "FISCO";
  EXPECT_EQ(r.ManterInfAdFisco(nfe), "FISCO");
  nfe.InfAdic.infCpl = "COMPL";
  // The "; " is added only because complementary information now follows. When the text already
  // ends in a semicolon, as in the next check, nothing is appended.
  EXPECT_EQ(r.ManterInfAdFisco(nfe), "FISCO; ");
  nfe.InfAdic.infAdFisco = "FISCO;";
  EXPECT_EQ(r.ManterInfAdFisco(nfe), "FISCO;");
  EXPECT_EQ(r.ManterInfCompl(nfe), "COMPL");

  EXPECT_EQ(r.ManterInfContr(nfe), "");
  auto& a = nfe.InfAdic.obsCont.New();
  a.xCampo = "A";
  a.xTexto = "1";
  auto& b = nfe.InfAdic.obsCont.New();
  b.xCampo = "B";
  b.xTexto = "2";
  // Pairs are joined by a bare semicolon and the whole list is closed with "; ", ready for text
  // that follows.
  EXPECT_EQ(r.ManterInfContr(nfe), "A: 1;B: 2; ");
  r.ImprimeInfContr = false;
  EXPECT_EQ(r.ManterInfContr(nfe), "");
  auto& f = nfe.InfAdic.obsFisco.New();
  f.xCampo = "C";
  f.xTexto = "3";
  EXPECT_EQ(r.ManterObsFisco(nfe), "C: 3; ");

  auto& p1 = nfe.InfAdic.procRef.New();
  p1.nProc = "123";
  p1.indProc = ipSEFAZ;
  auto& p2 = nfe.InfAdic.procRef.New();
  p2.nProc = "456";
  p2.indProc = ipJusticaFederal;
  EXPECT_EQ(r.ManterProcreferenciado(nfe),
            "PROCESSO OU ATO CONCESSÓRIO Nº: 123 - ORIGEM: SEFAZ;"
            "PROCESSO OU ATO CONCESSÓRIO Nº: 456 - ORIGEM: JUSTIÇA FEDERAL; ");
}

TEST(DANFeReportTextos, SubfolderOfTheFirstDocument) {
  test::TempDir dir;
  TZeltNFe zelt;
  RelatorioVazio r;
  zelt.SetDANFE(&r);
  r.SetPathPDF(dir.path().string());
  // Without documents the folder stays as it is.
  r.UsaSeparadorPathPDF = true;
  EXPECT_EQ(r.PathPDF(), dir.path().string() + "/");
  zelt.NotasFiscais().Add().NFe() = test::NFeBase55();
  auto& arquivos = zelt.Configuracoes().Arquivos();
  arquivos.SepararPorCNPJ = true;
  arquivos.SepararPorAno = true;
  arquivos.AdicionarLiteral = true;
  arquivos.EmissaoPathNFe = true;
  // The issuer's CNPJ digits, the emission year (10/05/2024) and the model's literal.
  EXPECT_EQ(r.PathPDF(), dir.path().string() + "/11222333000181/2024/NFe/");
}

}  // namespace
}  // namespace jox
