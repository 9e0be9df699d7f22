#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/pipeline/MarcasPendentes.h"

namespace jox {

// The steps of other parts of the program that the document chain hands over to. The program
// fills each one as its part joins; where one is still empty the chain says what it does
// instead (see each line).
struct EtapasEmissao {
  // The TXT importer (ImpTxtNFeNFCe) on the file given, in emission mode: it
  // signs the document and enables T_ASS. Empty: the file is not imported and the operator is
  // told so.
  std::function<void(const std::filesystem::path&)> ImpTxtNFeNFCe;
  // The rejection locator (VESEMOSTRADEDO): reads M_ERROS and points the operator to the TXT
  // field. Empty: the message is only written to the log.
  std::function<void()> VESEMOSTRADEDO;
  // Whether the locator's finger shown points at the chain's document (not one left up by an
  // earlier document). Empty: the finger's panel being shown is taken for it.
  std::function<bool()> dedoNoDocumento;
  // The duplicate recovery, from the second duplicity answer of a number. Empty: the operator's
  // message of the first duplicity is all there is.
  std::function<void()> recuperarDuplicidade;
  // The delivery mail, run on each tick of T_DANFE (the mail's T_DANFETimer), which ends by
  // enabling T_EMAIL.
  std::function<void()> entregaPorEmail;
  // SEFAZ's message to the issuer mailed to the maker's support (the code and the text only);
  // false when every route failed. Empty: no mail is sent.
  std::function<bool(int cMsg, const std::string& xMsg)> EmailSuporteMensagemSefaz;
  // The network time taken again from the sources in turn, as at start-up, and turned into
  // local time in DataRede and HoraRede (the clock counting from it); false when every source
  // failed. Empty: counts as every source failed.
  std::function<bool()> SincronizarHora;
  // A mark from before the filing, met at start or by the check before signing: for a document
  // sent whose verdict was not kept (T_VALIDOU) SEFAZ is asked; one whose verdict was kept
  // (T_TXRX) has its work document made whole from the protocol. The mark the chain goes on from,
  // or none (taken away or kept for later, told in the log). Empty: a send's mark is kept and the
  // input waits; a filing's mark is filed as it is.
  std::function<std::optional<MarcaPendente>(const MarcaPendente&)> completarEnvio;
};

}  // namespace jox
