#include "ReportsTestSupport.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "model/DocumentUtils.h"
#include "reports/engine/PagePainter.h"
#include "support/TestSupport.h"

namespace jox::test {

namespace {

// Pictures and fonts of the forms need a GUI application (offscreen in the tests).
class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test_reports";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) app_ = std::make_unique<QGuiApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QGuiApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kGui =
    ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace

std::shared_ptr<ReportFonts> Fonts() {
  static std::shared_ptr<ReportFonts> fonts = std::make_shared<ReportFonts>();
  return fonts;
}

std::string PdfText(const std::filesystem::path& pdf, int page) {
  std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
  return RunOrFail("pdftotext -layout -enc UTF-8" + range + " " + ShellQuote(pdf.string()) + " -");
}

std::string PdfInfoField(const std::filesystem::path& pdf, const std::string& field) {
  std::string out = RunOrFail("pdfinfo -enc UTF-8 " + ShellQuote(pdf.string()));
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(field + ":", 0) != 0) continue;
    std::string value = line.substr(field.size() + 1);
    value.erase(0, value.find_first_not_of(' '));
    return value;
  }
  return {};
}

std::vector<std::string> PdfBarcodes(const std::filesystem::path& pdf, int page, int dpi) {
  TempDir dir;
  std::string base = (dir.path() / "page").string();
  RunOrFail("pdftoppm -r " + std::to_string(dpi) + " -gray -singlefile -f " + std::to_string(page) +
            " -l " + std::to_string(page) + " -png " + ShellQuote(pdf.string()) + " " +
            ShellQuote(base));
  return ZbarImg(base + ".png");
}

std::vector<std::string> ZbarImg(const std::filesystem::path& png) {
  // Only the decoded data: zbarimg's complaints about the desktop bus go to stderr, which the
  // pipe leaves behind.
  std::string out;
  RunCommand("zbarimg -q --raw -Sdisable -Sqrcode.enable -Scode128.enable " + ShellQuote(png.string()) +
                 " 2>/dev/null | cat",
             &out);
  std::vector<std::string> codes;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) codes.push_back(line);
  return codes;
}

std::vector<PdfWord> PdfWords(const std::filesystem::path& pdf, int page) {
  std::string html = RunOrFail("pdftotext -bbox -enc UTF-8 -f " + std::to_string(page) + " -l " +
                               std::to_string(page) + " " + ShellQuote(pdf.string()) + " -");
  std::vector<PdfWord> words;
  std::regex re(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    PdfWord w;
    // Independent of the C locale: the tests also run under locales with decimal commas.
    auto number = [](const std::string& s) {
      double v = 0;
      std::from_chars(s.data(), s.data() + s.size(), v);
      return v;
    };
    w.xMin = number(m[1]);
    w.yMin = number(m[2]);
    w.xMax = number(m[3]);
    w.yMax = number(m[4]);
    w.text = m[5];
    words.push_back(w);
  }
  return words;
}

std::filesystem::path PictureFolder() {
  const char* env = std::getenv("JOX_TEST_PICTURES");
  // Beside the test program, never in the source tree whatever folder the tests run from.
  std::filesystem::path dir = env && *env ? std::filesystem::path(env)
                                          : ProgramFolder() / "test-output" / "reports";
  std::filesystem::create_directories(dir);
  return dir;
}

std::filesystem::path WritePagePicture(const LaidDocument& doc, std::size_t page,
                                       const std::string& name, double dpi) {
  std::filesystem::path file = PictureFolder() / (name + ".png");
  QImage img = PagePainter::Render(doc, page, dpi);
  if (!img.save(QString::fromStdString(file.string()))) ADD_FAILURE() << "cannot write " << file;
  return file;
}

}  // namespace jox::test
