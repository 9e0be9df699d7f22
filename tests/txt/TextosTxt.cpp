#include "TextosTxt.h"

#include "model/TextFile.h"
#include "support/TestSupport.h"
#include "txt/LayoutTxt.h"
#include "txt/LineSplitter.h"

namespace jox::test {

std::vector<std::string> TresItens() {
  return SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfe_3itens.txt").text);
}

int LinhaDe(const std::vector<std::string>& linhas, const std::string& id, int n) {
  for (int i = 0; i < static_cast<int>(linhas.size()); ++i)
    if (LayoutTxt::NormalizarId(DividirLinha(linhas[static_cast<std::size_t>(i)], false)[1]) == id &&
        --n == 0)
      return i;
  return -1;
}

std::vector<std::string> TelaEditor::mensagens() const {
  std::vector<std::string> r;
  for (const auto& e : eventos)
    if (e.rfind("msg:", 0) == 0) r.push_back(e.substr(4));
  return r;
}

}  // namespace jox::test
