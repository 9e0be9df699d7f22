// The search screen's finder and the main panel's tools for the located document, through the
// window's state, with the protocol queries answered by the local SEFAZ simulator and the real
// printed forms on a recording printer.
#include "app/stored/FerramentasDocumento.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/core/DocumentSession.h"
#include "app/core/JanelaImportacao.h"
#include "app/pipeline/MarcasPendentes.h"
#include "component/services/TNFeConsulta.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "support/SimuladorConsultas.h"
#include "tests/app/stored/ArmazenadosFixture.h"
#include "tests/fixtures/app/EmissaoFixture.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr char kRps[] = "Para a re-impressão do R.P.S.,\rutilize a opcão imprimir que se\rencontra passando o mouse "
                        "na\rvisualização do R.P.S.";
constexpr char kRpsEmail[] = "Para o reenvio de e-mail de R.P.S.,\rutilize a opcão que se encontra do\rlado direito: "
                             "\"Env. anexos\".";

struct Rota : IRotaNFSe {
  void PROCNFSe(bool somentePrevia, const std::filesystem::path&) override {
    chamadas.push_back(somentePrevia);
  }
  std::vector<bool> chamadas;
};

class FerramentasDocumentoTest : public test::ArmazenadosFixture {
 protected:
  FerramentasDocumento& ferramentas() { return programa->ferramentasDocumento; }
  // The NF-e of the number located by the finder of the search screen.
  void Localizar(int numero) {
    estado().setText(C::C_ANOACHA, "2024");
    estado().setValue(C::S_ACHANFE, numero);
    programa->localizacao.Image95Click();
  }
};

TEST_F(FerramentasDocumentoTest, TheFinderReportsAndStagesAndTheToolsActOnTheLocatedDocument) {
  std::string chave;
  const fs::path arquivo = Arquivar("P2024_05", 123, 55, &chave);
  fs::create_directories(trabalho() / "Evento" / "P2024_05");
  const std::string cce = "110110" + chave + "01-procEventoNFe";
  test::WriteFile(trabalho() / "Evento" / "P2024_05" / (cce + ".pdf"), "%PDF-1.4 carta");
  Responder(arquivo, 100, "Autorizado o uso da NF-e");
  estado().setVisible(C::P_PESQXML);
  estado().setText(C::E_EMAILNOME, "Loja Jox");

  Localizar(123);

  EXPECT_FALSE(estado().visible(C::P_PESQXML));
  EXPECT_FALSE(estado().visible(C::L_INTERROG));
  EXPECT_TRUE(estado().visible(C::M_ERROS));
  EXPECT_THAT(SplitTextLines(estado().text(C::M_ERROS)), testing::Contains("     - Código cStat: 100"));
  EXPECT_EQ(estado().text(C::E_PATHREIMP), arquivo.string());
  EXPECT_EQ(estado().text(C::E_NOMECONS), arquivo.string());
  EXPECT_EQ(estado().text(C::C_MESACHA), "05");
  const fs::path email = trabalho() / "Email";
  EXPECT_TRUE(fs::exists(email / (chave + "-nfe.pdf")));
  EXPECT_TRUE(fs::exists(email / (chave + "-nfe.xml")));
  EXPECT_TRUE(fs::exists(email / (cce + ".pdf")));

  // The mail screen opens with its body; the correction letter is named after the two.
  estado().setChecked(C::C_23);
  estado().setText(C::L_ANEXOS, "03");
  ferramentas().Image48Click();
  EXPECT_TRUE(estado().visible(C::P_EMAIL));
  EXPECT_TRUE(estado().visible(C::Image50));
  EXPECT_FALSE(estado().checked(C::C_23));
  EXPECT_EQ(estado().text(C::L_ANEXOS), "00");
  EXPECT_EQ(portas.janela.focos.back(), C::E_2EMAIL);
  EXPECT_EQ(programa->core.run.TipoDocumentoAtual, "N.F.e.");
  const auto corpo = SplitTextLines(estado().text(C::M_EMAIL));
  ASSERT_GT(corpo.size(), 16u);
  EXPECT_EQ(corpo[2], "Nota Fiscal: 123");
  EXPECT_EQ(corpo[13], cce + ".pdf");
  EXPECT_THAT(corpo, testing::Contains("Loja Jox"));

  // The reprint previews the document, not cancelled after an answer of 100.
  ferramentas().I_REIMPClick();
  ASSERT_FALSE(impressora.jobs.empty());
  EXPECT_TRUE(impressora.jobs.back().preview);
  EXPECT_THAT(Texto(impressora.jobs.back()), Not(HasSubstr("CANCELADA")));
}

