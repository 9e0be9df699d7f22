#pragma once

#include "app/core/AppContext.h"

namespace jox {

class ProcedimentoDownload;

// The start-up step after a version check that found nothing new: the operator's manual of the
// current version is fetched into the working folder when it is not there, then the main panel
// opens. The remote-support tools are programs for another system: nothing is fetched for
// them and their settings stay as they are.
class DownloadsPartida {
 public:
  DownloadsPartida(AppContext& ctx, ProcedimentoDownload& downloads)
      : ctx_(ctx), downloads_(downloads) {}

  // Ends with T_VAL on, or stopped with a message (a date that is not one, a failed transfer).
  void T_CONTimer();

 private:
  AppContext& ctx_;
  ProcedimentoDownload& downloads_;
};

}  // namespace jox
