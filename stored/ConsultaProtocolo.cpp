#include "stored/ConsultaProtocolo.h"

#include <system_error>

#include "component/TZeltNFe.h"
#include "model/ScopeGuard.h"
#include "stored/ArquivosDePasta.h"
#include "stored/CopiaSegura.h"

namespace jox {

namespace fs = std::filesystem;

void CONSULTA_PROTOCOLO(TZeltNFe& zelt, const fs::path& pastaConsulta, const fs::path& arquivo) {
  for (const fs::directory_entry& e : EntradasOrdenadas(pastaConsulta)) {
    std::error_code ec;
    if (!e.is_directory(ec) && TemExtensao(e.path(), ".xml")) fs::remove(e.path(), ec);
  }
  const fs::path copia = pastaConsulta / arquivo.filename();
  std::string erro;
  CopiaSegura::Copiar(arquivo, copia, erro);

  TNotasFiscais& notas = zelt.NotasFiscais();
  notas.Clear();
  // A copy that could not be made fails here with the file's own error.
  notas.LoadFromFile(copia, false);
  zelt.Configuracoes().Geral().VersaoDF = notas.Items(0).NFe().infNFe.Versao() == 4.0 ? ve400 : ve310;
  // The component stores what the answer brings in its NF-e folder, which is the chain's work
  // folder: the query keeps it beside its copy instead, so nothing of it reaches a document on
  // its way or stays behind for the next one.
  std::filesystem::path& pastaNFe = zelt.Configuracoes().Arquivos().PathNFe;
  const ScopeExit devolver(
      [&pastaNFe, anterior = pastaNFe]() mutable noexcept { pastaNFe.swap(anterior); });
  pastaNFe = pastaConsulta;
  zelt.Consultar();
}

}  // namespace jox