TEST_F(FerramentasDocumentoTest, TheReprintFollowsTheLastQueryCancelledOrNot) {
  const fs::path arquivo = Arquivar("P2024_05", 124);
  Responder(arquivo, 101, "Cancelamento de NF-e homologado");
  Localizar(124);
  const std::size_t antes = impressora.jobs.size();
  ferramentas().I_REIMPClick();
  ASSERT_EQ(impressora.jobs.size(), antes + 1);
  EXPECT_TRUE(impressora.jobs.back().preview);
  EXPECT_THAT(Texto(impressora.jobs.back()), HasSubstr("NF-e CANCELADA"));
  // The mark does not outlive the reprint.
  EXPECT_FALSE(formularios.DANFE().Cancelada());

  Responder(arquivo, 100, "Autorizado o uso da NF-e");
  Localizar(124);
  ferramentas().I_REIMPClick();
  EXPECT_THAT(Texto(impressora.jobs.back()), Not(HasSubstr("CANCELADA")));
}

// The cancelled mark is the located document's own query's, whatever the chain asked SEFAZ
// meanwhile (a start's walk finishing another document queries its protocol on its own steps).
// The receipt of an NFC-e carries it only from the query.
TEST_F(FerramentasDocumentoTest, TheReprintsCancelledMarkIsTheLocatedDocumentsOwnQuerys) {
  const fs::path cancelada = Arquivar("P2024_05", 805, 65);
  std::string chaveDaCadeia;
  const fs::path daCadeia = Arquivar("P2024_05", 809, 65, &chaveDaCadeia);
  Responder(cancelada, 101, "Cancelamento de NF-e homologado", 65);
  estado().setText(C::C_ANOACHA, "2024");
  estado().setValue(C::S_ACHANFCE, 805);
  programa->localizacao.Image108Click();
  Responder(daCadeia, 217, "Rejeição: NF-e não consta na base de dados da SEFAZ", 65);
  {
    const DocumentSession::Uso passoDaCadeia(programa->core.documento);
    programa->core.zelt.Consultar(chaveDaCadeia);
    ASSERT_EQ(programa->core.zelt.WebServices().Consulta().cStat(), 217);
  }
  ferramentas().I_REIMPClick();
  ASSERT_FALSE(impressora.jobs.empty());
  EXPECT_TRUE(impressora.jobs.back().preview);
  EXPECT_THAT(Texto(impressora.jobs.back()), HasSubstr("NFC-e CANCELADA"));
}

// A document issued to its end whose mark owes its print alone (as a print that failed with
// nobody there leaves it once the mail went), located on the main panel, over the program's
// printed forms on the recording printer.
class ReimpressaoDevida : public test::EmissaoFixture {
 protected:
  std::string Emitido(int numero) {
    UsarFormulariosReais();
    estado().setValue(C::S_NUMCOPIAS, 1);
    SoltarNumero(numero);
    programa->emissao.cadeia.I_EMITEClick();
    RodarCadeia();
    EXPECT_EQ(estado().text(C::G_STATUS), test::kStatusCompleto);
    return Chave();
  }
  fs::path DeveImpressao(const std::string& chave, int numero) {
    MarcaPendente m;
    m.chave = chave;
    m.passo = T::T_TX;
    m.documento = Pasta("NFE/P2024_05") / (chave + "-nfe.xml");
    m.numero = std::to_string(numero);
    m.impressaoPendente = true;
    m.mensagensEnviadas = {0, 1, 2};
    return MarcasPendentes(Pasta("Pendentes")).gravar(m);
  }
  // As the finders leave it: the document loaded, the "?" marker hidden.
  void Localizar(const std::string& chave) {
    TNotasFiscais& notas = programa->core.zelt.NotasFiscais();
    notas.Clear();
    notas.LoadFromFile(Pasta("NFE/P2024_05") / (chave + "-nfe.xml"));
    estado().setVisible(C::L_INTERROG, false);
  }
  // The program started again over the same folders: what it owed is finished.
  void Partir() {
    Reiniciar();
    UsarFormulariosReais();
    estado().setValue(C::S_NUMCOPIAS, 1);
    programa->emissao.aoAbrirPainel();
    RodarCadeia();
  }
  std::size_t Impressos(const std::string& chave) const {
    std::size_t n = 0;
    for (const auto& j : impressora.jobs) n += !j.preview && j.job.title == chave;
    return n;
  }
};

