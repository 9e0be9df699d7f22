#include "txt/TxtSession.h"

#include <utility>

namespace jox {

TxtSession::TxtSession(std::function<bool()> trocarEComercial)
    : memo_(std::move(trocarEComercial)) {}

void TxtSession::carregar() {
  memo_.carregar({});
  TextFileContent conteudo = ReadTextFile(caminho_);
  codificacao_ = conteudo.encoding;
  memo_.carregar(SplitTextLines(conteudo.text));
}

void TxtSession::gravar() const {
  WriteTextFileAtomic(caminho_, JoinLinesCrLf(memo_.linhas()), codificacao_);
}

bool TxtSession::definirCursorEditor(int n) {
  if (n < 2) n = 2;
  if (n == cursorEditor_) return false;
  cursorEditor_ = n;
  return true;
}

}  // namespace jox
