#!/usr/bin/env python3
"""One line of a flavour's test run: tests passed, failed and skipped, and minutes; then the names
of the tests that failed, one a line.

Read from ctest's full log (Testing/Temporary/LastTest.log of the build folder), which holds each
entry's output: an entry that runs a GoogleTest program, or a shard of one, counts each test by
its own result line, so the counts are tests whichever way the flavour runs its programs. A test
that began and never ended (its process died under it) failed; so did an entry that failed after
all its tests passed (a sanitizer's report at exit), named by the entry. Another entry counts
once, by ctest's verdict.

    resumo-testes.py <flavour> <build folder> <seconds>
"""
import re
import sys
from pathlib import Path

RESULTADO = re.compile(r"^\[ +(OK|FAILED|SKIPPED) +\] (\S+) \(\d+ ms\)")
INICIO = re.compile(r"^\[ RUN +\] (\S+)")
ENTRADA = re.compile(r"^\d+/\d+ Test: (.+)$")


def main():
    sabor, pasta, segundos = sys.argv[1], Path(sys.argv[2]), int(sys.argv[3])
    minutos = f"{segundos / 60:.1f}"
    log = pasta / "Testing" / "Temporary" / "LastTest.log"
    if not log.is_file():
        print(f"{sabor}: no test log ({log}), {minutos} min")
        return
    contagem = {"OK": 0, "FAILED": 0, "SKIPPED": 0}
    falhos = []
    entrada = None
    abertos, resultados, falhosDaEntrada = [], 0, 0

    def falhou(nome):
        contagem["FAILED"] += 1
        falhos.append(nome)

    for linha in log.read_text(encoding="utf-8", errors="replace").splitlines():
        m = ENTRADA.match(linha)
        if m:
            entrada, abertos, resultados, falhosDaEntrada = m.group(1), [], 0, 0
            continue
        if entrada is None:
            continue
        m = INICIO.match(linha)
        if m:
            abertos.append(m.group(1))
            continue
        m = RESULTADO.match(linha)
        if m:
            estado, nome = m.groups()
            resultados += 1
            if nome in abertos:
                abertos.remove(nome)
            if estado == "FAILED":
                falhosDaEntrada += 1
                falhou(nome)
            else:
                contagem[estado] += 1
            continue
        if linha in ("Test Passed.", "Test Failed.") or linha.startswith("Test Skipped"):
            if resultados == 0 and not abertos:
                if linha == "Test Passed.":
                    contagem["OK"] += 1
                elif linha.startswith("Test Skipped"):
                    contagem["SKIPPED"] += 1
                else:
                    falhou(entrada)
            elif linha == "Test Failed.":
                for nome in abertos:
                    falhosDaEntrada += 1
                    falhou(nome + " (its process ended during it)")
                if falhosDaEntrada == 0:
                    # Every test of the entry passed: the entry failed at its exit (a leak or
                    # another sanitizer's report).
                    falhou(entrada + " (after its tests)")
            entrada = None
    print(f"{sabor}: {contagem['OK']} passed, {contagem['FAILED']} failed, "
          f"{contagem['SKIPPED']} skipped, {minutos} min")
    for nome in falhos:
        print(f"  failed in {sabor}: {nome}")


if __name__ == "__main__":
    main()
