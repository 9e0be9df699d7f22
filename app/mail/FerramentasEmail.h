#pragma once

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
