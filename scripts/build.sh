#!/usr/bin/env bash
# Configures and builds one preset (default, asan, or tsan: only the five test programs its build
# preset names, those whose code sends from several threads).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
