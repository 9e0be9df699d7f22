#include "app/support/BackupMensal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "tests/fixtures/app/ProgramaComEntrada.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr char kConcluido[] = "Processo concluído, verifique o espaço da unidade removível!";
// The fixture's sub-folder of the month's NF-e folder, named as not copied.
constexpr char kAnexos[] =
    "Arquivos não copiados para a unidade removível:\rNFE/P2024_05/anexos (é uma pasta)";

// Every file under `pasta`, as paths relative to it, sorted.
std::vector<std::string> Arvore(const fs::path& pasta) {
  std::vector<std::string> nomes;
  for (const auto& e : fs::recursive_directory_iterator(pasta))
    if (e.is_regular_file()) nomes.push_back(fs::relative(e.path(), pasta).string());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

// A working folder holding May and April 2024, and a removable drive that is a temporary folder.
class BackupMensalTest : public testing::Test {
 protected:
  BackupMensalTest() {
    const fs::path w = p_.pasta.path();
    test::WriteFile(w / "NFE/P2024_05/35240511222333000181550010000000011000000016-nfe.xml",
                    "<nfeProc/>");
    test::WriteFile(w / "NFE/P2024_05/35240511222333000181550010000000011000000016-prot.xml",
                    "<protNFe/>");
    fs::create_directories(w / "NFE/P2024_05/anexos");
    test::WriteFile(w / "NFE/P2024_04/35240411222333000181550010000000001000000010-nfe.xml",
                    "<abril/>");
    fs::create_directories(w / "Evento");
    test::WriteFile(w / "Downloads/P2024_05/CONTROLE.TXT", "linha 1\r\n");
    test::WriteFile(w / "Inutilizadas/P2024_05/35241122233300018155001000000010000000020-inu.xml",
                    "<inu/>");
    test::WriteFile(w / "Salvar/P2024_05/20240510103000-env-lot.xml", "<enviNFe/>");
    test::WriteFile(w / "Salvar/P2024_05/20240510103001-rec.xml", "<retEnviNFe/>");
    p_.portas.unidades.unidades = {{drive_.path() / "outro", 1, 2}, {drive_.path(), 87495, 100000}};
  }

  BackupMensal& backup() { return p_.programa.backup; }
  AppState& estado() { return p_.estado(); }
  const std::vector<std::string>& mensagens() const { return p_.mensagens(); }
  // The working folder's path on the drive.
  fs::path alvo() const { return drive_.path() / p_.pasta.path().relative_path(); }
  void escolher(const std::string& unidade, const std::string& mes, const std::string& ano) {
    estado().setText(C::C_BKPUNID, unidade);
    estado().setText(C::C_BKPMES, mes);
    estado().setText(C::C_BKPANO, ano);
  }

  test::TempDir drive_;
  test::ProgramaComEntrada p_;
};

TEST_F(BackupMensalTest, BlankOrMalformedChoicesAreRefusedInOrder) {
  struct Caso {
    const char* unidade;
    const char* mes;
    const char* ano;
    const char* mensagem;
  };
  const std::string drive = drive_.path().string();
  const Caso casos[] = {
      {"", "", "", "Defina a unidade de destino."},
      {"  ", "05", "2024", "Defina a unidade de destino."},
      {drive.c_str(), " ", "", "Defina o mês do backup."},
      {drive.c_str(), "13", "2024", "Defina o mês do backup."},
      {drive.c_str(), "05", "", "Defina o ano do backup."},
      {drive.c_str(), "05", "24", "Defina o ano do backup."},
      {drive.c_str(), "05", "2024/../../..", "Defina o ano do backup."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.unidade) + "|" + c.mes + "|" + c.ano);
    p_.portas.dialogs.mensagens.clear();
    escolher(c.unidade, c.mes, c.ano);
    p_.portas.dialogs.mensagens.clear();
    backup().Button4Click();
    EXPECT_THAT(mensagens(), ElementsAre(c.mensagem));
  }
  EXPECT_FALSE(fs::exists(alvo()));
}

