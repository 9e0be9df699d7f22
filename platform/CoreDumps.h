#pragma once

namespace jox {

// The process holds keys, the certificate's password and the NFC-e security codes: a crash
// must not write its memory where others may read it. Called at start and whenever a private key
// is opened, as key agents do: no core file (RLIMIT_CORE 0, soft and hard) and the process not
// dumpable (no core handler gets it, no other process of the user reads its memory). Idempotent.
void ForbidCoreDumps();

}  // namespace jox
