/*
 * Loads the sample TXT and varies it for the tests. The edits that address a line find it through
 * LinhaDe, throw when it is absent, and return the object so that calls can be chained. Each call
 * searches again, so n counts the lines as the earlier edits left them.
 */
#include "TextosTxt.h"

#include "model/TextFile.h"
#include "support/TestSupport.h"
#include <stdexcept>

#include "txt/LayoutTxt.h"
#include "txt/LineSplitter.h"

namespace jox::test {

std::vector<std::string> TresItens() {
  return SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfe_3itens.txt").text);
}

// Only the line's id is normalised, so `id` must be given in that form. n drops on matching lines
// alone: with n = 2 the first match leaves 1 and the second reaches 0.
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

namespace jox::test {

TextoTxt& TextoTxt::campo(const std::string& id, int n, int k, const std::string& valor) {
  const int i = linha(id, n);
  if (i < 0) throw std::invalid_argument("no line " + id);
  std::string& l = linhas_[static_cast<std::size_t>(i)];
  std::vector<std::string> partes;
  std::size_t inicio = 0;
  for (std::size_t p; (p = l.find('|', inicio)) != std::string::npos; inicio = p + 1)
    partes.push_back(l.substr(inicio, p - inicio));
  // The rest is kept only when not empty, so a closing bar adds no field. Setting field 4 of
  // "A|1|" to "x" pads field 3 and gives "A|1||x|".
  if (inicio < l.size()) partes.push_back(l.substr(inicio));
  if (static_cast<int>(partes.size()) < k) partes.resize(static_cast<std::size_t>(k));
  partes[static_cast<std::size_t>(k - 1)] = valor;
  l.clear();
  for (const auto& p : partes) l += p + "|";
  return *this;
}

TextoTxt& TextoTxt::trocar(const std::string& id, int n, std::string nova) {
  const int i = linha(id, n);
  if (i < 0) throw std::invalid_argument("no line " + id);
  linhas_[static_cast<std::size_t>(i)] = std::move(nova);
  return *this;
}

TextoTxt& TextoTxt::remover(const std::string& id, int n) {
  const int i = linha(id, n);
  if (i < 0) throw std::invalid_argument("no line " + id);
  linhas_.erase(linhas_.begin() + i);
  return *this;
}

TextoTxt& TextoTxt::inserirAntes(const std::string& id, int n, std::string nova) {
  const int i = linha(id, n);
  if (i < 0) throw std::invalid_argument("no line " + id);
  linhas_.insert(linhas_.begin() + i, std::move(nova));
  return *this;
}

TextoTxt& TextoTxt::acrescentar(std::string nova) {
  linhas_.push_back(std::move(nova));
  return *this;
}

}  // namespace jox::test
