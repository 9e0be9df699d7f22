// The marks of the events and inutilizações sent: written whole before the request leaves, each
// later step one line appended and synced, read back as outside input.
#include "events/MarcasEventos.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/TextUtils.h"
#include "platform/EFile.h"
#include "support/TestSupport.h"
#include "tests/events/DiscoCheio.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// SP, May 2024, the company's CNPJ, model 55, series 1, number 1234; its check digit by modulo
// 11 (weights 2 to 9 from the right), computed with python3.
constexpr char kChave[] = "35240511222333000181550010000012341123456789";
constexpr char kIdCancelamento[] = "ID11011135240511222333000181550010000012341123456789" "01";
constexpr char kIdInutilizacao[] = "ID35241122233300018155001000000015000000015";

// SEFAZ's answer group to the cancellation, as she writes it.
std::string RetEvento(const std::string& chave, const std::string& cStat,
                      const std::string& tpEvento = "110111", const std::string& seq = "1") {
  return "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SP-1</verAplic>"
         "<cOrgao>35</cOrgao><cStat>" +
         cStat + "</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>" + chave +
         "</chNFe><tpEvento>" + tpEvento + "</tpEvento><xEvento>Cancelamento registrado</xEvento>"
         "<nSeqEvento>" +
         seq + "</nSeqEvento><dhRegEvento>2024-05-10T15:20:30-03:00</dhRegEvento><nProt>" +
         "135240000000042</nProt></infEvento></retEvento>";
}

MarcaEvento Cancelamento() {
  MarcaEvento m;
  m.tipo = TipoMarcaEvento::Cancelamento;
  m.criada = 1715365230000000000;
  m.id = kIdCancelamento;
  m.chave = kChave;
  m.cnpj = "11222333000181";
  m.versao = "1.00";
  m.pedido = std::string("<envEvento versao=\"1.00\"><idLote>1</idLote><evento versao=\"1.00\">"
                         "<infEvento Id=\"") +
             kIdCancelamento + "\"><xJust>Cliente desistiu da compra</xJust></infEvento></evento>"
                               "</envEvento>";
  m.documento = std::string("<nfeProc><NFe><infNFe Id=\"NFe") + kChave + "\"/></NFe></nfeProc>";
  // A justification with a line break, a "|" and an accent: kept byte for byte.
  m.justificativa = "Cliente desistiu\r\nda compra | não quis";
  return m;
}

MarcaEvento Inutilizacao() {
  MarcaEvento m;
  m.tipo = TipoMarcaEvento::Inutilizacao;
  m.criada = 1715365230000000001;
  m.id = kIdInutilizacao;
  m.cnpj = "11222333000181";
  m.versao = "4.00";
  m.pedido = std::string("<inutNFe versao=\"4.00\"><infInut Id=\"") + kIdInutilizacao +
             "\"><nNFIni>15</nNFIni></infInut></inutNFe>";
  m.justificativa = "Numero saltado por falha do sistema";
  m.ano = 2024;
  m.serie = 1;
  m.numero = 15;
  m.modelo = 55;
  return m;
}

// The ciência of that NF-e, sent from May 2024's list.
constexpr char kIdCiencia[] = "ID21021035240511222333000181550010000012341123456789" "01";

MarcaEvento Ciencia() {
  MarcaEvento m;
  m.tipo = TipoMarcaEvento::Manifestacao;
  m.criada = 1715365230000000002;
  m.id = kIdCiencia;
  m.chave = kChave;
  m.cnpj = "11222333000181";
  m.versao = "1.00";
  m.pedido = std::string("<envEvento versao=\"1.00\"><idLote>1</idLote><evento versao=\"1.00\">"
                         "<infEvento Id=\"") +
             kIdCiencia + "\"><tpEvento>210210</tpEvento></infEvento></evento></envEvento>";
  m.mesLista = "P2024_05";
  m.dataEnvio = "10/05/2024 14:30:15";
  return m;
}

class MarcasEventosTest : public testing::Test {
 protected:
  MarcasEventos Marcas() {
    return MarcasEventos(tmp / "EventosPendentes",
                         [this](const fs::path& arquivo, const std::string& motivo) {
                           afastadas.push_back(arquivo.filename().string() + ": " + motivo);
                         });
  }
  fs::path Arquivo(const std::string& id) { return Marcas().arquivo(id); }
  void Acrescentar(const fs::path& arquivo, const std::string& bytes) {
    std::ofstream f(arquivo, std::ios::binary | std::ios::app);
    f << bytes;
  }

