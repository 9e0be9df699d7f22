#!/usr/bin/env bash
# Configures and builds one preset (default, asan, or tsan: only the five test programs its build
# preset names, those whose code sends from several threads).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
# JOX_WERROR=ON in the environment (CI sets it) makes the warnings of the pinned compiler errors.
cmake --preset "$preset" ${JOX_WERROR:+-DJOX_WERROR="$JOX_WERROR"} >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
