/*
 * Builds small archives of event files in month folders and checks what BuscaEventos returns from
 * them: the joined text of registered events, the number of files copied and the failure message.
 * A search begins at the month it is given and covers five months, picking files by the access key
 * in their names. Copying and collecting are separate: a file may be copied without its text being
 * collected, and text is collected even without a copy folder. Mes and Arquivo lay out the
 * archive, and the tests that copy create the target folder before searching.
 */
#include "stored/BuscaEventos.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/SimuladorConsultas.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// The two keys share their beginning, up to the leading zeros of the document number, so only a
// comparison that goes further tells them apart.
constexpr char kChave[] = "35191111222333000181550010000012341123456780";
constexpr char kOutra[] = "35191111222333000181550010000099991123456781";

fs::path Mes(const test::TempDir& dir, const char* mes) { return dir / "Evento" / mes; }

// Creates the month folder when needed, so files can be added in any order.
void Arquivo(const fs::path& pasta, const std::string& nome, const std::string& texto) {
  fs::create_directories(pasta);
  test::WriteFile(pasta / nome, texto);
}

TEST(BuscaEventos, FiveMonthsFromTheFirstAcrossTheYear) {
  test::TempDir dir;
  // One correction letter per month folder, each with its own protocol, from October 2019 to
  // April 2020.
  const char* meses[] = {"P2019_10", "P2019_11", "P2019_12", "P2020_01",
                         "P2020_02", "P2020_03", "P2020_04"};
  // The index ties folder, sequence and protocol together: i = 0 is October 2019 with sequence 01
  // and a protocol ending in 100, i = 6 is April 2020 with 07 and 106. The protocol found in the
  // text therefore tells which month it came from.
  for (int i = 0; i < 7; ++i) {
    const std::string protocolo = "13519000000010" + std::to_string(i);
    Arquivo(Mes(dir, meses[i]), std::string("110110") + kChave + "0" + std::to_string(i + 1) +
                                    "-procEventoNFe.xml",
            test::ProcEventoNFe(kChave, "110110", protocolo));
  }
  fs::create_directories(dir / "copia");
  const ResultadoBuscaEventos r = BuscaEventos(dir.path(), 11, 2019, kChave, dir / "copia");
  EXPECT_EQ(r.copiados, 5);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(meses[i]);
    // Starting from November 2019 the five months are 11, 12, 01, 02 and 03, which are indexes 1
    // to 5. October lies before the start and April after the end.
    const bool dentro = i >= 1 && i <= 5;
    EXPECT_EQ(r.textos.find("13519000000010" + std::to_string(i)) != std::string::npos, dentro);
  }
  // Five registered events were collected, but all are correction letters, and those do not cancel
  // the document.
  EXPECT_FALSE(r.cancelada());
}

TEST(BuscaEventos, CopiesTheKeysFilesAndCollectsOnlyRegisteredEvents) {
  test::TempDir dir;
  const fs::path mes = Mes(dir, "P2024_05");
  const std::string cce = std::string("110110") + kChave + "01-procEventoNFe";
  Arquivo(mes, cce + ".xml", test::ProcEventoNFe(kChave, "110110", "135240000000201"));
  Arquivo(mes, cce + ".pdf", "%PDF-1.4 carta");
  // An event of the key without the authority's answer: copied, not collected.
  Arquivo(mes, std::string("110111") + kChave + "01-procEventoNFe.xml",
          "<evento><infEvento><descEvento>Cancelamento</descEvento></infEvento></evento>");
  Arquivo(mes, std::string("110110") + kOutra + "01-procEventoNFe.xml",
          test::ProcEventoNFe(kOutra, "110110", "135240000000202"));
  Arquivo(mes, std::string("110110") + kOutra + "01-procEventoNFe.pdf", "%PDF-1.4 outra");

  const fs::path copia = dir / "DOCMES";
  fs::create_directories(copia);
  // Stands in the copy folder under the name of the event's PDF, with other content, so that an
  // overwrite would show.
  test::WriteFile(copia / (cce + ".pdf"), "ja estava");
  const ResultadoBuscaEventos r = BuscaEventos(dir.path(), 5, 2024, kChave, copia);

  EXPECT_TRUE(fs::exists(copia / (cce + ".xml")));
  EXPECT_EQ(test::ReadFile(copia / (cce + ".pdf")), "ja estava");  // never overwritten
  EXPECT_TRUE(fs::exists(copia / (std::string("110111") + kChave + "01-procEventoNFe.xml")));
  EXPECT_FALSE(fs::exists(copia / (std::string("110110") + kOutra + "01-procEventoNFe.xml")));
  EXPECT_FALSE(fs::exists(copia / (std::string("110110") + kOutra + "01-procEventoNFe.pdf")));
  // The two are the letter's XML and the cancellation's XML. The PDF already in place is not
  // counted, and the other key's files are not copied.
  EXPECT_EQ(r.copiados, 2);

  EXPECT_THAT(r.textos, HasSubstr("<nProt>135240000000201</nProt>"));
  EXPECT_THAT(r.textos, testing::Not(HasSubstr("135240000000202")));
  EXPECT_FALSE(r.cancelada());  // the unregistered cancellation was not collected

  // Without a copy folder nothing is copied; an empty key finds nothing.
  EXPECT_EQ(BuscaEventos(dir.path(), 5, 2024, kChave, "").copiados, 0);
  // An empty key must not be taken as one that is part of every file name.
  EXPECT_EQ(BuscaEventos(dir.path(), 5, 2024, "", dir / "outra").textos, "");
}

