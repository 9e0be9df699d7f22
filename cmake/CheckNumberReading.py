#!/usr/bin/env python3
"""Fails when the program's sources turn a text into a number by a routine that stops the program
or cannot tell a bad text from a number.

The std::sto* family (stoi, stol, stoll, stoul, stoull, stof, stod, stold) throws on any text that
is not a number or lies beyond its type, and an exception nobody catches ends the program, at
every start while the file that holds the text stays. The C routines (atoi, atol, atoll, atof and
the strto* family) give no error at all, or one each caller must check by hand. What a record, a
setting, a folder's name or an answer holds goes through the bounded reader of
platform/ParseNumber.h (or, where it is no number of the program's, through std::from_chars with
its result checked). The check reads the files of the source folders that C++ can be written in,
as the include check finds them, leaving out comments and literals; the tests and benchmarks are
not the program's code.

    python3 cmake/CheckNumberReading.py <source folder>
"""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from CheckIncludeGraph import fontes, linhas_logicas  # noqa: E402

ROTINAS = (r"sto(?:i|l|ll|ul|ull|f|d|ld)|ato(?:i|l|ll|f)|"
           r"strto(?:l|ll|ul|ull|f|d|ld|imax|umax|q|uq)")
# Named through std:: (a call, a using-declaration, its address), or called by its bare or
# global name; a member of the program's own that happens to share a name (x.stoi()) is not one.
DE_STD = re.compile(r"\bstd\s*::\s*(" + ROTINAS + r")\b")
CHAMADA = re.compile(r"(?<![\w.>:])(?:::\s*)?(" + ROTINAS + r")\s*\(")
# A text or character literal, whose content is no code.
LITERAL = re.compile(r'"(?:[^"\\]|\\.)*"|\'(?:[^\'\\]|\\.)\'')


def chamadas(texto):
    """(line, routine) of each use of a forbidden routine."""
    for linha, logica in linhas_logicas(texto):
        codigo = LITERAL.sub('""', logica)
        vistos = set()
        for padrao in (DE_STD, CHAMADA):
            for m in padrao.finditer(codigo):
                if m.start(1) not in vistos:
                    vistos.add(m.start(1))
                    yield linha, m.group(1)


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    raiz = pathlib.Path(argv[1]).resolve()
    erros = []
    for f in sorted(fontes(raiz)):
        texto = (raiz / f).read_text(encoding="utf-8", errors="replace")
        for linha, rotina in chamadas(texto):
            erros.append(f"{f}:{linha}: {rotina} reads a number from text; use ParseInteger "
                         "(platform/ParseNumber.h)")
    for e in erros:
        print(e)
    if erros:
        print(f"{len(erros)} numbers read by a routine that throws or cannot tell a bad text")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
