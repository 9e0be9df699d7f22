#include "app/pipeline/MarcasPendentes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "model/TextFile.h"
#include "platform/FileWriting.h"
#include "support/Modulo11DeTeste.h"
#include "support/TestSupport.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using T = Temporizador;
using testing::ElementsAre;

constexpr char kChaveMarcada[] = "35240511222333000181550010000001241000000012";
constexpr char kOutra[] = "35240511222333000181550010000001251000000010";

std::vector<std::string> Nomes(const fs::path& pasta) {
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta)) nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

ino_t Inode(const fs::path& arquivo) {
  struct stat st {};
  return ::stat(arquivo.c_str(), &st) == 0 ? st.st_ino : 0;
}

MarcaPendente Marca(const std::string& chave, T passo) {
  return {chave, passo, "/arquivo/" + chave + "-nfe.xml", "a@x.com", "124", 0,
          "/entrada/0000124.txt", "/arquivo/TXT/0000124.txt", {}, false, {}, false,
          1'700'000'000'000'000'000};
}

// A mark moved on is the same file under a new name: nothing written, one mark per key, its
// step read from the name; a step already passed or a key without a mark changes nothing.
TEST(MarcasPendentes, AStepMovesTheMarkByRenamingTheSameFile) {
  TempDir dir;
  const MarcasPendentes marcas(dir.path());
  marcas.gravar(Marca(kChaveMarcada, T::T_TX), WriteSync::Deferred);
  const ino_t escrito = Inode(dir.path() / (std::string(kChaveMarcada) + ".pendente"));
  ASSERT_NE(escrito, 0u);

  marcas.avancar(kChaveMarcada, T::T_DANFE);
  EXPECT_THAT(Nomes(dir.path()), ElementsAre(std::string(kChaveMarcada) + ".T_DANFE.pendente"));
  EXPECT_EQ(Inode(dir.path() / (std::string(kChaveMarcada) + ".T_DANFE.pendente")), escrito);
  MarcaPendente esperada = Marca(kChaveMarcada, T::T_DANFE);
  EXPECT_EQ(marcas.ler(kChaveMarcada), esperada);
  EXPECT_THAT(marcas.listar(), ElementsAre(esperada));

  // Backwards or to the same step: nothing moves.
  marcas.avancar(kChaveMarcada, T::T_TX);
  marcas.avancar(kChaveMarcada, T::T_DANFE);
  EXPECT_THAT(Nomes(dir.path()), ElementsAre(std::string(kChaveMarcada) + ".T_DANFE.pendente"));
  marcas.avancar(kOutra, T::T_DANFE);
  EXPECT_THAT(Nomes(dir.path()), ElementsAre(std::string(kChaveMarcada) + ".T_DANFE.pendente"));

  marcas.avancar(kChaveMarcada, T::T_EMAIL);
  esperada.passo = T::T_EMAIL;
  EXPECT_EQ(marcas.ler(kChaveMarcada), esperada);
  EXPECT_EQ(Inode(dir.path() / (std::string(kChaveMarcada) + ".T_EMAIL.pendente")), escrito);

  marcas.remover(kChaveMarcada);
  EXPECT_TRUE(fs::is_empty(dir.path()));
  EXPECT_EQ(marcas.ler(kChaveMarcada), std::nullopt);
}

// A mark replaces the key's older one only once it is on the disk itself: written durably, at
// once; written for a sync its caller makes later (with what it names), the older one stays, the
// newer read meanwhile, until the caller has the synced one replace the others.
TEST(MarcasPendentes, AMarkReplacesTheOlderOnlyOnceItIsOnTheDisk) {
  TempDir dir;
  const MarcasPendentes marcas(dir.path());
  const std::string k = kChaveMarcada;
  marcas.gravar(Marca(k, T::T_VALIDOU));
  marcas.gravar(Marca(k, T::T_TXRX), WriteSync::Deferred);
  EXPECT_THAT(Nomes(dir.path()), ElementsAre(k + ".T_TXRX.pendente", k + ".T_VALIDOU.pendente"));
  EXPECT_EQ(marcas.ler(k), Marca(k, T::T_TXRX));
  marcas.gravar(Marca(k, T::T_TX), WriteSync::Deferred);
  EXPECT_THAT(Nomes(dir.path()), ElementsAre(k + ".T_TXRX.pendente", k + ".T_VALIDOU.pendente",
                                             k + ".pendente"));
  EXPECT_THAT(marcas.listar(), ElementsAre(Marca(k, T::T_TX)));
  marcas.substituir(k, T::T_TX);
  EXPECT_THAT(Nomes(dir.path()), ElementsAre(k + ".pendente"));
  // Durably, even back to an earlier step (a print owed after its mail), it replaces at once.
  marcas.gravar(Marca(k, T::T_TXRX));
  EXPECT_THAT(Nomes(dir.path()), ElementsAre(k + ".T_TXRX.pendente"));
}

