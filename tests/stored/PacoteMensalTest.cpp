// Option 1 of the month's package on a fixture month, with the real DANFE writing the PDFs.
#include "stored/PacoteMensal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "component/TZeltNFe.h"
#include "model/TextUtils.h"
#include "platform/Hash.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "stored/ArquivosDePasta.h"
#include "support/NomesNaPasta.h"
#include "support/SimuladorConsultas.h"
#include "support/TestSupport.h"
#include "tests/factory/DocumentosArmazenados.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

struct OuvintePacote : IOuvintePacoteMensal {
  OuvintePacote(TZeltNFe& zelt, TZeltNFeDANFeRL& danfe) : zelt_(zelt), danfe_(danfe) {}
  void mensagem(std::string_view t) override { mensagens.emplace_back(t); }
  void processarMensagens() override {
    if (aoBombear) aoBombear();
  }
  void progressoExclusao(int p, int m) override { exclusao = {p, m}; }
  void progressoDocumentos(int p, int m) override { documentos.emplace_back(p, m); }
  void pastaPDF(const fs::path& p) override { pastas.push_back(p); }
  void vincularFormulario(int modelo, bool cancelada) override {
    vinculos.emplace_back(modelo, cancelada);
    danfe_.SetPathPDF(pastas.back().string() + "/");
    danfe_.MostraPreview = false;
    danfe_.SetCancelada(cancelada);
    zelt_.SetDANFE(&danfe_);
  }
  void documentoConcluido() override {
    danfe_.SetCancelada(false);
    ++concluidos;
  }
  void chaveAtual(std::string_view c) override { chave = c; }
  void abrirPasta(const fs::path& p) override { abertas.push_back(p); }
  void emCurso(bool s) override { estados.push_back(s); }
  void relatorio(const std::vector<std::string>& l) override { relatorios.push_back(l); }

  // What the window does while the run lets it handle its messages.
  std::function<void()> aoBombear;
  std::vector<std::string> mensagens;
  std::pair<int, int> exclusao{-1, -1};
  std::vector<std::pair<int, int>> documentos;
  std::vector<fs::path> pastas;
  std::vector<std::pair<int, bool>> vinculos;
  int concluidos = 0;
  std::string chave;
  std::vector<fs::path> abertas;
  std::vector<bool> estados;
  std::vector<std::vector<std::string>> relatorios;

 private:
  TZeltNFe& zelt_;
  TZeltNFeDANFeRL& danfe_;
};

std::map<std::string, std::string> Hashes(const fs::path& pasta) {
  std::map<std::string, std::string> h;
  for (const auto& e : EntradasOrdenadas(pasta))
    h[e.path().filename().string()] = Sha256(test::ReadFile(e.path()));
  return h;
}

class PacoteMensalTest : public testing::Test {
 protected:
  // A document of May 2024 in its month folder; gives its key.
  std::string Arquivar(int nNF) {
    test::DocumentoArmazenado d;
    d.nNF = nNF;
    std::string chave;
    test::ArquivarDocumento(dir / "NFE" / "P2024_05", d, &chave);
    return chave;
  }

  PacoteMensalTest() {
    ctx.pastaTrabalho = dir.path();
    ctx.mes = "05";
    ctx.ano = "2024";
    ctx.pastaEmail = dir / "Email";
    fs::create_directories(dir / "DOCMES");
    fs::create_directories(dir / "Email");
  }

  test::TempDir dir;
  TZeltNFe zelt;
  TZeltNFeDANFeRL danfe;
  OuvintePacote ouvinte{zelt, danfe};
  PacoteMensal pacote{zelt, ouvinte};
  ContextoPacoteMensal ctx;
};