  test::TempDir tmp;
  std::vector<std::string> afastadas;
};

// Written before the send and read back by another reader of the folder (a next start) as it
// was, each step appended after it; a reader opened again goes on appending.
TEST_F(MarcasEventosTest, AMarkIsReadBackAsWrittenWithEveryStepAppendedAfterIt) {
  MarcaEvento esperada = Cancelamento();
  {
    MarcasEventos::Aberta aberta = Marcas().abrir(esperada);
    EXPECT_EQ(aberta.arquivo().filename(), std::string(kIdCancelamento).substr(2) + ".pendente");
    EXPECT_EQ(Marcas().ler(kIdCancelamento), esperada);
    aberta.registrarResposta(RetEvento(kChave, "135"));
    aberta.registrarProva();
    aberta.registrarImpressao();
    aberta.registrarEmail(0);
    aberta.registrarEmail(2);
  }
  esperada.resposta = RetEvento(kChave, "135");
  esperada.provaArquivada = true;
  esperada.impresso = true;
  esperada.emailsEnviados = {0, 2};
  EXPECT_EQ(Marcas().ler(kIdCancelamento), esperada);

  auto outra = Marcas().reabrir(kIdCancelamento);
  ASSERT_TRUE(outra.has_value());
  EXPECT_EQ(outra->marca(), esperada);
  outra->registrarEmail(1);
  esperada.emailsEnviados = {0, 2, 1};
  EXPECT_EQ(Marcas().ler(kIdCancelamento), esperada);
  EXPECT_THAT(afastadas, IsEmpty());

  // Every mark of the folder, the oldest first, each under its own Id.
  Marcas().abrir(Inutilizacao());
  const auto todas = Marcas().listar();
  ASSERT_EQ(todas.size(), 2u);
  EXPECT_EQ(todas[0].id, kIdCancelamento);
  EXPECT_EQ(todas[1], Inutilizacao());
  Marcas().remover(kIdCancelamento);
  Marcas().remover(kIdCancelamento);
  EXPECT_THAT(Marcas().listar(), ElementsAre(Inutilizacao()));
}

// A manifestation's mark names the month folder of its list and the send's date, written before
// the send, and its slot written in that list is a step of its own; a month that is not the name
// of a month folder (a way out of Downloads among them) is not believed.
TEST_F(MarcasEventosTest, AManifestationsMarkKeepsItsListsMonthItsDateAndItsSlotStep) {
  MarcaEvento esperada = Ciencia();
  {
    MarcasEventos::Aberta aberta = Marcas().abrir(esperada);
    aberta.registrarResposta(RetEvento(kChave, "135", "210210"));
    aberta.registrarProva();
    aberta.registrarLista();
    aberta.registrarImpressao();
  }
  const std::string texto = test::ReadFile(Arquivo(kIdCiencia));
  EXPECT_THAT(texto, HasSubstr("\r\nMODELO|0\r\nLISTAMES|P2024_05\r\nENVIO|10/05/2024 14:30:15\r\n"
                               "RESPOSTA|"));
  EXPECT_THAT(texto, testing::EndsWith("\r\nPROVA|S\r\nLISTA|S\r\nIMPRESSO|S\r\n"));
  esperada.resposta = RetEvento(kChave, "135", "210210");
  esperada.provaArquivada = true;
  esperada.listaRegistrada = true;
  esperada.impresso = true;
  EXPECT_EQ(Marcas().ler(kIdCiencia), esperada);
  EXPECT_THAT(afastadas, IsEmpty());

  for (const char* mes : {"../P2024_05", "P2024_05/..", "P2024_05/x", "Downloads", "P2024",
                          "P_05", "P2024_", "p2024_05", "P2024_05 "}) {
    SCOPED_TRACE(mes);
    fs::remove_all(tmp / "EventosPendentes");
    afastadas.clear();
    MarcaEvento m = Ciencia();
    m.mesLista = mes;
    Marcas().abrir(m);
    EXPECT_FALSE(Marcas().ler(kIdCiencia).has_value());
    EXPECT_THAT(afastadas,
                ElementsAre(std::string(kIdCiencia).substr(2) +
                            ".pendente: o mês da lista guardado não é o de uma pasta de meses"));
  }
}

