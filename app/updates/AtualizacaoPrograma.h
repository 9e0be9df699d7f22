#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "app/core/AppContext.h"

namespace jox {

class AparenciaJanela;
class ConfigJox;
class InstalacaoVersao;
class ProcedimentoDownload;

// The version check at the end of the bulletin's reading step and the program update it leads
// to: the announced versions against the running program and the installed library package,
// the packages fetched, the new version built beside the running one while the update panel
// counts, and put in place once the window has closed. Only packages named by a bulletin that
// came over verified https, fetched over verified https, are installed; a refused update goes
// on with the start-up as when nothing is new.
class AtualizacaoPrograma {
 public:
  AtualizacaoPrograma(AppContext& ctx, AparenciaJanela& aparencia, ConfigJox& config,
                      ProcedimentoDownload& downloads, InstalacaoVersao& instalacao,
                      std::function<bool()> boletimAutenticado)
      : ctx_(ctx),
        aparencia_(aparencia),
        config_(config),
        downloads_(downloads),
        instalacao_(instalacao),
        boletimAutenticado_(std::move(boletimAutenticado)) {}

  // Ends with T_CON on (nothing new, or the update refused), T_JOXINS on with the update panel
  // shown, the window closing (the program package failed five times), or stopped with a
  // message (a date that is not one, a failed transfer).
  void VERIFICAVERSAO();
  // The update timer: it counts on G0 and installs once G0 is full and the program package is
  // in place.
  void T_JOXINSTimer();
  // After the window has closed: the prepared version put in place, and the library's version
  // recorded in config.jox once its files are there.
  void concluir();

  bool pendente() const { return pendente_; }

 private:
  bool programaMudou() const;
  bool bibliotecaMudou() const;
  std::filesystem::path pacotePrograma() const;
  std::filesystem::path pacoteBiblioteca() const;
  // Fetches the program package (1) or the library package (2); false when the update ends
  // there (the window closing after five failed tries, refused, or stopped with a message).
  bool baixarPacote(int tipo);
  void instalar();
  // Why the update may not be made, or nothing.
  std::optional<std::string> motivoRecusa() const;
  void recusar(const std::string& motivo);
  void apagarPacotes();

  AppContext& ctx_;
  AparenciaJanela& aparencia_;
  ConfigJox& config_;
  ProcedimentoDownload& downloads_;
  InstalacaoVersao& instalacao_;
  std::function<bool()> boletimAutenticado_;
  bool pendente_ = false;
  bool bibliotecaTrocada_ = false;
};

}  // namespace jox
