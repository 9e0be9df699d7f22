#!/usr/bin/env bash
# Installs what is missing, builds the normal and the sanitizer flavours and runs their tests (the
# README's "Flavours and tests" says which flavour runs what); then the thread checker's flavour
# runs the programs that send from several threads, and only those, to keep the run short.
#
# Each flavour after the first compiles while the previous one's tests run: those tests spend much
# of their time waiting on their servers and timers, and leave the cores free. It compiles at the
# tests' own priority: at a lower one, on a machine other programs hold busy, it would get next to
# no processor time and the run would outlast CI's limit. A build folder without its own record of test times starts from tests/ctest-costs.txt, so
# the longest tests start first instead of last.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
status=0
resumo=()
# The tests spend most of their time waiting on their servers, timers and child programs, so
# twice as many run at once as there are cores; each holds under load by waiting for its events.
testes_juntos=$((2 * $(nproc)))

tempo() { echo "== $1: $((SECONDS / 60)) min $((SECONDS % 60)) s since the start"; }

tempos_de_teste() {
  local pasta="build/$1/Testing/Temporary"
  mkdir -p "$pasta"
  [ -f "$pasta/CTestCostData.txt" ] || cp tests/ctest-costs.txt "$pasta/CTestCostData.txt"
}

# Builds a flavour in the background, its output kept in a log shown whole if it fails.
construir_ao_fundo() {
  mkdir -p build
  scripts/build.sh "$1" >"build/$1-build.log" 2>&1 &
  construcao=$!
}

aguardar_construcao() {
  if ! wait "$construcao"; then
    cat "build/$1-build.log"
    echo "== $1 build failed"
    resumo+=("$1: not built (see build/$1-build.log)")
    resumir
    exit 1
  fi
  tempo "$1 built"
}

# The summary: one line per flavour, the failed tests under it, and the processor time of the
# whole run (the builds in the background included), which tells the cost on fewer cores.
resumir() {
  local cpu
  times >build/test-times.txt
  cpu=$(awk 'END { for (i = 1; i <= 2; ++i) { split($i, t, /[ms]/); m[i] = t[1] + t[2] / 60 }
                   printf "%.1f min user, %.1f min system", m[1], m[2] }' build/test-times.txt)
  echo "== summary: $((SECONDS / 60)) min $((SECONDS % 60)) s, processor time $cpu"
  printf '%s\n' "${resumo[@]}"
}

# Runs a flavour's tests, their output also kept in build/<flavour>-tests.log, and adds the
# flavour's line to the summary.
testar() {
  local inicio=$SECONDS rc=0
  tempos_de_teste "$1"
  ctest --preset "$1" -j "$testes_juntos" 2>&1 | tee "build/$1-tests.log" || rc=$?
  [ "$rc" -eq 0 ] || status=1
  resumo+=("$(scripts/resumo-testes.py "$1" "build/$1" $((SECONDS - inicio)) ||
              echo "$1: no summary (see build/$1-tests.log)")")
  tempo "$1 tests done"
}

echo "== default build"
# The benchmarks are run by hand, never by the tests: a build of theirs here would cost the run
# some two minutes of processor time for programs it does not start.
JOX_BUILD_BENCH=OFF scripts/build.sh default
tempo "default built"

echo "== asan build (in the background, output in build/asan-build.log) and default tests"
construir_ao_fundo asan
testar default
aguardar_construcao asan

echo "== tsan build (test_component, test_apppipeline, test_appduplicates, test_appeditor, test_appmail; in the background, output in build/tsan-build.log) and asan tests"
construir_ao_fundo tsan
testar asan
aguardar_construcao tsan

echo "== tsan tests"
testar tsan

resumir
exit $status
