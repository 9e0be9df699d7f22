#!/usr/bin/env bash
# The window's answers while documents are printed: bench_janela on the real event loop
# (offscreen), with the program's real printer drawing each job into a PDF file at its
# resolution, against the in-process SEFAZ simulator and a local SMTP server (STARTTLS and a
# login, its certificate vouched for by a test CA). Twenty documents
# issued in automatic mode without a printer and with the mail server refusing, then a start that
# prints and mails what they owe; then twenty more in automatic mode, printed and mailed as they
# come. For each, the longest stretch the window's thread did not answer (the longest gap between
# the ticks of a 10 ms timer on it) and that thread's CPU time within it; for the start, also the
# window's thread's CPU time over the whole start, read here from /proc while the program stands
# stopped just before and just after it (JOX_BENCH_PARAR_NA_PARTIDA). Three runs, each a process
# of its own on a fresh working folder, pinned to JOX_BENCH_CPUS (default 0,1: the window's thread
# and the printer's may run side by side, as on the operator's desktop); the medians, with the
# load average before and after. Builds nothing. Goals: the longest stretch at most 200 ms each;
# the window's thread's CPU over the start at most 3 s.
# Usage: bench/run_janela.sh [build folder, default build/default]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/default}"
programa="$build/bench/bench_janela"
[[ -x "$programa" ]] || { echo "$programa not found; build the tests and benchmarks" >&2; exit 2; }
cpus="${JOX_BENCH_CPUS:-0,1}"
saidas="$(mktemp -d)"
trap 'rm -rf "$saidas"' EXIT
echo "CPUs: $(nproc), pinned to $cpus; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
tique="$(getconf CLK_TCK)"
# The process's state letter and its main thread's (the window's) utime + stime in clock ticks.
estado() { sed 's/.*) //' "/proc/$1/stat" | cut -d' ' -f1; }
cpu_da_janela() {
  local campos
  read -r -a campos < <(sed 's/.*) //' "/proc/$1/task/$1/stat")
  echo $((campos[11] + campos[12]))
}
# Waits until the program stops itself; false when it ended instead.
esperar_parada() {
  while kill -0 "$1" 2>/dev/null; do
    [[ "$(estado "$1" 2>/dev/null)" == T ]] && return 0
    sleep 0.01
  done
  return 1
}
for i in 1 2 3; do
  QT_QPA_PLATFORM=offscreen JOX_BENCH_PARAR_NA_PARTIDA=1 taskset -c "$cpus" "$programa" \
    --benchmark_format=json >"$saidas/$i.json" 2>/dev/null &
  pid=$!
  leituras=()
  for _ in antes depois; do
    esperar_parada "$pid" || break
    leituras+=("$(cpu_da_janela "$pid")")
    kill -CONT "$pid"
  done
  wait "$pid" || true
  if ((${#leituras[@]} == 2)); then
    echo "$(((leituras[1] - leituras[0]) * 1000 / tique))" >"$saidas/$i.cpu"
  fi
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
/usr/bin/python3 - "$saidas" <<'EOF'
import json, pathlib, statistics, sys
pasta = pathlib.Path(sys.argv[1])
runs = [json.loads(p.read_text()) for p in sorted(pasta.glob("*.json"))]
cpus = [int(p.read_text()) / 1000 for p in sorted(pasta.glob("*.cpu"))]
nomes = {"BM_JanelaNaPartida": "start finishing 20 owed prints and mails",
         "BM_JanelaNoAutomatico": "automatic mode, 20 documents printed and mailed"}
for chave, nome in nomes.items():
    casos = [b for r in runs for b in r["benchmarks"] if b["name"].startswith(chave)]
    if len(casos) != len(runs) or any(b.get("error_occurred") for b in casos):
        sys.exit(f"no figure for {chave}: a run failed")
    maior = [b["maior_intervalo_ms"] for b in casos]
    cpu = [b["cpu_no_maior_ms"] for b in casos]
    dur = [b["duracao_s"] for b in casos]
    print(f"{nome}:")
    print(f"  longest stretch without answer, median ms   {statistics.median(maior):8.1f}"
          f"   (runs: {', '.join(f'{m:.1f}' for m in maior)})")
    print(f"  window thread's CPU in it, median ms        {statistics.median(cpu):8.1f}")
    print(f"  whole duration, median s                    {statistics.median(dur):8.1f}")
    print(f"  goal, ms                                    {200:8.1f}")
    if chave == "BM_JanelaNaPartida":
        if len(cpus) != len(runs):
            sys.exit("no window thread's CPU for the start: a run did not stop where it should")
        proprio = [b["cpu_janela_s"] for b in casos]
        print(f"  window thread's CPU over the start (/proc), median s  {statistics.median(cpus):6.2f}"
              f"   (runs: {', '.join(f'{c:.2f}' for c in cpus)};"
              f" its own clock: {statistics.median(proprio):.2f})")
        print(f"  goal, s                                               {3:6.2f}")
EOF
