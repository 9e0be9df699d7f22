#!/usr/bin/env bash
# The component path of one document as the application calls it: a 4-item NF-e generated,
# signed and validated through TNotasFiscais, then stored (bench_notasfiscais), pinned to one
# CPU (JOX_BENCH_CPU, default 0), beside the limit measured in the same run (one RSA-2048
# signature plus one parse and schema validation of the same document, schema compiled once).
# Builds nothing. Goal: at least 0.85 of the limit's rate.
# Usage: bench/run_notasfiscais.sh [path of bench_notasfiscais] [extra Google Benchmark flags...]
#        (default: a Release build's bench_notasfiscais)
set -euo pipefail
cd "$(dirname "$0")/.."
bench="${1:-}"
[[ $# -gt 0 ]] && shift
if [[ -z "$bench" ]]; then
  for candidate in build/default/bench/bench_notasfiscais \
                   build/release/bench/bench_notasfiscais; do
    if [[ -x "$candidate" ]]; then bench="$candidate"; break; fi
  done
fi
if [[ -z "$bench" || ! -x "$bench" ]]; then
  echo "bench_notasfiscais not found; build a Release flavour with the tests and benchmarks" \
       "first or give its path" >&2
  exit 2
fi

json=$(taskset -c "${JOX_BENCH_CPU:-0}" "$bench" --benchmark_format=json \
       --benchmark_min_time=3 "$@" 2>/dev/null)
# One benchmark's field from the JSON report ("name": "BM_NotasFiscais4Itens", ...).
field() {
  awk -v name="\"$1\"," -v key="\"$2\":" '
    $1 == "\"name\":" { current = ($2 == name) }
    current && $1 == key { gsub(",", "", $2); print $2; exit }' <<<"$json"
}
awk -v docs="$(field BM_NotasFiscais4Itens items_per_second)" \
    -v documento="$(field BM_NotasFiscais4Itens documento_us)" \
    -v limite="$(field BM_NotasFiscais4Itens limite_us)" \
    -v fracao="$(field BM_NotasFiscais4Itens fracao_do_limite)" \
    -v meta="$(field BM_NotasFiscais4Itens meta_fracao)" \
    -v gerar="$(field BM_NotasFiscais4ItensPorEtapa gerar_us)" \
    -v assinar="$(field BM_NotasFiscais4ItensPorEtapa assinar_us)" \
    -v validar="$(field BM_NotasFiscais4ItensPorEtapa validar_us)" \
    -v gravar="$(field BM_NotasFiscais4ItensPorEtapa gravar_us)" '
BEGIN {
  printf "documents per second (one CPU)      %10.1f\n", docs
  printf "per document, generate us           %10.1f\n", gerar
  printf "per document, sign us               %10.1f\n", assinar
  printf "per document, validate us           %10.1f\n", validar
  printf "per document, store us              %10.1f\n", gravar
  printf "per document us (same run)          %10.1f\n", documento
  printf "limit us: RSA-2048 + validation      %10.1f\n", limite
  printf "share of the limit                   %10.3f\n", fracao
  printf "goal share of the limit              %10.3f\n", meta
}'
