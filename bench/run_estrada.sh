#!/usr/bin/env bash
# The whole road of one NF-e (generate, sign, validate, send to the local simulator, store the
# nfeProc), the program and its in-process simulator pinned together to one CPU (JOX_BENCH_CPU,
# default 0). Builds nothing.
# Target: at least 300 documents per second.
# Usage: bench/run_estrada.sh [path of bench_estrada] [extra Google Benchmark flags...]
#        (default: a Release build's bench_estrada)
set -euo pipefail
cd "$(dirname "$0")/.."
bench="${1:-}"
[[ $# -gt 0 ]] && shift
if [[ -z "$bench" ]]; then
  for candidate in build/default/bench/bench_estrada \
                   build/release/bench/bench_estrada; do
    if [[ -x "$candidate" ]]; then bench="$candidate"; break; fi
  done
fi
if [[ -z "$bench" || ! -x "$bench" ]]; then
  echo "bench_estrada not found; build a Release flavour with the tests and benchmarks first" \
       "or give its path" >&2
  exit 2
fi

json=$(taskset -c "${JOX_BENCH_CPU:-0}" "$bench" --benchmark_filter='^BM_Estrada' --benchmark_format=json \
       --benchmark_min_time=3 "$@" 2>/dev/null)
# One benchmark's field from the JSON report ("name": "BM_Estrada/real_time", ...).
field() {
  awk -v name="\"$1/real_time\"" -v key="\"$2\":" '
    $1 == "\"name\":" { current = ($2 == name ",") }
    current && $1 == key { gsub(",", "", $2); print $2; exit }' <<<"$json"
}
docs=$(field BM_Estrada items_per_second)
awk -v docs="$docs" -v conexoes="$(field BM_Estrada conexoes)" \
    -v assinar="$(field BM_EstradaPorEtapa assinar_us)" \
    -v validar="$(field BM_EstradaPorEtapa validar_us)" \
    -v enviar="$(field BM_EstradaPorEtapa enviar_us)" '
BEGIN {
  printf "documents per second (one CPU)      %10.1f\n", docs
  printf "TLS connections opened (timed run)  %10d\n", conexoes
  printf "per document, generate and sign us  %10.1f\n", assinar
  printf "per document, validate us           %10.1f\n", validar
  printf "per document, send and store us    %10.1f\n", enviar
  printf "target documents per second         %10.1f\n", 300
}'