// The marks' folder is made with the first mark; where it cannot be made (a file stands under
// its name) the write fails and tells the mark's file.
TEST(MarcasPendentes, TheFirstMarkMakesItsFolder) {
  TempDir dir;
  const MarcasPendentes marcas(dir.path() / "Pendentes" / "sub");
  marcas.gravar(Marca(kChaveMarcada, T::T_TX), WriteSync::Deferred);
  EXPECT_THAT(Nomes(dir.path() / "Pendentes" / "sub"),
              ElementsAre(std::string(kChaveMarcada) + ".pendente"));
  EXPECT_EQ(marcas.ler(kChaveMarcada), Marca(kChaveMarcada, T::T_TX));

  WriteFile(dir.path() / "arquivo", "x");
  const MarcasPendentes bloqueadas(dir.path() / "arquivo" / "Pendentes");
  const fs::path arquivo = dir.path() / "arquivo" / "Pendentes" / (std::string(kChaveMarcada) + ".pendente");
  EXPECT_THAT([&] { bloqueadas.gravar(Marca(kChaveMarcada, T::T_TX), WriteSync::Deferred); },
              testing::ThrowsMessage<EFile>(testing::StartsWith(
                  "Não foi possível gravar o arquivo " + arquivo.string() + ": ")));
  EXPECT_EQ(ReadFile(dir.path() / "arquivo"), "x");
}

// Written again at its step (a start taking it up), a moved mark keeps its name and its step and
// stays the key's only file.
TEST(MarcasPendentes, AMovedMarkWrittenAgainKeepsItsStep) {
  TempDir dir;
  const MarcasPendentes marcas(dir.path());
  marcas.gravar(Marca(kChaveMarcada, T::T_TX));
  marcas.avancar(kChaveMarcada, T::T_DANFE);
  MarcaPendente retomada = *marcas.ler(kChaveMarcada);
  retomada.retomada = 1;
  marcas.gravar(retomada);
  EXPECT_THAT(Nomes(dir.path()), ElementsAre(std::string(kChaveMarcada) + ".T_DANFE.pendente"));
  EXPECT_EQ(marcas.ler(kChaveMarcada), retomada);
}

// The delivery's messages the server accepted stay with the mark, whatever step it moves to; a
// mark written without them (at the filing, or by an earlier version) has none.
TEST(MarcasPendentes, TheMessagesAcceptedStayWithTheMark) {
  TempDir dir;
  const MarcasPendentes marcas(dir.path());
  marcas.gravar(Marca(kChaveMarcada, T::T_TX));
  marcas.avancar(kChaveMarcada, T::T_DANFE);
  EXPECT_THAT(marcas.ler(kChaveMarcada).value_or(MarcaPendente{}).mensagensEnviadas, testing::IsEmpty());
  MarcaPendente marca = *marcas.ler(kChaveMarcada);
  marca.mensagensEnviadas = {0, 2};
  marcas.gravar(marca);
  EXPECT_EQ(marcas.ler(kChaveMarcada), marca);
  marcas.avancar(kChaveMarcada, T::T_EMAIL);
  EXPECT_THAT(marcas.ler(kChaveMarcada).value_or(MarcaPendente{}).mensagensEnviadas, ElementsAre(0u, 2u));
  EXPECT_THAT(Nomes(dir.path()), ElementsAre(std::string(kChaveMarcada) + ".T_EMAIL.pendente"));
}

