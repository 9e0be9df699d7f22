#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "platform/IFolderWatch.h"

namespace jox {

// Whether a file of the watch folder is complete, so that a TXT the ERP is still writing is
// never read half-way. The folder's notifications tell it first: a file written to stays
// incomplete until it is closed, a file closed after writing or moved into the folder is
// complete. A file they told nothing of (notification off, a network folder, a file there
// before the program) is complete when two looks in a row find it not empty with the same size
// and time.
class ProntidaoEntrada {
 public:
  void notificar(std::span<const FolderEvent> eventos);
  // One look at `arquivo`; true when it may be read now.
  bool completo(const std::filesystem::path& arquivo);
  // Everything told is forgotten (another folder is watched).
  void esquecer() { arquivos_.clear(); }

 private:
  enum class Aviso { Nenhum, Escrevendo, Completo };
  struct Visto {
    std::uintmax_t tamanho = 0;
    std::filesystem::file_time_type modificado;
    bool operator==(const Visto&) const = default;
  };
  struct Arquivo {
    Aviso aviso = Aviso::Nenhum;
    std::optional<Visto> ultimaOlhada;
  };
  std::map<std::string, Arquivo> arquivos_;
};

}  // namespace jox
