#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "model/TextFile.h"
#include "platform/IFolderWatch.h"

namespace jox {

// Whether a file of the watch folder is whole, so that a TXT the ERP is still writing is never
// read half-way. A file moved into the folder is whole as it arrives. A file written to is not
// whole while its writer may still have it open; closed, it is whole once it has been left alone
// for the settle time (no new write told, the same size and time). A file the folder's
// notifications told nothing of (a network folder, a file there before the program) is whole
// when two looks a settle time apart find it not empty and unchanged. A settle time of zero takes
// a closed file at once, and an untold one at the second look that finds it unchanged.
class ProntidaoEntrada {
 public:
  using Instante = std::chrono::steady_clock::time_point;

  void definirEspera(std::chrono::milliseconds espera) { espera_ = espera; }
  std::chrono::milliseconds espera() const { return espera_; }

  void notificar(std::span<const FolderEvent> eventos, Instante agora = {});
  // One look at `arquivo`; true when it may be read now.
  bool completo(const std::filesystem::path& arquivo, Instante agora = {});
  // When a file found waiting for its settle time is due for another look; none while none
  // waits. Each moment is given once: a look clears it.
  std::optional<Instante> proximaOlhada() const { return proxima_; }
  // Everything told is forgotten (another folder is watched).
  void esquecer() {
    arquivos_.clear();
    proxima_.reset();
  }
  // What was told and seen of one file is forgotten: it must be found whole anew (it changed
  // while it was being read).
  void esquecer(const std::filesystem::path& arquivo) {
    arquivos_.erase(arquivo.filename().string());
  }

 private:
  enum class Aviso { Nenhum, Escrevendo, Fechado, Movido };
  struct Arquivo {
    Aviso aviso = Aviso::Nenhum;
    // Since when the file is as it is now (its close, or the look that first found it so).
    Instante desde{};
    std::optional<FileStamp> ultimaOlhada;
  };
  void aguardar(Instante quando);

  std::map<std::string, Arquivo> arquivos_;
  std::chrono::milliseconds espera_{0};
  std::optional<Instante> proxima_;
};

}  // namespace jox
