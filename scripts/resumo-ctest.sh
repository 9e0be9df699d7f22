#!/usr/bin/env bash
# One line of a flavour's test run, read from the log of its ctest: passed, failed, skipped,
# minutes; then the names of the tests that failed, one a line. A log without ctest's closing
# count (ctest itself stopped) is told as such.
#   resumo-ctest.sh <flavour> <log> <seconds>
set -euo pipefail
sabor=$1 log=$2 segundos=$3
minutos=$(awk -v s="$segundos" 'BEGIN { printf "%.1f", s / 60 }')
awk -v sabor="$sabor" -v minutos="$minutos" '
  /tests passed, [0-9]+ tests? failed out of [0-9]+/ {
    for (i = 1; i <= NF; ++i) {
      if ($i == "failed" && $(i + 1) == "out") falhos = $(i - 2)
      if ($i == "of") total = $(i + 1)
    }
    contou = 1
  }
  /^The following tests did not run:/ { lista = "pulados"; next }
  /^The following tests FAILED:/ { lista = "falhos"; next }
  /^[^ \t]/ { lista = "" }
  lista != "" && /^[ \t]+[0-9]+ - / {
    nome = $0
    sub(/^[ \t]+[0-9]+ - /, "", nome)
    motivo = nome
    sub(/ \([^()]*\)$/, "", nome)
    if (lista == "pulados" && motivo ~ /\(Skipped\)$/) ++pulados
    if (lista == "falhos" && motivo !~ /\(Skipped\)$/) nomes[++n] = nome
  }
  END {
    if (!contou) {
      printf "%s: no count from ctest (see its log), %s min\n", sabor, minutos
      exit
    }
    printf "%s: %d passed, %d failed, %d skipped, %s min\n", sabor, total - falhos - pulados, falhos,
           pulados, minutos
    for (i = 1; i <= n; ++i) printf "  failed in %s: %s\n", sabor, nomes[i]
  }' "$log"
