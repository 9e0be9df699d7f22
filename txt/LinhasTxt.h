#pragma once

#include <string>
#include <vector>

#include "txt/LineSplitter.h"

namespace jox {

// The lines of the queued TXT as the tools walk them with the editor's display off: line n cut
// as the splitter cuts it, and its record id as the tools compare it. A line beyond the text
// reads as empty.
class LinhasTxt {
 public:
  // trocarEComercial: the main panel is shown, so "&" reads as a blank (as the splitter does).
  LinhasTxt(const std::vector<std::string>& linhas, bool trocarEComercial,
            std::size_t maximo = kMaxCaracteresLinhaTxt)
      : linhas_(linhas), trocarEComercial_(trocarEComercial), maximo_(maximo) {}
  // The work buffer's lines, cut as its splitter cuts them now.
  explicit LinhasTxt(const BufferLinhas& memo)
      : LinhasTxt(memo.linhas(), memo.trocaEComercial(), memo.maximo()) {}

  int contagem() const { return static_cast<int>(linhas_.size()); }
  const std::string& linha(int n) const;
  CamposLinha campos(int n) const;
  // Field 1 trimmed with a to z upper-cased.
  std::string id(int n) const;
  bool trocarEComercial() const { return trocarEComercial_; }
  const std::vector<std::string>& linhas() const { return linhas_; }

 private:
  const std::vector<std::string>& linhas_;
  bool trocarEComercial_;
  std::size_t maximo_;
};

}  // namespace jox
