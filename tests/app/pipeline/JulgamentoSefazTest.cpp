/*
 * Checks how a SEFAZ status code becomes a verdict, first by calling the judgement directly and
 * then through a whole emission. The table tests pass an answer and the state of the send (model,
 * pre-run, clock already resynchronised, number of sends) and compare the verdict and its flags.
 * The last test scripts the protocol's answer, drops a TXT in the watch folder, runs the chain and
 * looks at the files, messages, prints and locator calls it leaves. Its cases share one running
 * program, so each clears what the one before left.
 */
#include "app/pipeline/JulgamentoSefaz.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/fixtures/app/EmissaoFixture.h"

namespace jox {
namespace {

// The judgement's order, case by case as the transmission step lists it.
TEST(JulgamentoSefaz, VerdictsInTheirFixedOrder) {
  using V = Veredito;
  struct Caso {
    const char* nome;
    int cStat;
    int modelo;
    bool preExecucao;
    bool horaRessincronizada;
    int tentativas;
    V veredito;
    bool iniciaPreExecucao;
  };
  // The same code can give different verdicts by context. 539 is a rejection at sends 1, 2 and 3,
  // but starts the pre-run at the second alone; 204 is a duplicity outside the pre-run and ends it
  // inside. 704 asks for a clock resynchronisation just for model 65 and just once: when it comes
  // back with the clock already set, at send 2, it is an ordinary rejection and starts the
  // pre-run.
  const Caso casos[] = {
      {"authorised", 100, 55, false, false, 1, V::VerificarAutorizacao, false},
      {"authorised late", 150, 55, false, false, 2, V::VerificarAutorizacao, false},
      {"no answer", 0, 55, false, false, 2, V::VerificarAutorizacao, false},
      {"authorised during the pre-run", 100, 55, true, false, 3, V::VerificarAutorizacao, false},
      {"704 of an NFC-e", 704, 65, false, false, 1, V::RessincronizarHora, false},
      {"second 704 of the same NFC-e", 704, 65, false, true, 2, V::Rejeitada, true},
      {"704 of an NF-e", 704, 55, false, false, 1, V::Rejeitada, false},
      {"denial 110", 110, 55, false, false, 1, V::Denegada, false},
      {"denial 205", 205, 55, false, false, 1, V::Denegada, false},
      {"denial 301", 301, 55, false, false, 1, V::Denegada, false},
      {"denial 302", 302, 65, false, false, 2, V::Denegada, false},
      {"denial 303", 303, 55, false, false, 1, V::Denegada, false},
      // Rejections SEFAZ's table names as such, though they speak of a denied document.
      {"358 is a rejection", 358, 55, false, false, 1, V::Rejeitada, false},
      {"654 is a rejection", 654, 55, false, false, 2, V::Rejeitada, true},
      {"687 is a rejection", 687, 55, false, false, 1, V::Rejeitada, false},
      {"358 during the pre-run", 358, 55, true, false, 3, V::Rejeitada, false},
      {"denial during the pre-run", 302, 55, true, false, 3, V::FimPreExecucao, false},
      {"duplicity", 204, 55, false, false, 1, V::Duplicidade, false},
      {"duplicity during the pre-run", 204, 55, true, false, 3, V::FimPreExecucao, false},
      {"245 during the pre-run", 245, 55, true, false, 3, V::FimPreExecucao, false},
      {"267 during the pre-run", 267, 55, true, false, 3, V::FimPreExecucao, false},
      {"245 outside the pre-run", 245, 55, false, false, 1, V::Rejeitada, false},
      {"267 at the second send", 267, 55, false, false, 2, V::Rejeitada, true},
      {"rejection at the first send", 539, 55, false, false, 1, V::Rejeitada, false},
      {"rejection at the second send", 539, 55, false, false, 2, V::Rejeitada, true},
      {"rejection at the third send", 539, 55, false, false, 3, V::Rejeitada, false},
      {"rejection during the pre-run", 225, 55, true, false, 2, V::Rejeitada, false},
      {"batch refused", 215, 55, false, false, 1, V::Rejeitada, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The third and fourth values of the answer are the message code and text to the issuer. Zero
    // and empty mean there is none, which is why mensagemAoEmissor is expected false in all these
    // cases.
    const Julgamento j = JulgamentoSefaz::Julgar(
        {c.cStat, "motivo", 0, ""}, {c.modelo, c.preExecucao, c.horaRessincronizada, c.tentativas});
    EXPECT_EQ(j.veredito, c.veredito);
    EXPECT_EQ(j.iniciarPreExecucao, c.iniciaPreExecucao);
    // An answer counts as judged unless the authorisation still has to be verified, so codes 100,
    // 150 and 0 are the ones left unjudged here.
    EXPECT_EQ(j.julgado(), c.veredito != V::VerificarAutorizacao);
    EXPECT_FALSE(j.mensagemAoEmissor);
  }
}

// The message to the issuer is no verdict: it comes with whatever the code says.
TEST(JulgamentoSefaz, MessageToTheIssuerByItsCodeOrItsText) {
  struct Caso {
    int cMsg;
    const char* xMsg;
    bool mostra;
  };
  // Either a nonzero code or a text is enough: code 1 shows with no text, and a text shows with
  // code 0. A text of spaces alone counts as empty.
  const Caso casos[] = {{1, "", true}, {0, "Procure a SEFAZ", true}, {0, "   ", false}, {0, "", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.xMsg);
    // One authorised and one rejected code, to show that the message flag does not depend on the
    // verdict, nor the verdict on the message.
    for (int cStat : {100, 539}) {
      const Julgamento j = JulgamentoSefaz::Julgar({cStat, "m", c.cMsg, c.xMsg}, {55, false, false, 1});
      EXPECT_EQ(j.mensagemAoEmissor, c.mostra);
      EXPECT_EQ(j.veredito, cStat == 100 ? Veredito::VerificarAutorizacao : Veredito::Rejeitada);
    }
  }
}

}  // namespace
}  // namespace jox

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using testing::IsEmpty;

class JulgamentoNaEmissao : public EmissaoFixture {};

// SEFAZ's code table names 358, 654 and 687 "Rejeição": the number was never used. The TXT stays
// queued, nothing is filed or printed, the locator runs and the operator is not told to leave
// the number unused; the denials proper are still filed.
TEST_F(JulgamentoNaEmissao, RejectionsThatSpeakOfADeniedDocumentAreRejectionsOnTheRoad) {
  struct Caso {
    int cStat;
    const char* xMotivo;
    bool denegada;
  };
  const Caso casos[] = {
      {358, "Rejeição: NF-e referenciada com situação de cancelada/denegada", false},
      {654, "Rejeição: NF-e denegada não disponível para consulta", false},
      {687, "Rejeição: NF-e complementar referencia uma NF-e denegada", false},
      {110, "Uso Denegado", true},
      {205, "NF-e está denegada na base de dados da SEFAZ", true},
      {301, "Uso Denegado: Irregularidade fiscal do emitente", true},
      {303, "Uso Denegado: Destinatário não habilitado a operar na UF", true},
  };
  int localizacoes = 0;
  // The original step is copied before the member is replaced. The counting wrapper calls that
  // copy, so the locator still does its work; calling through the member would make the wrapper
  // call itself.
  const auto localizar = programa->emissao.etapas.VESEMOSTRADEDO;
  programa->emissao.etapas.VESEMOSTRADEDO = [&] {
    ++localizacoes;
    localizar();
  };
  // Each case emits under its own number, 201 to 207, so files archived for an earlier denial
  // cannot be mistaken for those of the current one.
  int numero = 200;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cStat);
    ++numero;
    // A rejected TXT stays queued, so it has to be removed before the next case or the chain could
    // find two inputs.
    for (const std::string& n : Arquivos(entrada())) fs::remove(entrada() / n);
    portas.dialogs.mensagens.clear();
    formularios.impressoes.clear();
    localizacoes = 0;
    estado().setVisible(C::P_FERRJOX, false);
    // The answer is scripted before the TXT is dropped and the chain started, so that it is in
    // place when the send asks for it.
    lote.ProtocolosEmSequencia("", {{c.cStat, c.xMotivo}});
    const fs::path txt = SoltarNumero(numero);
    programa->emissao.cadeia.I_EMITEClick();
    RodarCadeia();

