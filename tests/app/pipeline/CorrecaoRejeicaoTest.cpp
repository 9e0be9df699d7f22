#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "tests/fixtures/app/EmissaoFixture.h"

namespace jox::test {
namespace {

using C = Controle;
using T = Temporizador;

class CorrecaoRejeicao : public EmissaoFixture {
 protected:
  // The lines of nfe_5itens.txt under that number, and the line of its item 2's product record.
  static std::vector<std::string> Linhas(int numero) {
    auto linhas = SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfe_5itens.txt").text);
    for (std::string& l : linhas)
      if (l.rfind("B|", 0) == 0) l = ReplaceAll(l, "|1|124|", "|1|" + std::to_string(numero) + "|");
    return linhas;
  }
  static int Item2(const std::vector<std::string>& linhas) {
    for (int n = 0, i = 0; n < static_cast<int>(linhas.size()); ++n)
      if (StartsWith(linhas[static_cast<std::size_t>(n)], "I|") && ++i == 2) return n;
    return -1;
  }
  static std::string Nome(int numero) { return "0000" + std::to_string(numero) + ".txt"; }
  // That number with a GTIN-13 on item 2 whose check digit holds but which SEFAZ does not know,
  // dropped and rejected by her on it: the finger shown, its animation run.
  std::filesystem::path Rejeitada(int numero) {
    auto linhas = Linhas(numero);
    const auto item2 = static_cast<std::size_t>(Item2(linhas));
    linhas[item2] = ReplaceAll(linhas[item2], "|0002|SEM GTIN|", "|0002|7891000315507|");
    const auto arquivo = SoltarLinhas(linhas, Nome(numero));
    lote.ProtocolosEmSequencia("", {{611, "Rejeição: Informado GTIN inválido [nItem:2]"}});
    programa->emissao.cadeia.I_EMITEClick();
    Rodar([&] { return estado().visible(Controle::P_FERRJOX); });
    EXPECT_TRUE(estado().visible(Controle::P_FERRJOX));
    while (estado().timerOn(Temporizador::T_DEDO)) programa->core.passo(Temporizador::T_DEDO);
    portas.dialogs.mensagens.clear();
    return arquivo;
  }
};

// A rejection of SEFAZ pointing to an item's bar code: the finger, a click, the editor on that
// field, the correction saved with "Fim" and the document issued again by the operator.
TEST_F(CorrecaoRejeicao, TheFingerLeadsToTheRejectedFieldAndTheCorrectedDocumentIsAuthorised) {
  auto linhas = SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfe_5itens.txt").text);
  int item2 = -1;
  for (int n = 0, i = 0; n < static_cast<int>(linhas.size()); ++n)
    if (StartsWith(linhas[static_cast<std::size_t>(n)], "I|") && ++i == 2) item2 = n;
  ASSERT_GT(item2, 0);
  // A GTIN-13 whose check digit holds (the writer takes it) but which SEFAZ does not know.
  linhas[static_cast<std::size_t>(item2)] = ReplaceAll(linhas[static_cast<std::size_t>(item2)],
                                                       "|0002|SEM GTIN|", "|0002|7891000315507|");
  const auto arquivo = SoltarLinhas(linhas, "0000124.txt");
  lote.ProtocolosEmSequencia("", {{611, "Rejeição: Informado GTIN inválido [nItem:2]"}});
  estado().setValue(C::S_NUMCOPIAS, 1);

  programa->emissao.cadeia.B_AUTClick();
  Rodar([&] { return estado().visible(C::P_FERRJOX); });
  EXPECT_EQ(estado().text(C::G_AUT), " Iniciar a emissão ");
  ASSERT_TRUE(estado().visible(C::P_FERRJOX));
  ASSERT_TRUE(estado().timerOn(T::T_DEDO));
  while (estado().timerOn(T::T_DEDO)) programa->core.passo(T::T_DEDO);
  portas.dialogs.mensagens.clear();

  programa->localizador.DEDOClick();
  ASSERT_TRUE(estado().visible(C::P_REESCREVER));
  EXPECT_EQ(estado().value(C::S_REESCREVER), item2);
  EXPECT_EQ(estado().text(C::RE_TAB03), "7891000315507");
  EXPECT_EQ(portas.janela.focos.back(), C::RE_TAB03);
  EXPECT_EQ(mensagens(), std::vector<std::string>{"O conteúdo do campo => GTIN ( Cód/Barras ): é inválido !!!"});
  EXPECT_EQ(estado().text(C::G_AUT), " Iniciar a emissão ");

  // The operator types the layout's value for a product without GTIN and leaves the box.
  estado().setText(C::RE_TAB03, "SEM GTIN");
  programa->editor.sairCaixa(3);
  estado().setValue(C::A_REESCREVER, 2);
  ASSERT_FALSE(estado().visible(C::P_REESCREVER));
  EXPECT_NE(Windows1252ToUtf8(ReadFile(arquivo)).find("I|0002|SEM GTIN|PRODUTO 2|"), std::string::npos);

  programa->emissao.cadeia.I_EMITEClick();
  Rodar([&] { return estado().text(C::G_STATUS) == kStatusCompleto; });
  EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  EXPECT_EQ(estado().text(C::G_AUT), " Iniciar a emissão ");
  EXPECT_FALSE(estado().timerOn(T::T_1A1));
  const std::string chave = Chave();
  ASSERT_EQ(chave.size(), 44u);
  EXPECT_NE(ReadFile(Pasta("NFE/P2024_05") / (chave + "-prot.xml")).find("<cStat>100</cStat>"),
            std::string::npos);
  EXPECT_TRUE(Arquivos(entrada()).empty());
}

// The record editor opened on the chain's own input while its document is on its way (at its
// validation, its send, its filing): its "Fim" and its save and preview write nothing there, the
// operator told why, naming the document, and the editor keeps the edits. The chain sends and files
// the text its import read, and once the input is filed and gone the editor never writes it back
// into the watch folder, and its "Fim" leaves it.
TEST_F(CorrecaoRejeicao, TheEditorNeverWritesTheChainsInputNorBringsAFiledOneBack) {
  estado().setValue(Controle::S_NUMCOPIAS, 1);
  struct Caso {
    const char* nome;
    Temporizador passo;
    int numero;
  };
  const Caso casos[] = {{"validation", Temporizador::T_XML, 801},
                        {"send", Temporizador::T_VALIDOU, 802},
                        {"filing", Temporizador::T_TXRX, 803}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto linhas = Linhas(c.numero);
    const int item2 = Item2(linhas);
    ASSERT_GT(item2, 0);
    const auto arquivo = SoltarLinhas(linhas, Nome(c.numero));
    const std::string lido = ReadFile(arquivo);
    portas.dialogs.mensagens.clear();
    programa->emissao.cadeia.I_EMITEClick();
    Rodar([&] { return estado().timerOn(c.passo); });
    ASSERT_TRUE(estado().timerOn(c.passo));

    programa->editor.Image33Click();
    ASSERT_TRUE(estado().visible(Controle::P_REESCREVER));
    EXPECT_EQ(estado().text(Controle::L_TXTCAMINHO), arquivo.string());
    estado().setValue(Controle::S_REESCREVER, item2);
    estado().setText(Controle::RE_TAB03, "7891000315507");
    programa->editor.sairCaixa(3);
    estado().setValue(Controle::A_REESCREVER, 2);
    const std::string naCadeia = "O arquivo " + Nome(c.numero) +
                                 " não foi gravado: ele é a entrada da N.F.e. nº " +
                                 std::to_string(c.numero) +
                                 ", que está sendo emitida com o texto lido na sua importação.";
    EXPECT_EQ(mensagens(), std::vector<std::string>{naCadeia});
    EXPECT_TRUE(estado().visible(Controle::P_REESCREVER));
    EXPECT_NE(programa->core.txt.memo().linhas()[static_cast<std::size_t>(item2)].find(
                  "|7891000315507|"),
              std::string::npos);
    EXPECT_EQ(ReadFile(arquivo), lido);

    RodarCadeia();
    EXPECT_EQ(estado().text(Controle::G_STATUS), kStatusCompleto);
    EXPECT_EQ(ReadFile(Pasta("TXT/P2024_05") / Nome(c.numero)), lido);
    EXPECT_FALSE(std::filesystem::exists(arquivo));
    EXPECT_NE(ReadFile(Pasta("NFE/P2024_05") / (Chave() + "-nfe.xml")).find("<cEAN>SEM GTIN</cEAN>"),
              std::string::npos);

    // Saved and previewed, or saved with "Fim", after the filing: nothing comes back. No save of
    // it will ever be taken, so "Fim", the editor's only way out, closes it once told.
    portas.dialogs.mensagens.clear();
    programa->editor.Image99Click();
    EXPECT_TRUE(estado().visible(Controle::P_REESCREVER));
    estado().setValue(Controle::A_REESCREVER, 2);
    const std::string arquivada = "O arquivo " + Nome(c.numero) + " não foi gravado: a N.F.e. nº " +
                                  std::to_string(c.numero) +
                                  " já foi emitida com o texto lido na sua importação, e esse "
                                  "arquivo foi arquivado.";
    EXPECT_EQ(mensagens(), (std::vector<std::string>{arquivada, arquivada}));
    EXPECT_FALSE(std::filesystem::exists(arquivo));
    EXPECT_FALSE(estado().visible(Controle::P_REESCREVER));
    EXPECT_TRUE(estado().visible(Controle::P_PROCNFE));
  }
}

// 801 rejected on item 2's GTIN, and the ERP drops 800 meanwhile, which the operator looks at on
// the SINTEGRA page: the finger opens 801, the rejected document's own input, with its path on
// the editor, and the value typed goes into 801. When the rejected input changed since, or is
// gone, the finger says so and opens nothing.
TEST_F(CorrecaoRejeicao, TheFingerOpensTheRejectedDocumentsOwnInputAfterAnotherFilesLook) {
  estado().setText(Controle::E_SINTEGRACONS, "http://www.sintegra.gov.br/");
  const auto arquivo = Rejeitada(801);
  const int item2 = Item2(Linhas(801));
  const auto outro = SoltarLinhas(Linhas(800), Nome(800));
  const std::string lido800 = ReadFile(outro);
  programa->links.L_SINTEGRAClick();
  ASSERT_EQ(programa->core.txt.caminho(), outro);
  portas.dialogs.mensagens.clear();

  programa->localizador.DEDOClick();
  ASSERT_TRUE(estado().visible(Controle::P_REESCREVER));
  EXPECT_EQ(estado().text(Controle::L_TXTCAMINHO), arquivo.string());
  EXPECT_EQ(estado().value(Controle::S_REESCREVER), item2);
  EXPECT_EQ(estado().text(Controle::RE_TAB03), "7891000315507");
  EXPECT_EQ(mensagens(),
            std::vector<std::string>{"O conteúdo do campo => GTIN ( Cód/Barras ): é inválido !!!"});
  estado().setText(Controle::RE_TAB03, "SEM GTIN");
  programa->editor.sairCaixa(3);
  estado().setValue(Controle::A_REESCREVER, 2);
  ASSERT_FALSE(estado().visible(Controle::P_REESCREVER));
  EXPECT_NE(Windows1252ToUtf8(ReadFile(arquivo)).find("I|0002|SEM GTIN|PRODUTO 2|"),
            std::string::npos);
  EXPECT_EQ(ReadFile(outro), lido800);
  std::filesystem::remove(outro);
  std::filesystem::remove(arquivo);

  struct Caso {
    const char* nome;
    int numero;
    std::function<void(const std::filesystem::path&)> mexer;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"changed", 802,
       [](const std::filesystem::path& a) { WriteFile(a, ReadFile(a) + "Z||outro texto|\r\n"); },
       "O arquivo 0000802.txt da N.F.e. nº 802 mudou depois do erro apontado: o campo do erro não "
       "é procurado nele. Emita-o de novo para ver se o erro continua."},
      {"gone", 803, [](const std::filesystem::path& a) { std::filesystem::remove(a); },
       "O arquivo 0000803.txt da N.F.e. nº 803 não está mais na pasta de entrada: o campo do erro "
       "não é procurado em outro arquivo."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto rejeitada = Rejeitada(c.numero);
    SoltarLinhas(Linhas(800), Nome(800));
    programa->links.L_SINTEGRAClick();
    c.mexer(rejeitada);
    const std::vector<std::string> antes = programa->core.txt.memo().linhas();
    portas.dialogs.mensagens.clear();
    programa->localizador.DEDOClick();
    EXPECT_EQ(mensagens(), std::vector<std::string>{c.mensagem});
    EXPECT_FALSE(estado().visible(Controle::P_REESCREVER));
    EXPECT_EQ(programa->core.txt.memo().linhas(), antes);
    std::filesystem::remove(outro);
    std::filesystem::remove(rejeitada);
  }
}

// 700 failed before and stays first in the watch folder; 801 then fails on a record value with
// the operator there: the correction tools the importer opens for it open on 801, never refused
// by the chain's own hold, and the editor's path names the file whose text it shows.
TEST_F(CorrecaoRejeicao, TheImportersToolsOpenOnTheFileThatFailedPastOneThatFailedBefore) {
  const auto comValorRuim = [](int numero) {
    auto linhas = Linhas(numero);
    for (std::string& l : linhas)
      if (l.find("|299.70|SEM GTIN|") != std::string::npos) {
        l = ReplaceAll(l, "|299.70|SEM GTIN|", "|abc|SEM GTIN|");
        break;
      }
    return linhas;
  };
  SoltarLinhas(comValorRuim(700), Nome(700));
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  ASSERT_TRUE(estado().visible(Controle::P_REESCREVER));
  EXPECT_EQ(estado().text(Controle::L_TXTCAMINHO), (entrada() / Nome(700)).string());
  programa->editor.fecharSemGravar();
  portas.dialogs.mensagens.clear();

  const auto arquivo = SoltarLinhas(comValorRuim(801), Nome(801));
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  for (const std::string& m : mensagens()) EXPECT_EQ(m.find("Aguarde"), std::string::npos) << m;
  ASSERT_TRUE(estado().visible(Controle::P_REESCREVER));
  EXPECT_EQ(estado().text(Controle::L_TXTCAMINHO), arquivo.string());
  EXPECT_EQ(programa->core.txt.caminho(), arquivo);
  EXPECT_EQ(estado().text(Controle::RE_TAB11), "abc");
}

}  // namespace
}  // namespace jox::test