// What other runs left: a mark of the earlier form holding its step in its text; a key with two
// names (a crash between writing one and removing the other), read at the later step; names that
// are no mark, passed over.
TEST(MarcasPendentes, MarksLeftBehindReadAtTheirNewestStep) {
  TempDir dir;
  const MarcasPendentes marcas(dir.path());
  const auto texto = [](const std::string& chave, const char* passo) {
    return "CHAVE|" + chave + "\r\nPASSO|" + passo +
           "\r\nDOCUMENTO|/arquivo/d.xml\r\nEMAILS|\r\nNUMERO|7\r\nRETOMADA|N\r\n";
  };
  WriteFile(dir.path() / (std::string(kChaveMarcada) + ".pendente"), texto(kChaveMarcada, "T_DANFE"));
  WriteFile(dir.path() / (std::string(kOutra) + ".pendente"), texto(kOutra, "T_TX"));
  WriteFile(dir.path() / (std::string(kOutra) + ".T_EMAIL.pendente"), texto(kOutra, "T_TX"));
  for (const char* estranho : {".T_TX.pendente", ".T_ASS.pendente", ".X.pendente"})
    WriteFile(dir.path() / (std::string(kChaveMarcada) + estranho), texto(kChaveMarcada, "T_TX"));
  WriteFile(dir.path() / "12345.pendente", texto("12345", "T_TX"));

  ASSERT_EQ(marcas.ler(kChaveMarcada).value_or(MarcaPendente{}).passo, T::T_DANFE);
  ASSERT_EQ(marcas.ler(kOutra).value_or(MarcaPendente{}).passo, T::T_EMAIL);
  const auto lista = marcas.listar();
  ASSERT_EQ(lista.size(), 2u);
  EXPECT_EQ(lista[0].chave, kChaveMarcada);
  EXPECT_EQ(lista[0].passo, T::T_DANFE);
  EXPECT_EQ(lista[1].chave, kOutra);
  EXPECT_EQ(lista[1].passo, T::T_EMAIL);

  marcas.remover(kOutra);
  EXPECT_EQ(marcas.ler(kOutra), std::nullopt);
  EXPECT_FALSE(fs::exists(dir.path() / (std::string(kOutra) + ".pendente")));
}

// The work folder's cleaning keeps the document of every key whose mark is at the send or the
// filing, a mark of the earlier form holding such a step in its text included; the document of a
// key whose mark is past the filing (archived by then) is not kept.
TEST(MarcasPendentes, TheWorkDocumentsOfTheMarksBeforeTheFilingAreKept) {
  TempDir dir;
  const fs::path trabalho = dir.path() / "w";
  const fs::path geraxml = trabalho / "GERAXML";
  const MarcasPendentes marcas(trabalho / "Pendentes", LugaresDoPrograma{trabalho, dir.path() / "in"});
  const auto chave = [](char c) {
    const std::string corpo = std::string(42, '3') + c;
    return corpo + Modulo11DeTeste(corpo);
  };
  const auto deTrabalho = [&](char c) { return geraxml / (chave(c) + "-nfe.xml"); };
  const auto arquivado = [&](char c) { return trabalho / "NFE" / "P2024_05" / (chave(c) + "-nfe.xml"); };
  struct Caso {
    char chave;
    T passo;
    bool formaAnterior;  // one name for every step, the step in the text
    bool fica;
  };
  const Caso casos[] = {
      {'1', T::T_VALIDOU, false, true}, {'2', T::T_TXRX, false, true},
      {'3', T::T_TXRX, true, true},     {'4', T::T_VALIDOU, true, true},
      {'5', T::T_TX, false, false},     {'6', T::T_DANFE, false, false},
      {'7', T::T_EMAIL, true, false},
  };
  std::vector<fs::path> esperados;
  for (const Caso& c : casos) {
    const bool naoArquivado = c.passo == T::T_VALIDOU || c.passo == T::T_TXRX;
    const fs::path documento = naoArquivado ? deTrabalho(c.chave) : arquivado(c.chave);
    if (c.formaAnterior)
      WriteFile(marcas.pasta() / (chave(c.chave) + ".pendente"),
                "CHAVE|" + chave(c.chave) + "\r\nPASSO|" + std::string(Definicao(c.passo).nome) +
                    "\r\nDOCUMENTO|" + documento.string() + "\r\nEMAILS|\r\nNUMERO|7\r\n");
    else {
      MarcaPendente m;
      m.chave = chave(c.chave);
      m.passo = c.passo;
      m.documento = documento;
      m.numero = "7";
      marcas.gravar(m);
    }
    // With the copy of its input as its import read it, which its filing archives.
    if (c.fica) {
      esperados.push_back(deTrabalho(c.chave));
      esperados.push_back(geraxml / ("." + chave(c.chave) + ".entrada"));
    }
  }
  std::vector<fs::path> documentos = marcas.documentosDeTrabalho();
  std::sort(documentos.begin(), documentos.end());
  std::sort(esperados.begin(), esperados.end());
  EXPECT_EQ(documentos, esperados);
}

