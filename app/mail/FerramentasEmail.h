#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/mail/TelaArquivoContabil.h"
#include "app/mail/TelaEmail.h"
#include "app/mail/TelaVariosEmails.h"
#include "platform/ArchiveWriterLibarchive.h"
#include "platform/MailSenderCurl.h"

namespace jox {

// The mail tools of the window: the single-document and the multi-document mail screens, with
// the mail client they share (one sending at a time, each started by the operator), and the
// accountant's archive with a client of its own (its mail goes while the window handles its
// messages, when the other screens may be used) and the archive writer.
class FerramentasEmail {
 public:
  FerramentasEmail(AppContext& ctx, TelaPacoteMensal& pacote)
      : email(ctx, cliente_),
        variosEmails(ctx, cliente_),
        arquivoContabil(ctx, pacote, compactador_, clienteContabil_) {}

  // A mail of either mail screen went to `enderecos` carrying that document's XML (its key
  // given), told for each document it carried before the screen says the mail went.
  using AoEnviarDocumento =
      std::function<void(const std::string& chave, const std::vector<std::string>& enderecos)>;
  void aoEnviarDocumento(const AoEnviarDocumento& f) {
    email.aoEnviarDocumento = f;
    variosEmails.aoEnviarDocumento = f;
  }

 private:
  MailSenderCurl cliente_;
  MailSenderCurl clienteContabil_;
  ArchiveWriterLibarchive compactador_;

 public:
  TelaEmail email;
  TelaVariosEmails variosEmails;
  TelaArquivoContabil arquivoContabil;
};

}  // namespace jox
