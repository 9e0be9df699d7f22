#!/usr/bin/env python3
"""Fails when an include of the program's sources goes against the folders' order.

Every include of a project file ("..." or <...> alike) follows the table below: a folder includes
itself and the folders it lists, which stand below it, never one above it; and a library's
detail/ is included by that library alone. The check reads every file of the source folders that
C++ can be written in, whatever its extension, and every file one of them includes. An include it
cannot judge by its name fails as well: a name with a . or .. segment, a name only a macro gives,
and anything but a plain "..." or <...> name after a plain #include (a comment between them, a
line continued, a digraph, #include_next).

    python3 cmake/CheckIncludeGraph.py <source folder>
"""
import os
import pathlib
import re
import sys

_BASE = ["xml", "model", "platform"]
_COMP = ["component", "component/services", "component/documents", "component/messages",
         "component/config", "component/ssl", "component/detail", "component/base"] + _BASE
_BAIXO = ["nfse", "mail", "manifestation", "events", "stored", "reports", "txt", "owed"] + _COMP
_APP_ACIMA = ["app/mail", "app/stored", "app/editor", "app/pipeline", "app/core", "app/controls"]
# Each group and the groups below it that it may include.
GRAFO = {
    "platform": [],
    "model": ["platform"],
    "xml": ["model", "platform"],
    "owed": ["model", "platform"],
    "component/detail": _BASE,
    "component/base": [],
    "component/ssl": ["component/detail"] + _BASE,
    "component/config": ["component/ssl", "component/detail"] + _BASE,
    "component/messages": ["component/config", "component/ssl", "component/detail"] + _BASE,
    "component/documents": ["component/config", "component/ssl", "component/detail"] + _BASE,
    "component/services": ["component/documents", "component/messages", "component/config",
                           "component/ssl", "component/detail", "component/base"] + _BASE,
    "component": _COMP,
    "txt": _COMP,
    "reports": _COMP,
    "stored": _COMP,
    "events": ["stored", "txt", "owed"] + _COMP,
    "manifestation": ["events", "stored", "txt", "owed"] + _COMP,
    "mail": ["stored"] + _COMP,
    "nfse": ["mail", "events", "stored", "reports", "txt", "owed"] + _COMP,
    "app/controls": [],
    "app/core": ["app/controls"] + _BAIXO,
    "app/startup": ["app/core", "app/controls"] + _BAIXO,
    "app/updates": ["app/startup", "app/core", "app/controls"] + _BAIXO,
    "app/pipeline": ["app/core", "app/controls"] + _BAIXO,
    "app/duplicates": ["app/pipeline", "app/core", "app/controls"] + _BAIXO,
    "app/editor": ["app/pipeline", "app/core", "app/controls"] + _BAIXO,
    "app/stored": ["app/editor", "app/pipeline", "app/core", "app/controls"] + _BAIXO,
    "app/mail": ["app/stored", "app/editor", "app/pipeline", "app/core", "app/controls"] + _BAIXO,
    "app/support": _APP_ACIMA + _BAIXO,
    "app/operations": _APP_ACIMA + _BAIXO,
    "app/nfse": _APP_ACIMA + _BAIXO,
    "app/manifestation": ["app/stored", "app/editor", "app/pipeline", "app/core",
                          "app/controls"] + _BAIXO,
    "app/program": ["app/updates", "app/startup", "app/support", "app/operations", "app/nfse",
                    "app/manifestation", "app/mail", "app/duplicates", "app/stored", "app/editor",
                    "app/pipeline", "app/core", "app/controls"] + _BAIXO,
    "app/ui": ["app/program", "app/updates", "app/startup", "app/support", "app/operations",
               "app/nfse", "app/manifestation", "app/mail", "app/duplicates", "app/stored",
               "app/editor", "app/pipeline", "app/core", "app/controls"] + _BAIXO,
    "app": ["app/ui", "app/program"],
}
PASTAS_DO_PROJETO = {g.split("/")[0] for g in GRAFO}
# Top folders that hold no program source: the tests and benchmarks (which include any folder),
# the build files and the build trees. Every other one fails the check until the table names it.
FORA = re.compile(r"^(\..*|tests|bench|build.*|cmake|scripts|work)$")
# The extensions C++ is written in, headers and parts included alike.
EXTENSOES = {".h", ".hh", ".hpp", ".hxx", ".h++", ".ipp", ".tpp", ".txx", ".inl", ".inc", ".def",
             ".cpp", ".cc", ".cxx", ".c++", ".c", ".ixx", ".cppm"}
# The one form an include is judged by.
INCLUDE_SIMPLES = re.compile(r'[ \t]*#[ \t]*include[ \t]*("[^"\n]*"|<[^>\n]*>)[ \t]*')
DIRETIVA = re.compile(r"[ \t\x01\x02]*(?:#|%:)[ \t\x01\x02]*([A-Za-z_]\w*)")
INCLUIDORAS = {"include", "include_next", "import"}
# Marks, in a logical line, where a comment stood and where a line was continued.
COMENTARIO, EMENDA = "\x01", "\x02"
# What may stand before the R of a raw literal: no name, or an encoding prefix.
PREFIXO_DE_LITERAL = re.compile(r"(?:^|\W)(?:u8|u|U|L)?$")
SEPARADOR_DE_DIGITOS = re.compile(r"\b(?:0[xX][0-9A-Fa-f']*|[0-9][0-9']*)$")


