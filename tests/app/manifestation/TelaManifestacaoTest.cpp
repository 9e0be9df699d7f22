/*
 * Checks the manifestation screen from the operator's side: opening a month, stepping and
 * searching, adding an NF-e from an XML or from the distribution, sending events and viewing their
 * proofs. The plain fixture starts with no list open; one derived fixture opens a list with a
 * single NF-e to manifest, the other prepares a month whose NF-e already has an event. Tests act
 * through the window and then compare the widgets, the recorded messages, the requests at the
 * simulator and the files on disk. CONTROLE.TXT ties these together, as it holds four lines for
 * each NF-e.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>

#include "component/TZeltNFe.h"
#include "events/MarcasEventos.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "tests/app/manifestation/JanelaManifestacao.h"
#include "tests/factory/DocumentosArmazenados.h"
#include "tests/fixtures/app/Telas.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// The same message serves both ends of the list, before the first NF-e and after the last.
constexpr char kFim[] = "Fim do arquivo de Manifestações !";
// The kind as the screen words it. It goes with radio RB_M3, event code 210210 and the value 3 in
// the control file.
constexpr char kCiencia[] = "Ciência ( Reconheço a N.F.E., aguardando o XML completo. )";

// The lines of the control file as written: CP1252, CR LF.
std::vector<std::string> LinhasDoArquivo(const fs::path& arquivo) {
  std::vector<std::string> linhas;
  const std::string texto = ReadFile(arquivo);
  std::size_t de = 0;
  // An empty file gives no lines. A tail without CR LF is reported as a failure and ends the loop,
  // since there is no next position to go on from.
  while (de < texto.size()) {
    const std::size_t fim = texto.find("\r\n", de);
    EXPECT_NE(fim, std::string::npos) << "a line without CR LF";
    if (fim == std::string::npos) break;
    linhas.push_back(texto.substr(de, fim - de));
    de = fim + 2;
  }
  return linhas;
}

// A field counts when a bar closes it, so text after the last bar is dropped: "a|b||" gives "a",
// "b" and "".
std::vector<std::string> Campos(const std::string& linha) {
  std::vector<std::string> campos;
  std::size_t de = 0;
  // fim is set in the condition, and the step moves past the bar just found. Two bars in a row
  // give an empty field, which keeps the later indexes in place.
  for (std::size_t fim; (fim = linha.find('|', de)) != std::string::npos; de = fim + 1)
    campos.push_back(linha.substr(de, fim - de));
  return campos;
}

// A one-page PDF, as the event's printed form leaves one.
void EscreverPdf(const fs::path& arquivo, const QString& texto) {
  fs::create_directories(arquivo.parent_path());
  QPdfWriter pdf(QString::fromStdString(arquivo.string()));
  // Declared after the writer, so it is destroyed first and ends the painting while the writer
  // still exists.
  QPainter p(&pdf);
  p.drawText(200, 200, texto);
}

class TelaManifestacao : public JanelaManifestacao {
 protected:
  // Three NF-e of other companies, as distributed.
  void TresNFe() {
    // The values have one decimal, none, and one with four digits before the comma, to show how
    // the screen completes them. The second NF-e has another issuer and the name that the search
    // test looks for.
    EscreverControle({{Chave(101), "12345678000195", "09/05/2024 15:20:00", "ALFA DISTRIBUIDORA", "000000101", "5,5"},
                      {Chave(102, "98765432000110"), "98765432000110", "09/05/2024 16:00:00", "COMERCIAL SILVA LTDA",
                       "000000102", "12"},
                      {Chave(103), "12345678000195", "10/05/2024 09:00:00", "BETA & FILHOS", "000000103", "1234,5"}});
  }
};

// The network date the fixture sets is 10/05/2024, hence 05 and 2024 in the combos. The XML button
// and its group stay hidden on this path; they belong to the one that starts from a chosen file.
TEST_F(TelaManifestacao, TheMainPanelOpensTheChooserOnTheNetworkMonth) {
  test::GravarTela(*janela, "manifestacao_principal");
  Clicar("Image40");
  EXPECT_TRUE(Visivel("P_PESQMANIF"));
  EXPECT_TRUE(Visivel("P_MANIFMESANO"));
  EXPECT_TRUE(Visivel("B_CONTMANIF"));
  EXPECT_TRUE(Visivel("B_BUSCARMANIF"));
  EXPECT_FALSE(Visivel("B_MANIFXML"));
  EXPECT_FALSE(Visivel("G_MANIF"));
  EXPECT_EQ(Texto("C_MANIFMES"), "05");
  EXPECT_EQ(Texto("C_MANIFANO"), "2024");
  test::GravarTela(*janela, "manifestacao_escolha");

  // The chooser's close image closes the screen and writes nothing.
  Clicar("Image43");
  EXPECT_FALSE(Visivel("P_PESQMANIF"));
  EXPECT_FALSE(fs::exists(Controle()));
  EXPECT_THAT(mensagens(), IsEmpty());
}

// One click runs all three checks in turn: the blank month and the blank year do not stop it, and
// the folder check that follows fails too.
TEST_F(TelaManifestacao, AnEmptyMonthAndYearGiveTheirThreeMessagesAndTheChooserStays) {
  Clicar("Image40");
  Mes({}, {});
  Clicar("B_CONTMANIF");
  EXPECT_THAT(mensagens(), ElementsAre("Defina o mês.", "Defina o ano.", "Este mês e ano nao existe."));
  EXPECT_TRUE(Visivel("P_MANIFMESANO"));
  EXPECT_FALSE(Visivel("L_MANIFPOS"));

  // A month whose folder the tree never made.
  portas.dialogs.mensagens.clear();
  Mes(QStringLiteral("07"), QStringLiteral("2024"));
  Clicar("B_CONTMANIF");
  EXPECT_THAT(mensagens(), ElementsAre("Este mês e ano nao existe."));
  EXPECT_TRUE(Visivel("P_MANIFMESANO"));
}

// The month's folder exists but its control file does not, which the screen takes as an empty list
// and not as an error.
TEST_F(TelaManifestacao, AMonthWithoutItsFileOpensEmptyAndClosingWritesAnEmptyFile) {
  ASSERT_FALSE(fs::exists(Controle()));
  AbrirLista();
  EXPECT_FALSE(Visivel("P_MANIFMESANO"));
  EXPECT_TRUE(Visivel("L_MANIFPOS"));
  EXPECT_EQ(Texto("L_MANIFPOS"), "0 de 0");
  EXPECT_THAT(mensagens(), IsEmpty());
  test::GravarTela(*janela, "manifestacao_lista_vazia");

  // With nothing to show, next and previous each give the end message and leave the position
  // alone.
  Clicar("Button8");
  Clicar("Button5");
  EXPECT_THAT(mensagens(), ElementsAre(kFim, kFim));
  EXPECT_EQ(Texto("L_MANIFPOS"), "0 de 0");
  EXPECT_EQ(Texto("M_CHAVE"), "");

  Clicar("Image41");
  EXPECT_FALSE(Visivel("P_PESQMANIF"));
  ASSERT_TRUE(fs::exists(Controle()));
  // Closing writes the list even when it is empty, so the file now exists with zero bytes.
  EXPECT_EQ(fs::file_size(Controle()), 0u);
}

TEST_F(TelaManifestacao, SteppingShowsEachNFeWithItsPositionAndCompletedValue) {
  TresNFe();
  AbrirLista();
  struct Passo {
    const char* botao;
    const char* posicao;
    std::string chave;
    const char* valor;
  };
  // Each row is the state after its button: Button8 goes to the next NF-e, Button9 to the last,
  // Button5 to the previous and Button7 to the first. The first row has no button and checks what
  // opening shows. Values gain their second decimal, "5,5" becoming "5,50" and "12" becoming
  // "12,00", with no thousands separator in "1234,50".
  const Passo passos[] = {{nullptr, "1 de 3", Chave(101), "5,50"},
                          {"Button8", "2 de 3", Chave(102, "98765432000110"), "12,00"},
                          {"Button9", "3 de 3", Chave(103), "1234,50"},
                          {"Button5", "2 de 3", Chave(102, "98765432000110"), "12,00"},
                          {"Button7", "1 de 3", Chave(101), "5,50"}};
  for (const Passo& p : passos) {
    SCOPED_TRACE(p.posicao);
    if (p.botao) Clicar(p.botao);
    EXPECT_EQ(Texto("L_MANIFPOS"), p.posicao);
    EXPECT_EQ(Texto("M_CHAVE").toStdString(), p.chave);
    EXPECT_EQ(Texto("M_VNF"), p.valor);
  }
  // The last row went back to the first NF-e, so these fields are those of number 101.
  EXPECT_EQ(Texto("M_NOME"), "ALFA DISTRIBUIDORA");
  EXPECT_EQ(Texto("M_CNPJ"), "12345678000195");
  EXPECT_EQ(Texto("M_NNF"), "000000101");
  EXPECT_EQ(Texto("M_EMISSAO"), "09/05/2024 15:20:00");
  EXPECT_THAT(mensagens(), IsEmpty());
  test::GravarTela(*janela, "manifestacao_lista");

  // Past the last one.
  Clicar("Button9");
  // Button9 from the first NF-e moves without a message; it is this next step, already at 3 of 3,
  // that gives the single one.
  Clicar("Button8");
  EXPECT_THAT(mensagens(), ElementsAre(kFim));
  EXPECT_EQ(Texto("L_MANIFPOS"), "3 de 3");
}

// On a list of one, previous has nowhere to go: it gives the message and shows the same NF-e
// afresh, which drops the kind chosen, the text typed and the enabled prepare button.
TEST_F(TelaManifestacao, AOneNFeListShowsItClearedOnPreviousAndLastReportsTheEndTwice) {
  EscreverControle({{Chave(7), "12345678000195", "09/05/2024", "UNICA LTDA", "7", "10"}});
  AbrirLista();
  EXPECT_EQ(Texto("L_MANIFPOS"), "1 de 1");
  Clicar("RB_M2");
  Digitar("MemoLM", QStringLiteral("Mercadoria nunca chegou"));
  EXPECT_TRUE(Achar<QRadioButton>("RB_M2")->isChecked());
  EXPECT_TRUE(Achar("B_PREPMANIF2")->isEnabled());

  Clicar("Button5");
  EXPECT_THAT(mensagens(), ElementsAre(kFim));
  EXPECT_FALSE(Achar<QRadioButton>("RB_M2")->isChecked());
  EXPECT_EQ(Texto("MemoLM"), "");
  EXPECT_FALSE(Achar("B_PREPMANIF2")->isEnabled());
  EXPECT_EQ(Texto("M_NOME"), "UNICA LTDA");
  EXPECT_EQ(Texto("L_MANIFPOS"), "1 de 1");

  // Messages pile up in the recorder, so it is emptied before the next exact comparison.
  portas.dialogs.mensagens.clear();
  // Here the last button gives the message twice, whereas on the list of three it moved silently.
  Clicar("Button9");
  EXPECT_THAT(mensagens(), ElementsAre(kFim, kFim));
  EXPECT_EQ(Texto("L_MANIFPOS"), "1 de 1");
}

TEST_F(TelaManifestacao, TheNameSearchIgnoresCaseAndTheKeySearchTakesTheDigitsTyped) {
  TresNFe();
  AbrirLista();
  // The edits have enter and exit handlers, so the test sends both focus events around the typing,
  // as tabbing through would.
  Entrar("E_PROCNOME");
  Digitar("E_PROCNOME", QStringLiteral("silva"));
  Sair("E_PROCNOME");
  Clicar("BitBtn3");
  EXPECT_EQ(Texto("M_NOME"), "COMERCIAL SILVA LTDA");
  EXPECT_EQ(Texto("L_MANIFPOS"), "2 de 3");
  EXPECT_THAT(mensagens(), IsEmpty());
  // Again: the search goes on after the NF-e shown, and finds no other.
  Clicar("BitBtn3");
  EXPECT_THAT(mensagens(), ElementsAre("Este nome não foi localizado."));
  // A search that fails has run through the list and leaves its last NF-e on the screen, not the
  // one it started from.
  EXPECT_EQ(Texto("L_MANIFPOS"), "3 de 3");

  portas.dialogs.mensagens.clear();
  const std::string chave = Chave(103);
  QString pontuada;
  // Puts a dot between groups of four: 44 digits make eleven groups and ten dots, with none after
  // the last group.
  for (std::size_t i = 0; i < chave.size(); i += 4)
    pontuada += QString::fromStdString(chave.substr(i, 4)) + (i + 4 < chave.size() ? "." : "");
  // Entering the key edit takes the list back to its first NF-e, so the key search begins from the
  // top. Leaving it strips the dots, and the bare 44 digits are what the button looks for.
  Entrar("E_PROCXV");
  EXPECT_EQ(Texto("L_MANIFPOS"), "1 de 3");
  Digitar("E_PROCXV", pontuada);
  Sair("E_PROCXV");
  EXPECT_EQ(Texto("E_PROCXV").toStdString(), chave);
  Clicar("BitBtn4");
  EXPECT_EQ(Texto("M_CHAVE").toStdString(), chave);
  EXPECT_EQ(Texto("L_MANIFPOS"), "3 de 3");
  EXPECT_THAT(mensagens(), IsEmpty());
}

// The month holds three NF-e and the chosen document is none of them, so the first pass adds it as
// the fourth. The second pass over the same XML must find that entry and not add another.
TEST_F(TelaManifestacao, AChosenXmlMissingFromTheMonthIsAppendedAndFoundTheSecondTime) {
  TresNFe();
  DocumentoArmazenado d;
  d.nNF = 4321;
  d.producao = true;
  d.vNF = "1500.50";
  d.natOp = "VENDA DE MERCADORIA";
  std::string chave;
  const fs::path xml = ArquivarDocumento(trabalho() / "recebidos", d, &chave);
  // The file dialog's answer has to be queued before the click that asks for it.
  portas.dialogs.arquivos.push_back(xml);
  Clicar("Image30");
  EXPECT_TRUE(Visivel("P_MANIFMESANO"));
  EXPECT_TRUE(Visivel("G_MANIF"));
  EXPECT_TRUE(Visivel("B_MANIFXML"));
  EXPECT_FALSE(Visivel("B_CONTMANIF"));
  EXPECT_FALSE(Visivel("B_BUSCARMANIF"));
  // Filled from the XML: the value 1500.50 is shown with a comma.
  EXPECT_EQ(Texto("E_MANIFNUM"), "4321");
  EXPECT_EQ(Texto("E_MANIFEMISS"), "10/05/2024");
  EXPECT_EQ(Texto("E_MANIFNAT"), "VENDA DE MERCADORIA");
  EXPECT_EQ(Texto("E_MANIFTNFE"), "1500,50");
  test::GravarTela(*janela, "manifestacao_xml");

  Clicar("B_MANIFXML");
  EXPECT_THAT(mensagens(), IsEmpty());
  EXPECT_EQ(Texto("L_MANIFPOS"), "4 de 4");
  EXPECT_EQ(Texto("M_CHAVE").toStdString(), chave);
  EXPECT_EQ(Texto("M_NNF"), "4321");
  EXPECT_EQ(programa->core.run.ChaveAtual, chave);
  // The appended group is in the month's file before the screen closes.
  const auto linhas = LinhasDoArquivo(Controle());
  // Four NF-e of four lines each make 16, and the new group starts at index 12.
  ASSERT_EQ(linhas.size(), 16u);
  EXPECT_EQ(Campos(linhas[12]).at(0), chave);
  EXPECT_EQ(Campos(linhas[12]).size(), 16u);

  Clicar("Image41");
  portas.dialogs.arquivos.push_back(xml);
  Clicar("Image30");
  Clicar("B_MANIFXML");
  EXPECT_THAT(mensagens(), ElementsAre("Foi encontrada esta N.F.e. nas manifestações, verifique ..."));
  EXPECT_EQ(Texto("L_MANIFPOS"), "4 de 4");
  // Still 16 lines: finding the NF-e adds nothing.
  EXPECT_EQ(LinhasDoArquivo(Controle()).size(), 16u);
}

// The request must carry the NSU stored before the search, 100, while the answer's 150 replaces it
// afterwards even though no document came. Otherwise the next search would ask from the old number
// again.
TEST_F(TelaManifestacao, TheDistributionAnswering137AddsNothingAndKeepsItsLastNsu) {
  estado().setText(C::E_NSU, "000000000000100");
  Distribuicao(137, "000000000000150", {});
  Clicar("Image40");
  Clicar("B_BUSCARMANIF");
  EXPECT_THAT(mensagens(), ElementsAre("Não foi encontrada nenhuma NFE para manifestação!"));
  EXPECT_EQ(estado().text(C::E_NSU), "000000000000150");
  // The search opens the list by itself, here an empty one, without B_CONTMANIF being clicked.
  EXPECT_EQ(Texto("L_MANIFPOS"), "0 de 0");
  EXPECT_TRUE(Visivel("L_MANIFPOS"));
  const auto pedidos = sim.Requests();
  // Exactly one request: a 137 ends the search.
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_THAT(pedidos[0].body, HasSubstr("<ultNSU>000000000000100</ultNSU>"));
  EXPECT_THAT(pedidos[0].body, HasSubstr("<CNPJ>11222333000181</CNPJ>"));
  EXPECT_THAT(pedidos[0].body, HasSubstr("<cUFAutor>35</cUFAutor>"));
}

// Four documents come and one NF-e is added: 201 is already in the month's file, 202 is new, 203
// repeats the key of 202, and 204 is an event's summary and not an NF-e's.
TEST_F(TelaManifestacao, TheDistributionAddsEachNewSummaryOnceAndShowsTheFirstNew) {
  EscreverControle({{Chave(101), "12345678000195", "09/05/2024", "ALFA DISTRIBUIDORA", "101", "5,5"}});
  const std::string nova = Chave(123, "98765432000110");
  // It names the new key too, so taking it for a summary would change the count or the data shown.
  SimDocumentoDistribuicao evento{"000000000000204", "resEvento_v1.01.xsd",
                                  "<resEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><cOrgao>35"
                                  "</cOrgao><CNPJ>98765432000110</CNPJ><chNFe>" +
                                      nova +
                                      "</chNFe><dhEvento>2024-05-10T08:00:00-03:00</dhEvento><tpEvento>110111"
                                      "</tpEvento><nSeqEvento>1</nSeqEvento><xEvento>Cancelamento</xEvento>"
                                      "<dhRecbto>2024-05-10T08:00:05-03:00</dhRecbto><nProt>135240000012399"
                                      "</nProt></resEvento>"};
  Distribuicao(138, "000000000000204",
               {Resumo("000000000000201", Chave(101), "ALFA DISTRIBUIDORA", "5.50"),
                Resumo("000000000000202", nova, "GAMA & CIA", "1500.50", "135240000000777"),
                Resumo("000000000000203", nova, "GAMA & CIA", "1500.50", "135240000000777"), evento});
  Clicar("Image40");
  Clicar("B_BUSCARMANIF");
  EXPECT_THAT(mensagens(), ElementsAre("Foram encontradas: 1 N.F.e. para serem manifestadas!"));
  EXPECT_EQ(Texto("L_MANIFPOS"), "2 de 2");
  EXPECT_EQ(Texto("M_CHAVE").toStdString(), nova);
  // The summary has no number field; these are the nine digits at offset 25 of the key.
  EXPECT_EQ(Texto("M_NNF"), "000000123");
  EXPECT_EQ(Texto("M_VNF"), "1500,50");
  EXPECT_EQ(Texto("M_NOME"), "GAMA & CIA");
  EXPECT_EQ(Texto("M_NPROT"), "135240000000777");
  EXPECT_EQ(estado().text(C::E_NSU), "000000000000204");
  // Already in the month's file, with the value as its shortest text.
  const auto linhas = LinhasDoArquivo(Controle());
  // Two NF-e make eight lines, and the added one starts at index 4.
  ASSERT_EQ(linhas.size(), 8u);
  const auto campos = Campos(linhas[4]);
  ASSERT_EQ(campos.size(), 16u);
  EXPECT_EQ(campos[0], nova);
  EXPECT_EQ(campos[5], "000000123");
  // "1500.50" is stored as "1500,5", while the screen shows "1500,50" for the same value.
  EXPECT_EQ(campos[6], "1500,5");
}

// With five NF-e in the file and two added, the first new one is the sixth. Showing 1 or 7 would
// mean the screen had gone to an end of the list instead.
TEST_F(TelaManifestacao, FiveNFeAndTwoNewSummariesShowTheSixthOfSeven) {
  std::vector<NFeLista> cinco;
  // The keys differ by number, which is enough for five separate entries; the other fields may
  // repeat.
  for (int n = 1; n <= 5; ++n) cinco.push_back({Chave(n), "12345678000195", "09/05/2024", "EMPRESA", "1", "1"});
  EscreverControle(cinco);
  Distribuicao(138, "000000000000302",
               {Resumo("000000000000301", Chave(6), "SEXTA LTDA", "6.00"),
                Resumo("000000000000302", Chave(7), "SETIMA LTDA", "7.00")});
  Clicar("Image40");
  Clicar("B_BUSCARMANIF");
  EXPECT_THAT(mensagens(), ElementsAre("Foram encontradas: 2 N.F.e. para serem manifestadas!"));
  EXPECT_EQ(Texto("L_MANIFPOS"), "6 de 7");
  EXPECT_EQ(Texto("M_NOME"), "SEXTA LTDA");
}

TEST_F(TelaManifestacao, NewLinesOfAFetchOutliveTheProgramAndAreNotFetchedTwice) {
  estado().setText(C::E_NSU, "000000000000400");
  const std::vector<SimDocumentoDistribuicao> resumos = {Resumo("000000000000401", Chave(41), "PRIMEIRA LTDA", "1.00"),
                                                         Resumo("000000000000402", Chave(42), "SEGUNDA LTDA", "2.00")};
  Distribuicao(138, "000000000000402", resumos);
  Clicar("Image40");
  Clicar("B_BUSCARMANIF");
  EXPECT_EQ(Texto("L_MANIFPOS"), "1 de 2");
  // The program ends without the list being closed and without writing its settings.
  janela.reset();
  // The window has to be gone before this, since it was built over the program that is now
  // replaced. Mostrar then builds a new one.
  Reiniciar();
  UsarFormulariosReais();
  Mostrar();
  ASSERT_EQ(LinhasDoArquivo(Controle()).size(), 8u);

  // The last NSU was not kept: the same documents come again and none is added twice.
  estado().setText(C::E_NSU, "000000000000400");
  portas.dialogs.mensagens.clear();
  Clicar("Image40");
  Clicar("B_BUSCARMANIF");
  EXPECT_THAT(mensagens(), ElementsAre("Não foi encontrada nenhuma NFE para manifestação!"));
  // With nothing new to show, the list stands at its last NF-e.
  EXPECT_EQ(Texto("L_MANIFPOS"), "2 de 2");
  EXPECT_EQ(LinhasDoArquivo(Controle()).size(), 8u);
  // The NSU moves on although every document was already known.
  EXPECT_EQ(estado().text(C::E_NSU), "000000000000402");
}

// One NF-e, issued by another company, on the screen and ready to be manifested. The name with "&"
// and the value "99,9" are there for the test that saves and reads the file again.
class TelaManifestacaoEvento : public TelaManifestacao {
 protected:
  // Runs after the constructor has shown the window. The file must be written before AbrirLista,
  // which reads it.
  void SetUp() override {
    EscreverControle({{chave, "98765432000110", "09/05/2024 15:20:00", "A & B COMERCIO", "000000555", "99,9"}});
    AbrirLista();
    ASSERT_EQ(Texto("L_MANIFPOS"), "1 de 1");
  }
  // The kind chosen, the justification typed and the two clicks.
  void Manifestar(const char* radio, const QString& justificativa = {}) {
    // The operator goes back to the tab of the kinds after reading a return.
    Achar<QTabWidget>("PC_MANIF")->setCurrentIndex(0);
    Clicar(radio);
    if (!justificativa.isEmpty()) Digitar("MemoLM", justificativa);
    // Sending takes two steps: B_PREPMANIF2 prepares the event and enables B_MANIF2, and B_MANIF2
    // sends it and is disabled again. The checks before and after hold for accepted and rejected
    // events alike, so one preparation never serves two sends.
    EXPECT_FALSE(Achar("B_MANIF2")->isEnabled());
    Clicar("B_PREPMANIF2");
    Clicar("B_MANIF2");
    EXPECT_FALSE(Achar("B_MANIF2")->isEnabled());
  }
  // The simulator keeps the requests of all services in order, the chain's included; the target
  // picks out the events. Empty when none was sent.
  std::string UltimoEvento() {
    std::string ultimo;
    for (const SimRequest& r : sim.Requests())
      if (r.target == kEventoAN) ultimo = r.body;
    return ultimo;
  }
  // The name is the event code, the key and the sequence 01. The folder is the month of the
  // network clock, not the month of the NF-e's issue.
  fs::path Pdf(const std::string& codigo) const {
    return Pasta("Evento/P2024_05") / (codigo + chave + "01-procEventoNFe.pdf");
  }

  const std::string chave = Chave(555, "98765432000110");
};

// Follows one accepted event through each place that must show it: the return text, the request,
// the PDF, the first slot on the screen and the control file.
TEST_F(TelaManifestacaoEvento, CienciaRegisteredIsShownPrintedAndRecordedInTheFirstSlot) {
  EXPECT_FALSE(Achar("B_PREPMANIF2")->isEnabled());
  Manifestar("RB_M3");
  EXPECT_THAT(mensagens(), IsEmpty());
  const QStringList retorno = Texto("M_MANIFRETSEFAZ").split(QLatin1Char('\n'));
  // Seven lines with the blank one after the title, so each index below is fixed.
  ASSERT_EQ(retorno.size(), 7);
  EXPECT_EQ(retorno[0], "Retorno da SEFAZ, sobre a manifestação:");
  EXPECT_EQ(retorno[1], "");
  EXPECT_EQ(retorno[2], "cStat: 135");
  EXPECT_EQ(retorno[3], "Motivo: Evento registrado e vinculado a NF-e");
  // The return's time comes from the simulator, while the event's own time, checked further down,
  // comes from the program's clock.
  EXPECT_EQ(retorno[4], "Data e Hora do Retorno: 10/03/2026 10:20:30");
  EXPECT_TRUE(retorno[5].startsWith("Evento: ")) << retorno[5].toStdString();
  EXPECT_EQ(retorno[6], "Nº protocolo: 135260000001000");
  EXPECT_EQ(Achar<QTabWidget>("PC_MANIF")->currentWidget()->objectName(), "TABMANIFRETSEFAZ");
  test::GravarTela(*janela, "manifestacao_retorno");

  // The event as sent: the national environment, the company as author, sequence 1, no xJust.
  const std::string enviado = UltimoEvento();
  EXPECT_THAT(enviado, HasSubstr("<cOrgao>91</cOrgao>"));
  EXPECT_THAT(enviado, HasSubstr("<CNPJ>11222333000181</CNPJ>"));
  EXPECT_THAT(enviado, HasSubstr("<chNFe>" + chave + "</chNFe>"));
  EXPECT_THAT(enviado, HasSubstr("<tpEvento>210210</tpEvento>"));
  EXPECT_THAT(enviado, HasSubstr("<nSeqEvento>1</nSeqEvento>"));
  EXPECT_THAT(enviado, Not(HasSubstr("<xJust>")));

  // Its printed form in the month's event folder, the key in its barcode.
  ASSERT_TRUE(fs::exists(Pdf("210210"))) << Pdf("210210");
  EXPECT_THAT(CodigosDoPdf(Pdf("210210")), HasSubstr(chave));

  EXPECT_EQ(Texto("ME1_MANIF"), kCiencia);
  EXPECT_EQ(Texto("E_VEMANIF1"), kCiencia);
  EXPECT_EQ(Texto("ME1_DTHR"), "10/05/2024 14:30:15");
  EXPECT_EQ(Texto("MR1_CSTAT"), "135");
  EXPECT_EQ(Texto("MR1_PROT"), "135260000001000");
  EXPECT_EQ(Texto("E_VEMANIF2"), "");
  // Already in the month's file.
  const auto linhas = LinhasDoArquivo(Controle());
  ASSERT_EQ(linhas.size(), 4u);
  const auto campos = Campos(linhas[0]);
  ASSERT_EQ(campos.size(), 16u);
  // Counting from 0, field 8 is the kind, 9 the event's time, 11 the cStat and 15 the protocol.
  // The slot is the line itself, here the first.
  EXPECT_EQ(campos[8], "3");
  EXPECT_EQ(campos[9], "10/05/2024 14:30:15");
  EXPECT_EQ(campos[11], "135");
  EXPECT_EQ(campos[15], "135260000001000");
}

// A manifestation made while a document of the company goes through the chain, at its send, at
// its filing and within a step's own handling of the window's events: the manifestation is
// registered for its own key, and the chain sends, files and prints its own document once, to its
// end.
TEST_F(TelaManifestacaoEvento, AManifestationWhileTheChainWorksLeavesTheChainsDocumentItsOwn) {
  struct Caso {
    const char* nome;
    Temporizador passo;  // none: within the filing step's handling of the window's events
    const char* radio;
    const char* codigo;
  };
  // The first two cases act once their timer is armed, between steps of the chain. T_SEFAZ in the
  // third just marks the other way in and is not waited for.
  const Caso casos[] = {{"envio", Temporizador::T_VALIDOU, "RB_M3", "210210"},
                        {"arquivamento", Temporizador::T_TXRX, "RB_M4", "210200"},
                        {"dentro do passo", Temporizador::T_SEFAZ, "RB_M1", "210220"}};
  // One printed copy for each document, which the count of print jobs below relies on.
  estado().setValue(C::S_NUMCOPIAS, 1);
  int numero = 300;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    impressora.jobs.clear();
    // Sends add up over the three cases, so each one compares with its own starting count.
    const int enviosAntes = Envios();
    bool feita = false;
    const auto manifestar = [&] {
      // Set before the work begins, because the manifestation may itself process events and come
      // back through the hook while the status text still stands.
      if (feita) return;
      feita = true;
      Manifestar(c.radio, QStringLiteral("Mercadoria recebida conforme o pedido"));
    };
    // The hook runs while the step waits and acts when the status shows that the files are being
    // moved, so the manifestation runs nested inside that step.
    if (c.passo == Temporizador::T_SEFAZ)
      portas.waiter.aoBombear = [&] {
        if (estado().text(C::G_STATUS) ==
            " Status da NFE: Transferindo XML e PDF para as pastas ... ")
          manifestar();
      };
    // The numbers 301, 302 and 303 go one to each case, so each document can be told apart in the
    // folder.
    SoltarNumero(++numero);
    programa->emissao.cadeia.I_EMITEClick();
    if (c.passo != Temporizador::T_SEFAZ) {
      // Stops the chain as soon as the timer is on and before its step has run.
      Rodar([&] { return estado().timerOn(c.passo); });
      ASSERT_TRUE(estado().timerOn(c.passo));
      manifestar();
    }
    RodarCadeia();
    // The hook refers to locals of this round and must not outlive it.
    portas.waiter.aoBombear = nullptr;
    ASSERT_TRUE(feita);

    EXPECT_THAT(Texto("M_MANIFRETSEFAZ").toStdString(), HasSubstr("cStat: 135"));
    EXPECT_THAT(UltimoEvento(), HasSubstr("<chNFe>" + chave + "</chNFe>"));
    EXPECT_TRUE(fs::exists(Pdf(c.codigo))) << Pdf(c.codigo);

    EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
    EXPECT_EQ(Envios() - enviosAntes, 1);
    // Nine digits, as in the key: 301 becomes 000000301.
    char digitos[16];
    std::snprintf(digitos, sizeof digitos, "%09d", numero);
    std::string documento;
    // A filed XML is named by its 44-digit key plus "-nfe.xml", 52 characters, with the number at
    // offset 25. The first 44 characters then give the key.
    for (const std::string& a : Arquivos(Pasta("NFE/P2024_05")))
      if (a.size() == 52 && a.ends_with("-nfe.xml") && a.substr(25, 9) == digitos)
        documento = a.substr(0, 44);
    ASSERT_EQ(documento.size(), 44u);
    int copias = 0;
    // Print jobs are titled by the key. Previews do not count, nor does the printed form of the
    // event.
    for (const auto& j : impressora.jobs) copias += !j.preview && j.job.title == documento;
    EXPECT_EQ(copias, 1);
    EXPECT_THAT(Arquivos(Pasta("Pendentes")), IsEmpty());
  }
}

// A rejection appears in the return text and nowhere else: the slot stays blank, no PDF is made
// and the control file keeps its bytes.
TEST_F(TelaManifestacaoEvento, ADuplicityAndOtherRejectionsAreShownAndChangeNothing) {
  struct Caso {
    int cStat;
    const char* xMotivo;
    const char* radio;
    std::vector<std::string> mensagens;
  };
  // A duplicity, 573, also brings a message of its own; the other rejection brings none.
  const Caso casos[] = {
      {573, "Rejeição: Duplicidade de evento", "RB_M3",
       {"Esta manifestação já foi utilizada para esta N.F.e., verifique o erro de Duplicidade."}},
      {217, "Rejeição: NF-e não consta na base de dados da SEFAZ", "RB_M1", {}}};
  const std::string antes = ReadFile(Controle());
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cStat);
    portas.dialogs.mensagens.clear();
    EventoAN({{c.cStat, c.xMotivo}});
    Manifestar(c.radio);
    EXPECT_EQ(mensagens(), c.mensagens);
    EXPECT_THAT(Texto("M_MANIFRETSEFAZ").toStdString(), HasSubstr("cStat: " + std::to_string(c.cStat)));
    EXPECT_EQ(Texto("ME1_DTHR"), "");
    EXPECT_EQ(Texto("E_VEMANIF1"), "");
    // Both codes are looked for in each round, so a PDF from the earlier case would be noticed as
    // well.
    EXPECT_FALSE(fs::exists(Pdf("210210")));
    EXPECT_FALSE(fs::exists(Pdf("210220")));
    EXPECT_EQ(ReadFile(Controle()), antes);
  }
}

// The control file separates lines by breaks and fields by bars, and the text typed here has one
// of each. Written as typed, it would split the line or shift the fields after it.
TEST_F(TelaManifestacaoEvento, OnlyOperacaoNaoRealizadaSendsTheJustificationAndLineBreaksNeverBreakTheFile) {
  Manifestar("RB_M2", QStringLiteral("Mercadoria extraviada\nno transporte | sem entrega"));
  EXPECT_THAT(mensagens(), IsEmpty());
  EXPECT_THAT(UltimoEvento(), HasSubstr("<tpEvento>210240</tpEvento>"));
  EXPECT_THAT(UltimoEvento(), HasSubstr("<xJust>"));
  EXPECT_THAT(UltimoEvento(), HasSubstr("Mercadoria extraviada"));

  // The second event goes into the second slot. Its text stays on the screen and in the record,
  // but this kind sends no xJust.
  Manifestar("RB_M4", QStringLiteral("Texto digitado sem uso"));
  EXPECT_THAT(UltimoEvento(), HasSubstr("<tpEvento>210200</tpEvento>"));
  EXPECT_THAT(UltimoEvento(), Not(HasSubstr("<xJust>")));
  EXPECT_EQ(Texto("ME2_JUST"), "Texto digitado sem uso");

  // Saved, read again: four lines still, the name with its "&", the justification whole with
  // blanks for the break and the bar.
  Clicar("Image41");
  ASSERT_EQ(LinhasDoArquivo(Controle()).size(), 4u);
  AbrirLista();
  EXPECT_EQ(Texto("M_NOME"), "A & B COMERCIO");
  EXPECT_EQ(Texto("M_VNF"), "99,90");
  // The break became one blank. The bar became one as well and, with the blanks on either side of
  // it, leaves three.
  EXPECT_EQ(Texto("ME1_JUST"), "Mercadoria extraviada no transporte   sem entrega");
  EXPECT_EQ(Texto("E_VEMANIF1"), "Operação não realizada ( Ex: Extravio no transporte / Desacordo comercial )");
  EXPECT_EQ(Texto("E_VEMANIF2"), "Confirmação ( finaliza a manifestação )");
}

// A file at the manifestation's mark that holds no mark is set aside as the send looks for an
// earlier one, and told as the program tells every state file it sets aside: once, in the log
// and on the main panel, with where it lies and why; the duplicate SEFAZ answers is shown as ever.
TEST_F(TelaManifestacaoEvento, AMarkThatCannotBeReadIsSetAsideAndToldOnTheMainPanel) {
  const fs::path pasta = Pasta(MarcasEventos::kPasta);
  // The mark's name is built like the proof's, from code, key and sequence, so this is the one the
  // send of RB_M3 looks up.
  const std::string nome = "210210" + chave + "01.pendente";
  // The first two lines are in order and RESPOSTA is not Base64, so reading fails at that value,
  // the one the notice names.
  WriteFile(pasta / nome,
            "MARCAEVENTO|1\r\nTIPO|MANIFESTACAO\r\nRESPOSTA|n\u00e3o \u00e9 Base64\r\n");
  EventoAN({{573, "Rejeição: Duplicidade de evento"}});
  // Emptied so that the count below covers this send alone.
  portas.log.linhas.clear();

  Manifestar("RB_M3");

  EXPECT_THAT(mensagens(), ElementsAre(EnvioManifestacao::kDuplicidade));
  EXPECT_TRUE(fs::exists(pasta / "Invalidas" / nome));
  const std::string aviso = "O arquivo de estado " + nome + " do aplicativo foi posto de lado em " +
                            (pasta / "Invalidas").string() +
                            ": o valor RESPOSTA do registro não pôde ser lido. Nada foi lido, "
                            "gravado nem apagado pelo que ele indica.";
  // Log lines have text before " - ", hence the comparison of their endings. Exactly one: the
  // notice is neither lost nor repeated.
  EXPECT_EQ(std::count_if(portas.log.linhas.begin(), portas.log.linhas.end(),
                          [&](const std::string& l) { return l.ends_with(" - " + aviso); }),
            1);
  EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr(nome));
}

TEST_F(TelaManifestacaoEvento, AfterAnIssueTheListStillSendsWithTheComponentsListEmptied) {
  // A document of the company's own issue is still loaded in the component.
  DocumentoArmazenado d;
  d.producao = true;
  const fs::path emitido = ArquivarDocumento(Pasta("NFE/P2024_05"), d);
  // Puts a document into the component directly, as an issue leaves it, without running the chain.
  programa->core.zelt.NotasFiscais().LoadFromFile(emitido, false);
  // The state of the main panel after an issue: the processed NF-e's panel is shown and L_INTERROG
  // is hidden. The send has to turn the label on again.
  estado().setVisible(C::L_INTERROG, false);
  ASSERT_TRUE(estado().visible(C::P_PROCNFE));
  Manifestar("RB_M3");
  EXPECT_THAT(mensagens(), IsEmpty());
  EXPECT_EQ(Texto("MR1_CSTAT"), "135");
  // The list of the component is emptied by the send, so the issued document no longer sits beside
  // the event.
  EXPECT_EQ(programa->core.zelt.NotasFiscais().Count(), 0);
  EXPECT_TRUE(estado().visible(C::L_INTERROG));
}

// An NF-e issued and manifested in November 2023 but listed in January 2024, so the month on the
// screen does not tell where the proof lies and the program has to search the event folders.
class TelaManifestacaoComprovante : public TelaManifestacao {
 protected:
  // One NF-e of January 2024 whose first slot holds a ciência.
  void SetUp() override {
    // The folder of this month has to be made here before the file can be written into it.
    fs::create_directories(Downloads("P2024_01"));
    WriteFile(Controle("P2024_01"),
              chave + "|1|98765432000110|09/11/2023|DELTA LTDA|000000777|10||3|20/11/2023 10:00:00||135|Evento "
                      "registrado|20/11/2023 10:00:05|Ciencia da Operacao registrado|135230000000001|\r\n" +
                  chave + "|2|||||||||||||||\r\n" + chave + "|3|||||||||||||||\r\n" + chave +
                  "|4|||||||||||||||\r\n");
    // A stale copy of an earlier proof.
    WriteFile(Pasta("VEEvento") / "antigo.xml", "<antigo/>");
  }
  // Writes the proof as the XML and PDF pair under the same name, in the month folder the test
  // chooses. Without this call there is nothing to find.
  void Prova(const std::string& mes) {
    const fs::path pasta = Pasta("Evento/" + mes);
    fs::create_directories(pasta);
    WriteFile(pasta / ("210210" + chave + "01-procEventoNFe.xml"),
              "<procEventoNFe><evento><infEvento><chNFe>" + chave + "</chNFe></infEvento></evento></procEventoNFe>");
    EscreverPdf(pasta / ("210210" + chave + "01-procEventoNFe.pdf"), QStringLiteral("Comprovante"));
  }
  void AbrirJaneiro() {
    Clicar("Image40");
    Mes(QStringLiteral("01"), QStringLiteral("2024"));
    Clicar("B_CONTMANIF");
    // Makes sure that the first slot was read from the file before a test clicks its proof.
    ASSERT_EQ(Texto("E_VEMANIF1"), kCiencia);
  }

  // The slot's kind, this key and the sequence 01 make up the name the search looks for.
  const std::string chave = Chave(777, "98765432000110");
};

// The search goes from the list's month back over the turn of the year to P2023_11.
TEST_F(TelaManifestacaoComprovante, AProofOfTheYearBeforeIsCopiedAndShownFromTheEventFolder) {
  Prova("P2023_11");
  AbrirJaneiro();
  Clicar("Image83");
  EXPECT_THAT(mensagens(), IsEmpty());
  const std::string nome = "210210" + chave + "01-procEventoNFe";
  // Both files were copied and the stale antigo.xml is gone, so the viewing folder holds the
  // current proof alone.
  EXPECT_THAT(Arquivos(Pasta("VEEvento")), ElementsAre(nome + ".pdf", nome + ".xml"));
  EXPECT_TRUE(Visivel("P_AVBOL"));
  EXPECT_TRUE(Visivel("B_PASTAVEE"));
  EXPECT_FALSE(Visivel("Label209"));
  EXPECT_FALSE(Visivel("L_WEB5"));
  EXPECT_FALSE(Visivel("Q_WEB5"));
  // The viewer opens the PDF where it was filed and not the copy in VEEvento.
  EXPECT_EQ(fs::path(estado().text(C::WebBrowser5)), Pasta("Evento/P2023_11") / (nome + ".pdf"));
  auto* vista = Achar<QPdfView>("WebBrowser5");
  ASSERT_TRUE(vista && vista->document());
  EXPECT_EQ(vista->document()->status(), QPdfDocument::Status::Ready);
  EXPECT_EQ(vista->document()->pageCount(), 1);
  // The text of the proof's XML is put here, next to the PDF in the viewer.
  EXPECT_THAT(estado().text(C::M_ERROS), HasSubstr("<chNFe>" + chave + "</chNFe>"));
  test::GravarTela(*janela, "manifestacao_comprovante");

  Clicar("Button17");
  EXPECT_FALSE(Visivel("P_AVBOL"));
}

// Image112 belongs to a row with no event. The viewing folder is emptied even though nothing is
// found, so an older proof cannot be taken for the answer.
TEST_F(TelaManifestacaoComprovante, AnEmptyRowFindsNothingAndEmptiesTheViewingFolder) {
  Prova("P2023_11");
  AbrirJaneiro();
  Clicar("Image112");
  EXPECT_THAT(mensagens(), ElementsAre("O Comprovante do Evento não foi localizado !"));
  EXPECT_THAT(Arquivos(Pasta("VEEvento")), IsEmpty());
  EXPECT_FALSE(Visivel("P_AVBOL"));
}

// The hidden year follows the search: the year of the proof found, else the oldest month
// folder the search ran down to.
TEST_F(TelaManifestacaoComprovante, TheHiddenYearHoldsTheYearTheSearchStoppedIn) {
  Prova("P2023_11");
  // An empty folder older than the proof. It gives the failing search a known end, 2020, different
  // from the year of the successful one.
  fs::create_directories(Pasta("Evento/P2020_05"));
  AbrirJaneiro();
  // Still zero, as opening the list does not search.
  EXPECT_EQ(estado().value(C::S_TMPMANIFANO), 0);
  Clicar("Image83");
  EXPECT_EQ(estado().value(C::S_TMPMANIFANO), 2023);
  Clicar("Image112");
  EXPECT_THAT(mensagens(), ElementsAre("O Comprovante do Evento não foi localizado !"));
  EXPECT_EQ(estado().value(C::S_TMPMANIFANO), 2020);
}

// The search must reach back almost seven years, from January 2024 to March 2017, though no month
// folder in between was made by this test.
TEST_F(TelaManifestacaoComprovante, AProofOf2017IsStillFound) {
  Prova("P2017_03");
  AbrirJaneiro();
  Clicar("Image83");
  EXPECT_THAT(mensagens(), IsEmpty());
  EXPECT_EQ(fs::path(estado().text(C::WebBrowser5)),
            Pasta("Evento/P2017_03") / ("210210" + chave + "01-procEventoNFe.pdf"));
  EXPECT_TRUE(Visivel("P_AVBOL"));
}

}  // namespace
}  // namespace jox::test