// The reprint clears the print the mark owed only when a job reached the printer from its
// preview. A preview only looked at and closed leaves the mark as it was, the operator is told
// on the panel and in the log, and the next start prints the document.
TEST_F(ReimpressaoDevida, TheReprintClearsAnOwedPrintOnlyWhenItsPreviewPrinted) {
  const std::string chave = Emitido(141);
  ASSERT_THAT(Arquivos(Pasta("Pendentes")), IsEmpty());
  struct Caso {
    const char* nome;
    bool imprimiu;
  };
  const Caso casos[] = {{"closed without printing", false}, {"printed from the preview", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const fs::path marca = DeveImpressao(chave, 141);
    const std::string texto = test::ReadFile(marca);
    ASSERT_THAT(texto, HasSubstr("IMPRESSAOPENDENTE|S"));
    Localizar(chave);
    impressora.previaImprime = c.imprimiu;
    portas.log.linhas.clear();
    estado().setText(C::L_ENTRADA, "");
    const std::size_t jobs = impressora.jobs.size();
    programa->ferramentasDocumento.I_REIMPClick();
    ASSERT_EQ(impressora.jobs.size(), jobs + 1);
    EXPECT_TRUE(impressora.jobs.back().preview);

    const std::string devida = "Documento " + chave +
                               ": a visualização da re-impressão do DANFE foi fechada sem "
                               "imprimir, e a impressão que ficou pendente continua pendente. "
                               "Para concluí-la, re-imprima o DANFE e imprima-o pela visualização.";
    const std::string feita = "Documento " + chave +
                              ": a impressão que ficou pendente foi feita pela re-impressão do "
                              "DANFE e não é feita de novo.";
    if (c.imprimiu) {
      EXPECT_THAT(Arquivos(Pasta("Pendentes")), IsEmpty());
      EXPECT_THAT(portas.log.linhas, Contains(HasSubstr(feita)));
      EXPECT_THAT(portas.log.linhas, Not(Contains(HasSubstr("continua pendente"))));
      EXPECT_THAT(estado().text(C::L_ENTRADA), Not(HasSubstr(chave)));
    } else {
      EXPECT_THAT(Arquivos(Pasta("Pendentes")), ElementsAre(marca.filename().string()));
      if (fs::exists(marca)) {
        EXPECT_EQ(test::ReadFile(marca), texto);
      }
      EXPECT_THAT(portas.log.linhas, Contains(HasSubstr(devida)));
      EXPECT_THAT(portas.log.linhas, Not(Contains(HasSubstr(feita))));
      EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr(devida));
    }

    // The next start prints what is still owed, and only that.
    const std::size_t impressos = Impressos(chave);
    portas.log.linhas.clear();
    Partir();
    EXPECT_EQ(Impressos(chave), impressos + (c.imprimiu ? 0 : 1));
    EXPECT_THAT(Arquivos(Pasta("Pendentes")), IsEmpty());
  }
}