TEST_F(BackupMensalTest, ADriveThatIsNoMountedVolumeIsRefusedAndTheBoxEmptied) {
  estado().setText(C::C_BKPUNID, "/media/pendrive");
  EXPECT_THAT(mensagens(), ElementsAre("Unidade removivel: (/media/pendrive)  não existe !!!"));
  EXPECT_EQ(estado().text(C::C_BKPUNID), "");

  // The second volume, typed with a closing separator: 12.505 % used is cut to 12.50, whose
  // half goes to the even 12.
  p_.portas.dialogs.mensagens.clear();
  estado().setText(C::C_BKPUNID, drive_.path().string() + "/");
  EXPECT_THAT(mensagens(), IsEmpty());
  EXPECT_EQ(estado().value(C::G_PEN), 12);
  EXPECT_EQ(p_.programa.core.run.UnidadeBackup, 2);
}

TEST(BackupMensalPercentualTest, TheSpaceUsedIsCutToHundredthsThenRoundedToEven) {
  struct Caso {
    std::uint64_t livre, tamanho;
    int usado;
  };
  const Caso casos[] = {
      {875, 1000, 12},      // 12.5: the even 12
      {865, 1000, 14},      // 13.5: the even 14
      {87495, 100000, 12},  // 12.505 cut to 12.50
      {87490, 100000, 13},  // 12.51
      {1, 3, 67},           // 66.66
      {0, 1000, 100},
      {1000, 1000, 0},
      {0, 0, 0},                                 // no size reported
      {500000000000ull, 16000000000000ull, 97},  // 96.875
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.livre) + "/" + std::to_string(c.tamanho));
    EXPECT_EQ(BackupMensal::PercentualUsado(c.livre, c.tamanho), c.usado);
  }
}

// What a crash left under the program's temporary pattern is no document of the month.
TEST_F(BackupMensalTest, ATemporaryFileACrashLeftIsNotCopied) {
  const std::string meio =
      "NFE/P2024_05/.35240511222333000181550010000000021000000011-nfe.xml.00ff00ff00ff00ff.tmp";
  const std::string controle = "Downloads/P2024_05/.CONTROLE.TXT.4d2.tmp";
  test::WriteFile(p_.pasta.path() / meio, "<meio");
  test::WriteFile(p_.pasta.path() / controle, "linha");
  escolher(drive_.path().string(), "05", "2024");
  backup().Button4Click();
  EXPECT_THAT(mensagens(), ElementsAre(kAnexos, kConcluido));
  EXPECT_FALSE(fs::exists(alvo() / meio));
  EXPECT_FALSE(fs::exists(alvo() / controle));
  // The month's six files, as the next test lists them.
  EXPECT_EQ(Arvore(drive_.path()).size(), 6u);
}

TEST_F(BackupMensalTest, TheMonthIsCopiedUnderTheWorkingFoldersPathOnTheDrive) {
  escolher(drive_.path().string(), "05", "2024");
  backup().Button4Click();

  EXPECT_THAT(mensagens(), ElementsAre(kAnexos, kConcluido));
  const std::string t = fs::relative(alvo(), drive_.path()).string() + "/";
  EXPECT_THAT(
      Arvore(drive_.path()),
      ElementsAre(t + "Downloads/P2024_05/CONTROLE.TXT",
                  t + "Inutilizadas/P2024_05/35241122233300018155001000000010000000020-inu.xml",
                  t + "NFE/P2024_05/35240511222333000181550010000000011000000016-nfe.xml",
                  t + "NFE/P2024_05/35240511222333000181550010000000011000000016-prot.xml",
                  t + "Salvar/P2024_05/20240510103000-env-lot.xml",
                  t + "Salvar/P2024_05/20240510103001-rec.xml"));
  EXPECT_EQ(
      test::ReadFile(alvo() / "NFE/P2024_05/35240511222333000181550010000000011000000016-prot.xml"),
      "<protNFe/>");
  EXPECT_EQ(test::ReadFile(alvo() / "Downloads/P2024_05/CONTROLE.TXT"), "linha 1\r\n");
  // A month without events leaves an empty folder and an empty gauge.
  EXPECT_TRUE(fs::is_directory(alvo() / "Evento/P2024_05"));
  const std::pair<Controle, int> gauges[] = {
      {C::G_BKPNFE, 3}, {C::G_BKPEV, 0}, {C::G_BKPDOWN, 1}, {C::G_BKPINU, 1}, {C::G_BKPSALVAR, 2}};
  for (const auto& [g, n] : gauges) {
    SCOPED_TRACE(NomeControle(g));
    EXPECT_EQ(backup().maximo(g), n);
    EXPECT_EQ(estado().value(g), n);
  }
  EXPECT_EQ(estado().text(C::L_BKPNFE), "...\\...\\NFE\\P2024_05");
  EXPECT_EQ(estado().text(C::L_BKPEvento), "...\\...\\Evento\\P2024_05");
  EXPECT_EQ(estado().text(C::L_BKPDOWN), "...\\...\\Downloads\\P2024_05");
  EXPECT_EQ(estado().text(C::L_BKPINU), "...\\...\\Inutilizadas\\P2024_05");
  EXPECT_EQ(estado().text(C::L_BKPSALVAR), "...\\...\\Salvar\\P2024_05");
  EXPECT_EQ(estado().value(C::G_PEN), 12);
}

