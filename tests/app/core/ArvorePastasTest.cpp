/*
 * Runs the building of the working folder tree against a real temporary folder and compares the
 * folders on disk, the path edits, the component's paths and the boxes shown. DTHRVEPASTAS takes
 * the month from the network date edits, makes what is missing and points the edits at it; it can
 * be run again whenever the date or a setting changes. The cleaning tests at the end show that the
 * files removed are those of the folder the edit names at that moment.
 */
#include "app/core/ArvorePastas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "support/app/NucleoDeTeste.h"

namespace jox {
namespace {

using C = Controle;
namespace fs = std::filesystem;

// Every folder under `raiz`, relative, with "/" between levels.
std::set<std::string> Pastas(const fs::path& raiz) {
  // Levels come out as entries of their own, \"NFE\" and \"NFE/P2024_05\", and plain files are
  // left out, so a file standing where a folder should be shows as a missing folder.
  std::set<std::string> r;
  for (const auto& e : fs::recursive_directory_iterator(raiz))
    if (e.is_directory()) r.insert(fs::relative(e.path(), raiz).generic_string());
  return r;
}

// The tree of one month, from the table of the working folder tree, in the order it is made,
// and the emission's own mail folder beside the operator's.
std::set<std::string> ArvoreDoMes(const std::string& mes) {
  // Being a set, it checks which folders exist and not the order they were made in. A folder with
  // a month inside is listed twice, once for each level, to match what Pastas returns.
  return {"7z",          "VEEvento", "Evento",   "Evento/" + mes,    "Inutilizadas",
          "Inutilizadas/" + mes,     "Downloads", "Downloads/" + mes, "HOMO",
          "DOCMES",      "SUPORTE",  "SUPORTE2", "CAPTURA",          "GERAXML",
          "CONSULTA",    "NFE",      "NFE/" + mes, "Salvar",         "Salvar/" + mes,
          "Schemas",     "Email",    "EmailEmissao", "TXT",          "TXT/" + mes};
}

// A fresh core and working folder for each test, with the network date left unset until dataDeRede
// gives one; the test of the unknown month depends on that.
class ArvorePastasTest : public testing::Test {
 protected:
  // Month \"05\" and year \"2024\" make the folder name P2024_05; the day does not appear in it.
  void dataDeRede(const std::string& dia, const std::string& mes, const std::string& ano) {
    n.core.estado.setText(C::E_DIANET, dia);
    n.core.estado.setText(C::E_MESNET, mes);
    n.core.estado.setText(C::E_ANONET, ano);
  }
  std::string w(const std::string& sub) const { return (n.trabalho() / sub).string(); }
  const std::string& texto(Controle c) { return n.core.estado.text(c); }

