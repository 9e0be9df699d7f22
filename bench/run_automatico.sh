#!/usr/bin/env bash
# Automatic mode through the window's logic on the real event loop (offscreen): a TXT written
# into the watch folder (closed in place, as an ERP that does not rename writes it) to its DANFE
# written, against the in-process SEFAZ simulator, 100 documents, pinned to one CPU
# (JOX_BENCH_CPU, default 0). Told apart: the wait for the file to settle (the watch folder's
# settle time, 1 s by default) and the program's own work from the pickup to the DANFE. Builds
# nothing. Goal: the work's median under 100 ms.
# Usage: bench/run_automatico.sh [build folder, default build/default]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/default}"
[[ -x "$build/bench/bench_emissao" ]] || { echo "$build/bench/bench_emissao not found; build the tests and benchmarks" >&2; exit 2; }
cpu="${JOX_BENCH_CPU:-0}"
QT_QPA_PLATFORM=offscreen taskset -c "$cpu" "$build/bench/bench_emissao" \
  --benchmark_filter='^BM_EmissaoAutomatica' --benchmark_format=json 2>/dev/null |
  awk '$1 == "\"mediana_ms\":" { gsub(",", "", $2); m = $2 }
       $1 == "\"max_ms\":" { gsub(",", "", $2); x = $2 }
       $1 == "\"espera_mediana_ms\":" { gsub(",", "", $2); em = $2 }
       $1 == "\"espera_max_ms\":" { gsub(",", "", $2); ex = $2 }
       END {
         if (m == "") { print "no figure: the benchmark failed" > "/dev/stderr"; exit 1 }
         printf "TXT written to its pickup (settle time), median ms   %8.1f\n", em
         printf "  longest of the 100 documents, ms                   %8.1f\n", ex
         printf "pickup to DANFE written (local work), median ms      %8.1f\n", m
         printf "  slowest of the 100 documents, ms                   %8.1f\n", x
         printf "goal for the local work, ms                          %8.1f\n", 100
       }'