TEST_F(PacoteMensalTest, AMonthOfThreeDocumentsGoesToTheFolderAndTheArchiveKeepsItsBytes) {
  const fs::path mes = dir / "NFE" / "P2024_05";
  std::string normal, cancelada, comEvento;
  test::DocumentoArmazenado d;
  d.nNF = 1;
  test::ArquivarDocumento(mes, d, &normal);
  d.nNF = 2;
  test::ArquivarDocumento(mes, d, &cancelada);
  d.nNF = 3;
  const std::string cce =
      test::ProcEventoNFe(test::NFeProcArmazenado(d).chave, "110110", "135240000000301");
  d.depoisDoProtocolo = cce;
  const fs::path arquivoComEvento = test::ArquivarDocumento(mes, d, &comEvento);
  // Protocol files and a backup copy beside the documents.
  for (const std::string& chave : {normal, cancelada, comEvento})
    test::WriteFile(mes / (chave + "-prot.xml"), "<protNFe/>");
  test::WriteFile(mes / (normal + "_10_30_00.xml"), test::ReadFile(mes / (normal + "-nfe.xml")));
  // The first document's correction letter in its month; the second one's cancellation in the
  // month after; an event of a month outside the window of five.
  const fs::path eventoMaio = dir / "Evento" / "P2024_05";
  const fs::path eventoJunho = dir / "Evento" / "P2024_06";
  fs::create_directories(eventoMaio);
  fs::create_directories(eventoJunho);
  test::WriteFile(eventoMaio / ("110110" + normal + "01-procEventoNFe.xml"),
                  test::ProcEventoNFe(normal, "110110", "135240000000201"));
  test::WriteFile(eventoMaio / ("110110" + normal + "01-procEventoNFe.pdf"), "%PDF-1.4 cce");
  test::WriteFile(eventoJunho / ("110111" + cancelada + "01-procEventoNFe.xml"),
                  test::ProcEventoNFe(cancelada, "110111", test::kProtocoloCancelamento));
  fs::create_directories(dir / "Evento" / "P2024_11");
  test::WriteFile(dir / "Evento" / "P2024_11" / ("110110" + normal + "02-procEventoNFe.xml"),
                  "<tarde/>");
  // Left-overs of an earlier run and a file waiting in the mail folder.
  test::WriteFile(dir / "DOCMES" / "antigo.pdf", "%PDF");
  test::WriteFile(dir / "Email" / "outro.pdf", "%PDF");
  const auto antes = Hashes(mes);

  EXPECT_EQ(pacote.gerarPacote(ctx), 3);

  const fs::path docmes = dir / "DOCMES";
  EXPECT_THAT(test::NomesEmOrdem(docmes), testing::UnorderedElementsAre(
                                 normal + "-nfe.xml", normal + "-nfe.pdf", cancelada + "-nfe.xml",
                                 cancelada + "-nfe.pdf", comEvento + "-nfe.xml",
                                 comEvento + "-nfe.pdf", "110110" + normal + "01-procEventoNFe.xml",
                                 "110110" + normal + "01-procEventoNFe.pdf",
                                 "110111" + cancelada + "01-procEventoNFe.xml"));
  EXPECT_THAT(test::PdfEmTexto(docmes / (cancelada + "-nfe.pdf")), HasSubstr("NF-e CANCELADA"));
  EXPECT_THAT(test::PdfEmTexto(docmes / (normal + "-nfe.pdf")), Not(HasSubstr("CANCELADA")));
  EXPECT_THAT(test::PdfEmTexto(docmes / (comEvento + "-nfe.pdf")), Not(HasSubstr("CANCELADA")));

  // The archive is only read; the package's copy of the event-holding document is cut after its
  // protocol, the others are the archived bytes.
  EXPECT_EQ(Hashes(mes), antes);
  const std::string copia = test::ReadFile(docmes / (comEvento + "-nfe.xml"));
  EXPECT_THAT(copia, EndsWith("</protNFe></nfeProc>"));
  EXPECT_THAT(copia, Not(HasSubstr("procEventoNFe")));
  EXPECT_EQ(test::ReadFile(arquivoComEvento).substr(0, copia.size() - 10),
            copia.substr(0, copia.size() - 10));
  EXPECT_EQ(test::ReadFile(docmes / (normal + "-nfe.xml")),
            test::ReadFile(mes / (normal + "-nfe.xml")));

  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre("Foram gerados: 3 arquivos xml,\re seus respectivos pdf e eventos.\r"
                          "Voce será direcionado para a pasta ..."));
  EXPECT_THAT(ouvinte.abertas, ElementsAre(docmes));
  EXPECT_EQ(ouvinte.exclusao, std::make_pair(1, 1));
  // Seven entries in the month folder (three documents, three protocols, one backup): the
  // gauge ends at its maximum.
  EXPECT_EQ(ouvinte.documentos.back(), std::make_pair(7, 7));
  EXPECT_THAT(ouvinte.vinculos,
              ElementsAre(std::pair{55, false}, std::pair{55, true}, std::pair{55, false}));
  EXPECT_EQ(ouvinte.concluidos, 3);
  EXPECT_THAT(ouvinte.pastas, ElementsAre(docmes, dir / "Email"));
  EXPECT_EQ(ouvinte.chave, comEvento);
  EXPECT_THAT(ouvinte.estados, ElementsAre(true, false));
  EXPECT_TRUE(test::NomesEmOrdem(dir / "Email").empty());
  EXPECT_THAT(ouvinte.relatorios, testing::IsEmpty());
}