// Any name the watch folder can hold is kept whole in a mark, byte for byte (a line break, a
// carriage return, "%" before two hexadecimal digits, a Latin-1 byte, a tab and DEL), and so is
// the protocol SEFAZ's answer brought, line breaks and all: the file keeps one line per value.
TEST(MarcasPendentes, AnyNameAndTheProtocolAreReadBackWhole) {
  TempDir dir;
  const MarcasPendentes marcas(dir.path());
  const std::string protocolo =
      "<protNFe versao=\"4.00\">\r\n<infProt><cStat>100</cStat><xMotivo>Autorizado o uso da "
      "NF-e</xMotivo></infProt>\n</protNFe>";
  struct Caso {
    const char* nome;
    std::string entrada;
  };
  const Caso casos[] = {
      {"line feed", "/entrada/a\nb.txt"},
      {"carriage return", "/entrada/a\rb.txt"},
      {"percent before hexadecimal digits", "/entrada/100%41%.txt"},
      {"Latin-1 (cedilla, a tilde)", "/entrada/emiss\xe3o-\xe7.txt"},
      {"tab and DEL", "/entrada/a\tb\x7f.txt"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    MarcaPendente marca = Marca(kChaveMarcada, T::T_TXRX);
    marca.entrada = c.entrada;
    marca.copiaEntrada = "/arquivo/TXT/" + fs::path(c.entrada).filename().string();
    marca.protocolo = protocolo;
    marcas.gravar(marca);
    EXPECT_EQ(marcas.ler(kChaveMarcada), marca);
    // CHAVE, PASSO, CRIADA, DOCUMENTO, EMAILS, NUMERO, RETOMADA, ENTRADA, COPIAENTRADA,
    // ENVIADAS and PROTOCOLO, after the line that names the form.
    const std::string bytes =
        ReadFile(dir.path() / (std::string(kChaveMarcada) + ".T_TXRX.pendente"));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 12);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 12);
  }
}

// What a mark owes comes back as it was written: the print, the mail, and how many starts were
// cut while they finished it ("N" none, "S" one, then the count); a count its writer never gives
// (no number, beyond 99, below zero, none at all) sets the mark aside, told once.
TEST(MarcasPendentes, TheOwedWorkAndTheCutStartsReadBackAsWritten) {
  TempDir dir;
  const MarcasPendentes marcas(dir.path());
  const fs::path arquivo = dir.path() / (std::string(kChaveMarcada) + ".pendente");
  struct Caso {
    int retomada;
    bool impressao, email;
    const char* linhaRetomada;
  };
  const Caso casos[] = {{0, true, false, "RETOMADA|N"},
                        {1, false, true, "RETOMADA|S"},
                        {2, true, true, "RETOMADA|2"},
                        {3, false, false, "RETOMADA|3"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linhaRetomada);
    MarcaPendente marca = Marca(kChaveMarcada, T::T_TX);
    marca.retomada = c.retomada;
    marca.impressaoPendente = c.impressao;
    marca.emailPendente = c.email;
    marcas.gravar(marca);
    EXPECT_EQ(marcas.ler(kChaveMarcada), marca);
    const auto linhas = SplitTextLines(ReadFile(arquivo));
    EXPECT_THAT(linhas, testing::Contains(c.linhaRetomada));
    EXPECT_EQ(std::count(linhas.begin(), linhas.end(), "IMPRESSAOPENDENTE|S"), c.impressao);
    EXPECT_EQ(std::count(linhas.begin(), linhas.end(), "EMAILPENDENTE|S"), c.email);
  }
  std::vector<std::string> avisos;
  const MarcasPendentes avisadas(dir.path(), std::nullopt,
                                 [&](const fs::path& a, const std::string& m) {
                                   avisos.push_back(a.filename().string() + ": " + m);
                                 });
  for (const char* valor : {"x9", "123", "-1", ""}) {
    SCOPED_TRACE(valor);
    avisos.clear();
    fs::remove_all(dir.path() / "Invalidas");
    WriteFile(arquivo, "FORMATO|2\r\nCHAVE|" + std::string(kChaveMarcada) +
                           "\r\nPASSO|T_TX\r\nDOCUMENTO|/arquivo/d.xml\r\nRETOMADA|" + valor +
                           "\r\n");
    EXPECT_EQ(avisadas.ler(kChaveMarcada), std::nullopt);
    EXPECT_EQ(avisadas.ler(kChaveMarcada), std::nullopt);
    EXPECT_THAT(avisos, ElementsAre(std::string(kChaveMarcada) +
                                    ".pendente: o valor RETOMADA da marca não é um número que ela "
                                    "possa ter"));
    EXPECT_TRUE(fs::exists(dir.path() / "Invalidas" / arquivo.filename()));
  }
}

