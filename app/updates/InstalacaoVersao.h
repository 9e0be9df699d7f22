#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/IArchiveReader.h"

namespace jox {

// A new version of the program's files: built beside the running one (a copy of its folder
// with the packages' files over it) and put in place by one exchange of the two folders, so
// that at every moment the program's folder holds one whole version, the old or the new.
class InstalacaoVersao {
 public:
  using Progresso = std::function<void(std::uint64_t bytes)>;

  // `executavel`: the running program's file; its folder is the one updated, and its name is
  // the file a program package must bring. `pastaTrabalho`: the working folder, which must not
  // lie inside the program's folder (the exchange would carry the documents along).
  InstalacaoVersao(IArchiveReader& leitor, std::filesystem::path executavel,
                   std::filesystem::path pastaTrabalho);

  // Where the new version is built, beside the program's folder.
  std::filesystem::path pastaNova() const;

  // Why no update can go into the program's folder, or nothing.
  std::optional<std::string> impedimento() const;
  // Removes what an interrupted update left beside the program's folder.
  void limparRestos() const;

  // Builds the new version. A program package must hold the program's file at its top level.
  // Throws EAtualizacao (nothing left beside the program's folder then).
  void preparar(const std::optional<std::filesystem::path>& pacotePrograma,
                const std::optional<std::filesystem::path>& pacoteBiblioteca,
                const ArchiveLimits& limites = {}, const Progresso& progresso = {});
  bool preparada() const { return preparada_; }

  // Exchanges the new version with the running one in one step, then removes the old one.
  // Throws EAtualizacao when the exchange cannot be made (the old version stays, the new one
  // is removed).
  void trocar();

 private:
  std::filesystem::path pastaPacote() const;
  void desempacotar(const std::filesystem::path& pacote, bool exigePrograma,
                    const ArchiveLimits& limites, const Progresso& progresso, std::uint64_t& total);

  IArchiveReader& leitor_;
  std::filesystem::path pasta_;
  std::string programa_;
  std::filesystem::path trabalho_;
  bool preparada_ = false;
};

}  // namespace jox
