/*
 * Checks the TXT editor from opening to saving, and the ways other parts of the program lead into
 * it. Image33Click loads the first queued file and stops automatic emission; moving S_REESCREVER
 * shows a line in the RE_TAB boxes, sairCaixa puts a box back into the working text, and moving
 * A_REESCREVER to the last page saves and closes. The later tests enter through the finger that
 * points to a rejected field, the save with preview, and a failed import. They share the program's
 * screen state, so the order of these steps matters.
 */
#include "app/editor/EditorTxt.h"

#include <gtest/gtest.h>

#include "tests/fixtures/app/ProgramaComEntrada.h"
#include "txt/ImportadorTxt.h"

namespace jox {
namespace {

using C = Controle;

class EditorTxtTest : public ::testing::Test, public test::ProgramaComEntrada {
 protected:
  EditorTxt& editor() { return programa.editor; }
  // Finds the zero-based index of the n-th line with a record id, counting occurrences from 1, or
  // -1 if there are fewer. The count falls only on a matching id: for ("I", 2) the first item
  // takes n to 1 and the second to 0. It searches the unmodified fixture, not the editor's text.
  int linhaDe(const std::string& id, int n = 1) const {
    for (int i = 0; i < static_cast<int>(texto_.size()); ++i)
      if (DividirLinha(texto_[static_cast<std::size_t>(i)], false)[1] == id && --n == 0) return i;
    return -1;
  }
  // The untouched fixture serves as input, as the source of line positions and as the expected
  // content after a save.
  std::vector<std::string> texto_ = fixture("nfe_3itens.txt");
};

TEST_F(EditorTxtTest, AnEmptyWatchFolderHasNothingToCorrect) {
  editor().Image33Click();
  EXPECT_EQ(mensagens(), std::vector<std::string>{"Não há nenhum arquivo a ser corrigido."});
  EXPECT_FALSE(estado().visible(C::P_REESCREVER));
  EXPECT_TRUE(estado().enabled(C::P_NFE));
}

TEST_F(EditorTxtTest, OpensTheFirstQueuedFileAndStopsAutomaticEmission) {
  soltar("b_segundo.txt", {"X", "A", "B|99|"});
  const auto arquivo = soltar("A_Pedido.TXT", texto_);
  // A leading dot sorts before the letters, so this temporary file would be opened first if its
  // name were not left out of the queue.
  soltar(".A_Pedido.TXT.1234.tmp", {"X", "A", "B|00|"});
  // The caption, the timer and the progress value together represent running automatic emission;
  // opening the editor must reset all three.
  estado().setText(C::G_AUT, " Parar a emissão ");
  estado().setTimerOn(Temporizador::T_1A1, true);
  estado().setValue(C::P_AUT, 40);
  estado().setVisible(C::P_FERRJOX, true);

  editor().Image33Click();
  EXPECT_TRUE(estado().visible(C::P_REESCREVER));
  EXPECT_FALSE(estado().enabled(C::P_NFE));
  EXPECT_FALSE(estado().visible(C::P_FERRJOX));
  EXPECT_EQ(estado().text(C::G_AUT), " Iniciar a emissão ");
  EXPECT_FALSE(estado().timerOn(Temporizador::T_1A1));
  EXPECT_EQ(estado().value(C::P_AUT), 0);
  EXPECT_EQ(estado().text(C::L_TXTCAMINHO), arquivo.string());
  // The editor starts on the B record at index 2, past the two opening lines.
  EXPECT_EQ(estado().value(C::S_REESCREVER), 2);
  EXPECT_EQ(estado().text(C::RE_TAB01), "B");
  EXPECT_EQ(estado().text(C::RE_TAB02), "35");
  EXPECT_EQ(estado().text(C::L_RE02), "Cod. UF Emit.:");
  EXPECT_TRUE(estado().enabled(C::B_BUSCATXT));
  EXPECT_FALSE(estado().enabled(C::B_CBUSCATXT));
  EXPECT_EQ(estado().value(C::A_REESCREVER), 0);
}

TEST_F(EditorTxtTest, FimSavesTheEditsOverTheQueuedFileAndClosesTheEditor) {
  const auto arquivo = soltar("Pedido.TXT", texto_);
  editor().Image33Click();
  const int c05 = linhaDe("C05");
  // Changing the position is enough to load that line into the boxes, which the next check relies
  // on.
  estado().setValue(C::S_REESCREVER, c05);
  EXPECT_EQ(estado().text(C::RE_TAB07), "SAO PAULO");
  estado().setText(C::RE_TAB07, "SANTOS");
  // The argument is the number of the box being left. Only this call carries the text of RE_TAB07
  // into the line.
  editor().sairCaixa(7);
  // Typed into the record-id box: never written.
  estado().setText(C::RE_TAB01, "C99");
  // The status display as a failed document left it.
  estado().setVisible(C::BE3, true);
  estado().setWidth(C::OK_TXRX, 40);
  estado().setVisible(C::L_XVALIDA, true);
  estado().setVisible(C::P_PROCNFE, false);
  estado().setVisible(C::B_AUT, false);

  // No button is involved: the change of page itself saves the file and closes the editor.
  estado().setValue(C::A_REESCREVER, 2);  // the page "Fim"

  auto esperado = texto_;
  std::string c05novo = "C05|RUA DAS FLORES|100|SALA 2|CENTRO|3550308|SANTOS|SP|01001000|1058|BRASIL|1133334444|";
  // Twelve separators stand in the text above and 27 follow, 39 in all. Only the edited line is
  // filled up like this; the others stay as they were read.
  c05novo += std::string(27, '|');
  esperado[static_cast<std::size_t>(c05)] = c05novo;
  // Compares bytes, so the encoding and the CRLF line ends are covered along with the text.
  EXPECT_EQ(test::ReadFile(arquivo), Utf8ToWindows1252(JoinLinesCrLf(esperado)));
  // One entry in the folder means that the save left no temporary file beside the queued one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(vigiada()), std::filesystem::directory_iterator()), 1);
  EXPECT_FALSE(estado().visible(C::P_REESCREVER));
  EXPECT_TRUE(estado().enabled(C::P_NFE));
  EXPECT_FALSE(estado().visible(C::BE3));
  EXPECT_EQ(estado().width(C::OK_TXRX), 0);
  EXPECT_FALSE(estado().visible(C::L_XVALIDA));
  EXPECT_TRUE(estado().visible(C::P_PROCNFE));
  EXPECT_TRUE(estado().visible(C::B_AUT));
  EXPECT_EQ(estado().value(C::P_PREVIA), 0);
  EXPECT_EQ(estado().value(C::A_REESCREVER), 0);
  EXPECT_TRUE(mensagens().empty());
}

TEST_F(EditorTxtTest, AFailedSaveIsToldAndTheEditorStaysOpenWithItsEdits) {
  const auto arquivo = soltar("Pedido.txt", texto_);
  editor().Image33Click();
  estado().setValue(C::S_REESCREVER, linhaDe("C"));
  // The check mark has no place in Windows-1252. The box accepts it, and the failure comes only
  // when the text is encoded for the file.
  estado().setText(C::RE_TAB02, "EMPRESA \u2713");
  editor().sairCaixa(2);
  estado().setValue(C::A_REESCREVER, 2);
  ASSERT_EQ(mensagens().size(), 1u);
  EXPECT_EQ(mensagens()[0], "Não foi possível gravar o arquivo " + arquivo.string() +
                                ": a linha 3 tem um caractere que a codificação do arquivo "
                                "(Windows-1252) não comporta.");
  EXPECT_TRUE(estado().visible(C::P_REESCREVER));
  EXPECT_FALSE(estado().enabled(C::P_NFE));
  // The page returns to the first one, so moving to the last page again is a new change that can
  // start another save.
  EXPECT_EQ(estado().value(C::A_REESCREVER), 0);
  // The failed save must leave the queued file as it was, byte for byte.
  EXPECT_EQ(test::ReadFile(arquivo), Utf8ToWindows1252(JoinLinesCrLf(texto_)));
  // Corrected, it saves.
  estado().setValue(C::S_REESCREVER, linhaDe("C"));
  estado().setText(C::RE_TAB02, "EMPRESA OK");
  editor().sairCaixa(2);
  estado().setValue(C::A_REESCREVER, 2);
  EXPECT_FALSE(estado().visible(C::P_REESCREVER));
  EXPECT_NE(test::ReadFile(arquivo).find("C|EMPRESA OK|"), std::string::npos);
}

TEST_F(EditorTxtTest, TheFingerPointsToTheRejectedItemsBarcode) {
  soltar("Pedido.txt", texto_);
  // Loads the working text with the editor closed, as it is when a document is rejected.
  programa.core.txt.carregar(vigiada() / "Pedido.txt");
  estado().setText(C::G_AUT, " Parar a emissão ");
  estado().setText(C::M_ERROS, "Rejeição: Informado GTIN inválido [nItem:2]\n");
  estado().setVisible(C::M_ERROS, true);

  programa.localizador.VESEMOSTRADEDO();
  EXPECT_TRUE(estado().visible(C::P_FERRJOX));
  EXPECT_TRUE(estado().timerOn(Temporizador::T_DEDO));
  EXPECT_EQ(estado().value(C::DEDO), 55);
  int ticks = 0;
  // Runs the timer by hand, one step at a time. The limit of 500 ends the loop even if the
  // animation never stops its timer, and the count of 105 then fails.
  while (estado().timerOn(Temporizador::T_DEDO) && ticks < 500) {
    programa.core.passo(Temporizador::T_DEDO);
    ++ticks;
  }
  EXPECT_EQ(ticks, 105);
  EXPECT_EQ(estado().value(C::DEDO), 2);
  EXPECT_EQ(programa.localizador.intervaloDedo(), 30);

  programa.localizador.DEDOClick();
  EXPECT_FALSE(estado().visible(C::P_FERRJOX));
  EXPECT_FALSE(estado().visible(C::M_ERROS));
  EXPECT_TRUE(estado().visible(C::P_REESCREVER));
  EXPECT_FALSE(estado().enabled(C::P_NFE));
  EXPECT_EQ(estado().text(C::G_AUT), " Iniciar a emissão ");
  // Only the click opens the editor and moves it to the line; until then the finger merely
  // announces that a place was recognised.
  EXPECT_EQ(estado().value(C::S_REESCREVER), linhaDe("I", 2));
  EXPECT_EQ(estado().text(C::RE_TAB03), "SEM GTIN");
  EXPECT_EQ(mensagens(), std::vector<std::string>{"O conteúdo do campo => GTIN ( Cód/Barras ): é inválido !!!"});
  EXPECT_EQ(portas.janela.focos, std::vector<Controle>{C::RE_TAB03});
}

TEST_F(EditorTxtTest, NothingRecognisableShowsNoFingerAndAClickThatFindsNothingLeavesTheEditorClosed) {
  soltar("Pedido.txt", texto_);
  programa.core.txt.carregar(vigiada() / "Pedido.txt");
  // This text names no field, so the finger stays hidden and a message says that no place was
  // found.
  estado().setText(C::M_ERROS, "Falha de comunicação\n");
  programa.localizador.VESEMOSTRADEDO();
  EXPECT_FALSE(estado().visible(C::P_FERRJOX));
  EXPECT_EQ(mensagens(), std::vector<std::string>{std::string(kLocalizacaoNaoEncontrada)});

  // The text has the form of a field reference, which is enough to show the finger. The record X99
  // is looked up only on the click, which fails and must leave the editor closed.
  estado().setText(C::M_ERROS, "TAG:<x> ID:X99/nada(Nada) - Campo desconhecido.\n");
  programa.localizador.VESEMOSTRADEDO();
  EXPECT_TRUE(estado().visible(C::P_FERRJOX));
  programa.localizador.DEDOClick();
  EXPECT_EQ(mensagens().back(), std::string(kMsgCampoNaoEncontrado));
  EXPECT_FALSE(estado().visible(C::P_REESCREVER));
  EXPECT_TRUE(portas.janela.focos.empty());
}

// The stored-document screens as the editor calls them: what was asked, and the file as it was
// on disk at that moment.
class TelasGravadas : public ITelasEventos {
 public:
  explicit TelasGravadas(std::filesystem::path arquivo) : arquivo_(std::move(arquivo)) {}
  void confirmarContingencia() override { pedidos.emplace_back("contingencia"); }
  void previsualizarPrimeiroArquivo() override {
    pedidos.emplace_back("previa");
    // Reads the file during the call, so a save made only after the preview request would be
    // noticed.
    noDisco = test::ReadFile(arquivo_);
  }
  void irParaDestinatario() override { pedidos.emplace_back("destinatario"); }
  std::vector<std::string> pedidos;
  std::string noDisco;

