#!/usr/bin/env bash
# The whole road of one NF-e through the running program (bench_emissao: TXT in the watch folder
# to the filed XML, the DANFE PDF and the printer's job, mail off), pinned with its in-process
# simulator to one CPU (JOX_BENCH_CPU, default 0). The same run measures the limits: the document
# stack's road (bench_estrada's) and its send and store, before and after the program's
# documents, and a probe of one fsync in the working folder (the road's goal on a disk holds only
# where it reads 0.5 ms or less). Each figure is printed beside its goal. Builds nothing. The
# folders are made under TMPDIR: a tmpfs there (/dev/shm) shows the program's own work alone.
# Usage: bench/run_emissao.sh [build folder, default build/default]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/default}"
[[ -x "$build/bench/bench_emissao" ]] ||
  { echo "$build/bench/bench_emissao not found; build the tests and benchmarks" >&2; exit 2; }
cpu="${JOX_BENCH_CPU:-0}"
# The road's benchmark alone: its name is a prefix of automatic mode's (run_automatico.sh), whose
# documents each wait the watch folder's settle time.
json=$(taskset -c "$cpu" "$build/bench/bench_emissao" --benchmark_filter='^BM_Emissao/' \
       --benchmark_format=json --benchmark_min_time=3 2>/dev/null)
field() {  # one counter of the report
  awk -v key="\"$1\":" '$1 == key { gsub(",", "", $2); print $2; exit }' <<<"$json"
}
awk -v cpu="$cpu" -v parede="$(field parede_ms)" -v cpuproc="$(field cpu_processo_ms)" \
    -v razao="$(field parede_por_cpu)" -v metarazao="$(field meta_parede_por_cpu)" \
    -v envio="$(field validou_ms)" -v pilhaenvio="$(field pilha_envio_ms)" \
    -v enviocpu="$(field validou_cpu_ms)" -v enviocpuprog="$(field validou_cpu_programa_ms)" \
    -v pilhaenviocpu="$(field pilha_envio_cpu_ms)" -v pilhacpu="$(field pilha_cpu_ms)" \
    -v pilhaassinc="$(field pilha_envio_assincrono_ms)" \
    -v metaenvio="$(field meta_envio_ms)" -v programa="$(field programa_docs_s)" \
    -v pilha="$(field pilha_docs_s)" -v pct="$(field programa_por_pilha_pct)" \
    -v metapct="$(field meta_programa_por_pilha_pct)" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" \
    -v sonda="$(field sonda_fsync_ms)" -v tmpfs="$(field em_tmpfs)" \
    -v passos="$(for p in emite ass xml validou txrx tx danfe email; do
                   printf '%s=%s ' "$p" "$(field "${p}_ms")"; done)" '
BEGIN {
  printf "CPU %d, load average %s; folders on %s\n", cpu, load, tmpfs == 1 ? "tmpfs" : "a disk"
  printf "%-44s %10s %10s\n", "", "measured", "goal"
  printf "%-44s %10.3f %10s\n", "probe of one fsync, ms (disk goal: at most)", sonda, \
         tmpfs == 1 ? "" : "0.500"
  printf "%-44s %10.3f %10s\n", "wall ms per document", parede, ""
  printf "%-44s %10.3f %10s\n", "process CPU ms per document", cpuproc, ""
  printf "%-44s %s\n", "wall ms of the entry and of each timer step", passos
  printf "%-44s %10.3f %10.3f\n", "wall / CPU (at most)", razao, metarazao
  printf "%-44s %10.3f %10.3f\n", "send step ms (at most stack send+1+fsync)", envio, metaenvio
  printf "%-44s %10.3f %10s\n", "stack send and store ms", pilhaenvio, ""
  printf "%-44s %10.3f %10s\n", "stack send and store, asynchronous, ms", pilhaassinc, ""
  printf "%-44s %10.3f %10s\n", "send step CPU ms (simulator included)", enviocpu, ""
  printf "%-44s %10.3f %10s\n", "send step CPU ms, program thread alone", enviocpuprog, ""
  printf "%-44s %10.3f %10s\n", "stack send and store CPU ms", pilhaenviocpu, ""
  printf "%-44s %10.3f %10s\n", "stack road CPU ms per document", pilhacpu, ""
  printf "%-44s %10.1f %10s\n", "program road, documents per second", programa, ""
  printf "%-44s %10.1f %10s\n", "stack road, documents per second", pilha, ""
  printf "%-44s %10.1f %10.1f\n", "program / stack % (at least)", pct, metapct
}'
