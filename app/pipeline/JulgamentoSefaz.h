#pragma once

#include <string>

namespace jox {

// SEFAZ's answer to a send as the judgement reads it: the first protocol's code and reason
// (0 and empty when the exchange failed before an answer) and the message to the issuer.
struct RespostaSefaz {
  int cStat = 0;
  std::string xMotivo;
  int cMsg = 0;
  std::string xMsg;
  bool operator==(const RespostaSefaz&) const = default;
};

// What the judgement needs of the run: the document's model, whether the homologation pre-run
// is on, whether this document's time was already taken again after a 704, and the sends of its
// number so far (this one included).
struct SituacaoEnvio {
  int modelo = 55;
  bool preExecucao = false;
  bool horaRessincronizada = false;
  int tentativasEnvio = 0;
  bool operator==(const SituacaoEnvio&) const = default;
};

enum class Veredito {
  VerificarAutorizacao,  // 100, 150 or no code: the stored document decides
  RessincronizarHora,    // 704 of an NFC-e, the first time
  Denegada,              // denial outside the pre-run: filed like an authorised document
  Duplicidade,           // 204 outside the pre-run
  FimPreExecucao,        // denial, 204, 245 or 267 during the pre-run: production again
  Rejeitada              // any other code above 0
};

// The verdict, and what comes with it: SEFAZ's message to the issuer shown (and mailed) before
// the verdict, and the pre-run started by a rejection at the second send of the number.
struct Julgamento {
  Veredito veredito = Veredito::VerificarAutorizacao;
  bool mensagemAoEmissor = false;
  bool iniciarPreExecucao = false;
  // A branch of the judgement took the answer (all but the authorisation check): automatic
  // emission goes off after it.
  bool julgado() const { return veredito != Veredito::VerificarAutorizacao; }
  bool operator==(const Julgamento&) const = default;
};

// The judgement of SEFAZ's answer, in its fixed order: the issuer's message (not a verdict), the
// time of an NFC-e, the denials, duplicity, the codes only the pre-run knows, the rejections,
// and last the authorisation check.
class JulgamentoSefaz {
 public:
  static Julgamento Julgar(const RespostaSefaz& resposta, const SituacaoEnvio& situacao);
  static bool Denegacao(int cStat);
  // Authorised at SEFAZ by the code alone (the stored document must still confirm it).
  static bool CodigoDeAutorizacao(int cStat) { return cStat == 100 || cStat == 150; }
};

}  // namespace jox