 private:
  std::filesystem::path arquivo_;
};

TEST_F(EditorTxtTest, SaveAndPreviewWritesTheFileFirstAndKeepsTheEditorOpen) {
  const auto arquivo = soltar("Pedido.txt", texto_);
  TelasGravadas telas(arquivo);
  // The program keeps a plain pointer to a local object. It is reset at the end of the test
  // because the program, a part of the fixture, outlives that object.
  programa.core.portas.telasEventos = &telas;
  editor().Image33Click();
  estado().setValue(C::S_REESCREVER, linhaDe("C"));
  estado().setText(C::RE_TAB03, "LOJA NOVA");
  editor().sairCaixa(3);
  editor().Image99Click();
  EXPECT_EQ(telas.pedidos, std::vector<std::string>{"previa"});
  // The preview works from the queued file, so the edit must already be on disk when it is
  // requested.
  EXPECT_NE(Windows1252ToUtf8(telas.noDisco).find("C|EMPRESA TESTE LTDA|LOJA NOVA|"), std::string::npos);
  EXPECT_TRUE(estado().visible(C::P_REESCREVER));
  // "Inf. Destinatário" belongs to the same screens once they have joined.
  editor().BitBtn9Click();
  EXPECT_EQ(telas.pedidos, (std::vector<std::string>{"previa", "destinatario"}));
  programa.core.portas.telasEventos = nullptr;
}

// The window's side of an import as far as this test needs it: the search text it leaves.
class JanelaDaImportacao : public IOuvinteImportacao {
 public:
  explicit JanelaDaImportacao(AppState& e) : estado_(e) {}
  void statusImportacao(std::string_view) override {}
  void processarMensagens() override {}
  // Answers from the real panel state, so the importer sees whether the editor is open at that
  // moment.
  bool editorAberto() override { return estado_.visible(Controle::P_REESCREVER); }
  void reiniciarLampadas() override {}
  void mostrarProcNFe() override {}
  void ocultarAvisoCertificado() override {}
  // Errors and search text go to the same screen fields that the editor reads, which lets the test
  // go on from the failed import to the search.
  void errosImportacao(std::string_view texto) override { estado_.setText(Controle::M_ERROS, std::string(texto)); }
  void buscaTxt(std::string_view texto) override { estado_.setText(Controle::E_BUSCATXT, std::string(texto)); }
  void previaConcluida() override {}

