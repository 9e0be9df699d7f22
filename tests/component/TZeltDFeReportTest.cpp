/*
 * Checks how the report base class splits a path into folder and file name, keeps copies and
 * decimal places within limits, and turns quantities and unit values into text. Folder and name
 * are linked, since a full path given to either setter can change both. The path and number tests
 * run under a German locale, so their results must not depend on the point or comma of the
 * process.
 */
#include "component/TZeltDFeReport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>

#include "model/DocumentUtils.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

class Relatorio : public TZeltDFeReport {};

// Runs the block under a locale with a decimal comma, as a German desktop would.
class LocaleAlemao {
 public:
  // A null argument only queries the locale. The answer is copied into a string because a later
  // setlocale call may overwrite the buffer it points to.
  LocaleAlemao() : antes_(std::setlocale(LC_ALL, nullptr)) { std::setlocale(LC_ALL, "de_DE.UTF-8"); }
  ~LocaleAlemao() { std::setlocale(LC_ALL, antes_.c_str()); }

 private:
  std::string antes_;
};

TEST(TZeltDFeReport, PathPDFSeparatesFolderAndFileName) {
  LocaleAlemao locale;
  test::TempDir dir;
  const std::string base = dir.path().string();
  // The folder must exist on disk, as only that tells lote.2020, a folder, from lote.2021, a file
  // name.
  std::filesystem::create_directories(dir / "lote.2020");
  struct Caso {
    std::string valor;
    std::string pasta;
    std::string nome;
  };
  const Caso casos[] = {
      {base + "/x/a.pdf", base + "/x/", "a.pdf"},
      {base + "/x/Email/", base + "/x/Email/", ""},
      {base + "/x", base + "/x/", ""},
      {"  " + base + "/y  ", base + "/y/", ""},
      // A dotted name that is no folder is a file name, kept with its own extension.
      {base + "/dados/lote.2021", base + "/dados/", "lote.2021"},
      // A dotted name of an existing folder stays a folder.
      {base + "/lote.2020", base + "/lote.2020/", ""},
      {base + "/z/NOTA.PDF", base + "/z/", "NOTA.PDF"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor);
    Relatorio r;
    r.SetPathPDF(c.valor);
    EXPECT_EQ(r.PathPDF(), c.pasta);
    EXPECT_EQ(r.NomeDocumento(), c.nome);
  }
}

TEST(TZeltDFeReport, PathPDFKeepsTheFolderForAnEmptyValueAndDefaultsToTheProgramFolder) {
  Relatorio r;
  EXPECT_EQ(r.PathPDF(), ProgramFolder().string() + "/pdf/");
  r.SetPathPDF("/dados/");
  r.SetPathPDF("");
  EXPECT_EQ(r.PathPDF(), "/dados/");
  // Blanks are trimmed first, so this counts as an empty value too.
  r.SetPathPDF("   ");
  EXPECT_EQ(r.PathPDF(), "/dados/");
}

TEST(TZeltDFeReport, NomeDocumentoAddsTheExtensionAndTakesAFolder) {
  Relatorio r;
  r.SetNomeDocumento("danfe");
  EXPECT_EQ(r.NomeDocumento(), "danfe.pdf");
  r.SetNomeDocumento("/y/nota.pdf");
  EXPECT_EQ(r.NomeDocumento(), "nota.pdf");
  EXPECT_EQ(r.PathPDF(), "/y/");
  r.SetNomeDocumento("");
  EXPECT_EQ(r.NomeDocumento(), "nota.pdf");
}

TEST(TZeltDFeReport, CopiesAndDecimalPlacesKeepToTheirRanges) {
  Relatorio r;
  EXPECT_EQ(r.NumCopias(), 1);
  r.SetNumCopias(-1);
  EXPECT_EQ(r.NumCopias(), 1);
  r.SetNumCopias(0);
  EXPECT_EQ(r.NumCopias(), 0);
  // The limits cut 7 down to 4 and lift -1 to 0.
  r.CasasDecimais().SetqCom(7);
  EXPECT_EQ(r.CasasDecimais().qCom(), 4);
  r.CasasDecimais().SetqCom(-1);
  EXPECT_EQ(r.CasasDecimais().qCom(), 0);
  r.CasasDecimais().SetvUnCom(12);
  EXPECT_EQ(r.CasasDecimais().vUnCom(), 10);
}

TEST(TZeltDFeReport, QuantitiesAndUnitValues) {
  LocaleAlemao locale;
  Relatorio r;
  EXPECT_EQ(r.FormatarQuantidade(3, false), "3");
  // The flag matters for whole numbers: 3 gets its decimals only when it is true, while 2.5 shows
  // them even when it is false.
  EXPECT_EQ(r.FormatarQuantidade(3, true), "3,00");
  EXPECT_EQ(r.FormatarQuantidade(2.5, false), "2,50");
  EXPECT_EQ(r.FormatarQuantidade(1234.5, true), "1.234,50");
  // A negative fraction is below 0: the plain number, not the mask.
  EXPECT_EQ(r.FormatarQuantidade(-2.5, false), "-2,5");
  r.CasasDecimais().SetqCom(0);
  EXPECT_EQ(r.FormatarQuantidade(1234.5, true), "1235");
  r.CasasDecimais().SetvUnCom(4);
  EXPECT_EQ(r.FormatarValorUnitario(10.12345), "10,1235");
  r.CasasDecimais().Formato = tdetMascara;
  r.CasasDecimais().MaskqCom = ",0.000";
  r.CasasDecimais().MaskvUnCom = "";
  EXPECT_EQ(r.FormatarQuantidade(1.5, true), "1,500");
  // An empty mask falls back to two decimals with thousands separators; the 4 places set above do
  // not count in mask mode.
  EXPECT_EQ(r.FormatarValorUnitario(1234.5), "1.234,50");
}

}  // namespace
}  // namespace jox