// A line a crash cut short (no line end) is not read, and is dropped before the next step is
// appended, so the mark never holds half a line joined to the next one.
TEST_F(MarcasEventosTest, ALineACrashCutShortIsNotReadAndIsDroppedBeforeTheNextStep) {
  Marcas().abrir(Inutilizacao()).registrarResposta(
      "<retInutNFe versao=\"4.00\"><infInut><cStat>102</cStat><nNFIni>15</nNFIni>"
      "<nProt>135240000000777</nProt></infInut></retInutNFe>");
  Acrescentar(Arquivo(kIdInutilizacao), "PROVA|");
  auto lida = Marcas().ler(kIdInutilizacao);
  ASSERT_TRUE(lida.has_value());
  EXPECT_FALSE(lida->provaArquivada);
  EXPECT_THAT(lida->resposta, HasSubstr("<nProt>135240000000777</nProt>"));

  Marcas().reabrir(kIdInutilizacao)->registrarImpressao();
  lida = Marcas().ler(kIdInutilizacao);
  ASSERT_TRUE(lida.has_value());
  EXPECT_FALSE(lida->provaArquivada);
  EXPECT_TRUE(lida->impresso);
  EXPECT_THAT(afastadas, IsEmpty());
}

// A mark a crash or an edit may have touched is outside input: one that is not of the shape
// written, names another request than its name, or keeps an answer that is not the one that
// registers its own request, is set aside and told; nothing is read or appended through it.
TEST_F(MarcasEventosTest, AMarkThatCannotBeBelievedIsSetAsideAndNothingIsDoneThroughIt) {
  struct Caso {
    const char* nome;
    std::function<void(const fs::path& arquivo)> estragar;
    const char* motivo;
  };
  const std::string outraChave = "35240511222333000181550010000012351123456786";
  const Caso casos[] = {
      {"another first line",
       [](const fs::path& a) {
         std::string t = test::ReadFile(a);
         test::WriteFile(a, "X" + t);
       },
       "o conteúdo não é o de uma marca de evento"},
      {"a value no writer gives",
       [this](const fs::path& a) { Acrescentar(a, "RESPOSTA|%G1\r\n"); },
       "o valor RESPOSTA do registro não pôde ser lido"},
      {"a line the writer never writes",
       [this](const fs::path& a) { Acrescentar(a, "IMPRIMIR|S\r\n"); },
       "o conteúdo não é o de uma marca de evento"},
      {"written without its kind",
       [](const fs::path& a) {
         const std::string t = test::ReadFile(a);
         test::WriteFile(a, ReplaceAll(t, "TIPO|CANCELAMENTO\r\n", ""));
       },
       "a marca de evento está incompleta"},
      {"cut before its request",
       [](const fs::path& a) {
         const std::string t = test::ReadFile(a);
         test::WriteFile(a, t.substr(0, t.find("PEDIDO|")));
       },
       "o pedido guardado não é o do Id ID11011135240511222333000181550010000012341123456789"
       "01"},
      {"another request under this name",
       [](const fs::path& a) {
         const std::string t = test::ReadFile(a);
         test::WriteFile(a, ReplaceAll(t, std::string(kIdCancelamento),
                                                    std::string(kIdCancelamento, 52) + "02"));
       },
       "o nome não é o da marca do pedido ID11011135240511222333000181550010000012341123456789"
       "02"},
      {"the answer of another key",
       [&](const fs::path& a) {
         Marcas().reabrir(kIdCancelamento)->registrarResposta(RetEvento(outraChave, "135"));
         (void)a;
       },
       "a resposta guardada não é a do evento ID11011135240511222333000181550010000012341123456789"
       "01"},
      {"an answer that registers nothing",
       [&](const fs::path&) { Marcas().reabrir(kIdCancelamento)->registrarResposta(RetEvento(kChave, "573")); },
       "a resposta guardada não registra o pedido"},
      {"a link at its name",
       [this](const fs::path& a) {
         fs::rename(a, tmp / "fora.pendente");
         fs::create_symlink(tmp / "fora.pendente", a);
       },
       nullptr},
      {"a folder at its name",
       [](const fs::path& a) {
         fs::remove(a);
         fs::create_directory(a);
       },
       nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::remove_all(tmp / "EventosPendentes");
    fs::remove(tmp / "fora.pendente");
    afastadas.clear();
    const fs::path arquivo = Marcas().abrir(Cancelamento()).arquivo();
    c.estragar(arquivo);
    afastadas.clear();
    EXPECT_FALSE(Marcas().ler(kIdCancelamento).has_value());
    // Set aside by the first read: told once, and gone from the folder.
    EXPECT_FALSE(Marcas().reabrir(kIdCancelamento).has_value());
    EXPECT_THAT(Marcas().listar(), IsEmpty());
    ASSERT_EQ(afastadas.size(), 1u);
    EXPECT_FALSE(fs::exists(fs::symlink_status(arquivo)));
    EXPECT_TRUE(fs::exists(fs::symlink_status(tmp / "EventosPendentes" / "Invalidas" /
                                              arquivo.filename())));
    const std::string nome = std::string(kIdCancelamento).substr(2) + ".pendente: ";
    if (c.motivo)
      EXPECT_EQ(afastadas[0], nome + c.motivo);
    else
      EXPECT_THAT(afastadas[0], testing::StartsWith(nome));
  }
  // Anything else in the folder is no mark; the files being written and the folder of marks
  // set aside are passed over.
  fs::remove_all(tmp / "EventosPendentes");
  afastadas.clear();
  Marcas().abrir(Inutilizacao());
  test::WriteFile(tmp / "EventosPendentes" / "notas.txt", "x");
  test::WriteFile(tmp / "EventosPendentes" / ".123.pendente.0123456789abcdef.tmp", "x");
  fs::create_directory(tmp / "EventosPendentes" / "Invalidas");
  EXPECT_THAT(Marcas().listar(), ElementsAre(Inutilizacao()));
  EXPECT_THAT(afastadas, ElementsAre("notas.txt: o nome não é o de uma marca de evento"));
}

// An inutilização's year, series, number and model are those its Id names (2024 as 24, series
// 001, 15 as first and last number, model 55): a mark with others is never written, and one found
// with others is set aside and told once. The Id's two digits are a year from 2000 to 2099.
TEST_F(MarcasEventosTest, AnInutilizacaosYearSeriesNumberAndModelAreThoseOfItsId) {
  struct Caso {
    const char* linha;  // the mark's line as written, and as found
    const char* trocada;
    void (*mudar)(MarcaEvento& m);
  };
  const Caso casos[] = {
      {"ANO|2024", "ANO|2124", [](MarcaEvento& m) { m.ano = 2124; }},
      {"ANO|2024", "ANO|24", [](MarcaEvento& m) { m.ano = 24; }},
      {"SERIE|1", "SERIE|2", [](MarcaEvento& m) { m.serie = 2; }},
      {"NUMERO|15", "NUMERO|16", [](MarcaEvento& m) { m.numero = 16; }},
      {"MODELO|55", "MODELO|65", [](MarcaEvento& m) { m.modelo = 65; }},
  };
  const std::string motivo = std::string(kIdInutilizacao).substr(2) +
                             ".pendente: o ano, a série, o número ou o modelo não é o do Id " +
                             kIdInutilizacao;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.trocada);
    fs::remove_all(tmp / "EventosPendentes");
    afastadas.clear();
    MarcaEvento outra = Inutilizacao();
    c.mudar(outra);
    EXPECT_THAT([&] { Marcas().abrir(outra); },
                testing::ThrowsMessage<EFile>(testing::StrEq(
                    "Marca de evento inválida: " + motivo.substr(motivo.find(": ") + 2))));
    EXPECT_FALSE(fs::exists(Arquivo(kIdInutilizacao)));

    const fs::path arquivo = Marcas().abrir(Inutilizacao()).arquivo();
    const std::string texto = test::ReadFile(arquivo);
    ASSERT_NE(texto.find(std::string(c.linha) + "\r\n"), std::string::npos);
    test::WriteFile(
        arquivo, ReplaceAll(texto, std::string(c.linha) + "\r\n", std::string(c.trocada) + "\r\n"));
    EXPECT_FALSE(Marcas().ler(kIdInutilizacao).has_value());
    EXPECT_THAT(Marcas().listar(), IsEmpty());
    EXPECT_THAT(afastadas, ElementsAre(motivo));
  }
}