  test::NucleoDeTeste n;
};

TEST_F(ArvorePastasTest, TheMonthTreesOfTwoMonthsAcrossMidnight) {
  dataDeRede("31", "05", "2024");
  n.core.pastas.DTHRVEPASTAS();
  EXPECT_EQ(Pastas(n.trabalho()), ArvoreDoMes("P2024_05"));
  EXPECT_TRUE(n.portas.dialogs.mensagens.empty());

  dataDeRede("01", "06", "2024");
  n.core.pastas.DTHRVEPASTAS();
  auto ambos = ArvoreDoMes("P2024_05");
  // The fixed folders are in both trees and a set keeps them once, so the second month adds only
  // its month folders and the first month's stay.
  ambos.merge(ArvoreDoMes("P2024_06"));
  EXPECT_EQ(Pastas(n.trabalho()), ambos);
  EXPECT_TRUE(n.portas.dialogs.mensagens.empty());

  // Every month variable points to the new month; the others to their fixed folders.
  EXPECT_EQ(texto(C::E_PATHEVENTO), w("Evento/P2024_06"));
  EXPECT_EQ(texto(C::E_PATHINU), w("Inutilizadas/P2024_06"));
  EXPECT_EQ(texto(C::E_PATHDOWN), w("Downloads/P2024_06"));
  EXPECT_EQ(texto(C::E_PATHNFE), w("NFE/P2024_06"));
  EXPECT_EQ(texto(C::E_PATHSALVAR), w("Salvar/P2024_06"));
  EXPECT_EQ(texto(C::E_GRVTXT), w("TXT/P2024_06"));
  EXPECT_EQ(texto(C::E_PATH7Z), w("7z"));
  EXPECT_EQ(texto(C::E_PATHGERAXML), w("GERAXML"));
  EXPECT_EQ(texto(C::E_PATHCONS), w("CONSULTA"));
  EXPECT_EQ(texto(C::E_PATHSCHEMAS), w("Schemas"));
  EXPECT_EQ(texto(C::E_PATHEMAIL), w("Email"));
  EXPECT_EQ(texto(C::E_PATHCAMPDF), "");
  EXPECT_EQ(texto(C::VECAPTURA), w("CAPTURA"));

  // The component stores its documents, events and exchanges there.
  auto& arq = n.core.zelt.Configuracoes().Arquivos();
  EXPECT_EQ(arq.PathEvento, w("Evento/P2024_06"));
  EXPECT_EQ(arq.PathInu, w("Inutilizadas/P2024_06"));
  // The component writes into the work folder GERAXML, while E_PATHNFE names the month's folder
  // under NFE; the two are easily confused.
  EXPECT_EQ(arq.PathNFe, w("GERAXML"));
  EXPECT_EQ(arq.DownloadDFe.PathDownload, w("Downloads/P2024_06"));
  // These two are read through methods that end the path with \"/\", unlike the plain fields
  // above, so the expected text needs it too.
  EXPECT_EQ(arq.PathSalvar(), w("Salvar/P2024_06") + "/");
  EXPECT_EQ(arq.PathSchemas(), w("Schemas") + "/");
}

TEST_F(ArvorePastasTest, ASecondRunInTheSameMonthChangesNothing) {
  dataDeRede("10", "05", "2024");
  n.core.pastas.DTHRVEPASTAS();
  test::WriteFile(n.trabalho() / "NFE" / "P2024_05" / "nota-nfe.xml", "<x/>");
  const auto antes = Pastas(n.trabalho());
  // Taken after the file is written, because adding an entry to a folder changes the folder's own
  // time; after that, a changed time would mean the second run touched it.
  const auto hora = fs::last_write_time(n.trabalho() / "NFE" / "P2024_05");
  n.core.pastas.DTHRVEPASTAS();
  EXPECT_EQ(Pastas(n.trabalho()), antes);
  EXPECT_EQ(fs::last_write_time(n.trabalho() / "NFE" / "P2024_05"), hora);
  EXPECT_EQ(test::ReadFile(n.trabalho() / "NFE" / "P2024_05" / "nota-nfe.xml"), "<x/>");
  EXPECT_TRUE(n.portas.dialogs.mensagens.empty());
}

TEST_F(ArvorePastasTest, AFolderThatCannotBeMadeIsToldAndTheRestIsBuilt) {
  // Files where the folders should be.
  for (const char* f : {"NFE", "Inutilizadas", "Email", "TXT"}) test::WriteFile(n.trabalho() / f, "");
  dataDeRede("31", "05", "2024");
  n.core.pastas.DTHRVEPASTAS();
  // A failed parent does not stop the attempt at its month folder, so Inutilizadas, NFE and TXT
  // tell two failures each and Email, which has no month, one: seven boxes from four blocked
  // names.
  EXPECT_THAT(n.portas.dialogs.mensagens,
              testing::ElementsAre("Não criado o sub-diretorio: " + w("Inutilizadas"),
                                   "Não criado o sub-diretório: " + w("Inutilizadas/P2024_05"),
                                   "Não criado o sub-diretório: " + w("NFE"),
                                   "Não criado o sub-diretório: " + w("NFE/P2024_05"),
                                   "Não criado o sub-diretorio \\Email",
                                   "Não criado o sub-diretório \\TXT",
                                   "Não criado o sub-diretório: " + w("TXT/P2024_05")));
  auto esperado = ArvoreDoMes("P2024_05");
  // Both levels are taken from the expected tree; everything else must be there, including the
  // folders made after the first failure.
  for (const char* falta : {"NFE", "NFE/P2024_05", "Inutilizadas", "Inutilizadas/P2024_05", "Email", "TXT",
                            "TXT/P2024_05"})
    esperado.erase(falta);
  EXPECT_EQ(Pastas(n.trabalho()), esperado);
  // The variable keeps the missing folder's path.
  EXPECT_EQ(texto(C::E_PATHNFE), w("NFE/P2024_05"));
}

TEST_F(ArvorePastasTest, UnknownMonthMakesOnlyTheFixedFolders) {
  n.core.estado.setText(C::E_PATHPDF, (n.trabalho() / "copias").string() + "/");
  fs::create_directory(n.trabalho() / "copias");
  n.core.pastas.DTHRVEPASTAS();
  std::set<std::string> fixas;
  // The month given here is a filler: whatever has a \"/\" is dropped, which leaves the fixed
  // folders.
  for (const auto& p : ArvoreDoMes("X"))
    if (p.find('/') == std::string::npos) fixas.insert(p);
  fixas.insert("copias");
  EXPECT_EQ(Pastas(n.trabalho()), fixas);
  // Without a month the edits fall back to the parent folder, so they still name one that exists.
  EXPECT_EQ(texto(C::E_PATHNFE), w("NFE"));
  EXPECT_EQ(texto(C::E_GRVTXT), w("TXT"));
  // The copy folder exists here, yet without a month its edit stays empty.
  EXPECT_EQ(texto(C::E_PATHCAMPDF), "");
  EXPECT_EQ(n.core.pastas.pastaDoMes(), "");
}

TEST_F(ArvorePastasTest, TheCopyFolderGetsItsMonthOnlyWhereItsParentExists) {
  dataDeRede("15", "05", "2024");
  fs::create_directory(n.trabalho() / "copias");
  n.core.estado.setText(C::E_PATHPDF, (n.trabalho() / "copias").string() + "/");
  n.core.pastas.DTHRVEPASTAS();
  EXPECT_TRUE(fs::is_directory(n.trabalho() / "copias" / "P2024_05"));
  // The \"/\" at the end of the chosen folder does not double in the joined path.
  EXPECT_EQ(texto(C::E_PATHCAMPDF), w("copias/P2024_05"));

  n.core.estado.setText(C::E_PATHPDF, (n.trabalho() / "nao" / "existe").string() + "/");
  n.core.pastas.DTHRVEPASTAS();
  // Only the last level is made: with \"nao\" and \"existe\" both missing, the month folder fails
  // and no part of the path is left behind. The first run told nothing, so this is the only box.
  EXPECT_THAT(n.portas.dialogs.mensagens,
              testing::ElementsAre("Não criado o sub-diretório: " + w("nao/existe/P2024_05")));
  EXPECT_FALSE(fs::exists(n.trabalho() / "nao"));
}

TEST_F(ArvorePastasTest, TheHomologationPreRunKeepsItsWorkFolderAtMidnight) {
  dataDeRede("31", "05", "2024");
  n.core.pastas.DTHRVEPASTAS();
  // The pre-run moved the work folder to HOMO.
  n.core.run.PreExecucaoHomologacao = true;
  n.core.estado.setText(C::E_PATHGERAXML, w("HOMO"));
  // The pre-run's state is the flag, the edit and the component's path together; all three are set
  // to stand in for it.
  n.core.zelt.Configuracoes().Arquivos().PathNFe = w("HOMO");
  dataDeRede("01", "06", "2024");
  n.core.pastas.DTHRVEPASTAS();
  EXPECT_EQ(texto(C::E_PATHGERAXML), w("HOMO"));
  EXPECT_EQ(n.core.zelt.Configuracoes().Arquivos().PathNFe, w("HOMO"));
  // The flag holds back the work folder alone; the month folders move on to June as usual.
  EXPECT_EQ(texto(C::E_PATHNFE), w("NFE/P2024_06"));
  // Once it ends, the next rebuild gives the normal work folder back.
  n.core.run.PreExecucaoHomologacao = false;
  // Clearing the flag changes no path by itself; this run puts the edit and the component back to
  // GERAXML together.
  n.core.pastas.DTHRVEPASTAS();
  EXPECT_EQ(texto(C::E_PATHGERAXML), w("GERAXML"));
  EXPECT_EQ(n.core.zelt.Configuracoes().Arquivos().PathNFe, w("GERAXML"));
}

TEST_F(ArvorePastasTest, NfseFoldersOnlyWhenTheMunicipalityIsChosen) {
  dataDeRede("31", "05", "2024");
  n.core.pastas.DTHRVEPASTAS();
  EXPECT_FALSE(fs::exists(n.trabalho() / "NFSe"));
  // The second run over an existing tree is what adds the folders, so choosing the municipality
  // later needs no fresh start.
  n.core.estado.setChecked(C::R_NFSEPREFQUELMARINDA);
  n.core.pastas.DTHRVEPASTAS();
  auto esperado = ArvoreDoMes("P2024_05");
  for (const char* p : {"NFSe", "NFSe/GERAXML", "NFSe/RPS", "NFSe/RPS/P2024_05", "NFSe/PDF",
                        "NFSe/PDF/P2024_05", "NFSe/TXT", "NFSe/TXT/P2024_05"})
    esperado.insert(p);
  EXPECT_EQ(Pastas(n.trabalho()), esperado);
  // The base, GERAXML and the logos have no month; RPS, PDF and TXT point to their month folder
  // below NFSe.
  EXPECT_EQ(texto(C::E_NFSePathCan), w("NFSe"));
  EXPECT_EQ(texto(C::E_NFSePathGeraXML), w("NFSe/GERAXML"));
  EXPECT_EQ(texto(C::E_NFSePathRPS), w("NFSe/RPS/P2024_05"));
  EXPECT_EQ(texto(C::E_NFSePathPDF), w("NFSe/PDF/P2024_05"));
  EXPECT_EQ(texto(C::E_NFSePathTXT), w("NFSe/TXT/P2024_05"));
  // The logo paths are in the working folder itself, not under NFSe.
  EXPECT_EQ(texto(C::E_PATHLOGOPREF), w("LogoPref.jpg"));
  EXPECT_EQ(texto(C::E_PATHLOGONFSE), w("LogoNFSe.jpg"));
}

TEST_F(ArvorePastasTest, ScreenshotsWaitingShowTheirMark) {
  n.core.pastas.DTHRVEPASTAS();
  EXPECT_FALSE(n.core.estado.visible(C::CIRCULOCAPTURA));
  // Written between two runs, so the mark can only come from the second one looking into the
  // folder. The viewer's picture goes by this same mark.
  test::WriteFile(n.trabalho() / "CAPTURA" / "31as101500.bmp", "BM");
  n.core.pastas.DTHRVEPASTAS();
  EXPECT_TRUE(n.core.estado.visible(C::CIRCULOCAPTURA));

  // Cleaning the screenshot folder takes the mark away and keeps the folder.
  n.core.limpeza.LimpaPathCaptura();
  // The cleaning hides the mark itself; the tree is not rebuilt in between.
  EXPECT_FALSE(n.core.estado.visible(C::CIRCULOCAPTURA));
  EXPECT_TRUE(fs::is_empty(n.trabalho() / "CAPTURA"));
}

TEST_F(ArvorePastasTest, CleaningTheWorkFolderFollowsItsVariable) {
  dataDeRede("31", "05", "2024");
  n.core.pastas.DTHRVEPASTAS();
  test::WriteFile(n.trabalho() / "GERAXML" / "a-nfe.xml", "a");
  test::WriteFile(n.trabalho() / "HOMO" / "b-nfe.xml", "b");
  fs::create_directory(n.trabalho() / "GERAXML" / "sub");
  // Both folders hold a file and the edit alone decides which is emptied: first HOMO, with GERAXML
  // untouched, then the other way.
  n.core.estado.setText(C::E_PATHGERAXML, w("HOMO"));
  n.core.limpeza.LimpaPathGeraxml();
  EXPECT_TRUE(fs::is_empty(n.trabalho() / "HOMO"));
  EXPECT_TRUE(fs::exists(n.trabalho() / "GERAXML" / "a-nfe.xml"));
  n.core.estado.setText(C::E_PATHGERAXML, w("GERAXML"));
  n.core.limpeza.LimpaPathGeraxml();
  EXPECT_FALSE(fs::exists(n.trabalho() / "GERAXML" / "a-nfe.xml"));
  // Files are removed but a folder inside the work folder is kept.
  EXPECT_TRUE(fs::is_directory(n.trabalho() / "GERAXML" / "sub"));
}

}  // namespace
}  // namespace jox