def linhas_logicas(texto):
    """(first line, text) of each logical line, as the preprocessor sees lines: continued lines
    joined, comments and a raw literal's lines inside the line they start on, with a mark where
    a comment stood or a line was continued."""
    i, n = 0, len(texto)
    linha, inicio = 1, 1
    atual = []
    while i < n:
        c = texto[i]
        if texto.startswith("\\\n", i):
            atual.append(EMENDA)
            linha += 1
            i += 2
        elif c == "\n":
            yield inicio, "".join(atual)
            atual = []
            linha += 1
            inicio = linha
            i += 1
        elif texto.startswith("//", i):
            # A continued line goes on with the comment.
            while i < n and texto[i] != "\n":
                if texto.startswith("\\\n", i):
                    linha += 1
                    i += 1
                i += 1
            atual.append(COMENTARIO)
        elif texto.startswith("/*", i):
            fim = texto.find("*/", i + 2)
            fim = n if fim < 0 else fim + 2
            linha += texto.count("\n", i, fim)
            atual.append(COMENTARIO)
            i = fim
        elif c == "R" and texto.startswith('R"', i) and texto.find("(", i + 2) >= 0 and \
                PREFIXO_DE_LITERAL.search(texto, max(0, i - 3), i):
            abre = texto.find("(", i + 2)
            delimitador = texto[i + 2:abre]
            fecho = texto.find(")" + delimitador + '"', abre)
            fim = n if fecho < 0 else fecho + len(delimitador) + 2
            linha += texto.count("\n", i, fim)
            atual.append('""')
            i = fim
        elif c == '"' or (c == "'" and not SEPARADOR_DE_DIGITOS.search("".join(atual[-40:]))):
            j = i + 1
            while j < n and texto[j] not in (c, "\n"):
                j += 2 if texto[j] == "\\" else 1
            j = min(j + 1, n) if j < n and texto[j] == c else j
            atual.append(texto[i:j])
            i = j
        else:
            atual.append(c)
            i += 1
    if atual:
        yield inicio, "".join(atual)


def includes(texto):
    """(line, name or None) of each include directive; None for one not plainly written."""
    for linha, logica in linhas_logicas(texto):
        # A continued line may split the directive's own name.
        d = DIRETIVA.match(logica.replace(EMENDA, ""))
        if not d or d.group(1) not in INCLUIDORAS:
            continue
        simples = INCLUDE_SIMPLES.fullmatch(logica)
        yield linha, simples.group(1) if simples else None


def grupo(caminho):
    """The group of a path: its top folder; for component/ and app/ the sub-folder (its detail/
    with it)."""
    partes = caminho.split("/")
    if partes[0] in ("component", "app") and len(partes) > 2:
        return "/".join(partes[:2])
    return partes[0]


def biblioteca(caminho):
    """The library a path belongs to: its top folder, or app/ and its sub-folder (component/ and
    its parts are one library)."""
    partes = caminho.split("/")
    if partes[0] == "app" and len(partes) > 2:
        return "/".join(partes[:2])
    return partes[0]


def fontes(raiz):
    """Every file of the source folders with an extension C++ is written in."""
    achados = []
    for topo in sorted(os.listdir(raiz)):
        if FORA.match(topo) or not (raiz / topo).is_dir() or (raiz / topo).is_symlink():
            continue
        for pasta, _, arquivos in os.walk(raiz / topo):
            for a in arquivos:
                caminho = pathlib.Path(pasta) / a
                if caminho.suffix.lower() in EXTENSOES and not caminho.is_symlink():
                    achados.append(caminho.relative_to(raiz).as_posix())
    return achados


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    raiz = pathlib.Path(argv[1]).resolve()
    pendentes = sorted(fontes(raiz), reverse=True)
    lidos = set(pendentes)
    erros = []
    while pendentes:
        f = pendentes.pop()
        de = grupo(f)
        if de not in GRAFO:
            erros.append(f"{f}: the folder {de} is not in the table")
            continue
        texto = (raiz / f).read_text(encoding="utf-8", errors="replace")
        for linha, diretiva in includes(texto):
            if diretiva is None:
                erros.append(f'{f}:{linha}: the include is not a plain "..." or <...> name after '
                             "#include")
                continue
            inc = diretiva[1:-1]
            if any(s in (".", "..") for s in inc.split("/")):
                erros.append(f"{f}: {de} includes {inc}, whose . or .. segments hide where it "
                             "points")
                continue
            # A system or outside library's header (<vector>, <libxml/tree.h>) is not the
            # table's; a quoted include is always the project's, named from the project's root.
            if diretiva.startswith("<") and ("/" not in inc or
                                             inc.split("/")[0] not in PASTAS_DO_PROJETO):
                continue
            para = grupo(inc)
            if para != de and para not in GRAFO[de]:
                erros.append(f"{f}: {de} includes {inc}, which is above it")
            if "/detail/" in inc and biblioteca(inc) != biblioteca(f):
                erros.append(f"{f}: {biblioteca(f)} includes {inc}, which only {biblioteca(inc)} "
                             "may include")
            # What a file includes is read too, whatever its name ends with.
            incluido = raiz / inc
            if (inc not in lidos and not FORA.match(inc.split("/")[0]) and incluido.is_file()
                    and not incluido.is_symlink()):
                lidos.add(inc)
                pendentes.append(inc)
    for e in erros:
        print(e)
    if erros:
        print(f"{len(erros)} includes against the folders' order, into another library's detail/ "
              "or not plainly written")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