TEST_F(BackupMensalTest, ASecondRunCopiesNothingAndNamesAFileOfAnotherSize) {
  escolher(drive_.path().string(), "05", "2024");
  backup().Button4Click();
  const fs::path nfe = alvo() / "NFE/P2024_05/35240511222333000181550010000000011000000016-nfe.xml";
  struct stat antes {};
  ASSERT_EQ(::stat(nfe.c_str(), &antes), 0);

  // The archive's copy changed since (same size) and the drive's protocol was cut short.
  const fs::path w = p_.pasta.path();
  test::WriteFile(w / "NFE/P2024_05/35240511222333000181550010000000011000000016-nfe.xml",
                  "<nfeProX/>");
  test::WriteFile(alvo() / "NFE/P2024_05/35240511222333000181550010000000011000000016-prot.xml",
                  "<prot");
  p_.portas.dialogs.mensagens.clear();
  backup().Button4Click();

  EXPECT_THAT(
      mensagens(),
      ElementsAre("Arquivos não copiados para a unidade removível:\rNFE/P2024_05/"
                  "35240511222333000181550010000000011000000016-prot.xml (já existe na unidade "
                  "com outro tamanho)\rNFE/P2024_05/anexos (é uma pasta)",
                  kConcluido));
  struct stat depois {};
  ASSERT_EQ(::stat(nfe.c_str(), &depois), 0);
  EXPECT_EQ(depois.st_ino, antes.st_ino);
  EXPECT_EQ(test::ReadFile(nfe), "<nfeProc/>");
  EXPECT_EQ(
      test::ReadFile(alvo() / "NFE/P2024_05/35240511222333000181550010000000011000000016-prot.xml"),
      "<prot");
  EXPECT_EQ(Arvore(drive_.path()).size(), 6u);
}

TEST_F(BackupMensalTest, AnUnreadableFileIsNamedAndTheRestCopied) {
  const fs::path w = p_.pasta.path();
  const fs::path ilegivel = w / "Salvar/P2024_05/20240510103000-env-lot.xml";
  fs::permissions(ilegivel, fs::perms::none);
  escolher(drive_.path().string(), "05", "2024");
  // Each file named with its reason, the system's own for one that cannot be read.
  const std::vector<std::string> esperadas = {
      "Arquivos não copiados para a unidade removível:\rNFE/P2024_05/anexos (é uma "
      "pasta)\rSalvar/P2024_05/"
      "20240510103000-env-lot.xml (não pôde ser lido: " +
          std::string(std::strerror(EACCES)) + ")",
      kConcluido};
  // Root reads any file: the backup then runs without the capabilities that let it.
  ASSERT_TRUE(test::SemLeituraDeRoot([&] { backup().Button4Click(); }));
  EXPECT_EQ(mensagens(), esperadas);
  fs::permissions(ilegivel, fs::perms::owner_all);
  EXPECT_TRUE(fs::exists(alvo() / "Salvar/P2024_05/20240510103001-rec.xml"));
  EXPECT_TRUE(
      fs::exists(alvo() / "NFE/P2024_05/35240511222333000181550010000000011000000016-nfe.xml"));
  EXPECT_FALSE(fs::exists(alvo() / "Salvar/P2024_05/20240510103000-env-lot.xml"));
  // No half file nor temporary one is left behind.
  for (const std::string& nome : Arvore(drive_.path()))
    EXPECT_EQ(nome.find("/."), std::string::npos) << nome;
}

