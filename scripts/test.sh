#!/usr/bin/env bash
# Installs what is missing, builds the normal and the sanitizer flavours and runs every test in both;
# then the thread checker's flavour runs the programs that send from several threads, and only
# those, to keep the run short.
#
# Each flavour after the first compiles, at a lower priority, while the previous one's tests run:
# those tests spend much of their time waiting on their servers and timers, and leave the cores
# free. A build folder without its own record of test times starts from tests/ctest-costs.txt, so
# the longest tests start first instead of last.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
status=0

tempo() { echo "== $1: $((SECONDS / 60)) min $((SECONDS % 60)) s since the start"; }

tempos_de_teste() {
  local pasta="build/$1/Testing/Temporary"
  mkdir -p "$pasta"
  [ -f "$pasta/CTestCostData.txt" ] || cp tests/ctest-costs.txt "$pasta/CTestCostData.txt"
}

# Builds a flavour in the background, its output kept in a log shown whole if it fails.
construir_ao_fundo() {
  mkdir -p build
  nice -n 10 scripts/build.sh "$1" >"build/$1-build.log" 2>&1 &
  construcao=$!
}

aguardar_construcao() {
  if ! wait "$construcao"; then
    cat "build/$1-build.log"
    echo "== $1 build failed"
    exit 1
  fi
  tempo "$1 built"
}

echo "== default build"
scripts/build.sh default
tempo "default built"

echo "== asan build (in the background, output in build/asan-build.log) and default tests"
construir_ao_fundo asan
tempos_de_teste default
ctest --preset default -j "$(nproc)" || status=1
tempo "default tests done"
aguardar_construcao asan

echo "== tsan build (test_component, test_apppipeline, test_appduplicates, test_appeditor, test_appmail; in the background, output in build/tsan-build.log) and asan tests"
construir_ao_fundo tsan
tempos_de_teste asan
ctest --preset asan -j "$(nproc)" || status=1
tempo "asan tests done"
aguardar_construcao tsan

echo "== tsan tests"
tempos_de_teste tsan
ctest --preset tsan -j "$(nproc)" || status=1
tempo "tsan tests done"
exit $status