TEST_F(PacoteMensalTest, FilesThatAreNoDocumentAreNamedAndLeftOutAndTheOthersGoIn) {
  const fs::path mes = dir / "NFE" / "P2024_05";
  const std::string primeira = Arquivar(1);
  const std::string segunda = Arquivar(2);
  // The name in capitals is still a document's.
  const std::string maiuscula = Arquivar(3);
  fs::rename(mes / (maiuscula + "-nfe.xml"), mes / (maiuscula + "-NFE.XML"));
  // A backup copy of another company's document, whose name only holds "-nfe.xml".
  std::string outraEmpresa;
  test::DocumentoArmazenado d;
  d.nNF = 4;
  const fs::path copia = test::ArquivarDocumento(dir / "outra", d, &outraEmpresa);
  fs::copy_file(copia, mes / (outraEmpresa + "-nfe.xml.bak"));
  // An empty document file and one that holds no NF-e.
  const std::string vazio = "35240511222333000181550010000000991000000999-nfe.xml";
  test::WriteFile(mes / vazio, "");
  test::WriteFile(mes / "lixo-nfe.xml",
                  "<?xml version=\"1.0\"?><resumo><total>10</total></resumo>");
  // The package folder was deleted since the start.
  fs::remove_all(dir / "DOCMES");

  EXPECT_EQ(pacote.gerarPacote(ctx), 3);

  const fs::path docmes = dir / "DOCMES";
  EXPECT_THAT(test::NomesEmOrdem(docmes),
              testing::UnorderedElementsAre(primeira + "-nfe.xml", primeira + "-nfe.pdf",
                                            segunda + "-nfe.xml", segunda + "-nfe.pdf",
                                            maiuscula + "-NFE.XML", maiuscula + "-nfe.pdf"));
  // Each PDF is its own document's: the DANFE prints the key in groups of four digits.
  for (const std::string& chave : {primeira, segunda, maiuscula}) {
    std::string agrupada;
    for (std::size_t i = 0; i < chave.size(); i += 4)
      agrupada += (i ? " " : "") + chave.substr(i, 4);
    EXPECT_THAT(test::PdfEmTexto(docmes / (chave + "-nfe.pdf")), HasSubstr(agrupada)) << chave;
  }
  ASSERT_EQ(ouvinte.relatorios.size(), 1u);
  EXPECT_THAT(ouvinte.relatorios[0],
              ElementsAre("Arquivo ignorado: " + vazio + ": o arquivo está vazio",
                          "Arquivo ignorado: lixo-nfe.xml: o arquivo não contém uma N.F.e."));
  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre("Foram gerados: 3 arquivos xml,\re seus respectivos pdf e eventos.\r"
                          "Voce será direcionado para a pasta ...\r2 arquivo(s) ignorado(s): veja "
                          "o quadro de mensagens."));
  EXPECT_THAT(ouvinte.abertas, ElementsAre(docmes));
  EXPECT_EQ(ouvinte.concluidos, 3);
}