// A mark of the earlier form (its texts in Base64, its part written before the send closed by a
// line of its own, as written by hand here; the Base64 computed with python3) is read as it was
// written, and takes the steps that follow in the present form, read back whole with it.
TEST_F(MarcasEventosTest, AMarkOfTheEarlierFormIsReadAndGoesOnInThePresentOne) {
  const std::string id = kIdCancelamento;
  const std::string pedido = "<envEvento versao=\"1.00\"><evento><infEvento Id=\"" + id +
                             "\"/></evento></envEvento>";
  const std::string resposta =
      std::string("<retEvento><infEvento><cStat>135</cStat><chNFe>") + kChave +
      "</chNFe><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento></infEvento></retEvento>";
  fs::create_directories(tmp / "EventosPendentes");
  test::WriteFile(
      Arquivo(id),
      "MARCAEVENTO|1\r\nTIPO|CANCELAMENTO\r\nCRIADA|1715365230000000000\r\nID|" + id +
          "\r\nCHAVE|" + kChave +
          "\r\nCNPJ|11222333000181\r\nVERSAO|1.00\r\nPEDIDO|"
          "PGVudkV2ZW50byB2ZXJzYW89IjEuMDAiPjxldmVudG8+PGluZkV2ZW50byBJZD0iSUQxMTAxMTEzNTI0MDUxMTIy"
          "MjMzMzAwMDE4MTU1MDAxMDAwMDAxMjM0MTEyMzQ1Njc4OTAxIi8+PC9ldmVudG8+PC9lbnZFdmVudG8+\r\n"
          "DOCUMENTO|\r\nJUSTIFICATIVA|Q2xpZW50ZSBkZXNpc3RpdQ0KZGEgY29tcHJhIHwgbsOjbyBxdWlz\r\n"
          "ANO|0\r\nSERIE|0\r\nNUMERO|0\r\nMODELO|0\r\nFIM|\r\nRESPOSTA|"
          "PHJldEV2ZW50bz48aW5mRXZlbnRvPjxjU3RhdD4xMzU8L2NTdGF0PjxjaE5GZT4zNTI0MDUxMTIyMjMzMzAwMDE4"
          "MTU1MDAxMDAwMDAxMjM0MTEyMzQ1Njc4OTwvY2hORmU+PHRwRXZlbnRvPjExMDExMTwvdHBFdmVudG8+PG5TZXFF"
          "dmVudG8+MTwvblNlcUV2ZW50bz48L2luZkV2ZW50bz48L3JldEV2ZW50bz4=\r\nPROVA|S\r\n");
  MarcaEvento esperada;
  esperada.tipo = TipoMarcaEvento::Cancelamento;
  esperada.criada = 1715365230000000000;
  esperada.id = id;
  esperada.chave = kChave;
  esperada.cnpj = "11222333000181";
  esperada.versao = "1.00";
  esperada.pedido = pedido;
  esperada.justificativa = "Cliente desistiu\r\nda compra | não quis";
  esperada.resposta = resposta;
  esperada.provaArquivada = true;
  EXPECT_EQ(Marcas().ler(id), esperada);

  Marcas().reabrir(id)->registrarEmail(1);
  esperada.emailsEnviados = {1};
  EXPECT_EQ(Marcas().ler(id), esperada);
  EXPECT_TRUE(test::ReadFile(Arquivo(id)).starts_with("DEVIDO|1\r\n"));
  EXPECT_THAT(afastadas, IsEmpty());
}