// A mark of the form written before (no line naming its form) reads as it was written: a
// Latin-1 byte of a name stays that byte, "%41" stays three characters.
TEST(MarcasPendentes, AMarkOfTheEarlierFormReadsAsItWasWritten) {
  TempDir dir;
  const MarcasPendentes marcas(dir.path());
  WriteFile(
      dir.path() / (std::string(kChaveMarcada) + ".pendente"),
      "CHAVE|" + std::string(kChaveMarcada) +
          "\r\nPASSO|T_TX\r\nDOCUMENTO|/arquivo/d.xml\r\nEMAILS|a@x.com\r\nNUMERO|124\r\n"
          "RETOMADA|N\r\nENTRADA|/entrada/a\xe7%41.txt\r\nCOPIAENTRADA|/arquivo/TXT/a\xe7%41.txt"
          "\r\nENVIADAS|\r\n");
  const auto marca = marcas.ler(kChaveMarcada);
  ASSERT_TRUE(marca.has_value());
  EXPECT_EQ(marca->entrada, fs::path("/entrada/a\xe7%41.txt"));
  EXPECT_EQ(marca->copiaEntrada, fs::path("/arquivo/TXT/a\xe7%41.txt"));
  EXPECT_EQ(marca->emails, "a@x.com");
  EXPECT_EQ(marca->protocolo, "");
}

// The settings the document entered the chain with go with its mark and come back whole: a
// restart finishes it with them. A mark of the earlier version kept none (its owed work takes the
// settings as they are then); a name of a later version's setting is passed over; a value no
// setting of that name can have sets the mark aside, told, and nothing is read from it.
TEST(MarcasPendentes, TheDocumentsSettingsGoWithItsMark) {
  TempDir dir;
  std::vector<std::string> afastadas;
  const MarcasPendentes marcas(dir.path(), std::nullopt,
                               [&](const fs::path& a, const std::string& motivo) {
                                 afastadas.push_back(a.filename().string() + ": " + motivo);
                               });
  MarcaPendente marca = Marca(kChaveMarcada, T::T_DANFE);
  marca.ajustes = {{"E_EMAILCONT", "contador@contabil.com.br"},
                   {"R_AMBPROD", "S"},
                   {"S_NUMCOPIAS", "2"},
                   {"E_PATHTXT", "/entrada\r\n%"}};
  marcas.gravar(marca);
  const std::string texto = ReadFileBytes(marcas.arquivo(kChaveMarcada, T::T_DANFE));
  EXPECT_THAT(texto, testing::EndsWith("AJUSTE_E_EMAILCONT|contador@contabil.com.br\r\nAJUSTE_R_"
                                       "AMBPROD|S\r\nAJUSTE_S_NUMCOPIAS|2\r\nAJUSTE_E_PATHTXT|/"
                                       "entrada%0D%0A%25\r\n"));
  EXPECT_EQ(marcas.ler(kChaveMarcada), marca);

  const std::string semAjustes = texto.substr(0, texto.find("AJUSTE_"));
  struct Caso {
    const char* nome;
    std::string acrescimo;
    std::optional<AjustesDocumento::Valores> lidos;  // none: set aside
  };
  const Caso casos[] = {
      {"the earlier version's", "", AjustesDocumento::Valores{}},
      {"a later version's setting", "AJUSTE_E_NOVIDADE|x\r\nAJUSTE_C_CONTPDF|S\r\n",
       AjustesDocumento::Valores{{"E_NOVIDADE", "x"}, {"C_CONTPDF", "S"}}},
      {"copies beyond the setting's range", "AJUSTE_S_NUMCOPIAS|100\r\n", std::nullopt},
      {"a box neither S nor N", "AJUSTE_C_CONTPDF|sim\r\n", std::nullopt},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    afastadas.clear();
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
    WriteFile(marcas.arquivo(kChaveMarcada, T::T_DANFE), semAjustes + c.acrescimo);
    const auto lida = marcas.ler(kChaveMarcada);
    if (!c.lidos) {
      EXPECT_FALSE(lida.has_value());
      EXPECT_THAT(afastadas,
                  ElementsAre(testing::HasSubstr("não é um valor que esse ajuste possa ter")));
      continue;
    }
    ASSERT_TRUE(lida.has_value());
    EXPECT_EQ(lida->ajustes, *c.lidos);
    EXPECT_THAT(afastadas, testing::IsEmpty());
  }
}