// Two documents owe their print at a start. While the walk finishes the first, the operator
// closes the second's reprint preview without printing, and the panel tells that its print is
// still owed. Whoever prints it then (the walk in its turn, the reprint printed from its preview,
// or the search screen's reprint straight to the printer), the notice goes with that print, and
// the document is printed once in all.
TEST_F(ReimpressaoDevida, TheNoticeOfAnOwedPrintEndsWhenWhoeverPrintsIt) {
  const std::string primeiro = Emitido(141);
  const std::string chave = Emitido(142);
  struct Caso {
    const char* nome;
    std::function<void()> imprimir;  // empty: the walk prints it
    bool pelaPrevia;                 // the job reached the printer from a preview
  };
  const Caso casos[] = {
      {"the start's walk", {}, false},
      {"the reprint printed from its preview",
       [this] {
         impressora.previaImprime = true;
         programa->ferramentasDocumento.I_REIMPClick();
       },
       true},
      {"the search screen's reprint to the printer",
       [this] {
         estado().setText(C::C_ANOACHA, "2024");
         estado().setValue(C::S_IMPNFENC, 1);
         estado().setValue(C::S_IMPNFEINI, 142);
         estado().setValue(C::S_IMPNFEFIM, 142);
         programa->reimpressao.Image67Click();
       },
       false},
  };
  const std::string devida = "Documento " + chave +
                             ": a visualização da re-impressão do DANFE foi fechada sem "
                             "imprimir, e a impressão que ficou pendente continua pendente.";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    DeveImpressao(primeiro, 141);
    DeveImpressao(chave, 142);
    Reiniciar();
    UsarFormulariosReais();
    estado().setValue(C::S_NUMCOPIAS, 1);
    const std::size_t impressos = Impressos(chave);
    programa->emissao.aoAbrirPainel();
    Rodar([&] { return estado().timerOn(T::T_TX) || estado().timerOn(T::T_DANFE); });
    ASSERT_TRUE(programa->emissao.cadeia.ocupada());

    Localizar(chave);
    // The operator's own key names the same document, as the mail tools leave it once they
    // mailed it: the chain's document is another.
    programa->core.run.ChaveAtual = chave;
    impressora.previaImprime = false;
    programa->ferramentasDocumento.I_REIMPClick();
    ASSERT_THAT(estado().text(C::L_ENTRADA), HasSubstr(devida));
    // Printed once in all: a print from the preview is no job of the printer's own.
    const std::size_t depois = impressos + (c.pelaPrevia ? 0 : 1);
    if (c.imprimir) {
      c.imprimir();
      EXPECT_EQ(Impressos(chave), depois);
      EXPECT_THAT(estado().text(C::L_ENTRADA), Not(HasSubstr(chave)));
    }
    RodarCadeia();
    EXPECT_EQ(estado().text(C::G_STATUS), test::kStatusCompleto);
    EXPECT_THAT(estado().text(C::L_ENTRADA), Not(HasSubstr(chave)));
    EXPECT_EQ(Impressos(chave), depois);
    EXPECT_THAT(Arquivos(Pasta("Pendentes")), IsEmpty());
    portas.dialogs.mensagens.clear();
  }
}

