/*
 * Checks how a stored XML is recognised as authorised by SEFAZ and what the chain does with the
 * verdict. The predicate tests pass plain strings to the static check. The fixture tests load one
 * signed note, write or omit its stored file, call VerificarAutorizacao directly instead of
 * running the chain's timers, then read the outcome from messages, timers, folders and screen
 * state. The last test drives the pre-run by itself, because the authorisation step both starts it
 * after repeated failures and ends it on success.
 */
#include "app/pipeline/DocumentoAutorizado.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/FileWriting.h"
#include "tests/fixtures/app/EmissaoFixture.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;
using testing::ElementsAre;

// A document counts as authorised when it holds the code 100 or 150 and a reason with
// "Autorizado". One without the other fails: 100 with "Lote processado" is refused. The code must
// match whole, so 1000 does not pass as 100.
TEST(DocumentoAutorizadoPredicado, CodeAndReasonOfTheStoredDocument) {
  struct Caso {
    const char* texto;
    bool autorizado;
  };
  const Caso casos[] = {
      {"<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>", true},
      {"<cStat>150</cStat><xMotivo>Autorizado o uso da NF-e, autorização fora de prazo</xMotivo>",
       true},
      {"<cStat>100</cStat><xMotivo>Lote processado</xMotivo>", false},
      {"<cStat>110</cStat><xMotivo>Uso Denegado</xMotivo>", false},
      {"<xMotivo>Autorizado o uso da NF-e</xMotivo>", false},
      {"<cStat>1000</cStat><xMotivo>Autorizado</xMotivo>", false},
      {"", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(DocumentoAutorizado::Autorizado(c.texto), c.autorizado);
  }
}

// SEFAZ's protocol closes the stored document, thousands of bytes after its start.
TEST(DocumentoAutorizadoPredicado, TheProtocolAtTheEndOfALongDocument) {
  // The body carries decoys: "10" followed by a 0 outside the tag, and "Autorizad" followed by an
  // "o" outside it. Neither may be joined into 100 or "Autorizado", so the "none" case must stay
  // false even though the pieces are there. The 9000 filler characters push the protocol far from
  // the start.
  const std::string nfe = "<NFe><infNFe>" + std::string(9000, 'x') + "<cStat>10</cStat>0" +
                          "<xMotivo>Autorizad</xMotivo>o</infNFe></NFe>";
  struct Caso {
    const char* nome;
    std::string protocolo;
    bool autorizado;
  };
  // The cut cases end the text in the middle of a closing tag or of the word itself, so a search
  // that runs to the end of the text must still demand the complete match.
  const Caso casos[] = {
      {"authorised", "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>", true},
      {"late", "<cStat>150</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>", true},
      {"the code cut at the end", "<xMotivo>Autorizado o uso</xMotivo><cStat>100</cStat", false},
      {"the reason cut at the end", "<cStat>100</cStat><xMotivo>Autorizad", false},
      {"none", "", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(DocumentoAutorizado::Autorizado(nfe + "<protNFe>" + c.protocolo), c.autorizado);
  }
}

// The authorisation's check as the chain's step runs it: on the chain's own document.
class Autorizacao : public EmissaoFixture {
 protected:
  // The session use is taken on the program's document before the note is loaded and lasts as long
  // as the test. As a member of the derived class it is destroyed before the base destructor
  // resets the program it refers to.
  Autorizacao() : passo_(programa->core.documento) {
    TNotasFiscais& notas = programa->core.zelt.NotasFiscais();
    notas.LoadFromFile(TestDataDir() / "procnfe" / "nfe-assinada.xml");
    // This must be the key of the loaded note, since the step looks for the file under that name.
    // Its digits carry note number 000000042, which is why a later message says 000042.
    chave_ = "35240511222333000181550010000000421876543219";
    documento_ = Pasta("GERAXML") / (chave_ + "-nfe.xml");
  }
  DocumentoAutorizado& autorizado() { return programa->emissao.autorizado; }
  DocumentSession::Uso passo_;
  std::string chave_;
  fs::path documento_;
};

// No timer round runs between the two calls, so the clock stays at 14:30:15 and both would name
// the same copy. The copy must still hold text A after the document has become B, with no message
// or logged error.
TEST_F(Autorizacao, TheCheckCopyOfASecondIsNeverOverwritten) {
  WriteFile(documento_, "<cStat>100</cStat><xMotivo>Autorizado A</xMotivo>");
  autorizado().VerificarAutorizacao();
  EXPECT_EQ(run().ChaveAtual, chave_);
  EXPECT_TRUE(estado().timerOn(T::T_TXRX));
  // The document is written anew as its writers write it: a new file renamed over the old.
  WriteFileAtomic(documento_, "<cStat>100</cStat><xMotivo>Autorizado B</xMotivo>",
                  fs::perms::unknown, WriteSync::Deferred);
  autorizado().VerificarAutorizacao();
  const fs::path copia = Pasta("GERAXML") / (chave_ + "_14_30_15_comprot.xml");
  EXPECT_EQ(ReadFile(copia), "<cStat>100</cStat><xMotivo>Autorizado A</xMotivo>");
  EXPECT_TRUE(mensagens().empty());
  EXPECT_EQ(estado().text(C::M_ERROS), "");
}

TEST_F(Autorizacao, ACodeWithoutItsReasonStopsAndTurnsAutomaticModeOff) {
  programa->emissao.cadeia.B_AUTClick();
  // Hidden first, so that finding it visible afterwards proves the check itself brought it back.
  estado().setVisible(C::P_PROCNFE, false);
  WriteFile(documento_, "<cStat>100</cStat><xMotivo>Lote processado</xMotivo>");
  autorizado().VerificarAutorizacao();
  EXPECT_THAT(mensagens(),
              ElementsAre("A SEFAZ não retornou o protocolo do XML enviado!\rAguarde alguns "
                          "instantes e inicie o processo novamente."));
  EXPECT_TRUE(estado().visible(C::P_PROCNFE));
  EXPECT_EQ(estado().text(C::G_AUT), " Iniciar a emissão ");
  EXPECT_FALSE(estado().timerOn(T::T_1A1));
  EXPECT_FALSE(estado().timerOn(T::T_TXRX));
}

// With no file written, the step takes the path of a failed transmission. The attempt count of 2
// is what makes it go on to the pre-run.
TEST_F(Autorizacao, WithoutAStoredDocumentTheAnswerIsToldAndAtTheSecondSendThePreRunStarts) {
  run().TentativasEnvio = 2;
  autorizado().VerificarAutorizacao();
  // No answer: that is told, never a code of 0; the locator has nothing to read.
  EXPECT_THAT(mensagens(), ElementsAre("A transmissão para a SEFAZ falhou:\rA SEFAZ não retornou "
                                       "resposta para o documento enviado."));
  EXPECT_EQ(estado().color(C::OK_VALIDOU), kCorVermelha);
  EXPECT_EQ(portas.captura.arquivos.size(), 1u);
  EXPECT_TRUE(estado().visible(C::P_HOMO));
  EXPECT_EQ(estado().text(C::L_2REJ), "Nota nº: 000042, teve duas tentativas de emissão rejeitadas.");
  EXPECT_FALSE(estado().timerOn(T::T_TXRX));

  // The locator's finger an earlier document left shown is not this one's: its failure is told
  // all the same.
  estado().setVisible(C::P_FERRJOX);
  autorizado().VerificarAutorizacao();
  // The messages are not cleared between the calls, so a total of two means one more was told; the
  // captures count the same way.
  EXPECT_EQ(mensagens().size(), 2u);
  EXPECT_EQ(portas.captura.arquivos.size(), 2u);
}

// Starting the pre-run moves the output folder to HOMO, so the document has to be written there
// for the step to find it. The authorisation ends the pre-run, but T_TXRX stays off and nothing is
// filed under NFE.
TEST_F(Autorizacao, AnAuthorisationDuringThePreRunWritesNoProtocolAndReturnsToProduction) {
  programa->emissao.preExecucao.iniciar();
  const fs::path homo = Pasta("HOMO") / (chave_ + "-nfe.xml");
  WriteFile(homo, "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>");
  autorizado().VerificarAutorizacao();
  EXPECT_FALSE(estado().visible(C::P_HOMO));
  EXPECT_EQ(fs::path(estado().text(C::E_PATHGERAXML)), Pasta("GERAXML"));
  EXPECT_TRUE(Arquivos(Pasta("NFE/P2024_05")).empty());
  EXPECT_FALSE(estado().timerOn(T::T_TXRX));
  ASSERT_EQ(mensagens().size(), 1u);
  EXPECT_THAT(mensagens()[0], testing::StartsWith("Recebemos o protocolo de autorização em Homologação"));
}

TEST_F(EmissaoFixture, ThePreRunTellsTheNumberAndSwitchesFolderEnvironmentAndSecurityCode) {
  PreExecucao& pre = programa->emissao.preExecucao;
  // The number is padded to at least six digits and not cut: 123 gives 000123, while 1234567 keeps
  // its seven.
  EXPECT_EQ(PreExecucao::TextoDuasRejeicoes(123),
            "Nota nº: 000123, teve duas tentativas de emissão rejeitadas.");
  EXPECT_EQ(PreExecucao::TextoDuasRejeicoes(1234567),
            "Nota nº: 1234567, teve duas tentativas de emissão rejeitadas.");
  TConfiguracoesNFe& c = programa->core.zelt.Configuracoes();
  pre.iniciar();
  EXPECT_TRUE(pre.ligada());
  EXPECT_EQ(fs::path(c.Arquivos().PathNFe), Pasta("HOMO"));
  EXPECT_EQ(c.WebServices().Ambiente, taHomologacao);
  // The configured "2" comes back padded to six digits, and the code changes together with its id,
  // since the two form a pair per environment.
  EXPECT_EQ(c.Geral().IdCSC(), "000002");
  EXPECT_EQ(c.Geral().CSC(), "ABCDEF0123456789ABCDEF0123456789ABCD");
  EXPECT_EQ(estado().color(C::L_AMBIENTE), kCorVermelha);
  pre.retornarProducao();
  EXPECT_FALSE(pre.ligada());
  EXPECT_EQ(fs::path(c.Arquivos().PathNFe), Pasta("GERAXML"));
  EXPECT_EQ(c.WebServices().Ambiente, taProducao);
  EXPECT_EQ(c.Geral().IdCSC(), "000001");
  EXPECT_EQ(estado().text(C::L_AMBIENTE), "Ambiente de: Produção.");

  // Homologation configured: the return brings the folders back, nothing else.
  estado().setChecked(C::R_AMBHOMO);
  pre.iniciar();
  pre.retornarProducao();
  EXPECT_EQ(fs::path(estado().text(C::E_PATHGERAXML)), Pasta("GERAXML"));
  EXPECT_EQ(c.WebServices().Ambiente, taHomologacao);
  EXPECT_EQ(estado().text(C::L_AMBIENTE), "Ambiente de: Homologação.");
  EXPECT_EQ(c.Geral().IdCSC(), "000002");
}

}  // namespace
}  // namespace jox::test