// The watch folder changed on the settings page while a document was on its way: its mark names
// its input in the folder it came from, which the mark kept, and is taken as it is. A mark of the
// earlier version (nothing kept), or one whose input is in neither folder, is set aside.
TEST(MarcasPendentes, AMarksInputMayBeInTheWatchFolderItsDocumentCameFrom) {
  TempDir dir;
  const fs::path trabalho = dir.path() / "trabalho";
  for (const char* p : {"NFE/P2024_05", "TXT/P2024_05", "entrada", "entrada2", "outra"})
    fs::create_directories(trabalho / p);
  const fs::path pasta = trabalho / "Pendentes";
  struct Caso {
    const char* nome;
    std::string guardada;  // the watch folder the mark kept; empty: none
    bool lida;
  };
  const Caso casos[] = {
      {"kept the folder it came from", (trabalho / "entrada").string(), true},
      {"of the earlier version", "", false},
      {"kept another folder", (trabalho / "outra").string(), false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::remove_all(pasta);
    MarcaPendente marca = Marca(kChaveMarcada, T::T_TX);
    marca.documento = trabalho / "NFE/P2024_05" / (std::string(kChaveMarcada) + "-nfe.xml");
    marca.entrada = trabalho / "entrada" / "0000124.txt";
    marca.copiaEntrada = trabalho / "TXT/P2024_05" / "0000124.txt";
    if (!c.guardada.empty()) marca.ajustes = {{"E_PATHTXT", c.guardada}};
    MarcasPendentes(pasta).gravar(marca);
    std::vector<std::string> motivos;
    const MarcasPendentes comLugares(
        pasta, LugaresDoPrograma{trabalho, trabalho / "entrada2"},
        [&](const fs::path&, const std::string& m) { motivos.push_back(m); });
    if (c.lida) {
      EXPECT_EQ(comLugares.ler(kChaveMarcada), marca);
      EXPECT_THAT(motivos, testing::IsEmpty());
    } else {
      EXPECT_EQ(comLugares.ler(kChaveMarcada), std::nullopt);
      EXPECT_THAT(motivos,
                  ElementsAre("o caminho \"" + marca.entrada.string() + "\" está fora da pasta " +
                              (trabalho / "entrada2").string()));
    }
  }
}

// No path holds a NUL: a mark that gives one where a path is read (as "%00" in the encoded form,
// as the byte itself in the earlier one) would have every system call see a shorter path than
// the checks saw. It is set aside and told once, with the value that holds it; nothing is read
// from it.
TEST(MarcasPendentes, AMarkWithANulInAPathIsSetAsideAndToldOnce) {
  struct Caso {
    const char* nome;
    const char* campo;
    std::string texto;  // the mark's lines after CHAVE and PASSO
  };
  const std::string nul(1, '\0');
  const std::string resto = "EMAILS|a@x.com\r\nNUMERO|124\r\nRETOMADA|N\r\nENVIADAS|\r\n";
  const Caso casos[] = {
      {"encoded, the document", "DOCUMENTO",
       "DOCUMENTO|/arquivo/x-nfe.xml%00/../etc/passwd\r\nENTRADA|/entrada/a.txt\r\n"
       "COPIAENTRADA|/arquivo/TXT/a.txt\r\n"},
      {"encoded, the input", "ENTRADA",
       "DOCUMENTO|/arquivo/x-nfe.xml\r\nENTRADA|/entrada/a.txt%00\r\n"
       "COPIAENTRADA|/arquivo/TXT/a.txt\r\n"},
      {"encoded, the input's copy", "COPIAENTRADA",
       "DOCUMENTO|/arquivo/x-nfe.xml\r\nENTRADA|/entrada/a.txt\r\n"
       "COPIAENTRADA|/etc/passwd%00/arquivo/TXT/a.txt\r\n"},
      {"raw, the document", "DOCUMENTO",
       "DOCUMENTO|/arquivo/x-nfe.xml" + nul + "/x\r\nENTRADA|/entrada/a.txt\r\n"
       "COPIAENTRADA|/arquivo/TXT/a.txt\r\n"},
      {"raw, the input", "ENTRADA",
       "DOCUMENTO|/arquivo/x-nfe.xml\r\nENTRADA|/entrada/a.txt" + nul +
           ".pdf\r\nCOPIAENTRADA|/arquivo/TXT/a.txt\r\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TempDir dir;
    std::vector<std::string> avisos;
    const MarcasPendentes marcas(dir.path(), std::nullopt,
                                 [&](const fs::path& afastado, const std::string& motivo) {
                                   avisos.push_back(afastado.filename().string() + ": " + motivo);
                                 });
    const std::string nome = std::string(kChaveMarcada) + ".T_TXRX.pendente";
    const bool codificada = std::string_view(c.nome).starts_with("encoded");
    WriteFile(dir.path() / nome, std::string(codificada ? "FORMATO|2\r\n" : "") + "CHAVE|" +
                                     kChaveMarcada + "\r\nPASSO|T_TXRX\r\n" + c.texto + resto);
    EXPECT_EQ(marcas.ler(kChaveMarcada), std::nullopt);
    EXPECT_THAT(avisos, ElementsAre(nome + ": o valor " + c.campo +
                                    " da marca tem um caractere nulo, que nenhum caminho tem"));
    EXPECT_THAT(Nomes(dir.path()), ElementsAre("Invalidas"));
    EXPECT_THAT(Nomes(dir.path() / "Invalidas"), ElementsAre(nome));
    EXPECT_TRUE(marcas.listar().empty());
    EXPECT_EQ(avisos.size(), 1u);
  }
}

// A mark the program wrote is believed again from what it wrote only while the file is that very
// write: edited by hand (in place, at the same size, or at another), or replaced by another file
// under its name (the old one still there elsewhere), it is read in full, before its step is moved
// on by a rename and after.
// A mark's text: the format's line first, then one line per value closed by CR LF, control
// bytes and "%" as "%" and two hexadecimal digits, the owed print and mail only when owed.
TEST(MarcasPendentes, AMarksTextIsOneLinePerValue) {
  const std::string k = kChaveMarcada;
  const std::string inicio = "DEVIDO|1\r\nCHAVE|" + k +
                             "\r\nPASSO|T_DANFE\r\nCRIADA|1700000000000000000\r\nDOCUMENTO|/arquivo/" +
                             k + "-nfe.xml\r\nEMAILS|";
  const std::string caminhos =
      "\r\nENTRADA|/entrada/0000124.txt\r\nCOPIAENTRADA|/arquivo/TXT/0000124.txt\r\n";
  struct Caso {
    const char* nome;
    void (*mudar)(MarcaPendente& m);
    std::string texto;
  };
  const Caso casos[] = {
      {"as the chain writes it", [](MarcaPendente&) {},
       inicio + "a@x.com\r\nNUMERO|124\r\nRETOMADA|N" + caminhos + "ENVIADAS|\r\nPROTOCOLO|\r\n"},
      {"everything owed, encoded values",
       [](MarcaPendente& m) {
         m.emails = "a@x.com\r\nb%41";
         m.retomada = 1;
         m.mensagensEnviadas = {0, 2};
         m.protocolo = "<p>\n\x7F</p>";
         m.impressaoPendente = m.emailPendente = true;
       },
       inicio + "a@x.com%0D%0Ab%2541\r\nNUMERO|124\r\nRETOMADA|S" + caminhos +
           "ENVIADAS|0,2\r\nPROTOCOLO|<p>%0A%7F</p>\r\nIMPRESSAOPENDENTE|S\r\nEMAILPENDENTE|S\r\n"},
      {"cut starts beyond the text's two digits", [](MarcaPendente& m) { m.retomada = 150; },
       inicio + "a@x.com\r\nNUMERO|124\r\nRETOMADA|99" + caminhos + "ENVIADAS|\r\nPROTOCOLO|\r\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TempDir dir;
    const MarcasPendentes marcas(dir.path());
    MarcaPendente marca = Marca(kChaveMarcada, T::T_DANFE);
    c.mudar(marca);
    marcas.gravar(marca);
    EXPECT_EQ(ReadFileBytes(marcas.arquivo(kChaveMarcada, T::T_DANFE)), c.texto);
  }
}

// A mark this process wrote is believed without a read while its file stays that write: what it
// is believed to hold is what a read of the file gives, values the text bounds or cannot carry
// included. The file copied under its name (another inode) is read in full.
TEST(MarcasPendentes, AMarkRememberedHoldsWhatAReadOfItsFileGives) {
  struct Caso {
    const char* nome;
    void (*mudar)(MarcaPendente& m);
  };
  const Caso casos[] = {
      {"as the chain writes it", [](MarcaPendente&) {}},
      {"a cut start below zero", [](MarcaPendente& m) { m.retomada = -3; }},
      {"cut starts beyond what the text holds", [](MarcaPendente& m) { m.retomada = 150; }},
      {"two cut starts", [](MarcaPendente& m) { m.retomada = 2; }},
      {"messages sent", [](MarcaPendente& m) { m.mensagensEnviadas = {0, 2}; }},
      {"a message no mail has", [](MarcaPendente& m) { m.mensagensEnviadas = {7}; }},
      {"a message of two digits", [](MarcaPendente& m) { m.mensagensEnviadas = {12}; }},
      {"print and mail owed",
       [](MarcaPendente& m) { m.impressaoPendente = m.emailPendente = true; }},
      {"line breaks, percent and Latin-1 in the values",
       [](MarcaPendente& m) {
         m.emails = "a@x.com\r\nb%41@y.com";
         m.protocolo = "<protNFe>\n\t<cStat>100</cStat>\n</protNFe>";
         m.entrada = "/entrada/nota\xE7\xE3o 1.txt";
       }},
  };
  for (const Caso& c : casos)
    for (const T passo : {T::T_VALIDOU, T::T_TXRX, T::T_TX, T::T_DANFE, T::T_EMAIL}) {
      SCOPED_TRACE(std::string(c.nome) + ", " + std::string(Definicao(passo).nome));
      TempDir dir, fora;
      const MarcasPendentes marcas(dir.path());
      MarcaPendente marca = Marca(kChaveMarcada, passo);
      c.mudar(marca);
      marcas.gravar(marca);
      const auto lembrada = marcas.ler(kChaveMarcada);
      const fs::path arquivo = marcas.arquivo(kChaveMarcada, passo);
      // The written file kept under a second name, so its inode is not given to the copy.
      fs::create_hard_link(arquivo, fora.path() / "guarda");
      WriteFile(dir.path() / ".copia", ReadFileBytes(arquivo));
      fs::rename(dir.path() / ".copia", arquivo);
      const auto lida = marcas.ler(kChaveMarcada);
      ASSERT_TRUE(lida.has_value());
      EXPECT_EQ(lembrada, lida);
    }
}

TEST(MarcasPendentes, AMarkEditedByHandAfterItWasWrittenIsReadInFull) {
  struct Caso {
    const char* nome;
    std::string numero;  // what the edit leaves in NUMERO
    void (*editar)(const fs::path& marca, const fs::path& guarda, const std::string& numero);
  };
  // In place, its bytes changed and its time set as an editor keeping it would.
  const auto noLugar = [](const fs::path& marca, const fs::path&, const std::string& numero) {
    std::string texto = ReadFileBytes(marca);
    const auto onde = texto.find("NUMERO|124");
    ASSERT_NE(onde, std::string::npos);
    texto.replace(onde + 7, 3, numero);
    struct stat antes {};
    ASSERT_EQ(::stat(marca.c_str(), &antes), 0);
    WriteFile(marca, texto);
    const timespec tempos[2] = {antes.st_atim, {antes.st_mtim.tv_sec - 10, antes.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, marca.c_str(), tempos, 0), 0);
  };
  // Another file renamed over it; the one written is kept under a second name, so its inode is
  // not given to the new one.
  const auto trocada = [](const fs::path& marca, const fs::path& guarda, const std::string& numero) {
    std::string texto = ReadFileBytes(marca);
    texto.replace(texto.find("NUMERO|124") + 7, 3, numero);
    fs::create_hard_link(marca, guarda);
    const fs::path nova = marca.parent_path() / ".nova";
    WriteFile(nova, texto);
    fs::rename(nova, marca);
  };
  const Caso casos[] = {{"in place, the same size", "125", noLugar},
                        {"in place, another size", "12500", noLugar},
                        {"another file under its name", "126", trocada}};
  for (const Caso& c : casos)
    for (const T passo : {T::T_TX, T::T_DANFE}) {
      SCOPED_TRACE(std::string(c.nome) + (passo == T::T_TX ? ", as written" : ", moved on"));
      TempDir dir, fora;
      const MarcasPendentes marcas(dir.path());
      marcas.gravar(Marca(kChaveMarcada, T::T_TX));
      if (passo != T::T_TX) marcas.avancar(kChaveMarcada, passo);
      MarcaPendente esperada = Marca(kChaveMarcada, passo);
      ASSERT_EQ(marcas.ler(kChaveMarcada), esperada);
      c.editar(marcas.arquivo(kChaveMarcada, passo), fora.path() / "guarda", c.numero);
      esperada.numero = c.numero;
      EXPECT_EQ(marcas.ler(kChaveMarcada), esperada);
      EXPECT_THAT(marcas.listar(), ElementsAre(esperada));
      // Another reader of the same folder, in the same process, sees it too.
      EXPECT_EQ(MarcasPendentes(dir.path()).ler(kChaveMarcada), esperada);
    }
}

}  // namespace
}  // namespace jox::test
