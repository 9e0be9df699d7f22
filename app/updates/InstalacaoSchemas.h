#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/IArchiveReader.h"

namespace jox {

// A new set of XSD schema files: unpacked beside the Schemas folder, checked to hold schema
// files whose main ones compile, given its listing and put in place of the old set by one
// exchange of the two folders, so the validation never sees a half set and an archive without
// usable schemas never replaces one.
class InstalacaoSchemas {
 public:
  InstalacaoSchemas(IArchiveReader& leitor, std::filesystem::path pastaSchemas)
      : leitor_(leitor), pasta_(std::move(pastaSchemas)) {}

  // Where the archive is downloaded to (beside the Schemas folder, never inside it).
  std::filesystem::path pastaPacote() const;
  // Where the new set is unpacked.
  std::filesystem::path pastaNova() const;

  // Removes what an earlier update left beside the Schemas folder.
  void limparRestos() const;

  // Unpacks the archive as the new set; why it cannot be the new set (an archive that does not
  // read or breaks the rules, or one without XSD files), or nothing. A refused set leaves
  // nothing behind.
  std::optional<std::string> desempacotar(const std::filesystem::path& pacote,
                                          const ArchiveLimits& limites = {});
  // Copies the files of a set kept elsewhere (the program's own, which brings its listing) as the
  // new set; why it cannot be the new set (a folder that cannot be read, one without XSD files),
  // or nothing. A refused set leaves nothing behind.
  std::optional<std::string> copiar(const std::filesystem::path& origem);
  // The XSD files of the unpacked set, in name order ignoring case.
  const std::vector<std::string>& xsds() const { return xsds_; }
  // The main schemas the program validates with (the documents' and, when the set has it, the
  // events'), read and compiled from the new set with what they include: why the set cannot be
  // used (one missing or broken), or nothing. A set that does not compile would stop every
  // document at its validation, so it never replaces the one in use.
  std::optional<std::string> conferirSchemas() const;

  // Writes the listing (one XSD name per line) into the new set under `nomeListagem` (none when
  // it is empty: a copied set brought its own), then puts the new set in place of the old one,
  // which then lies at pastaNova(). Throws EAtualizacao when the exchange cannot be made (the
  // old set stays where it was).
  void instalar(const std::string& nomeListagem);

  // The entries of the old set once the new one is installed, in name order ignoring case.
  std::vector<std::filesystem::path> entradasAntigas() const;
  // Removes one of them (read-only ones included); true when it is gone.
  bool apagar(const std::filesystem::path& entradaAntiga) const;

 private:
  IArchiveReader& leitor_;
  std::filesystem::path pasta_;
  std::vector<std::string> xsds_;
};

}  // namespace jox