 private:
  AppState& estado_;
};

TEST_F(EditorTxtTest, AnImportFailureOpensTheEditorAndTheSearchFindsTheValue) {
  auto texto = texto_;
  const int i2 = linhaDe("I", 2);
  // The ninth field, the commercial quantity, holds 1.5x, which is not a number and makes the
  // import stop there.
  texto[static_cast<std::size_t>(i2)] =
      "I|0002|SEM GTIN|Festa da Acao|61091000||5102|UN|1.5x|5.25|10.50|SEM GTIN|UN|2.0000|5.25|||||1|";
  const auto arquivo = soltar("Pedido.txt", texto);
  JanelaDaImportacao janela(estado());
  ImportadorTxt importador(programa.core.zelt, programa.core.txt, janela, programa.editor);
  // The editor is given the importer's steps before the import starts, since the importer in turn
  // reports to the editor.
  programa.editor.ligarImportador(importador.etapas);
  ContextoImportacao contexto;
  contexto.cnpjEmpresa = "11.222.333/0001-81";
  contexto.dataHoraRede = "10/05/2024 09:15:00";
  VariaveisImportacao variaveis;
  variaveis.DiasCertificado = 200;
  importador.ImpTxtNFeNFCe(arquivo, contexto, variaveis);

  ASSERT_EQ(mensagens().size(), 1u);
  EXPECT_TRUE(StartsWith(mensagens()[0], "Erro nas informações do arquivo .TXT: \r'1,5x'")) << mensagens()[0];
  EXPECT_TRUE(estado().visible(C::P_REESCREVER));
  // The message shows the value with a decimal comma, but the search text keeps the point as in
  // the file. Searching for 1,5x would not find the field.
  EXPECT_EQ(estado().text(C::E_BUSCATXT), "1.5x");
  programa.editor.B_BUSCATXTClick();
  EXPECT_EQ(estado().value(C::S_REESCREVER), i2);
  EXPECT_EQ(mensagens().back(), "Texto encontrado no campo: Quant. comercial");
  EXPECT_EQ(portas.janela.focos.back(), C::RE_TAB09);
  // After a hit the first search button gives way to B_CBUSCATXT, the reverse of the state in
  // which the editor opens.
  EXPECT_FALSE(estado().enabled(C::B_BUSCATXT));
  EXPECT_TRUE(estado().enabled(C::B_CBUSCATXT));
}

}  // namespace
}  // namespace jox
