// The manifestation list below the window: the month chooser's checks, one NF-e shown at a
// time, stepping at both ends, the searches, the justification's counter and the chosen-XML
// route, with every change already in the month's file.
#include "manifestation/ListaManifestacoes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "component/TZeltNFe.h"
#include "support/TestSupport.h"
#include "tests/factory/DocumentosArmazenados.h"
#include "tests/manifestation/ManifestacaoFixture.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using test::GrupoControle;
using testing::ElementsAre;
using testing::IsEmpty;

// Reported when a step cannot move: at either end of the list, and also on an empty one.
constexpr char kFim[] = "Fim do arquivo de Manifestações !";

class ListaManifestacoesTest : public testing::Test {
 protected:
  // The month's folder is created but not CONTROLE.TXT, so each test starts from a month that
  // exists and holds no list. Without the folder, manifestarMes would answer "Este mês e ano nao
  // existe." and stay in the chooser.
  ListaManifestacoesTest() {
    fs::create_directories(pastaMes);
    ctx.pastaTrabalho = dir.path();
    ctx.mesRede = "05";
    ctx.anoRede = "2024";
  }

  // The list of the month opened with "Desejo Manifestar as N.F.e. do mês e ano selecionado".
  void Abrir() {
    // abrirPorMes has to come first: it puts the month and year of ctx into the chooser, and
    // manifestarMes then loads the month chosen there.
    lista.abrirPorMes(ctx);
    lista.manifestarMes(ctx);
  }

  // Three NF-e of other issuers.
  void TresNFe() {
    // The values have one decimal, zero and no decimals, so the screen's two-decimal form is
    // checked as 1234,50, 0,00 and 12,00. The second and third names both contain "SILVA", which
    // gives the name search two matches in a row.
    test::WriteFile(
        arquivo,
        GrupoControle(chaves[0], "11111111000191", "01/05/2024 08:00:00", "DISTRIBUIDORA ALFA",
                      "000000001", "1234,5", "135240000000001") +
            GrupoControle(chaves[1], "22222222000191", "02/05/2024", "COMERCIAL SILVA LTDA", "2",
                          "0") +
            GrupoControle(chaves[2], "33333333000191", "03/05/2024", "SILVANO & CIA", "3", "12"));
  }

  const EstadoManifestacao& e() const { return lista.estado(); }

  // The order of these members matters: pastaMes and arquivo are built from dir, and lista from
  // zelt and ouvinte, so each is declared after what it uses.
  test::TempDir dir;
  const fs::path pastaMes = dir / "Downloads" / "P2024_05";
  const fs::path arquivo = pastaMes / "CONTROLE.TXT";
  const std::string chaves[3] = {test::ChaveDeTeste(1), test::ChaveDeTeste(2),
                                 test::ChaveDeTeste(3)};
  ContextoManifestacao ctx;
  TZeltNFe zelt;
  test::OuvinteManifestacaoGravador ouvinte;
  ListaManifestacoes lista{zelt, ouvinte};
};

TEST_F(ListaManifestacoesTest, TheChooserOpensOnTheNetworkMonthInListMode) {
  lista.abrirPorMes(ctx);
  EXPECT_TRUE(e().telaVisivel);
  EXPECT_TRUE(e().escolhaVisivel);
  EXPECT_FALSE(e().grupoXmlVisivel);
  EXPECT_FALSE(e().manifestarXmlVisivel);
  EXPECT_TRUE(e().buscarMesVisivel);
  EXPECT_TRUE(e().continuarMesVisivel);
  EXPECT_EQ(e().mes, "05");
  EXPECT_EQ(e().ano, "2024");
}

TEST_F(ListaManifestacoesTest, WithoutAFileTheListIsEmptyAndClosingWritesAnEmptyFile) {
  Abrir();
  EXPECT_FALSE(e().escolhaVisivel);
  EXPECT_TRUE(e().posicaoVisivel);
  EXPECT_EQ(e().posicao, "0 de 0");
  EXPECT_THAT(ouvinte.mensagens, IsEmpty());
  // On an empty list both steps report the end and leave the position at "0 de 0"; neither creates
  // the file, which appears only with fecharLista.
  lista.proxima();
  lista.anterior();
  EXPECT_THAT(ouvinte.mensagens, ElementsAre(kFim, kFim));
  EXPECT_EQ(e().posicao, "0 de 0");
  EXPECT_EQ(e().chave, "");
  EXPECT_FALSE(fs::exists(arquivo));
  lista.fecharLista();
  EXPECT_FALSE(e().telaVisivel);
  ASSERT_TRUE(fs::exists(arquivo));
  EXPECT_EQ(test::ReadFile(arquivo), "");
}