// A step the disk refuses (here the file-size limit, met in the middle of the line) leaves the
// mark on the disk as it was, the step in hand; the next step goes on a whole line.
TEST_F(MarcasEventosTest, AStepTheDiskRefusesLeavesTheMarkAsItWas) {
  auto aberta = Marcas().abrir(Cancelamento());
  const std::string antes = test::ReadFile(aberta.arquivo());
  {
    test::FileSizeLimit limite(antes.size() + 40);
    try {
      aberta.registrarResposta(RetEvento(kChave, "135"));
      ADD_FAILURE() << "appended past the limit";
    } catch (const EFile& e) {
      EXPECT_EQ(std::string(e.what()), "Não foi possível gravar o arquivo " +
                                           aberta.arquivo().string() + ": File too large");
    }
  }
  EXPECT_EQ(test::ReadFile(aberta.arquivo()), antes);
  EXPECT_EQ(aberta.marca().resposta, RetEvento(kChave, "135"));
  aberta.registrarImpressao();
  const auto lida = Marcas().ler(kIdCancelamento);
  ASSERT_TRUE(lida.has_value());
  EXPECT_EQ(lida->resposta, "");
  EXPECT_TRUE(lida->impresso);
}

// A mark written again for the same request (a send whose answer was lost, made again with
// another text) replaces the earlier only when the new one is whole and open for its steps: a
// full disk at its open for appending leaves the earlier mark whole, the new one gone without a
// trace; a folder that cannot be synced once the new one took the name is told as that, the new
// one under the name as the disk then shows it.
TEST_F(MarcasEventosTest,
       AReplacementTheDiskRefusesLeavesTheEarlierMarkWholeOrTellsWhatTookItsPlace) {
  const fs::path pasta = tmp / "EventosPendentes";
  const MarcaEvento anterior = Cancelamento();
  Marcas().abrir(anterior);
  MarcaEvento nova = Cancelamento();
  nova.criada = anterior.criada + 1;
  nova.justificativa = "Erro de digitacao no valor total";
  nova.pedido = ReplaceAll(nova.pedido, "Cliente desistiu da compra", nova.justificativa);
  const fs::path arquivo = Arquivo(kIdCancelamento);
  {
    test::DiscoCheio disco(pasta, test::DiscoCheio::Onde::AoAbrirParaAcrescentar);
    EXPECT_THAT([&] { Marcas().abrir(nova); },
                testing::ThrowsMessage<EFile>(testing::StrEq("Não foi possível gravar o arquivo " +
                                                             arquivo.string() +
                                                             ": No space left on device")));
    EXPECT_EQ(disco.recusas(), 1);
  }
  EXPECT_EQ(Marcas().ler(kIdCancelamento), anterior);
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta)) nomes.push_back(e.path().filename().string());
  EXPECT_THAT(nomes, ElementsAre(arquivo.filename().string()));

  {
    test::DiscoCheio disco(pasta, test::DiscoCheio::Onde::AoSincronizarPasta);
    EXPECT_THAT([&] { Marcas().abrir(nova); },
                testing::ThrowsMessage<ERegistroNaoConfirmado>(testing::StrEq(
                    "O registro " + arquivo.string() + " foi substituído pelo novo, mas a pasta " +
                    pasta.string() + " não pôde ser sincronizada: Input/output error")));
    EXPECT_EQ(disco.recusas(), 1);
  }
  EXPECT_EQ(Marcas().ler(kIdCancelamento), nova);
  EXPECT_THAT(afastadas, IsEmpty());
}

