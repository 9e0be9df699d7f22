#!/usr/bin/env bash
# Schema validation of the layout's largest document (bench_validacao): a 990-item NF-e read
# from its file and validated through the component, as a text and as a document of its list,
# beside a 99-item one, and the limits taken in the same minutes on the same CPU
# (JOX_BENCH_CPU, default 0): libxml2 alone with the schema compiled once (in bench_validacao),
# and xmllint --repeat on the same file (its CPU time for 100 validations less that of one, over
# 99). Five rounds, each program in a process of its own, taken in turn; each figure is the least
# of its rounds, the one other programs disturbed least. Goals: the text's validation no slower
# than either limit; the document's within 1.2 times libxml2's and, for 990 items, within 1.2
# times ten documents of 99. Builds nothing.
# Usage: bench/run_validacao.sh [build folder, default build/default]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/default}"
bench="$build/bench/bench_validacao"
[[ -x "$bench" ]] || { echo "$bench not found; build the tests and benchmarks" >&2; exit 2; }
command -v xmllint >/dev/null || { echo "xmllint not found" >&2; exit 2; }
cpu="${JOX_BENCH_CPU:-0}"
schemas="${JOX_SCHEMAS_DIR:-$(sed -n 's/^JOX_SCHEMAS_DIR:PATH=//p' "$build/CMakeCache.txt")}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
xml="$tmp/nfe990.xml"

# CPU milliseconds of one benchmark of the JSON report ("name": "BM_ValidarTexto/990", ...).
cpu_ms() {
  awk -v name="\"$2\"," '
    $1 == "\"name\":" { current = ($2 == name) }
    current && $1 == "\"cpu_time\":" { gsub(",", "", $2); print $2; exit }' "$1"
}
# User plus system seconds of a command.
cpu_s() {
  /usr/bin/time -f "%U %S" -o "$tmp/time" "$@" >/dev/null 2>&1
  awk '{ print $1 + $2 }' "$tmp/time"
}
least() { sort -g | head -1; }

for round in 1 2 3 4 5; do
  for filter in BM_ValidarTexto BM_ValidarNota BM_LimiteLibxml2; do
    JOX_VALIDACAO_XML="$xml" taskset -c "$cpu" "$bench" --benchmark_filter="^$filter/" \
      --benchmark_format=json --benchmark_min_time=2 >"$tmp/$filter.json" 2>/dev/null
    for n in 99 990; do cpu_ms "$tmp/$filter.json" "$filter/$n" >>"$tmp/$filter.$n"; done
  done
  cem=$(cpu_s taskset -c "$cpu" xmllint --noout --repeat --schema "$schemas/nfe_v4.00.xsd" "$xml")
  um=$(cpu_s taskset -c "$cpu" xmllint --noout --schema "$schemas/nfe_v4.00.xsd" "$xml")
  awk -v a="$cem" -v b="$um" 'BEGIN { print (a - b) * 1000 / 99 }' >>"$tmp/xmllint.990"
done

awk -v cpu="$cpu" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" \
    -v n99="$(least <"$tmp/BM_ValidarTexto.99")" -v n990="$(least <"$tmp/BM_ValidarTexto.990")" \
    -v d99="$(least <"$tmp/BM_ValidarNota.99")" -v d990="$(least <"$tmp/BM_ValidarNota.990")" \
    -v l99="$(least <"$tmp/BM_LimiteLibxml2.99")" -v l990="$(least <"$tmp/BM_LimiteLibxml2.990")" \
    -v x990="$(least <"$tmp/xmllint.990")" '
BEGIN {
  printf "CPU %d, load average %s; CPU ms per document, least of 5 rounds\n", cpu, load
  printf "%-40s %10s %10s\n", "", "99 items", "990 items"
  printf "%-40s %10.2f %10.2f\n", "component (parse and validate)", n99, n990
  printf "%-40s %10.2f %10.2f\n", "libxml2 alone, schema compiled once", l99, l990
  printf "%-40s %10s %10.2f\n", "xmllint --repeat, schema compiled once", "", x990
  printf "%-40s %10.2f %10.2f\n", "component us per item", n99 * 1000 / 99, n990 * 1000 / 990
  printf "%-40s %10.2f %10.2f\n", "component / libxml2 (goal at most 1)", n99 / l99, n990 / l990
  printf "%-40s %10s %10.2f\n", "component / xmllint (goal at most 1)", "", n990 / x990
  printf "%-40s %10.2f %10.2f\n", "document of the list (NotaFiscal)", d99, d990
  printf "%-40s %10.2f %10.2f\n", "document / libxml2 (goal at most 1.2)", d99 / l99, d990 / l990
  printf "%-40s %10s %10.2f\n", "990 items / 10 x 99 (goal at most 1.2)", "", d990 / (10 * d99)
}'