TEST_F(ListaManifestacoesTest, MonthChecksGiveTheirMessagesAndKeepTheChooserOpen) {
  struct Caso {
    const char* mes;
    const char* ano;
    std::vector<std::string> mensagens;
  };
  // The checks do not stop at the first failure: an empty month and year give both "Defina"
  // messages and then the folder's. A blank counts as no month, and 06 fails only because P2024_06
  // was never created.
  const Caso casos[] = {
      {"", "", {"Defina o mês.", "Defina o ano.", "Este mês e ano nao existe."}},
      {" ", "2024", {"Defina o mês.", "Este mês e ano nao existe."}},
      {"06", "2024", {"Este mês e ano nao existe."}},
      {"05", "", {"Defina o ano.", "Este mês e ano nao existe."}},
      // A typed year never leads out of the download folder.
      {"05", "../Downloads/P2024", {"Este mês e ano nao existe."}},
  };
  // Joining "P", the typed year and "_05" gives exactly this path, so it is made to exist. The
  // refusal of that case then cannot come from a missing folder, only from the year itself.
  fs::create_directories(dir / "Downloads" / "P../Downloads/P2024_05");
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.mes) + "/" + c.ano);
    // The recorder accumulates, so it is emptied for each case; reopening the chooser also puts
    // back the network month before the case's own values replace it.
    ouvinte.mensagens.clear();
    lista.abrirPorMes(ctx);
    lista.definirMes(c.mes);
    lista.definirAno(c.ano);
    lista.manifestarMes(ctx);
    EXPECT_EQ(ouvinte.mensagens, c.mensagens);
    EXPECT_TRUE(e().escolhaVisivel);
    EXPECT_FALSE(e().posicaoVisivel);
  }
  // Closing from the chooser writes nothing.
  lista.fecharEscolha();
  EXPECT_FALSE(e().telaVisivel);
  EXPECT_FALSE(fs::exists(arquivo));
}

TEST_F(ListaManifestacoesTest, OneNFeListStepsBackToItselfCleared) {
  test::WriteFile(arquivo,
                  GrupoControle(chaves[0], "11111111000191", "01/05/2024", "ALFA", "1", "5,5"));
  Abrir();
  EXPECT_EQ(e().posicao, "1 de 1");
  EXPECT_EQ(e().chave, chaves[0]);
  EXPECT_EQ(e().valor, "5,50");
  lista.escolherTipo(3);
  lista.definirJustificativa("Conferido pelo setor fiscal");
  // Asserted first because the later check that the button is off would prove nothing if it had
  // never been on.
  ASSERT_TRUE(e().prepararHabilitado);

  // There is nothing before the only NF-e, yet the step still shows it afresh: the kind and the
  // justification typed for it are dropped.
  lista.anterior();
  EXPECT_EQ(e().chave, chaves[0]);
  EXPECT_EQ(e().tipoEscolhido, 0);
  EXPECT_EQ(e().justificativa, "");
  EXPECT_FALSE(e().prepararHabilitado);
  EXPECT_EQ(e().posicao, "1 de 1");
  EXPECT_THAT(ouvinte.mensagens, ElementsAre(kFim));

  ouvinte.mensagens.clear();
  // With a single NF-e, ultima reports the end twice, while anterior above reports it once.
  lista.ultima();
  EXPECT_THAT(ouvinte.mensagens, ElementsAre(kFim, kFim));
  EXPECT_EQ(e().posicao, "1 de 1");
}