    const std::string chave = Chave();
    // Nine digits from offset 25 of the access key are the document number, after state, year and
    // month, CNPJ, model and series (2+4+14+2+3). For the first case they read 000000201, which
    // proves that the key belongs to this case's document.
    ASSERT_EQ(chave.substr(25, 9), "000000" + std::to_string(numero));
    const bool arquivado = fs::exists(Pasta("NFE/P2024_05") / (chave + "-nfe.xml"));
    const bool protocolo = fs::exists(Pasta("NFE/P2024_05") / (chave + "-prot.xml"));
    bool reutilizar = false;
    for (const std::string& m : mensagens())
      reutilizar = reutilizar || m.find("Não re-utilize o numero") != std::string::npos;
    // A denial uses up the number: the document and its protocol are filed, the TXT leaves the
    // watch folder, something is printed and the locator does not run. The checks after this block
    // are the opposite outcome, for rejections.
    if (c.denegada) {
      EXPECT_TRUE(arquivado);
      EXPECT_TRUE(protocolo);
      EXPECT_FALSE(fs::exists(txt));
      EXPECT_FALSE(formularios.impressoes.empty());
      EXPECT_EQ(localizacoes, 0);
      continue;
    }
    EXPECT_FALSE(arquivado);
    EXPECT_FALSE(protocolo);
    EXPECT_TRUE(fs::exists(txt)) << "the TXT stays in the watch folder";
    EXPECT_FALSE(fs::exists(Pasta("TXT/P2024_05") / txt.filename()));
    EXPECT_THAT(formularios.impressoes, IsEmpty());
    EXPECT_FALSE(reutilizar);
    EXPECT_EQ(localizacoes, 1);
    // The signed work document must be gone too, so that the corrected TXT can be emitted again
    // under the same number from a clean start.
    EXPECT_THAT(Arquivos(Pasta("GERAXML")), IsEmpty());
    EXPECT_TRUE(estado().visible(C::P_PROCNFE));
    EXPECT_EQ(estado().text(C::G_AUT), " Iniciar a emissão ");
  }
}

}  // namespace
}  // namespace jox::test
