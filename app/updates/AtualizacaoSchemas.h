#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "app/core/AppContext.h"
#include "platform/IArchiveReader.h"

namespace jox {

class InstalacaoSchemas;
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

  // The schema panel's button.
  void Button18Click() { atualizarSchemas(); }

  // A Schemas folder without any XSD file gets the set installed with the program (the folder
  // `origem`, its XSD files and their listing), put in place whole; a folder with schema files,
  // a downloaded set among them, is never touched. What fails goes to the log only.
  void instalarConjuntoDoPrograma(const std::filesystem::path& origem);

 private:
  // Ends on the main panel with the new set, or tells why the set cannot be had (five failed
  // tries, whatever failed them; the bulletin names no file; a file that cannot be stored; a set
  // that cannot be put in place) in one message and one log line and goes back to the main
  // panel; the old set is kept in every failure. Only a folder without any schema file, after
  // five failed tries told one by one, closes the window.
  void atualizarSchemas();
  // The bulletin names the listing, the archive and its address, and both names are plain file
  // names; false when not, told.
  bool exigirNomesDoConjunto(const std::string& listagem, const std::string& nome);
  // The archive `nome` fetched and unpacked beside the Schemas folder, the panel following. False
  // when it cannot be had: told and back to the main panel, or, five failed tries without a set
  // in place (`comConjunto`), the program ended.
  bool baixarConjunto(InstalacaoSchemas& inst, const std::string& listagem, const std::string& nome,
                      bool comConjunto);
  // The unpacked set put in place of the old one, which is removed, and its listing mailed to
  // the maker; a set that cannot be put in place is told.
  void instalarConjunto(InstalacaoSchemas& inst, const std::string& listagem);

  // One line of the panel's log: the network date and time, then the text.
  void registrar(std::string_view texto);
  void pausar(int ms);
  void voltarAoPainel();
  // Tells why the update ends and goes back to the main panel.
  void falhar(const std::string& motivo);

  AppContext& ctx_;
  ProcedimentoDownload& downloads_;
  IArchiveReader& leitor_;
  EmailSuporte email_;
};

}  // namespace jox
