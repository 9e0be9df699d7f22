/*
 * Builds small archives in a temporary folder, unpacks them with ExtractFlat and checks three
 * things: the files left on disk, the list returned and the ArchiveError thrown. Most archives
 * come from WriteArchive; Python's zipfile makes the ones that need another maker or a device
 * entry. The target folder is created before the call in each test, so the reader is not asked to
 * make it. Names then lists that folder, after a success to see what arrived and after a refusal
 * to see that nothing of the archive stayed.
 */
#include "platform/ArchiveReaderLibarchive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "support/ArchiveBuilder.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using test::ArchiveEntry;
using test::ArchiveFormat;
using ::testing::HasSubstr;
using EntryKind = ArchiveEntry::Kind;

// Sorted because directory_iterator promises no order. It does not descend, so a subfolder would
// show up as a name of its own: comparing this list with plain file names also proves that no
// folder was unpacked.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

const char* FormatName(ArchiveFormat f) {
  return f == ArchiveFormat::Zip ? "zip" : "7z";
}

// Five entries give four files. The folder entry yields nothing, and the others lose their
// folders, so PL_009_V4/sub/leiaute.xsd arrives as leiaute.xsd. The empty file must still be
// created.
TEST(ArchiveReaderLibarchiveTest, ZipAnd7zGiveEveryFileFlatWithItsBytes) {
  for (ArchiveFormat format : {ArchiveFormat::Zip, ArchiveFormat::SevenZip}) {
    SCOPED_TRACE(FormatName(format));
    test::TempDir dir;
    const std::string big(300000, 'x');
    test::WriteArchive(dir / "pacote", format,
                       {{"PL_009_V4/", "", EntryKind::Folder},
                        {"PL_009_V4/nfe_v4.00.xsd", "<xs:schema/>"},
                        {"PL_009_V4/sub/leiaute.xsd", big},
                        {"vazio.txt", ""},
                        {"./joxplau", "#!/bin/sh\n", EntryKind::File, 0755}});
    std::filesystem::create_directory(dir / "saida");
    std::vector<std::uint64_t> progress;
    ArchiveReaderLibarchive reader;
    // The empty braces leave the limits at their defaults, which must let the 300,022 bytes of
    // this archive through.
    auto files = reader.ExtractFlat(dir / "pacote", dir / "saida", {},
                                    [&](std::uint64_t n) { progress.push_back(n); });
    EXPECT_EQ(Names(dir / "saida"),
              (std::vector<std::string>{"joxplau", "leiaute.xsd", "nfe_v4.00.xsd", "vazio.txt"}));
    EXPECT_EQ(test::ReadFile(dir / "saida/nfe_v4.00.xsd"), "<xs:schema/>");
    EXPECT_EQ(test::ReadFile(dir / "saida/leiaute.xsd"), big);
    EXPECT_EQ(std::filesystem::file_size(dir / "saida/vazio.txt"), 0u);
    ASSERT_EQ(files.size(), 4u);
    // The list keeps the order of the archive, not the sorted order of Names: joxplau comes first
    // on disk by name, yet index 0 is the first file stored. The folder entry takes up no index.
    EXPECT_EQ(files[0].name, "nfe_v4.00.xsd");
    EXPECT_EQ(files[0].pathInArchive, "PL_009_V4/nfe_v4.00.xsd");
    EXPECT_EQ(files[1].size, 300000u);
    // The executable bit the archive stored is kept; other files are not executable.
    struct stat st {};
    ASSERT_EQ(::stat((dir / "saida/joxplau").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    ASSERT_EQ(::stat((dir / "saida/leiaute.xsd").c_str(), &st), 0);
    EXPECT_FALSE(st.st_mode & S_IXUSR);
    ASSERT_FALSE(progress.empty());
    // Progress is a running total over the whole archive, not a count for each file: 12 + 300000 +
    // 0 + 10 = 300022. Only the last report is checked, so how often the reader reports is left
    // open.
    EXPECT_EQ(progress.back(), 12u + 300000u + 10u);
  }
}

// A zip made by another program (Python's zipfile, deflated) reads the same.
TEST(ArchiveReaderLibarchiveTest, ZipOfAnotherMakerIsRead) {
  test::TempDir dir;
  // The zip has no entry for the folder Schemas itself, only the file inside it, so the reader
  // cannot count on a folder being announced before its files.
  test::RunOrFail(
      "cd " + test::ShellQuote(dir.path()) + " && " + test::Python3() +
      " -c \"import zipfile; z=zipfile.ZipFile('p.zip','w',zipfile.ZIP_DEFLATED); "
      "z.writestr('Schemas/tiposBasico_v4.00.xsd','A'*70000); z.writestr('leia.txt','ola'); "
      "z.close()\"");
  std::filesystem::create_directory(dir / "saida");
  ArchiveReaderLibarchive reader;
  reader.ExtractFlat(dir / "p.zip", dir / "saida");
  EXPECT_EQ(test::ReadFile(dir / "saida/tiposBasico_v4.00.xsd"), std::string(70000, 'A'));
  EXPECT_EQ(test::ReadFile(dir / "saida/leia.txt"), "ola");
}

// Each hostile entry refuses the whole archive: the good file unpacked before it is removed
// again, and nothing is written outside the target folder.
TEST(ArchiveReaderLibarchiveTest, HostileEntriesRefuseTheWholeArchive) {
  // The entry is stored after a good file. The text in why is the part of the message that gives
  // the reason, so an archive refused for some other reason fails its case.
  struct Caso {
    ArchiveEntry entry;
    const char* why;
    bool sevenZip;  // 7-Zip can store it too
  };
  // With x/saida as target, both ../fora.txt and a/../../fora.txt would land in x; the backslash
  // form must be read the same way. b/bom.txt is harmless by itself and clashes only because
  // a/bom.txt was stored before it and both become bom.txt once flat.
  const Caso casos[] = {
      {{"../fora.txt", "x"}, "\"..\"", true},
      {{"a/../../fora.txt", "x"}, "\"..\"", true},
      {{"a\\..\\..\\fora.txt", "x"}, "\"..\"", false},
      {{"/tmp/fora.txt", "x"}, "caminho absoluto", false},
      {{"C:\\fora.txt", "x"}, "caminho absoluto", false},
      {{"link", "/etc/passwd", EntryKind::Symlink}, "link", true},
      {{"b/bom.txt", "outro"}, "repete o nome", true},
      {{"com\x01controle.txt", "x"}, "caractere de controle", true},
  };
  ArchiveReaderLibarchive reader;
  // The target must be the only thing in its parent folder, which is why callers nest it in x and
  // keep the archive outside: a file that climbed one level would then appear beside it in the
  // second listing.
  const auto refused = [&](const std::filesystem::path& archive, const std::filesystem::path& out,
                           const char* why) {
    try {
      reader.ExtractFlat(archive, out);
      ADD_FAILURE() << "not refused";
    } catch (const ArchiveError& e) {
      EXPECT_THAT(e.what(), HasSubstr("foi recusado: a entrada"));
      EXPECT_THAT(e.what(), HasSubstr(why));
    }
    EXPECT_TRUE(Names(out).empty());
    EXPECT_EQ(Names(out.parent_path()), std::vector<std::string>{out.filename()});
    // The absolute entry names this very path, which lies outside the temporary folder, so the
    // listings above could not show it.
    EXPECT_FALSE(std::filesystem::exists("/tmp/fora.txt"));
  };
  for (const Caso& c : casos) {
    // Eight cases as zip and five of them again as 7z make thirteen archives, each in a fresh
    // temporary folder.
    for (ArchiveFormat format : {ArchiveFormat::Zip, ArchiveFormat::SevenZip}) {
      if (format == ArchiveFormat::SevenZip && !c.sevenZip) continue;
      SCOPED_TRACE(c.entry.path + " " + FormatName(format));
      test::TempDir dir;
      test::WriteArchive(dir / "pacote", format, {{"a/bom.txt", "bom"}, c.entry});
      std::filesystem::create_directories(dir / "x/saida");
      refused(dir / "pacote", dir / "x/saida", c.why);
    }
  }
  // A device: a zip stores it as the Unix mode of the entry (libarchive's writer will not, so
  // Python's zipfile makes it).
  {
    // The file type sits in the high digits of the mode: 020000 is a character device and 644 its
    // permissions. A zip keeps the Unix mode in the upper 16 bits of the external attributes,
    // hence the shift, and create_system 3 marks them as Unix ones.
    const std::string name = "null", mode = "0o020644";
    test::TempDir dir;
    test::RunOrFail("cd " + test::ShellQuote(dir.path()) + " && " + test::Python3() +
                    " -c \"import zipfile; z=zipfile.ZipFile('p.zip','w'); "
                    "z.writestr('bom.txt','bom'); "
                    "i=zipfile.ZipInfo('" +
                    name + "'); i.create_system=3; i.external_attr=" + mode +
                    "<<16; z.writestr(i,''); z.close()\"");
    std::filesystem::create_directories(dir / "x/saida");
    refused(dir / "p.zip", dir / "x/saida", "não é um arquivo comum");
  }
}

// The limits are a byte total and an entry count, and both are inclusive: 600 + 400 bytes in two
// entries pass with {1000, 2}. Each later call lowers one of them by one, so only that limit can
// be the cause. The three calls use separate folders because files of an earlier one would stand
// in the way.
TEST(ArchiveReaderLibarchiveTest, LimitsCountTheBytesWrittenAndTheEntries) {
  test::TempDir dir;
  test::WriteArchive(dir / "pacote", ArchiveFormat::Zip,
                     {{"a.bin", std::string(600, 'a')}, {"b.bin", std::string(400, 'b')}});
  ArchiveReaderLibarchive reader;
  std::filesystem::create_directory(dir / "justo");
  EXPECT_EQ(reader.ExtractFlat(dir / "pacote", dir / "justo", {1000, 2}).size(), 2u);

  std::filesystem::create_directory(dir / "grande");
  // The first file, 600 bytes, fits within 999 and the second does not, so the first must be taken
  // away again. The message gives the limit, not the bytes counted, and the package by its file
  // name without the folder.
  EXPECT_THAT(
      [&] {
        reader.ExtractFlat(dir / "pacote", dir / "grande", {999, 2});
      },
      ::testing::ThrowsMessage<ArchiveError>(
          ::testing::StrEq("O pacote pacote foi recusado: passa de 999 bytes descompactados.")));
  EXPECT_TRUE(Names(dir / "grande").empty());

  std::filesystem::create_directory(dir / "muitas");
  EXPECT_THAT(
      [&] {
        reader.ExtractFlat(dir / "pacote", dir / "muitas", {1000, 1});
      },
      ::testing::ThrowsMessage<ArchiveError>(
          ::testing::StrEq("O pacote pacote foi recusado: tem mais de 1 entradas.")));
  EXPECT_TRUE(Names(dir / "muitas").empty());
}

// The new file comes first in the archive, so the clash is met on the second entry. Undoing must
// then tell the two apart: novo.txt goes, while velho.txt, which the reader did not write, stays
// with its old content.
TEST(ArchiveReaderLibarchiveTest, AFileAlreadyThereIsNeverReplaced) {
  test::TempDir dir;
  test::WriteArchive(dir / "pacote", ArchiveFormat::SevenZip,
                     {{"novo.txt", "novo"}, {"velho.txt", "novo"}});
  std::filesystem::create_directory(dir / "saida");
  test::WriteFile(dir / "saida/velho.txt", "velho");
  ArchiveReaderLibarchive reader;
  EXPECT_THROW(reader.ExtractFlat(dir / "pacote", dir / "saida"), ArchiveError);
  EXPECT_EQ(Names(dir / "saida"), std::vector<std::string>{"velho.txt"});
  EXPECT_EQ(test::ReadFile(dir / "saida/velho.txt"), "velho");
}

TEST(ArchiveReaderLibarchiveTest, WhatIsNoArchiveOrIsCutShortFails) {
  test::TempDir dir;
  test::WriteFile(dir / "texto.pdf", "%PDF-1.4 nada de pacote aqui");
  test::WriteArchive(dir / "inteiro.7z", ArchiveFormat::SevenZip,
                     {{"a.xsd", std::string(50000, 'q')}});
  const std::string inteiro = test::ReadFile(dir / "inteiro.7z");
  // A 7z archive keeps its list of entries at the end. Half the file therefore still starts with
  // the right signature but has lost that list.
  test::WriteFile(dir / "cortado.7z", inteiro.substr(0, inteiro.size() / 2));
  ArchiveReaderLibarchive reader;
  for (const char* nome : {"texto.pdf", "cortado.7z", "nao-existe.zip"}) {
    SCOPED_TRACE(nome);
    std::filesystem::create_directory(dir / "saida");
    // One opening is expected for all three causes, with the bare file name. The detail after the
    // colon differs with the cause and is not compared.
    EXPECT_THAT([&] { reader.ExtractFlat(dir / nome, dir / "saida"); },
                ::testing::ThrowsMessage<ArchiveError>(
                    HasSubstr(std::string("Não foi possível ler o pacote ") + nome + ": ")));
    EXPECT_TRUE(Names(dir / "saida").empty());
    std::filesystem::remove_all(dir / "saida");
  }
}

}  // namespace
}  // namespace jox
