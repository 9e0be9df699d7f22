#include "stored/VarreduraArquivo.h"

#include "model/TextUtils.h"
#include "stored/ArquivosDePasta.h"

namespace jox {

namespace fs = std::filesystem;

std::string NumeroNoveDigitos(long long numero) {
  const std::string texto = std::to_string(numero);
  return texto.size() >= 9 ? texto : std::string(9 - texto.size(), '0') + texto;
}

std::string TrechoDoNome(std::string_view nome, std::size_t de, std::size_t ate) {
  if (de < 1 || ate < de) return {};
  return Utf8Mid(nome, de - 1, ate - de + 1);
}

fs::path RaizDoArquivo(const fs::path& pastaDoMes) {
  // A setting written with a closing separator still names its month folder.
  return (pastaDoMes.has_filename() ? pastaDoMes : pastaDoMes.parent_path()).parent_path();
}

fs::path PdfDoXml(const fs::path& xml) {
  fs::path pdf = xml;
  if (SameText(xml.extension().string(), ".xml")) return pdf.replace_extension(".pdf");
  return pdf += ".pdf";
}

std::optional<fs::path> Varrer(const Varredura& v) {
  for (int mes = v.mesInicial; mes >= 1; --mes) {
    const std::string mm = IntToZeroPadded(mes, 2);
    if (v.aoMudarMes) v.aoMudarMes(mm);
    std::optional<fs::path> achado;
    for (const fs::directory_entry& e : EntradasOrdenadas(v.raiz / ("P" + v.ano + "_" + mm))) {
      std::error_code ec;
      if (e.is_directory(ec) || !TemExtensao(e.path(), ".xml") || !v.aceita(e.path())) continue;
      achado = e.path();
      if (!v.ultimoDoMes) break;
    }
    if (achado) return achado;
  }
  // The month cursor ends one below January, as the scan's own end test leaves it.
  if (v.aoMudarMes) v.aoMudarMes("00");
  return std::nullopt;
}

}  // namespace jox
