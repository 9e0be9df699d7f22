#include "app/pipeline/ProntidaoEntrada.h"

namespace jox {

namespace fs = std::filesystem;

void ProntidaoEntrada::notificar(std::span<const FolderEvent> eventos) {
  for (const FolderEvent& e : eventos) {
    switch (e.kind) {
      case FolderEvent::Kind::Writing:
        arquivos_[e.name].aviso = Aviso::Escrevendo;
        break;
      case FolderEvent::Kind::Complete:
        arquivos_[e.name].aviso = Aviso::Completo;
        break;
      case FolderEvent::Kind::Gone:
        arquivos_.erase(e.name);
        break;
      case FolderEvent::Kind::Lost:
        // What was missed may be a write or a close: the looks decide from now on.
        for (auto& [nome, a] : arquivos_) a.aviso = Aviso::Nenhum;
        break;
    }
  }
}

bool ProntidaoEntrada::completo(const fs::path& arquivo) {
  std::error_code ec;
  const auto tamanho = fs::file_size(arquivo, ec);
  if (ec) return false;
  const auto modificado = fs::last_write_time(arquivo, ec);
  if (ec) return false;
  Arquivo& a = arquivos_[arquivo.filename().string()];
  const Visto agora{tamanho, modificado};
  const bool igual = a.ultimaOlhada == agora;
  a.ultimaOlhada = agora;
  switch (a.aviso) {
    case Aviso::Escrevendo:
      return false;
    case Aviso::Completo:
      return true;
    case Aviso::Nenhum:
      // An empty file may be one whose writer has not begun.
      return igual && tamanho > 0;
  }
  return false;
}

}  // namespace jox
