#!/usr/bin/env bash
# The whole road of one NF-e through the running program (bench_emissao: TXT in the watch folder
# to the filed XML, the DANFE PDF and the printer's job, mail off) beside the document stack's
# road (bench_estrada), each pinned with its in-process simulator to one CPU (JOX_BENCH_CPU,
# default 0). Builds nothing. Target: the program's road at 60 % of the stack's rate or more.
# Usage: bench/run_emissao.sh [build folder, default build/default]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/default}"
for b in bench_emissao bench_estrada; do
  [[ -x "$build/bench/$b" ]] || { echo "$build/bench/$b not found; build the tests and benchmarks" >&2; exit 2; }
done
cpu="${JOX_BENCH_CPU:-0}"
rate() {  # benchmark program, filter: items per second of its real-time run
  taskset -c "$cpu" "$1" --benchmark_filter="$2" --benchmark_format=json --benchmark_min_time=3 2>/dev/null |
    awk '$1 == "\"items_per_second\":" { gsub(",", "", $2); print $2; exit }'
}
programa=$(rate "$build/bench/bench_emissao" '^BM_Emissao')
pilha=$(rate "$build/bench/bench_estrada" '^BM_Estrada/')
awk -v p="$programa" -v s="$pilha" 'BEGIN {
  printf "program road, documents per second      %10.1f\n", p
  printf "stack road, documents per second        %10.1f\n", s
  printf "program / stack                         %9.1f %%\n", 100 * p / s
  printf "target                                  %9.1f %%\n", 60
}'