// An answer to a batch holds one group per event: the one of the event's key, type and sequence
// is its own; a processed event is found among those of a query's answer by its Id.
TEST(MarcasEventosGrupos, EachEventFindsItsOwnGroupAndItsProcessedEvent) {
  const std::string outraChave = "35240511222333000181550010000012351123456786";
  const std::string lote = "<retEnvEvento><cStat>128</cStat>" + RetEvento(outraChave, "135") +
                           RetEvento(kChave, "573", "110110") + RetEvento(kChave, "135", "110111", "2") +
                           RetEvento(kChave, "135") + "</retEnvEvento>";
  EXPECT_EQ(MarcasEventos::GrupoDoEvento(lote, kIdCancelamento), RetEvento(kChave, "135"));
  EXPECT_EQ(MarcasEventos::GrupoDoEvento(lote, std::string(kIdCancelamento, 52) + "02"),
            RetEvento(kChave, "135", "110111", "2"));
  EXPECT_EQ(MarcasEventos::GrupoDoEvento(lote, "ID110110" + outraChave + "01"), "");
  EXPECT_EQ(MarcasEventos::GrupoDoEvento(lote, "ID1101"), "");

  const std::string proc = std::string("<procEventoNFe versao=\"1.00\"><evento><infEvento Id=\"") +
                           kIdCancelamento + "\"/></evento>" + RetEvento(kChave, "135") +
                           "</procEventoNFe>";
  const std::string consulta = "<retConsSitNFe><procEventoNFe versao=\"1.00\"><evento><infEvento "
                               "Id=\"ID110110" +
                               std::string(kChave) + "01\"/></evento></procEventoNFe>" + proc +
                               "</retConsSitNFe>";
  EXPECT_EQ(MarcasEventos::ProcessadoDoEvento(consulta, kIdCancelamento), proc);
  EXPECT_EQ(MarcasEventos::GrupoDoProcessado(proc), RetEvento(kChave, "135"));

  struct Caso {
    TipoMarcaEvento tipo;
    const char* cStat;
    bool registra;
  };
  const Caso casos[] = {{TipoMarcaEvento::CartaCorrecao, "135", true},
                        {TipoMarcaEvento::CartaCorrecao, "155", false},
                        {TipoMarcaEvento::Cancelamento, "151", true},
                        {TipoMarcaEvento::Cancelamento, "573", false},
                        {TipoMarcaEvento::Manifestacao, "136", true},
                        {TipoMarcaEvento::Inutilizacao, "102", true},
                        {TipoMarcaEvento::Inutilizacao, "563", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cStat);
    EXPECT_EQ(MarcasEventos::Registra(c.tipo, std::string("<cStat>") + c.cStat + "</cStat>"),
              c.registra);
  }
}

}  // namespace
}  // namespace jox