TEST_F(ListaManifestacoesTest, SteppingShowsEachNFeWithItsHeaderAndSlots) {
  TresNFe();
  // Slot 2 of the first NF-e recorded, by hand.
  std::string texto = test::ReadFile(arquivo);
  // This must equal, pipe for pipe, the free line GrupoControle writes for slot 2. If they differ,
  // find returns npos and replace throws std::out_of_range.
  const std::string livre2 = chaves[0] + "|2|||||||||||||||";
  texto.replace(texto.find(livre2), livre2.size(),
                chaves[0] +
                    "|2|||||||4|10/05/2024 14:30:15|ok|135|Evento registrado|10/05/2024 14:30:20|"
                    "Confirmacao da Operacao registrado|135240000000099|");
  test::WriteFile(arquivo, texto);
  Abrir();

  EXPECT_EQ(e().posicao, "1 de 3");
  EXPECT_EQ(e().cnpjEmitente, "11111111000191");
  EXPECT_EQ(e().emissao, "01/05/2024 08:00:00");
  EXPECT_EQ(e().nomeEmitente, "DISTRIBUIDORA ALFA");
  EXPECT_EQ(e().numero, "000000001");
  EXPECT_EQ(e().valor, "1234,50");
  EXPECT_EQ(e().protocolo, "135240000000001");
  // envios counts from zero, so slot 1 is still free here and the recorded slot 2 is envios[1].
  // Kind 4 is shown as its label, not as the number.
  EXPECT_EQ(e().envios[0], SlotManifestacaoTela{});
  EXPECT_EQ(e().envios[1].tipo, "Confirmação ( finaliza a manifestação )");
  EXPECT_EQ(e().envios[1].dataHora, "10/05/2024 14:30:15");
  EXPECT_EQ(e().envios[1].justificativa, "ok");
  EXPECT_EQ(e().envios[1].cStat, "135");
  EXPECT_EQ(e().envios[1].xMotivo, "Evento registrado");
  EXPECT_EQ(e().envios[1].dataHoraRetorno, "10/05/2024 14:30:20");
  EXPECT_EQ(e().envios[1].evento, "Confirmacao da Operacao registrado");
  EXPECT_EQ(e().envios[1].protocolo, "135240000000099");
  EXPECT_THAT(e().resumoEnvios, ElementsAre("", "Confirmação ( finaliza a manifestação )", "", ""));

  lista.proxima();
  EXPECT_EQ(e().posicao, "2 de 3");
  EXPECT_EQ(e().valor, "0,00");
  EXPECT_THAT(e().resumoEnvios, ElementsAre("", "", "", ""));
  // The second NF-e has no sends, so what the first one showed in slot 2 must be gone.
  EXPECT_EQ(e().envios[1], SlotManifestacaoTela{});
  lista.ultima();
  EXPECT_EQ(e().posicao, "3 de 3");
  EXPECT_EQ(e().nomeEmitente, "SILVANO & CIA");
  EXPECT_EQ(e().valor, "12,00");
  lista.anterior();
  EXPECT_EQ(e().posicao, "2 de 3");
  lista.primeira();
  EXPECT_EQ(e().posicao, "1 de 3");
  EXPECT_THAT(ouvinte.mensagens, IsEmpty());
  // From here one step too far at each end: each gives one message and leaves the position as it
  // was.
  lista.anterior();
  EXPECT_EQ(e().posicao, "1 de 3");
  lista.ultima();
  lista.proxima();
  EXPECT_EQ(e().posicao, "3 de 3");
  EXPECT_THAT(ouvinte.mensagens, ElementsAre(kFim, kFim));
}

TEST_F(ListaManifestacoesTest, NameAndKeySearches) {
  TresNFe();
  Abrir();
  lista.primeira();
  // Lower case finds the upper-case names, and any part of a name is enough. The search passes
  // over "DISTRIBUIDORA ALFA" and stops at the second NF-e.
  lista.definirNomeProcurado("silva");
  lista.procurarPorNome();
  EXPECT_EQ(e().nomeEmitente, "COMERCIAL SILVA LTDA");
  EXPECT_EQ(e().posicao, "2 de 3");
  // Pressed again, the search goes on after the NF-e shown; a match in the last is found.
  lista.procurarPorNome();
  EXPECT_EQ(e().nomeEmitente, "SILVANO & CIA");
  EXPECT_THAT(ouvinte.mensagens, IsEmpty());
  // No name matches after the third NF-e, and the search does not wrap round to the second; the
  // NF-e shown stays in place.
  lista.procurarPorNome();
  EXPECT_THAT(ouvinte.mensagens, ElementsAre("Este nome não foi localizado."));
  EXPECT_EQ(e().posicao, "3 de 3");

  ouvinte.mensagens.clear();
  lista.primeira();
  std::string pontuada;
  // Eleven groups of four digits joined by ten dots, with none after the last group (40 + 4 is not
  // below 44). The list must reduce these 54 characters to the 44 digits.
  for (std::size_t i = 0; i < chaves[1].size(); i += 4)
    pontuada += chaves[1].substr(i, 4) + (i + 4 < 44 ? "." : "");
  lista.definirChaveProcurada(pontuada);
  EXPECT_EQ(e().chaveProcurada, chaves[1]);
  lista.procurarPorChave();
  EXPECT_EQ(e().chave, chaves[1]);
  EXPECT_THAT(ouvinte.mensagens, IsEmpty());

  // Well formed, with its check digit, but not one of keys 1 to 3, so it is the search that fails
  // and not the key's format.
  lista.definirChaveProcurada(test::ChaveDeTeste(99));
  lista.procurarPorChave();
  EXPECT_THAT(ouvinte.mensagens, ElementsAre("Esta chave não foi localizada."));
  // A blank search does nothing.
  ouvinte.mensagens.clear();
  lista.definirNomeProcurado("  ");
  lista.procurarPorNome();
  EXPECT_THAT(ouvinte.mensagens, IsEmpty());
}

