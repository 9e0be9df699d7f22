#!/usr/bin/env bash
# What the program's road does to files per document, as the kernel sees it: bench_emissao's
# BM_ArquivosPorDocumento under strace, counted between the marks it leaves around its documents
# (the set-up and the first document, which makes the month's folders, are not counted). Files
# created, renamed, linked, deleted and synced (and the syncs the main thread made itself), and
# threads created by the main thread, each per document. The input the benchmark drops into the watch folder (the ERP's write) is left out.
# Builds nothing. Usage: bench/run_arquivos.sh [build folder, default build/default]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/default}"
[[ -x "$build/bench/bench_emissao" ]] || { echo "$build/bench/bench_emissao not found; build it" >&2; exit 2; }
command -v strace >/dev/null || { echo "strace not found" >&2; exit 2; }
rastro=$(mktemp)
trap 'rm -f "$rastro"' EXIT
strace -f -qq -o "$rastro" \
  -e trace=access,openat,open,creat,rename,renameat,renameat2,link,linkat,unlink,unlinkat,fsync,fdatasync,clone,clone3 \
  "$build/bench/bench_emissao" --benchmark_filter='^BM_ArquivosPorDocumento' --benchmark_format=json |
  awk '$1 == "\"documentos\":" { gsub(",", "", $2); print $2 > "/dev/stderr" }' 2>"$rastro.n"
documentos=$(cat "$rastro.n"); rm -f "$rastro.n"
awk -v n="$documentos" '
  NR == 1 { principal = $1 }
  /jox-arquivos-inicio/ { dentro = 1; next }
  /jox-arquivos-fim/ { dentro = 0 }
  !dentro { next }
  # A call another thread cut into is split in two lines: joined, it is judged by its result.
  / <unfinished \.\.\.>$/ { cortada[$1] = $0; next }
  / resumed>/ {
    if (!($1 in cortada)) next
    inicio = cortada[$1]; delete cortada[$1]
    sub(/ <unfinished \.\.\.>$/, "", inicio)
    fim = $0; sub(/^.* resumed>/, "", fim)
    $0 = inicio fim
  }
  / = -1 / { next }
  {
    chamada = $2; sub(/\(.*/, "", chamada)
    if (chamada ~ /^open/ || chamada == "creat") {
      if ($0 ~ /O_CREAT|O_TMPFILE/ && $0 !~ /\/entrada\//) criados++
    } else if (chamada ~ /^rename/) renomeados++
    else if (chamada ~ /^link/) ligados++
    else if (chamada ~ /^unlink/) apagados++
    else if (chamada ~ /^f(data)?sync/) { sincronizados++; if ($1 == principal) naPrincipal++ }
    else if (chamada ~ /^clone/ && $1 == principal) threads++
  }
  END {
    printf "documents counted                        %10d\n", n
    printf "files created per document               %10.2f\n", criados / n
    printf "renames per document                     %10.2f\n", renomeados / n
    printf "hard links per document                  %10.2f\n", ligados / n
    printf "deletes per document                     %10.2f\n", apagados / n
    printf "fsyncs per document                      %10.2f\n", sincronizados / n
    printf "  of them on the main thread             %10.2f\n", naPrincipal / n
    printf "threads created by the main thread       %10.2f\n", threads / n
  }' "$rastro"
