#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/AppContext.h"
#include "platform/IArchiveReader.h"

namespace jox {

class ProcedimentoDownload;

// The schema update behind the schema panel's button: the archive of the bulletin's schema
// version fetched and unpacked beside the Schemas folder, the new set with its listing put in
// place of the old one, the listing mailed to the maker, every phase logged on the panel.
class AtualizacaoSchemas {
 public:
  // The support mail to the maker (subject and body), sent to its end whatever its outcome.
  using EmailSuporte = std::function<void(const std::string& assunto, const std::string& corpo)>;

  AtualizacaoSchemas(AppContext& ctx, ProcedimentoDownload& downloads, IArchiveReader& leitor,
                     EmailSuporte email)
      : ctx_(ctx), downloads_(downloads), leitor_(leitor), email_(std::move(email)) {}

  // Ends on the main panel with the new set, or closes the window after five failed tries, or
  // stops with a message on the schema panel (a failed transfer, a set that could not be put in
  // place), the old set kept in every failure.
  void Button18Click();

 private:
  // One line of the panel's log: the network date and time, then the text.
  void registrar(std::string_view texto);
  void pausar(int ms);
  void voltarAoPainel();

  AppContext& ctx_;
  ProcedimentoDownload& downloads_;
  IArchiveReader& leitor_;
  EmailSuporte email_;
};

}  // namespace jox
