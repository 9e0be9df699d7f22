#pragma once

#include "app/updates/AtualizacaoPrograma.h"
#include "app/updates/AtualizacaoSchemas.h"
#include "app/updates/DownloadsPartida.h"
#include "app/updates/InstalacaoVersao.h"
#include "app/updates/ProcedimentoDownload.h"
#include "platform/ArchiveReaderLibarchive.h"

namespace jox {

class AppCore;
class ControladorPartida;

// Updates and downloads wired into the running program: the version check and the manual step
// take the start-up's hand-overs, the update timer is registered, and the schema update mails
// its listing the way the start-up mails the maker.
class ControladorAtualizacao {
 public:
  ControladorAtualizacao(AppCore& core, ControladorPartida& partida);
  ControladorAtualizacao(const ControladorAtualizacao&) = delete;
  ControladorAtualizacao& operator=(const ControladorAtualizacao&) = delete;

  // After the window has closed (the program's last act): a prepared update is put in place.
  void aoFechar() { programa.concluir(); }

  ArchiveReaderLibarchive leitor;
  ProcedimentoDownload downloads;
  InstalacaoVersao instalacao;
  AtualizacaoPrograma programa;
  DownloadsPartida manual;
  AtualizacaoSchemas schemas;
};

}  // namespace jox