// A link or a folder under a document's or an event's name in the month's folders is no file of
// the month: a linked document pointing out of the tree is neither packed nor counted, a linked
// event's text never reaches the package, and each entry passed over is named.
TEST_F(PacoteMensalTest, LinksAndFoldersPlantedInTheMonthsFoldersAreNamedAndLeftOut) {
  const fs::path mes = dir / "NFE" / "P2024_05";
  const fs::path eventos = dir / "Evento" / "P2024_05";
  fs::create_directories(eventos);
  const std::string primeira = Arquivar(1);
  const std::string segunda = Arquivar(2);
  // Out of the working tree: another company's whole document and a secret text.
  const test::TempDir fora;
  test::DocumentoArmazenado outra;
  outra.nNF = 3;
  std::string chaveFora;
  const fs::path documentoFora = test::ArquivarDocumento(fora.path(), outra, &chaveFora);
  fs::create_symlink(documentoFora, mes / (chaveFora + "-nfe.xml"));
  fs::create_symlink(mes / (segunda + "-nfe.xml"),
                     mes / ("35240511222333000181550010000000041000000048-nfe.xml"));
  fs::create_symlink(dir / "nada", mes / ("35240511222333000181550010000000051000000053-nfe.xml"));
  fs::create_directories(mes / "35240511222333000181550010000000061000000069-nfe.xml");
  const fs::path segredo = fora / "segredo.txt";
  test::WriteFile(segredo, "SENHA-DO-BANCO-123");
  const std::string evento = "110110" + primeira + "01-procEventoNFe.xml";
  test::WriteFile(eventos / evento, test::ProcEventoNFe(primeira, "110110", "135240000000201"));
  const std::string ligado = "110110" + primeira + "02-procEventoNFe.xml";
  fs::create_symlink(segredo, eventos / ligado);
  const std::string pasta = "110110" + primeira + "03-procEventoNFe.pdf";
  fs::create_directories(eventos / pasta);

  EXPECT_EQ(pacote.gerarPacote(ctx), 2);

  const fs::path docmes = dir / "DOCMES";
  EXPECT_THAT(test::NomesEmOrdem(docmes),
              testing::UnorderedElementsAre(primeira + "-nfe.xml", primeira + "-nfe.pdf",
                                            segunda + "-nfe.xml", segunda + "-nfe.pdf", evento));
  ASSERT_EQ(ouvinte.relatorios.size(), 1u);
  EXPECT_THAT(
      ouvinte.relatorios[0],
      testing::UnorderedElementsAre(
          "Arquivo ignorado: " + chaveFora + "-nfe.xml: é um link simbólico",
          "Arquivo ignorado: 35240511222333000181550010000000041000000048-nfe.xml: é um link "
          "simbólico",
          "Arquivo ignorado: 35240511222333000181550010000000051000000053-nfe.xml: é um link "
          "simbólico",
          "Arquivo ignorado: 35240511222333000181550010000000061000000069-nfe.xml: é uma pasta",
          "Arquivo ignorado: Evento/P2024_05/" + ligado + ": é um link simbólico",
          "Arquivo ignorado: Evento/P2024_05/" + pasta + ": é uma pasta"));
  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre("Foram gerados: 2 arquivos xml,\re seus respectivos pdf e eventos.\r"
                          "Voce será direcionado para a pasta ...\r6 arquivo(s) ignorado(s): veja "
                          "o quadro de mensagens."));
  EXPECT_EQ(test::ReadFile(segredo), "SENHA-DO-BANCO-123");
}