// A print the printer refused: with nobody there (automatic mode) the panel tells it owed until
// the next start; to the operator's own start the status line says the DANFE was not printed.
// Either ends when the operator prints the document (from the reprint's preview, or the search
// screen's reprint), and the next start prints it no more.
TEST_F(ReimpressaoDevida, TheNoticeOfAPrintThePrinterRefusedEndsWhenTheOperatorPrintsIt) {
  struct Caso {
    const char* nome;
    bool automatico;
    bool pelaPrevia;
    int numero;
  };
  const Caso casos[] = {
      {"automatic mode, the reprint's preview", true, true, 151},
      {"automatic mode, the search screen's reprint", true, false, 152},
      {"the operator's start, the reprint's preview", false, true, 153},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    UsarFormulariosReais();
    estado().setValue(C::S_NUMCOPIAS, 1);
    impressora.falha = "Nenhuma impressora instalada.";
    SoltarNumero(c.numero);
    CadeiaEmissao& cadeia = programa->emissao.cadeia;
    if (c.automatico) {
      cadeia.B_AUTClick();
      Rodar([&] { return Arquivos(entrada()).empty() && !cadeia.ocupada(); });
      cadeia.B_AUTClick();
    } else {
      cadeia.I_EMITEClick();
      RodarCadeia();
    }
    impressora.falha.clear();
    const std::string chave = Chave();
    const std::string aviso = "O DANFE da NF-e nº " + std::to_string(c.numero) +
                              " não foi impresso: Nenhuma impressora instalada.";
    if (c.automatico) {
      ASSERT_THAT(estado().text(C::L_ENTRADA), HasSubstr(aviso));
      ASSERT_THAT(
          estado().text(C::L_ENTRADA),
          HasSubstr("-nfe.pdf. A impressão é refeita quando o aplicativo iniciar de novo."));
    } else {
      ASSERT_THAT(mensagens(), ElementsAre(testing::StartsWith(aviso)));
      // The document went on to its mail (no account here: it stays owed) and ended its road.
      ASSERT_EQ(estado().text(C::G_STATUS),
                " Status da NFE: Processo encerrado; ficam pendentes a impressão do DANFE e o "
                "email !!! ");
      portas.dialogs.mensagens.clear();
    }
    const std::size_t impressos = Impressos(chave);

    Localizar(chave);
    if (c.pelaPrevia) {
      impressora.previaImprime = true;
      programa->ferramentasDocumento.I_REIMPClick();
    } else {
      estado().setText(C::C_ANOACHA, "2024");
      estado().setValue(C::S_IMPNFENC, 1);
      estado().setValue(C::S_IMPNFEINI, c.numero);
      estado().setValue(C::S_IMPNFEFIM, c.numero);
      programa->reimpressao.Image67Click();
      portas.dialogs.mensagens.clear();
    }
    EXPECT_THAT(estado().text(C::L_ENTRADA), Not(HasSubstr(aviso)));
    if (!c.automatico) {
      EXPECT_EQ(estado().text(C::G_STATUS),
                " Status da NFE: Processo encerrado; fica pendente o email !!! ");
    }

    const std::size_t depois = impressos + (c.pelaPrevia ? 0 : 1);
    EXPECT_EQ(Impressos(chave), depois);
    Partir();
    EXPECT_EQ(Impressos(chave), depois);
    EXPECT_THAT(Arquivos(Pasta("Pendentes")), IsEmpty());
  }
}

// The record editor's "Pré visualizar o DANFE": the DANFE of the file as just saved, the editor
// still open on it, the file still queued.
TEST_F(FerramentasDocumentoTest, TheEditorsSaveAndPreviewShowsTheFileAsSaved) {
  const fs::path txt = Soltar(Fixture("nfe_3itens.txt"), "0000125.txt");
  EditorTxt& editor = programa->editor;
  editor.Image33Click();
  editor.BitBtn9Click();  // "Inf. Destinatário"
  ASSERT_EQ(estado().text(C::RE_TAB01), "E");
  estado().setText(C::RE_TAB02, "CLIENTE CORRIGIDO LTDA");
  editor.sairCaixa(2);

  editor.Image99Click();
  ASSERT_EQ(impressora.jobs.size(), 1u);
  EXPECT_TRUE(impressora.jobs[0].preview);
  EXPECT_THAT(Texto(impressora.jobs[0]), HasSubstr("CLIENTE CORRIGIDO LTDA"));
  EXPECT_THAT(Texto(impressora.jobs[0]), HasSubstr("000000125"));
  EXPECT_THAT(mensagens(), IsEmpty());
  EXPECT_NE(estado().text(C::G_STATUS), JanelaImportacao::kImportacaoFalhou);
  EXPECT_TRUE(estado().visible(C::P_REESCREVER));
  EXPECT_FALSE(estado().checked(C::C_GXML));
  EXPECT_TRUE(fs::exists(txt));

  // The editor goes on where it was; its "Fim" saves the same text.
  editor.TabSheet12Show();
  EXPECT_FALSE(estado().visible(C::P_REESCREVER));
  EXPECT_THAT(Windows1252ToUtf8(test::ReadFile(txt)), HasSubstr("\nE|CLIENTE CORRIGIDO LTDA|"));
  EXPECT_EQ(SplitTextLines(Windows1252ToUtf8(test::ReadFile(txt))).size(), Fixture("nfe_3itens.txt").size());
}

TEST_F(FerramentasDocumentoTest, WithoutALocatedDocumentOrWithAnRpsEachToolRefuses) {
  estado().setVisible(C::L_INTERROG);
  ferramentas().Image48Click();
  ferramentas().I_REIMPClick();
  estado().setText(C::M_ERROS, "a\nb\nc\nd\nRPS000123.pdf");
  ferramentas().Image48Click();
  ferramentas().I_REIMPClick();
  EXPECT_THAT(mensagens(), ElementsAre("Localize antes o arquivo XML", "Localize antes o arquivo XML", kRpsEmail, kRps));
  EXPECT_FALSE(estado().visible(C::P_EMAIL));
  EXPECT_TRUE(impressora.jobs.empty());
}