namespace jox::test {
namespace {

// The importer's pre-validation: the auditor runs before each import when C_PREVIA is on.
class PreValidacao : public EmissaoFixture {
 protected:
  std::vector<std::string> Fixture5(const std::string& de, const std::string& para) {
    auto linhas = SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfe_5itens.txt").text);
    for (auto& l : linhas)
      if (l.find(de) != std::string::npos) {
        l = ReplaceAll(l, de, para);
        break;
      }
    return linhas;
  }
};

TEST_F(PreValidacao, ABadBarCodeStopsTheImportOnItsField) {
  estado().setChecked(Controle::C_PREVIA);
  SoltarLinhas(Fixture5("|0002|SEM GTIN|", "|0002|7891000315508|"), "0000124.txt");
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  EXPECT_TRUE(estado().visible(Controle::P_REESCREVER));
  EXPECT_EQ(estado().text(Controle::RE_TAB03), "7891000315508");
  EXPECT_EQ(portas.janela.focos.back(), Controle::RE_TAB03);
  EXPECT_EQ(mensagens(), std::vector<std::string>{"O dígito do código de barras deste produto é inválido!"});
  // Nothing was signed: the chain never reached its next step.
  EXPECT_TRUE(Arquivos(Pasta("GERAXML")).empty());
  EXPECT_EQ(Chave(), "");
  EXPECT_TRUE(estado().visible(Controle::P_PROCNFE));
  portas.dialogs.mensagens.clear();
}

TEST_F(PreValidacao, AProductValueThatDoesNotConvertIsToldAndNothingIsSigned) {
  estado().setChecked(Controle::C_PREVIA);
  SoltarLinhas(Fixture5("|299.70|SEM GTIN|", "|abc|SEM GTIN|"), "0000124.txt");
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  EXPECT_EQ(mensagens(), std::vector<std::string>{"'abc' não é um valor de ponto flutuante válido"});
  EXPECT_EQ(portas.janela.focos.back(), Controle::RE_TAB11);
  EXPECT_TRUE(Arquivos(Pasta("GERAXML")).empty());
  portas.dialogs.mensagens.clear();
}

TEST_F(PreValidacao, AQuantityPastTheLayoutsDigitsStopsTheImportOnItsField) {
  estado().setChecked(Controle::C_PREVIA);
  SoltarLinhas(Fixture5("|UN|2.0000|12.5000000000|25.00|", "|UN|1e23|12.5000000000|25.00|"), "0000124.txt");
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  EXPECT_EQ(mensagens(), std::vector<std::string>{
                             "Valor fora do limite do leiaute!\rCampo: Quant. comercial (qCom)\rLinha: 10"});
  EXPECT_TRUE(estado().visible(Controle::P_REESCREVER));
  EXPECT_EQ(estado().value(Controle::S_REESCREVER), 10);
  EXPECT_EQ(portas.janela.focos.back(), Controle::RE_TAB09);
  EXPECT_TRUE(Arquivos(Pasta("GERAXML")).empty());
  EXPECT_TRUE(sim.Requests().empty());
  portas.dialogs.mensagens.clear();
}

TEST_F(PreValidacao, ACleanTxtInAutomaticModeIsAuditedSilentlyAndAuthorised) {
  estado().setChecked(Controle::C_PREVIA);
  estado().setValue(Controle::S_NUMCOPIAS, 1);
  Soltar("nfe_5itens.txt", "0000124.txt");
  programa->emissao.cadeia.B_AUTClick();
  Rodar([&] { return estado().text(Controle::G_STATUS) == kStatusCompleto; });
  EXPECT_EQ(estado().text(Controle::G_STATUS), kStatusCompleto);
  EXPECT_TRUE(mensagens().empty());
  EXPECT_FALSE(estado().visible(Controle::P_REESCREVER));
  EXPECT_TRUE(Arquivos(entrada()).empty());
}

}  // namespace
}  // namespace jox::test