// A previous package of 4,000 files goes before the month's: the window handles its messages
// after each file deleted, however long the disk takes over it; then the month goes in.
TEST_F(PacoteMensalTest, EmptyingAPreviousPackageLetsTheWindowAnswerAfterEachFile) {
  const std::string chave = Arquivar(1);
  constexpr int kAntigos = 4000;
  for (int i = 0; i < kAntigos; ++i)
    test::WriteFile(dir / "DOCMES" / ("antigo" + std::to_string(i) + "-nfe.xml"), "<NFe/>");
  // Where the emptying stood each time the window had its turn.
  std::set<int> vistas;
  ouvinte.aoBombear = [&] { vistas.insert(ouvinte.exclusao.first); };
  EXPECT_EQ(pacote.gerarPacote(ctx), 1);

  for (int n = 1; n <= kAntigos; ++n)
    ASSERT_TRUE(vistas.count(n)) << "no turn after the file " << n << " of " << kAntigos;
  EXPECT_EQ(ouvinte.exclusao, std::make_pair(kAntigos, kAntigos));
  EXPECT_THAT(test::NomesEmOrdem(dir / "DOCMES"),
              ElementsAre(chave + "-nfe.pdf", chave + "-nfe.xml"));
}

// An event file whose copy into the package fails ends the package, named, as a document's does.
TEST_F(PacoteMensalTest, AnEventFileThatCannotBeCopiedStopsThePackageNamed) {
  const std::string chave = Arquivar(1);
  const fs::path eventos = dir / "Evento" / "P2024_05";
  const std::string nome = "110110" + chave + "01-procEventoNFe.xml";
  // Larger than the drive takes (the blanks after the root element keep it a valid document);
  // the month's other files, its PDF among them, fit.
  test::WriteFile(eventos / nome, test::ProcEventoNFe(chave, "110110", "135240000000201") +
                                      std::string(4 * 1024 * 1024, ' '));

  const test::FileSizeLimit cheio(2 * 1024 * 1024);
  EXPECT_EQ(pacote.gerarPacote(ctx), 0);
  ASSERT_EQ(ouvinte.mensagens.size(), 1u);
  EXPECT_THAT(
      ouvinte.mensagens[0],
      testing::StartsWith("O pacote do mês não foi concluído.\rOs eventos de " + chave +
                          "-nfe.xml não foram copiados para o pacote:\rO arquivo Evento/P2024_05/" +
                          nome + " não foi copiado para " + (dir / "DOCMES").string() + ":\r"));
  EXPECT_THAT(ouvinte.mensagens[0], HasSubstr(std::strerror(EFBIG)));
  EXPECT_THAT(ouvinte.abertas, testing::IsEmpty());
  ASSERT_EQ(ouvinte.relatorios.size(), 1u);
  EXPECT_THAT(ouvinte.relatorios[0],
              ElementsAre(testing::StartsWith("Pacote não concluído: Os eventos de ")));
}