// Links and folders planted in the month's folders are named and never followed: a link's target,
// inside the tree or out of it, does not reach the drive.
TEST_F(BackupMensalTest, LinksAndFoldersInTheMonthsFoldersAreNamedAndNotFollowed) {
  const fs::path w = p_.pasta.path();
  const test::TempDir fora;
  test::WriteFile(fora / "segredo.txt", "SENHA-DO-BANCO-123");
  fs::create_directories(w / "Evento/P2024_05");
  fs::create_symlink(fora / "segredo.txt", w / "Evento/P2024_05/110110-evento.xml");
  fs::create_symlink(w / "NFE/P2024_05/35240511222333000181550010000000011000000016-nfe.xml",
                     w / "NFE/P2024_05/35240511222333000181550010000000021000000011-nfe.xml");
  fs::create_directory_symlink(fora.path(), w / "Salvar/P2024_05/pasta-ligada");
  fs::create_directories(w / "Salvar/P2024_05/sub");
  escolher(drive_.path().string(), "05", "2024");
  backup().Button4Click();
  EXPECT_THAT(mensagens(),
              ElementsAre("Arquivos não copiados para a unidade removível:"
                          "\rNFE/P2024_05/35240511222333000181550010000000021000000011-nfe.xml (é "
                          "um link simbólico)"
                          "\rNFE/P2024_05/anexos (é uma pasta)"
                          "\rEvento/P2024_05/110110-evento.xml (é um link simbólico)"
                          "\rSalvar/P2024_05/pasta-ligada (é um link simbólico)"
                          "\rSalvar/P2024_05/sub (é uma pasta)",
                          kConcluido));
  // The month's six files and nothing else.
  EXPECT_EQ(Arvore(drive_.path()).size(), 6u);
  EXPECT_FALSE(fs::exists(fs::symlink_status(alvo() / "Evento/P2024_05/110110-evento.xml")));
}

// A copy the drive does not take stops the backup, naming the file: the files after it are not
// tried, and the run is not told as concluded.
TEST_F(BackupMensalTest, ACopyTheDriveDoesNotTakeStopsTheBackupNamed) {
  const fs::path w = p_.pasta.path();
  // Larger than the drive takes; the month's other files fit.
  const std::string longo = "20240510102959-env-lot.xml";
  test::WriteFile(w / "Salvar/P2024_05" / longo, "<lote/>" + std::string(4 * 1024 * 1024, ' '));
  escolher(drive_.path().string(), "05", "2024");
  const test::FileSizeLimit cheio(2 * 1024 * 1024);
  backup().Button4Click();
  ASSERT_EQ(mensagens().size(), 2u);
  EXPECT_EQ(mensagens()[0], kAnexos);
  EXPECT_THAT(mensagens()[1],
              testing::StartsWith("O backup foi interrompido: Salvar/P2024_05/" + longo +
                                  " não pôde ser copiado para a unidade removível.\r"));
  EXPECT_THAT(mensagens()[1], testing::HasSubstr(std::strerror(EFBIG)));
  // The month's files before it are on the drive; the two of the same folder after it are not.
  EXPECT_TRUE(
      fs::exists(alvo() / "NFE/P2024_05/35240511222333000181550010000000011000000016-nfe.xml"));
  EXPECT_TRUE(fs::exists(
      alvo() / "Inutilizadas/P2024_05/35241122233300018155001000000010000000020-inu.xml"));
  EXPECT_FALSE(fs::exists(alvo() / "Salvar/P2024_05/20240510103000-env-lot.xml"));
  EXPECT_FALSE(fs::exists(alvo() / "Salvar/P2024_05/20240510103001-rec.xml"));
}

TEST_F(BackupMensalTest, ADrivePulledBeforeTheConfirmationIsNotWrittenTo) {
  escolher(drive_.path().string(), "05", "2024");
  p_.portas.unidades.unidades.clear();
  backup().Button4Click();
  EXPECT_THAT(mensagens(),
              ElementsAre("Unidade removivel: (" + drive_.path().string() + ")  não existe !!!"));
  EXPECT_EQ(estado().text(C::C_BKPUNID), "");
  EXPECT_THAT(Arvore(drive_.path()), IsEmpty());
}

}  // namespace
}  // namespace jox
