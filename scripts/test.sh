#!/usr/bin/env bash
# Installs what is missing, builds the normal and the sanitizer flavours and runs every test in both.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
status=0
for preset in default asan; do
  echo "== $preset build"
  scripts/build.sh "$preset"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$(nproc)" || status=1
done
exit $status
