#!/usr/bin/env bash
# Signing a 4-item NF-e against bare RSA-2048 signatures on the same machine in the same run:
# `openssl speed -seconds 3 rsa2048`, then bench_xmlsign's BM_AssinarNFe4Itens (which also
# measures bare signatures with its own key, interleaved with the documents), and the schema
# validation of the same document (BM_ValidarNFe4Itens). Everything runs pinned to one CPU
# (JOX_BENCH_CPU, default 0), so the rates compare.
# Targets: the documents' signing rate is at least 65% of the bare signatures' rate; at least
# 5,000 validations per second.
# Usage: bench/run_sign_bench.sh [path of bench_xmlsign]   (default: a Release build's)
set -euo pipefail
cd "$(dirname "$0")/.."
bench="${1:-}"
if [[ -z "$bench" ]]; then
  for candidate in build/default/bench/bench_xmlsign build/release/bench/bench_xmlsign; do
    if [[ -x "$candidate" ]]; then bench="$candidate"; break; fi
  done
fi
if [[ -z "$bench" || ! -x "$bench" ]]; then
  echo "bench_xmlsign not found; build a Release flavour first or give its path" >&2
  exit 2
fi
cpu="${JOX_BENCH_CPU:-0}"

# "rsa 2048 bits 0.000268s 0.000016s   3730.8  62107.7": the sixth field is signatures/s.
speed=$(taskset -c "$cpu" openssl speed -seconds 3 rsa2048 2>/dev/null |
        awk '/^rsa 2048 bits/ {print $6}')
json=$(taskset -c "$cpu" "$bench" --benchmark_filter='^BM_(AssinarNFe4Itens|ValidarNFe4Itens)' \
       --benchmark_format=json 2>/dev/null)
# One benchmark's field from the JSON report ("name": "BM_AssinarNFe4Itens/min_time:3.000", ...).
field() {
  awk -v name="\"$1" -v key="\"$2\":" '
    $1 == "\"name\":" { current = index($2, name) == 1 }
    current && $1 == key { gsub(",", "", $2); print $2; exit }' <<<"$json"
}
documents=$(field BM_AssinarNFe4Itens items_per_second)
reference=$(field BM_AssinarNFe4Itens reference_per_s)
ratio=$(field BM_AssinarNFe4Itens ratio)
validated=$(field BM_ValidarNFe4Itens items_per_second)

awk -v speed="$speed" -v documents="$documents" -v reference="$reference" -v ratio="$ratio" \
    -v validated="$validated" -v cpu="$cpu" '
BEGIN {
  printf "CPU                                 %10d\n", cpu
  printf "openssl speed rsa2048 sign/s        %10.1f\n", speed
  printf "bare signatures in the bench /s     %10.1f\n", reference
  printf "4-item NF-e signed /s               %10.1f\n", documents
  printf "ratio to openssl speed              %10.3f\n", documents / speed
  printf "ratio to the bench'"'"'s own signatures %10.3f\n", ratio
  printf "target ratio                        %10.3f\n", 0.65
  printf "4-item NF-e validated /s            %10.1f\n", validated
  printf "target validations /s               %10.1f\n", 5000
}'
