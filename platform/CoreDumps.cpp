/*
 * Bars core dumps through two process-wide settings.
 */
#include "platform/CoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace jox {

void ForbidCoreDumps() {
  // An unprivileged process cannot raise the hard limit again.
  const rlimit nenhum{0, 0};
  ::setrlimit(RLIMIT_CORE, &nenhum);
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace jox