TEST_F(ListaManifestacoesTest, JustificationCounterAndTheTwoButtons) {
  TresNFe();
  Abrir();
  // Fifteen letters are the least that enables the first button when no kind is chosen; 14 leave
  // 255 - 14 = 241.
  lista.definirJustificativa(std::string(14, 'a'));
  EXPECT_FALSE(e().prepararHabilitado);
  EXPECT_EQ(e().letrasRestantes, "Restam 241 letras disponíveis.");
  lista.definirJustificativa(std::string(15, 'a'));
  EXPECT_TRUE(e().prepararHabilitado);
  // No kind chosen: ">>>" does not enable the send.
  lista.prepararEnvio();
  EXPECT_FALSE(e().enviarHabilitado);
  lista.escolherTipo(2);
  lista.prepararEnvio();
  EXPECT_TRUE(e().enviarHabilitado);
  EXPECT_THAT(ouvinte.mensagens, IsEmpty());

  // The text is cut to 255 letters rather than refused, with a single message, and the cut text
  // still enables the button.
  lista.definirJustificativa(std::string(300, 'b'));
  EXPECT_THAT(ouvinte.mensagens, ElementsAre("O limite de 255 letras foi atingido !!!"));
  EXPECT_EQ(e().justificativa, std::string(255, 'b'));
  EXPECT_EQ(e().letrasRestantes, "Restam 0 letras disponíveis.");
  EXPECT_TRUE(e().prepararHabilitado);
  // Accented letters count once.
  lista.definirJustificativa("Não há operação");
  EXPECT_EQ(e().letrasRestantes, "Restam 240 letras disponíveis.");

  // Stepping resets the kind, the text and both buttons.
  lista.proxima();
  EXPECT_EQ(e().tipoEscolhido, 0);
  EXPECT_FALSE(e().prepararHabilitado);
  EXPECT_FALSE(e().enviarHabilitado);
  // Kind 3 enables the button with the justification still empty after the step, so the 15 letters
  // are not asked of it.
  lista.escolherTipo(3);
  EXPECT_TRUE(e().prepararHabilitado);
}

