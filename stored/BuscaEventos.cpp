/*
 * Walks consecutive month folders, oldest first, and takes the entries whose name holds the key.
 * Each match is checked by type and then read at most once; the same bytes serve the collected
 * text and the copy written through CopiaSegura. An entry that cannot be used is added to the
 * ignored list and the walk goes on. A copy that cannot be made fills falha and returns at once,
 * with what was gathered until then still in the result.
 */
#include "stored/BuscaEventos.h"

#include <optional>

#include "model/TextUtils.h"
#include "platform/FileBytes.h"
#include "stored/ArquivosDePasta.h"
#include "stored/CopiaSegura.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

constexpr int kMesesPesquisados = 5;

}  // namespace

bool ResultadoBuscaEventos::cancelada() const {
  // The texts are lowered first, so the text sought must stay in lower case. It matches the end of
  // an opening tag and the start of its content, as in "<descEvento>Cancelamento".
  return LowerCase(textos).find("evento>cancelamento") != std::string::npos;
}

std::string PastaDoMes(int ano, int mes) {
  return "P" + IntToZeroPadded(ano, 4) + "_" + IntToZeroPadded(mes, 2);
}

ResultadoBuscaEventos BuscaEventos(const fs::path& pastaTrabalho, int mes, int ano,
                                   std::string_view chave, const fs::path& pastaCopia) {
  ResultadoBuscaEventos r;
  // A path made only of blanks counts as empty, so nothing is copied.
  const bool copiar = !Trim(pastaCopia.string()).empty();
  for (int n = 0; n < kMesesPesquisados; ++n) {
    // An empty key would match every file.
    if (!chave.empty()) {
      const std::string pasta = "Evento/" + PastaDoMes(ano, mes);
      for (const fs::directory_entry& e : EntradasOrdenadas(pastaTrabalho / pasta)) {
        const std::string nome = e.path().filename().string();
        if (nome.find(chave) == std::string::npos) continue;
        const bool xml = LowerCase(nome).find(".xml") != std::string::npos;
        std::string motivo = MotivoNaoArquivoComum(e);
        std::optional<std::string> bytes;
        // A file that is neither XML nor to be copied is not read. Past the check of motivo below,
        // bytes therefore holds a value whenever xml or copiar is true, which both uses of *bytes
        // rely on.
        if (motivo.empty() && (xml || copiar)) {
          ReadError erro;
          bytes = TryReadRegularFileBytes(e.path(), kNoSizeLimit, &erro);
          if (!bytes) motivo = MotivoDaFalha(erro);
        }
        if (!motivo.empty()) {
          r.ignorados.push_back("Arquivo ignorado: " + pasta + "/" + nome + ": " + motivo);
          continue;
        }
        if (xml) {
          const std::string texto = TextFileBytesToUtf8(*bytes);
          const std::string minusculo = LowerCase(texto);
          if (minusculo.find("registrada</xevento>") != std::string::npos ||
              minusculo.find("registrado</xevento>") != std::string::npos)
            r.textos += texto + "\r\n";
        }
        if (!copiar) continue;
        std::string erro;
        switch (CopiaSegura::Gravar(pastaCopia / nome, *bytes, erro)) {
          case CopiaSegura::Resultado::Copiado:
            // Counts only the files written by this call; one already in the copy folder is not
            // added.
            ++r.copiados;
            break;
          case CopiaSegura::Resultado::JaExistia: {
            // A file already there is kept; anything else under the name (a folder, a link,
            // which the emptying of a folder leaves) keeps the event out of the copy.
            std::error_code ec;
            if (fs::symlink_status(pastaCopia / nome, ec).type() == fs::file_type::regular) break;
            r.falha = "O arquivo " + pasta + "/" + nome + " não foi copiado para " +
                      pastaCopia.string() + ":\rJá existe em " + pastaCopia.string() +
                      " um outro " + nome + ", que não é um arquivo comum.";
            return r;
          }
          case CopiaSegura::Resultado::Falhou:
            r.falha = "O arquivo " + pasta + "/" + nome + " não foi copiado para " +
                      pastaCopia.string() + ":\r" + erro;
            return r;
        }
      }
    }
    // The year turns with the month: a search from month 10 of 2024 visits P2024_10, P2024_11,
    // P2024_12, P2025_01 and P2025_02.
    if (++mes > 12) {
      mes = 1;
      ++ano;
    }
  }
  return r;
}

}  // namespace jox
