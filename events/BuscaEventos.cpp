/*
 * Walks consecutive month folders for one key and gathers a text and a tally of copies. Each name
 * match takes two independent paths: XML content is converted to UTF-8 and kept if it shows a
 * registration, while the file itself is copied whatever its type or content. Cancellation is then
 * judged from the gathered text alone.
 */
#include "events/BuscaEventos.h"

#include <fstream>
#include <iterator>

#include "events/ArquivosDePasta.h"
#include "events/CopiaSegura.h"
#include "model/TextUtils.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

constexpr int kMesesPesquisados = 5;

}  // namespace

bool ResultadoBuscaEventos::cancelada() const {
  return LowerCase(textos).find("evento>cancelamento") != std::string::npos;
}

std::string PastaDoMes(int ano, int mes) {
  return "P" + IntToZeroPadded(ano, 4) + "_" + IntToZeroPadded(mes, 2);
}

ResultadoBuscaEventos BuscaEventos(const fs::path& pastaTrabalho, int mes, int ano,
                                   std::string_view chave, const fs::path& pastaCopia) {
  ResultadoBuscaEventos r;
  const bool copiar = !Trim(pastaCopia.string()).empty();
  for (int n = 0; n < kMesesPesquisados; ++n) {
    // An empty key would match every file.
    if (!chave.empty()) {
      for (const fs::directory_entry& e :
           EntradasOrdenadas(pastaTrabalho / "Evento" / PastaDoMes(ano, mes))) {
        const std::string nome = e.path().filename().string();
        if (nome.find(chave) == std::string::npos) continue;
        if (LowerCase(nome).find(".xml") != std::string::npos) {
          std::ifstream entrada(e.path(), std::ios::binary);
          const std::string bytes{std::istreambuf_iterator<char>(entrada), {}};
          const std::string texto = TextFileBytesToUtf8(bytes);
          const std::string minusculo = LowerCase(texto);
          // The closing tag must follow the word directly: a space or line break between them
          // leaves the text out.
          if (minusculo.find("registrada</xevento>") != std::string::npos ||
              minusculo.find("registrado</xevento>") != std::string::npos)
            r.textos += texto + "\r\n";
        }
        std::string erro;
        // Any result other than Copiado leaves the count unchanged and the search goes on.
        if (copiar && CopiaSegura::Copiar(e.path(), pastaCopia / nome, erro) ==
                          CopiaSegura::Resultado::Copiado)
          ++r.copiados;
      }
    }
    // From month 11 of 2024 the folders are P2024_11, P2024_12, P2025_01, P2025_02 and P2025_03.
    if (++mes > 12) {
      mes = 1;
      ++ano;
    }
  }
  return r;
}

}  // namespace jox