TEST_F(ListaManifestacoesTest, AChosenXmlIsAppendedOnceAndWrittenAtOnce) {
  TresNFe();
  test::DocumentoArmazenado d;
  d.nNF = 4321;
  d.vNF = "1500.50";
  std::string chave;
  // The XML is stored outside the month's folder, and its key comes back through the last argument
  // for the comparisons below.
  const fs::path xml = test::ArquivarDocumento(dir / "terceiros", d, &chave);

  ASSERT_TRUE(lista.abrirPorArquivo(ctx, xml));
  EXPECT_TRUE(e().grupoXmlVisivel);
  EXPECT_TRUE(e().manifestarXmlVisivel);
  EXPECT_FALSE(e().continuarMesVisivel);
  EXPECT_EQ(e().xmlNumero, "4321");
  EXPECT_EQ(e().xmlEmissao, "10/05/2024");
  EXPECT_EQ(e().xmlNatureza, "VENDA DE MERCADORIA");
  EXPECT_EQ(e().xmlTotalNFe, "1500,50");

  lista.manifestarArquivo(ctx);
  EXPECT_THAT(ouvinte.chaves, ElementsAre(chave));
  EXPECT_THAT(ouvinte.mensagens, IsEmpty());
  EXPECT_EQ(e().posicao, "4 de 4");
  EXPECT_TRUE(e().posicaoVisivel);
  EXPECT_EQ(e().chave, chave);
  EXPECT_EQ(e().numero, "4321");
  EXPECT_EQ(e().emissao, "10/05/2024");
  EXPECT_EQ(e().valor, "1500,50");
  EXPECT_EQ(e().protocolo, "");
  // In the file before the screen is closed.
  const std::string gravado = test::ReadFile(arquivo);
  // The file keeps the value as "1500,5" while the screen shows "1500,50", and the protocol is
  // left empty. The key followed by "|2|" shows that the group's next line was written too.
  EXPECT_THAT(gravado,
              testing::HasSubstr(chave + "|1|" + e().cnpjEmitente + "|10/05/2024|" +
                                 e().nomeEmitente + "|4321|1500,5||||||||||\r\n" + chave + "|2|"));
  // The text expected above takes the CNPJ from the screen itself; this literal keeps a wrong CNPJ
  // from passing in both places.
  EXPECT_EQ(e().cnpjEmitente, "11222333000181");

  // The same XML again: found, not appended.
  ASSERT_TRUE(lista.abrirPorArquivo(ctx, xml));
  lista.manifestarArquivo(ctx);
  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre("Foi encontrada esta N.F.e. nas manifestações, verifique ..."));
  EXPECT_EQ(e().posicao, "4 de 4");
  EXPECT_EQ(test::ReadFile(arquivo), gravado);
}

TEST_F(ListaManifestacoesTest, AFileWithoutAnNFeDoesNotOpenTheScreen) {
  // Well-formed XML, so the refusal is due to the absence of an NF-e and not to a parsing error.
  // The component must not keep a document from it either.
  test::WriteFile(dir / "lixo.xml", "<?xml version=\"1.0\"?><qualquer/>");
  EXPECT_FALSE(lista.abrirPorArquivo(ctx, dir / "lixo.xml"));
  ASSERT_EQ(ouvinte.mensagens.size(), 1u);
  EXPECT_FALSE(e().telaVisivel);
  EXPECT_EQ(zelt.NotasFiscais().Count(), 0u);
}

// The list has no fixed size: 2,600 NF-e (10,400 lines) load, step to the last and are all
// written back.
TEST_F(ListaManifestacoesTest, AListPastTenThousandLinesIsKeptWhole) {
  std::string texto;
  for (int i = 1; i <= 2600; ++i)
    texto += GrupoControle(test::ChaveDeTeste(i), "11111111000191", "01/05/2024",
                           "EMITENTE " + std::to_string(i), std::to_string(i), "1");
  test::WriteFile(arquivo, texto);
  Abrir();
  EXPECT_EQ(e().posicao, "1 de 2600");
  lista.ultima();
  EXPECT_EQ(e().posicao, "2600 de 2600");
  EXPECT_EQ(e().nomeEmitente, "EMITENTE 2600");
  // A newly set name is looked for from the start of the list: 2555 lies before the NF-e on
  // screen, 2600, and is still found.
  lista.definirNomeProcurado("emitente 2555");
  lista.procurarPorNome();
  EXPECT_EQ(e().posicao, "2555 de 2600");
  EXPECT_THAT(ouvinte.mensagens, IsEmpty());
  lista.fecharLista();
  // Byte for byte: a value read as "1" goes back as "1", not in the "1,00" form of the screen.
  EXPECT_EQ(test::ReadFile(arquivo), texto);
}

// A control file that cannot be read must not open as an empty list, which closing would
// write over it.
TEST_F(ListaManifestacoesTest, AnUnreadableFileKeepsTheChooserOpen) {
  // A folder with the control file's name exists but cannot be read as a file, whatever
  // permissions the tests run with.
  fs::create_directories(arquivo);
  lista.abrirPorMes(ctx);
  lista.manifestarMes(ctx);
  ASSERT_EQ(ouvinte.mensagens.size(), 1u);
  EXPECT_TRUE(e().escolhaVisivel);
  EXPECT_FALSE(e().posicaoVisivel);
  EXPECT_TRUE(fs::is_directory(arquivo));
}

}  // namespace
}  // namespace jox
