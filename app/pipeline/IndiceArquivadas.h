#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IFolderWatch.h"

namespace jox {

// The names of a month's folder of filed documents by the model, series and number their access
// key carries, for the re-issue check before every signing. The folder holds every document of
// the month, so it is listed once and its entries followed through the file system's notices
// after that; the folder listed again when a notice was lost or the folder went. Without a watch
// (the system refused one) it is listed at every look, as a look without the index would.
// A name found is a candidate only: whoever takes it looks at the file itself.
class IndiceArquivadas {
 public:
  using NovaVigia = std::function<std::unique_ptr<IFolderWatch>()>;
  // The system's notices of the folder's entries, or none when it refuses them.
  static std::unique_ptr<IFolderWatch> VigiaDeEntradas();

  explicit IndiceArquivadas(NovaVigia novaVigia = VigiaDeEntradas);

  // The names "<key>-nfe.xml" of `pasta` whose 44-digit key holds `modeloSerieNumero` (model,
  // series and number, digits 21 to 34), as its notices leave them now; sorted. None when the
  // folder cannot be read.
  std::vector<std::string> Candidatos(const std::filesystem::path& pasta,
                                      std::string_view modeloSerieNumero);

  // How many times a folder was listed whole, for the tests of the notices.
  int listagens() const { return listagens_; }

 private:
  // The folder listed anew, its watch set before so that nothing between is missed.
  void Listar(const std::filesystem::path& pasta);
  void Incluir(std::string_view nome);
  void Retirar(std::string_view nome);

  NovaVigia novaVigia_;
  std::unique_ptr<IFolderWatch> vigia_;
  std::filesystem::path pasta_;
  bool vigiada_ = false;
  std::map<std::string, std::vector<std::string>, std::less<>> nomes_;
  int listagens_ = 0;
};

}  // namespace jox
