#!/usr/bin/env python3
"""Runs the build's include check on small trees planted in a temporary folder.

Each case plants a few files, runs the check on them and compares its verdict and the lines it
reports with the case's: a fault must fail the check and be named where it stands, and what the
rules allow must pass.

    python3 tests/checks/casos_plantados.py --casos
    python3 tests/checks/casos_plantados.py <caso> <cmake> <source folder>
"""
import pathlib
import re
import subprocess
import sys
import tempfile

# The include check: a file of the tree and its include lines. Every planted tree holds the
# files of the case and nothing else; the table of folders is the check's own.
INCLUDES = {
    "AngleBracketUpward": (
        {"model/Valor.h": "#pragma once\n#include <app/core/AppState.h>\n"},
        ["model/Valor.h: model includes app/core/AppState.h, which is above it"],
    ),
    "QuotedUpward": (
        {"xml/Leitor.cpp": '#include "xml/Leitor.h"\n#include "component/TZeltNFe.h"\n'},
        ["xml/Leitor.cpp: xml includes component/TZeltNFe.h, which is above it"],
    ),
    "OtherLibrarysDetail": (
        # txt may include xml, but not what xml keeps to itself.
        {"txt/Importador.cpp": '#include "xml/detail/NFeRLeitura.h"\n'},
        ["txt/Importador.cpp: txt includes xml/detail/NFeRLeitura.h, which only xml may include"],
    ),
    "OtherAppPartsDetail": (
        {"app/editor/Editor.cpp": '#include "app/pipeline/detail/Passos.h"\n'},
        ["app/editor/Editor.cpp: app/editor includes app/pipeline/detail/Passos.h, which only "
         "app/pipeline may include"],
    ),
    "IncFileUpward": (
        {"model/detail/Tabela.inc": '#include "app/ui/Janela.h"\n'},
        ["model/detail/Tabela.inc: model includes app/ui/Janela.h, which is above it"],
    ),
    "DefFileUpward": (
        {"app/controls/Lista.def": "#include <app/core/Controle.h>\n"},
        ["app/controls/Lista.def: app/controls includes app/core/Controle.h, which is above it"],
    ),
    "AllowedIncludesPass": (
        {
            "model/Valor.h": "#pragma once\n#include <vector>\n#include <libxml/tree.h>\n"
                             '#include "platform/Hash.h"\n#include <platform/Hash.h>\n',
            "model/Valor.cpp": '#include "model/Valor.h"\n#include "model/detail/Tabela.inc"\n',
            "model/detail/Tabela.inc": '#include "platform/Hash.h"\n',
            # The component's parts are one library: they share its detail/.
            "component/config/Conf.cpp": '#include "component/detail/Pastas.h"\n'
                                         '#include "component/config/detail/Servicos.h"\n',
            "app/controls/Todos.def": '#include "app/controls/Janela.def"\n',
        },
        None,
    ),
}


def casos():
    return [f"IncludeGraphPlanted.{n}" for n in INCLUDES]


def plantar(pasta, arquivos):
    for caminho, texto in arquivos.items():
        arquivo = pasta / caminho
        arquivo.parent.mkdir(parents=True, exist_ok=True)
        arquivo.write_text(texto, encoding="utf-8")


def executar(caso, cmake, fonte):
    nome = caso.split(".", 1)[1]
    with tempfile.TemporaryDirectory() as temporaria:
        pasta = pathlib.Path(temporaria)
        arquivos, esperado = INCLUDES[nome]
        plantar(pasta, arquivos)
        comando = [cmake, f"-DROOT={pasta}", "-P", str(fonte / "cmake/CheckIncludeGraph.cmake")]
        r = subprocess.run(comando, capture_output=True, text=True)
    saida = (r.stdout + r.stderr).splitlines()
    print("\n".join(saida))
    if esperado is None:
        if r.returncode != 0:
            return f"the check failed on a tree that keeps the rules (exit {r.returncode})"
        return None
    if r.returncode == 0:
        return "the check passed a planted fault"
    # The lines that name a file (or a library) and what is wrong there.
    relatadas = [l for l in saida if re.match(r"[\w./-]+: ", l)]
    if sorted(relatadas) != sorted(esperado):
        return "reported %r, expected %r" % (relatadas, esperado)
    return None


def main(argv):
    if argv[1:] == ["--casos"]:
        print(";".join(casos()))
        return 0
    if len(argv) != 4 or argv[1] not in casos():
        sys.exit(__doc__)
    falha = executar(argv[1], argv[2], pathlib.Path(argv[3]))
    print(f"{argv[1]}: {falha or 'as the case expects'}")
    return 1 if falha else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
