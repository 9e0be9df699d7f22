#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jox {

// The search screen's values the finder of a stored DANFSe reads.
struct ContextoLocalizadorDANFSe {
  std::filesystem::path pastaTrabalho;      // NFSe\PDF\P<year>_<month> lies under it
  std::string anoBusca;                     // the year, as typed
  std::filesystem::path pastaVisualizacao;  // VEEvento
  std::filesystem::path pastaEmail;         // the mail folder
};

// What the finder shows and asks of the window.
class IOuvinteLocalizadorDANFSe {
 public:
  virtual ~IOuvinteLocalizadorDANFSe() = default;
  virtual void mensagem(std::string_view texto) = 0;
  // C_MESACHA: the month being scanned.
  virtual void mesPesquisado(const std::string& mes) = 0;
  // S_ACHANFSE takes the focus.
  virtual void focarNumero() = 0;
  // The DANFSe found: the viewer shows the PDF, the message panel the report's lines.
  virtual void mostrarDANFSe(const std::filesystem::path& pdf, const std::vector<std::string>& relatorio) = 0;
};

// The finder of a stored DANFSe by its RPS number: the viewing and mail folders emptied, the
// months of the year scanned from December down for "RPS" + the number (six digits at least) +
// ".pdf", any case; the one found is copied into both folders (an existing file is kept) and
// shown. None (after the not-found message and the number box's focus) when nothing is found.
std::optional<std::filesystem::path> LocalizarDANFSe(const ContextoLocalizadorDANFSe& ctx, long long numero,
                                                     IOuvinteLocalizadorDANFSe& ouvinte);

}  // namespace jox
