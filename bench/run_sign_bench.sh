#!/usr/bin/env bash
# Signing a 4-item NF-e against bare RSA-2048 signatures on the same machine in the same run:
# `openssl speed -seconds 3 rsa2048`, then bench_xmlsign's BM_AssinarNFe4Itens (which also
# measures bare signatures with its own key, interleaved with the documents). Target: the
# documents' rate is at least 65% of the bare signatures' rate.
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

# "rsa 2048 bits 0.000268s 0.000016s   3730.8  62107.7": the sixth field is signatures/s.
speed=$(openssl speed -seconds 3 rsa2048 2>/dev/null | awk '/^rsa 2048 bits/ {print $6}')
json=$("$bench" --benchmark_filter='^BM_AssinarNFe4Itens' --benchmark_format=json 2>/dev/null)
field() { grep -o "\"$1\": [0-9.eE+-]*" <<<"$json" | head -1 | awk '{print $2}'; }
documents=$(field items_per_second)
reference=$(field reference_per_s)
ratio=$(field ratio)

awk -v speed="$speed" -v documents="$documents" -v reference="$reference" -v ratio="$ratio" '
BEGIN {
  printf "openssl speed rsa2048 sign/s        %10.1f\n", speed
  printf "bare signatures in the bench /s     %10.1f\n", reference
  printf "4-item NF-e signed /s               %10.1f\n", documents
  printf "ratio to openssl speed              %10.3f\n", documents / speed
  printf "ratio to the bench'"'"'s own signatures %10.3f\n", ratio
  printf "target                              %10.3f\n", 0.65
}'
