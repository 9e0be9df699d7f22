/*
 * Packs three files with Write7z and checks the archive from outside: through this program's own
 * reader, through 7-Zip and py7zr where they are installed, and by listing the folder afterwards.
 * The fixture makes the files anew for each test, with an accented name and an empty file among
 * them. The archive goes into the same folder as its sources, so one listing shows both the result
 * and anything left behind. The last test makes the writer fail in four ways and expects the
 * folder to look as it did before.
 */
#include "platform/ArchiveWriterLibarchive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ArchiveReaderLibarchive.h"
#include "support/ArchiveBuilder.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The sort compares bytes, so digits come before capitals and capitals before small letters. That
// is why NfeXmlMes.7z is expected between the file starting with 35 and "nota fiscal ção.pdf".
std::vector<std::string> Nomes(const fs::path& pasta) {
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta)) nomes.push_back(e.path().filename());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

// The name goes into the shell line unquoted, so pass a plain program name. Only the exit status
// of command -v matters; its output is thrown away.
bool TemPrograma(const char* nome) {
  return test::RunCommand(std::string("command -v ") + nome + " >/dev/null 2>&1") == 0;
}

class ArchiveWriterLibarchiveTest : public testing::Test {
 protected:
  ArchiveWriterLibarchiveTest() {
    // A folder whose path holds blanks, as a working folder may.
    fs::create_directories(origem);
    test::WriteFile(origem / "35190311222333000181550010000000011000000011-nfe.xml",
                    "<nfeProc versao=\"4.00\"><NFe/></nfeProc>");
    test::WriteFile(origem / "nota fiscal ção.pdf", pdf);
    test::WriteFile(origem / "vazio.xml", "");
    // The order matters to the tests: files are packed in this order, and the accented name is
    // looked for at index 1 when the archive is read back.
    arquivos = {origem / "35190311222333000181550010000000011000000011-nfe.xml", origem / "nota fiscal ção.pdf",
                origem / "vazio.xml"};
  }

  test::TempDir dir;
  // Must stay declared after dir, since members are initialised in order of declaration and this
  // path is built from it. Both are ready before the constructor body creates the folders.
  fs::path origem = dir / "pasta de trabalho" / "DOCMES";
  std::string pdf = "%PDF-1.4\n" + test::BytesIncompressiveis(200000);
  std::vector<fs::path> arquivos;
  ArchiveWriterLibarchive escritor;
};

TEST_F(ArchiveWriterLibarchiveTest, EveryFileReadsBackWithItsNameAndBytes) {
  const fs::path pacote = origem / "NfeXmlMes.7z";
  // Each file as it goes in, then each entry as it reads back: a window waiting on the check
  // hears from it as often as from the writing.
  std::vector<std::string> progresso;
  escritor.Write7z(
      pacote, arquivos, [&](std::size_t n) { progresso.push_back(std::to_string(n)); },
      [&] { progresso.push_back("conferida"); });
  // Writing reports the running count of files, the empty one included, and checking reports once
  // for each entry. All the writing comes before the first check, so a mixed order would fail
  // here.
  EXPECT_THAT(progresso, ElementsAre("1", "2", "3", "conferida", "conferida", "conferida"));
  // Nothing but the archive is left beside the files.
  EXPECT_THAT(Nomes(origem), ElementsAre("35190311222333000181550010000000011000000011-nfe.xml", "NfeXmlMes.7z",
                                         "nota fiscal ção.pdf", "vazio.xml"));
  // The start of every 7-Zip archive.
  EXPECT_EQ(test::ReadFile(pacote).substr(0, 6), std::string("7z\xBC\xAF\x27\x1C", 6));

  // Unpacked into a folder of its own, because the reader refuses to replace files and the sources
  // still lie in the other one.
  fs::create_directories(dir / "lido");
  ArchiveReaderLibarchive leitor;
  const auto lidos = leitor.ExtractFlat(pacote, dir / "lido");
  ASSERT_EQ(lidos.size(), 3u);
  // Entries carry the bare file name, with nothing of "pasta de trabalho/DOCMES" before it.
  EXPECT_EQ(lidos[1].pathInArchive, "nota fiscal ção.pdf");
  for (const fs::path& a : arquivos) EXPECT_EQ(test::ReadFile(dir / "lido" / a.filename()), test::ReadFile(a));
}

