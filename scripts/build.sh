#!/usr/bin/env bash
# Configures and builds one preset (default, asan, or tsan: only the five test programs its build
# preset names, those whose code sends from several threads).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
# JOX_WERROR=ON in the environment (CI sets it) makes the warnings of the pinned compiler errors.
# JOX_BUILD_BENCH=OFF leaves the benchmarks out (scripts/test.sh, which runs none of them); each
# call sets it, so a later build without it brings them back.
cmake --preset "$preset" ${JOX_WERROR:+-DJOX_WERROR="$JOX_WERROR"} \
  -DJOX_BUILD_BENCH="${JOX_BUILD_BENCH:-ON}" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
