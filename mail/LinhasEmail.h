#pragma once

#include <string>
#include <vector>

namespace jox {

// The lines of a mail text as the window wrote its memos: each ended by its line break.
inline std::string LinhasEmail(const std::vector<std::string>& linhas) {
  std::string r;
  for (const std::string& linha : linhas) r += linha + "\n";
  return r;
}

// The confidentiality notice of the company's mails, with the empty line after it.
inline std::vector<std::string> AvisoConfidencial() {
  return {
      "Este email, incluindo seus anexos, pode conter informações privilegiadas e/ou de caráter "
      "confidencial,",
      "não podendo ser retransmitido sem autorização do remetente.",
      "",
      "Se você não é o destinatário ou pessoa autorizada a recebê-lo, informamos que o seu uso, "
      "divulgação,",
      "cópia ou arquivamento são proibidos. Portanto, se você recebeu esta mensagem por engano, "
      "por favor,",
      "desconsidere-a e em seguida apague-a.",
      "",
  };
}

// `linhas`, then `depois`.
inline std::vector<std::string> Seguidas(std::vector<std::string> linhas,
                                         const std::vector<std::string>& depois) {
  linhas.insert(linhas.end(), depois.begin(), depois.end());
  return linhas;
}

}  // namespace jox
