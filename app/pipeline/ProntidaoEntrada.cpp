#include "app/pipeline/ProntidaoEntrada.h"

namespace jox {

namespace fs = std::filesystem;

void ProntidaoEntrada::aguardar(Instante quando) {
  if (!proxima_ || quando < *proxima_) proxima_ = quando;
}

void ProntidaoEntrada::notificar(std::span<const FolderEvent> eventos, Instante agora) {
  for (const FolderEvent& e : eventos) {
    switch (e.kind) {
      case FolderEvent::Kind::Writing:
        arquivos_[e.name].aviso = Aviso::Escrevendo;
        break;
      case FolderEvent::Kind::Complete: {
        // The settle time counts from the last close; what a look saw before it is old.
        Arquivo& a = arquivos_[e.name];
        a.aviso = Aviso::Fechado;
        a.desde = agora;
        a.ultimaOlhada.reset();
        aguardar(agora + espera_);
        break;
      }
      case FolderEvent::Kind::MovedIn:
        arquivos_[e.name] = Arquivo{Aviso::Movido, agora, std::nullopt};
        break;
      case FolderEvent::Kind::Gone:
        arquivos_.erase(e.name);
        break;
      case FolderEvent::Kind::Appeared:
        // Not told of the watch folder: its writes and closes are what count there.
        break;
      case FolderEvent::Kind::Lost:
        // What was missed may be a write or a close: the looks decide from now on, the settle
        // time counting from the loss.
        for (auto& [nome, a] : arquivos_) {
          a.aviso = Aviso::Nenhum;
          a.desde = agora;
        }
        break;
    }
  }
}

bool ProntidaoEntrada::completo(const fs::path& arquivo, Instante agora) {
  if (proxima_ && *proxima_ <= agora) proxima_.reset();
  const auto visto = StampOf(arquivo);
  if (!visto) return false;
  Arquivo& a = arquivos_[arquivo.filename().string()];
  const bool mudou = a.ultimaOlhada && *a.ultimaOlhada != *visto;
  const bool primeira = !a.ultimaOlhada;
  a.ultimaOlhada = visto;
  switch (a.aviso) {
    case Aviso::Escrevendo:
      return false;
    case Aviso::Movido:
      return true;
    case Aviso::Fechado:
      // Changed with no notice read yet: the change is its last write.
      if (mudou) a.desde = agora;
      break;
    case Aviso::Nenhum:
      // An empty file may be one whose writer has not begun.
      if (primeira || mudou) {
        a.desde = agora;
        if (visto->size > 0) aguardar(agora + espera_);
        return false;
      }
      if (visto->size == 0) return false;
      break;
  }
  if (agora - a.desde >= espera_) return true;
  aguardar(a.desde + espera_);
  return false;
}

}  // namespace jox
