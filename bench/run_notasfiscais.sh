#!/usr/bin/env bash
# The component path of one document as the application calls it: a 4-item NF-e generated,
# signed and validated through TNotasFiscais, then stored (bench_notasfiscais), pinned to one
# CPU (JOX_BENCH_CPU, default 0), beside the limit measured in the same run (one RSA-2048
# signature, one parse and schema validation of the same document with the schema compiled
# once, and one new file of its size made as the store makes it, without a sync). The share is
# given by the wall clock and by the thread's CPU clock (the one to read on a busy machine).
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
    -v documentocpu="$(field BM_NotasFiscais4Itens documento_cpu_us)" \
    -v limitecpu="$(field BM_NotasFiscais4Itens limite_cpu_us)" \
    -v fracaocpu="$(field BM_NotasFiscais4Itens fracao_do_limite_cpu)" \
    -v arquivo="$(field BM_NotasFiscais4ItensPorEtapa arquivo_limite_us)" \
    -v load="$(cut -d' ' -f1-3 /proc/loadavg)" \
    -v meta="$(field BM_NotasFiscais4Itens meta_fracao)" \
    -v gerar="$(field BM_NotasFiscais4ItensPorEtapa gerar_us)" \
    -v assinar="$(field BM_NotasFiscais4ItensPorEtapa assinar_us)" \
    -v validar="$(field BM_NotasFiscais4ItensPorEtapa validar_us)" \
    -v gravar="$(field BM_NotasFiscais4ItensPorEtapa gravar_us)" '
BEGIN {
  printf "load average %s\n", load
  printf "documents per second (one CPU)      %10.1f\n", docs
  printf "per document, generate us           %10.1f\n", gerar
  printf "per document, sign us               %10.1f\n", assinar
  printf "per document, validate us           %10.1f\n", validar
  printf "per document, store us              %10.1f\n", gravar
  printf "a new file as the limit makes it, us %9.1f\n", arquivo
  printf "per document us (same run)          %10.1f\n", documento
  printf "limit us: RSA-2048 + validation + file %7.1f\n", limite
  printf "share of the limit                   %10.3f\n", fracao
  printf "per document, CPU us                %10.1f\n", documentocpu
  printf "limit, CPU us                       %10.1f\n", limitecpu
  printf "share of the limit, CPU             %10.3f\n", fracaocpu
  printf "goal share of the limit              %10.3f\n", meta
}'