// Where the copy folder holds, under an event file's name, something that is no file (a folder, a
// link, which the emptying of a folder leaves), the event cannot be copied: the search stops
// there, naming the file, as the copy of a document's XML stops; the events before it were
// copied, the ones after it not.
TEST(BuscaEventos, AnEventThatCannotBeCopiedStopsTheSearchNamed) {
  const std::string cce = std::string("110110") + kChave + "01-procEventoNFe";
  struct Caso {
    const char* nome;
    // Puts the obstacle at the path where the event's XML would be copied.
    std::function<void(const fs::path& alvo)> plantar;
  };
  const Caso casos[] = {
      {"a folder", [](const fs::path& alvo) { fs::create_directories(alvo / "dentro"); }},
      {"a link to a file elsewhere",
       [](const fs::path& alvo) {
         // Two levels up is the temporary folder, so the link's target lies outside the copy
         // folder.
         test::WriteFile(alvo.parent_path().parent_path() / "fora.xml", "<outro/>");
         fs::create_symlink(alvo.parent_path().parent_path() / "fora.xml", alvo);
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    test::TempDir dir;
    const fs::path mes = Mes(dir, "P2024_05");
    // The PDF comes before the XML in name order, so it is already copied when the search meets
    // the obstacle. The cancellation lies in the next month, which the search must not reach.
    Arquivo(mes, cce + ".pdf", "%PDF-1.4 carta");
    Arquivo(mes, cce + ".xml", test::ProcEventoNFe(kChave, "110110", "135240000000201"));
    Arquivo(Mes(dir, "P2024_06"), std::string("110111") + kChave + "01-procEventoNFe.xml",
            test::ProcEventoNFe(kChave, "110111", test::kProtocoloCancelamento));
    const fs::path copia = dir / "DOCMES";
    fs::create_directories(copia);
    // The copy folder has to exist by now, since a link cannot be created in a folder that is not
    // there.
    c.plantar(copia / (cce + ".xml"));

    const ResultadoBuscaEventos r = BuscaEventos(dir.path(), 5, 2024, kChave, copia);
    // The message gives the event's path relative to the archive, then the copy folder, and after
    // a carriage return the cause.
    EXPECT_EQ(r.falha, "O arquivo Evento/P2024_05/" + cce + ".xml não foi copiado para " +
                           copia.string() + ":\rJá existe em " + copia.string() + " um " +
                           "outro " + cce + ".xml, que não é um arquivo comum.");
    EXPECT_EQ(r.copiados, 1);
    EXPECT_TRUE(fs::exists(copia / (cce + ".pdf")));
    EXPECT_FALSE(fs::exists(copia / (std::string("110111") + kChave + "01-procEventoNFe.xml")));
  }
}

TEST(BuscaEventos, ARegisteredCancellationMarksTheDocument) {
  test::TempDir dir;
  Arquivo(Mes(dir, "P2024_06"), std::string("110111") + kChave + "01-procEventoNFe.xml",
          test::ProcEventoNFe(kChave, "110111", test::kProtocoloCancelamento));
  // The event lies in June: a search from May reaches it, one from July does not look back. No
  // copy folder is given, so the mark depends on the collected text alone.
  EXPECT_TRUE(BuscaEventos(dir.path(), 5, 2024, kChave, "").cancelada());
  EXPECT_FALSE(BuscaEventos(dir.path(), 7, 2024, kChave, "").cancelada());
}

}  // namespace
}  // namespace jox
