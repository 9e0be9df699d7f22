/*
 * Runs tables of SEFAZ answers through JulgamentoSefaz::Julgar, which takes the answer and the
 * state of the emission and returns a verdict with flags beside it. The first table fixes the
 * verdict and the start of the pre-run; the second shows that the message to the issuer is decided
 * apart from the verdict.
 */
#include "app/pipeline/JulgamentoSefaz.h"

#include <gtest/gtest.h>

namespace jox {
namespace {

// The judgement's order, case by case as the transmission step lists it.
TEST(JulgamentoSefaz, VerdictsInTheirFixedOrder) {
  using V = Veredito;
  struct Caso {
    const char* nome;
    // 0 stands for no answer at all; it gets the same verdict as 100 and 150, so the authorisation
    // is looked up instead of the document being rejected.
    int cStat;
    int modelo;
    bool preExecucao;
    bool horaRessincronizada;
    int tentativas;
    V veredito;
    // True only for a rejection at attempt 2 outside the pre-run. Code 539 shows it: attempt 1
    // gives false, attempt 2 true, attempt 3 false, and 225 at attempt 2 inside the pre-run also
    // false.
    bool iniciaPreExecucao;
  };
  // Many rows differ from a neighbour in one condition, to pin what decides. 704 asks for a clock
  // resync only for model 65 and only once; 245 and 267 end the pre-run but are plain rejections
  // outside it.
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
      {"denial 358", 358, 55, false, false, 1, V::Denegada, false},
      {"denial 654", 654, 55, false, false, 1, V::Denegada, false},
      {"denial 687", 687, 55, false, false, 1, V::Denegada, false},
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
    // The first braces are the answer: status code, reason, message code and message text. Message
    // code 0 with an empty text means no message, which is why mensagemAoEmissor is expected false
    // in every row.
    const Julgamento j = JulgamentoSefaz::Julgar(
        {c.cStat, "motivo", 0, ""}, {c.modelo, c.preExecucao, c.horaRessincronizada, c.tentativas});
    EXPECT_EQ(j.veredito, c.veredito);
    EXPECT_EQ(j.iniciarPreExecucao, c.iniciaPreExecucao);
    // VerificarAutorizacao is the one verdict that leaves the document undecided, so julgado() is
    // false for it alone.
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
  // A non-zero code is enough without a text, and a text is enough with code 0. A text of blanks
  // counts as none.
  const Caso casos[] = {{1, "", true}, {0, "Procure a SEFAZ", true}, {0, "   ", false}, {0, "", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.xMsg);
    // One authorised and one rejected status, to show that the message changes neither verdict.
    for (int cStat : {100, 539}) {
      const Julgamento j = JulgamentoSefaz::Julgar({cStat, "m", c.cMsg, c.xMsg}, {55, false, false, 1});
      EXPECT_EQ(j.mensagemAoEmissor, c.mostra);
      EXPECT_EQ(j.veredito, cStat == 100 ? Veredito::VerificarAutorizacao : Veredito::Rejeitada);
    }
  }
}

}  // namespace
}  // namespace jox