TEST_F(FerramentasDocumentoTest, ThePreviewTakesTheNextQueuedFileByItsKind) {
  Rota rota;
  programa->core.portas.rotaNFSe = &rota;
  // An empty watch folder: nothing at all happens.
  estado().setVisible(C::B_AUT, false);
  ferramentas().Imag_previewClick();
  EXPECT_FALSE(estado().visible(C::B_AUT));
  EXPECT_FALSE(estado().checked(C::C_GXML));

  // An RPS named in lower case goes to the NFS-e route, in preview mode, under its own name.
  const fs::path rps = Soltar({"EMISSAONOTA|1|"}, "Nota-rps-77.txt");
  ferramentas().Imag_previewClick();
  EXPECT_THAT(rota.chamadas, ElementsAre(true));
  EXPECT_EQ(estado().text(C::L_TXTCAMINHO), rps.string());
  EXPECT_TRUE(estado().visible(C::B_AUT));
  fs::remove(rps);

  // A finished XML is loaded and previewed as it is; the preview mark stays.
  std::string chave;
  const fs::path xml = Arquivar("P2024_05", 9, 55, &chave);
  fs::copy_file(xml, entrada() / "Pedido.XML");
  ferramentas().Imag_previewClick();
  ASSERT_EQ(impressora.jobs.size(), 1u);
  EXPECT_TRUE(impressora.jobs[0].preview);
  EXPECT_THAT(Texto(impressora.jobs[0]), HasSubstr("000000009"));
  EXPECT_TRUE(estado().checked(C::C_GXML));
  fs::remove(entrada() / "Pedido.XML");

  // A TXT whose ending is in capitals is imported in preview mode: shown, neither signed nor
  // sent, and the TXT stays queued.
  const fs::path txt = Soltar(Fixture("nfe_3itens.txt"), "PEDIDO125.TXT");
  ferramentas().Imag_previewClick();
  ASSERT_EQ(impressora.jobs.size(), 2u);
  EXPECT_TRUE(impressora.jobs[1].preview);
  EXPECT_THAT(Texto(impressora.jobs[1]), HasSubstr("000000125"));
  EXPECT_FALSE(estado().checked(C::C_GXML));
  EXPECT_TRUE(fs::exists(txt));
  EXPECT_FALSE(estado().timerOn(Temporizador::T_ASS));
}

TEST_F(FerramentasDocumentoTest, TheRecipientButtonOfTheEditorWalksThroughTheWindowsPort) {
  // Through the editor's button: the stored-document tools are its port now.
  Soltar({"NOTAFISCAL|1|", "A|4.00|", "B|35|", "C|EMPRESA|", "E|CLIENTE|"}, "a.txt");
  programa->editor.Image33Click();
  programa->editor.BitBtn9Click();
  EXPECT_EQ(estado().value(C::S_REESCREVER), 4);
  EXPECT_TRUE(estado().visible(C::B_IR));

  // The first line examined is the fourth; its record is read in upper case.
  fs::remove(entrada() / "a.txt");
  Soltar({"NOTAFISCAL|1|", "A|4.00|", "B|35|", "e|CLIENTE|", "E|OUTRO|"}, "c.txt");
  programa->editor.Image33Click();
  programa->editor.BitBtn9Click();
  EXPECT_EQ(estado().value(C::S_REESCREVER), 3);

  fs::remove(entrada() / "c.txt");
  Soltar({"NOTAFISCAL|1|", "A|4.00|", "B|35|", "C|EMPRESA|"}, "b.txt");
  programa->editor.Image33Click();
  programa->editor.BitBtn9Click();
  EXPECT_EQ(estado().value(C::S_REESCREVER), 2);
  EXPECT_THAT(mensagens(), ElementsAre("A busca ultrapassou 20.000 linhas !!!"));
}

}  // namespace
}  // namespace jox