TEST_F(PacoteMensalTest, ADocumentThatDoesNotReachThePackageStopsItNamedAndNothingIsReportedDone) {
  struct Caso {
    const char* nome;
    std::function<void(const std::string& chave)> preparar;
    std::function<std::string(const std::string& chave)> falha;
  };
  const fs::path docmes = dir / "DOCMES";
  const Caso casos[] = {
      {"pasta do pacote impossivel",
       [&](const std::string&) {
         fs::remove_all(docmes);
         test::WriteFile(docmes, "arquivo");
       },
       [&](const std::string&) { return "A pasta " + docmes.string() + " não pôde ser criada."; }},
      {"outro XML no pacote",
       // A folder of the document's name that the emptying leaves.
       [&](const std::string& chave) { fs::create_directories(docmes / (chave + "-nfe.xml")); },
       [&](const std::string& chave) {
         return "O XML de " + chave + "-nfe.xml não foi copiado para o pacote:\rJá existe em " +
                docmes.string() + " um outro " + chave + "-nfe.xml.";
       }},
      {"PDF sem onde gravar",
       [&](const std::string& chave) { fs::create_directories(docmes / (chave + "-nfe.pdf")); },
       [&](const std::string& chave) {
         return "O PDF de " + chave + "-nfe.xml não foi gravado no pacote:\r";
       }},
  };
  const std::string chave = Arquivar(1234);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::remove_all(docmes);
    fs::create_directories(docmes);
    ouvinte.mensagens.clear();
    ouvinte.relatorios.clear();
    ouvinte.abertas.clear();
    c.preparar(chave);

    EXPECT_EQ(pacote.gerarPacote(ctx), 0);
    ASSERT_EQ(ouvinte.mensagens.size(), 1u);
    EXPECT_THAT(ouvinte.mensagens[0],
                testing::StartsWith("O pacote do mês não foi concluído.\r" + c.falha(chave)));
    EXPECT_THAT(ouvinte.abertas, testing::IsEmpty());
    ASSERT_EQ(ouvinte.relatorios.size(), 1u);
    EXPECT_THAT(ouvinte.relatorios[0], ElementsAre(testing::StartsWith("Pacote não concluído: ")));
    // The forms write into the mail folder again.
    EXPECT_EQ(ouvinte.pastas.back(), dir / "Email");
    EXPECT_THAT(ouvinte.estados.back(), false);
  }
}

TEST_F(PacoteMensalTest, MonthAndYearAreAskedForAndAnEmptyMonthGivesNothing) {
  ctx.mes = " ";
  ctx.ano = "";
  EXPECT_EQ(pacote.gerarPacote(ctx), 0);
  EXPECT_THAT(ouvinte.mensagens, ElementsAre("Defina o Mês", "Defina o Ano"));
  EXPECT_TRUE(ouvinte.estados.empty());

  ouvinte.mensagens.clear();
  ctx.mes = "07";
  ctx.ano = "2024";
  EXPECT_EQ(pacote.gerarPacote(ctx), 0);
  EXPECT_THAT(ouvinte.mensagens.back(), HasSubstr("Foram gerados: 0 arquivos xml,"));
  EXPECT_THAT(ouvinte.abertas, ElementsAre(dir / "DOCMES"));
}

TEST_F(PacoteMensalTest, AStoredEventIsCutAfterTheProtocolWithTheWrappersItOpened) {
  const std::string nfe = "<NFe><infNFe/></NFe>";
  const std::string prot = "<protNFe><infProt/></protNFe>";
  const std::string evento =
      "<procEventoNFe><retEvento><xEvento>Registrado</xEvento></retEvento></procEventoNFe>";
  EXPECT_EQ(PacoteMensal::SemEventosArmazenados("<nfeProc>" + nfe + prot + evento + "</nfeProc>"),
            "<nfeProc>" + nfe + prot + "</nfeProc>");
  EXPECT_EQ(PacoteMensal::SemEventosArmazenados("<NFeDFe><procNFe>" + nfe + prot + "</procNFe>" +
                                                evento + "</NFeDFe>"),
            "<NFeDFe><procNFe>" + nfe + prot + "</procNFe></NFeDFe>");
  // Without an event, or without a protocol to cut at, the text stays.
  EXPECT_EQ(PacoteMensal::SemEventosArmazenados("<nfeProc>" + nfe + prot + "</nfeProc>"),
            "<nfeProc>" + nfe + prot + "</nfeProc>");
  EXPECT_EQ(PacoteMensal::SemEventosArmazenados(nfe + evento), nfe + evento);
}

}  // namespace
}  // namespace jox