// 7-Zip itself and Python's reader, two programs of other makers, read what was written.
TEST_F(ArchiveWriterLibarchiveTest, SevenZipAndPythonReadTheArchive) {
  const fs::path pacote = origem / "NfeXmlMes.7z";
  escritor.Write7z(pacote, arquivos);
  // Either program may be absent. This records whether at least one ran, so that a machine with
  // neither reports the test as skipped instead of passed.
  bool algum = false;
  if (TemPrograma("7zz")) {
    algum = true;
    std::string saida;
    EXPECT_EQ(test::RunCommand("7zz t " + test::ShellQuote(pacote.string()), &saida), 0) << saida;
    EXPECT_THAT(saida, HasSubstr("Everything is Ok"));
    EXPECT_THAT(saida, HasSubstr("Files: 3"));
    // The t command above only tests the archive's integrity. Unpacking as well lets the names and
    // bytes be compared with the sources.
    test::RunOrFail("cd " + test::ShellQuote(dir.path()) + " && mkdir 7zz && cd 7zz && 7zz x -bd " +
                    test::ShellQuote(pacote.string()) + " >/dev/null");
    for (const fs::path& a : arquivos) EXPECT_EQ(test::ReadFile(dir / "7zz" / a.filename()), test::ReadFile(a));
  }
  if (test::RunCommand(test::Python3() + " -c 'import py7zr' 2>/dev/null") == 0) {
    algum = true;
    // Prints each name with the first 12 hex digits of its content's SHA-256. The archive path is
    // passed as an argument, so it needs quoting for the shell only and not inside the Python
    // text.
    const std::string saida =
        test::RunOrFail(test::Python3() +
                        " -c \"import py7zr,sys,hashlib; a=py7zr.SevenZipFile(sys.argv[1]); "
                        "d=a.readall(); print(sorted((k, "
                        "hashlib.sha256(v.read()).hexdigest()[:12]) for k,v in d.items()))\" " +
                        test::ShellQuote(pacote.string()));
    EXPECT_THAT(saida, HasSubstr("'nota fiscal ção.pdf'"));
    EXPECT_THAT(saida, HasSubstr("('vazio.xml', 'e3b0c44298fc')"));  // SHA-256 of nothing
  }
  if (!algum) GTEST_SKIP() << "neither 7zz nor python3-py7zr is installed";
}

TEST_F(ArchiveWriterLibarchiveTest, AFailureLeavesNoArchiveAndNoTemporaryFile) {
  struct Caso {
    const char* descricao;
    std::vector<fs::path> arquivos;
    fs::path pacote;
    const char* texto;
  };
  // A folder where the archive should be: it cannot take that name.
  fs::create_directories(origem / "ocupado.7z");
  // In the first case the first file exists, so the error is about the second. The same path twice
  // fails because entries are stored by file name alone, and the two would share one. The last
  // case shows that the writer does not create the folder the archive is meant for.
  const std::vector<Caso> casos = {
      {"missing file", {arquivos[0], origem / "sumiu.pdf"}, origem / "a.7z", "Não foi possível ler o arquivo"},
      {"name twice", {arquivos[0], arquivos[0]}, origem / "b.7z", "aparece duas vezes"},
      {"folder in the way", arquivos, origem / "ocupado.7z", "Não foi possível gravar o arquivo compactado"},
      {"no such folder", arquivos, dir / "nao existe" / "c.7z", "Não foi possível criar o arquivo compactado"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.descricao);
    EXPECT_THAT([&] { escritor.Write7z(c.pacote, c.arquivos); },
                testing::ThrowsMessage<ArchiveError>(HasSubstr(c.texto)));
  }
  // Checked once after all cases: a.7z, b.7z or a temporary file left by any of them in this
  // folder would appear here. The folder in the way must survive too, and still be empty.
  EXPECT_THAT(Nomes(origem), ElementsAre("35190311222333000181550010000000011000000011-nfe.xml",
                                         "nota fiscal ção.pdf", "ocupado.7z", "vazio.xml"));
  EXPECT_THAT(Nomes(origem / "ocupado.7z"), IsEmpty());
}

}  // namespace
}  // namespace jox
