#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace jox {

// The ERP's watch folder as the chain takes documents from it: its regular files in name order,
// ignoring case, the first one being the next document. Entries are looked at as they are, never
// through a link: a link, a FIFO, a socket, a device or a sub-folder is no document and is left
// out, so it never stops the queue and is never opened; nor are hidden files (a save's temporary
// copy among them), nor the program's own files (config.jox, email.jox, the ERP's query files,
// and those its settings name), which the default watch folder, the working folder, holds beside
// the documents.
class PastaEntrada {
 public:
  // `doPrograma`, when given, receives the program's own files passed over (left where they are);
  // `outros` names more files of the program (its logos, its address table...); `naoComuns`, when
  // given, receives the entries that are no regular file, in the same order.
  static std::vector<std::filesystem::path> Listar(
      const std::filesystem::path& pasta, std::vector<std::filesystem::path>* doPrograma = nullptr,
      std::span<const std::filesystem::path> outros = {},
      std::vector<std::filesystem::path>* naoComuns = nullptr);
  // None when the folder holds no file or cannot be read.
  static std::optional<std::filesystem::path> Primeiro(const std::filesystem::path& pasta,
                                                       std::vector<std::filesystem::path>* doPrograma = nullptr,
                                                       std::span<const std::filesystem::path> outros = {});
  // What an entry that is no regular file is, in the operator's words ("um link", "uma pasta",
  // "um FIFO", "um socket", "um dispositivo"), looked at without following a link.
  static std::string Tipo(const std::filesystem::path& entrada);
  // The route a document of the folder takes, by its name: an RPS of the NFS-e (a name with
  // "RPS", in any case), the ERP's TXT (a name with ".txt", in any case), or else a finished NF-e
  // or NFC-e XML.
  enum class Rota { Rps, Txt, Xml };
  static Rota RotaDe(const std::filesystem::path& arquivo);
  // A file of the program itself: its ".jox" files, which are never an NF-e, an NFC-e or an
  // RPS, and any of `outros`: the same file, under whatever path, link or second name.
  static bool DoPrograma(const std::filesystem::path& arquivo, std::span<const std::filesystem::path> outros = {});
};

}  // namespace jox
