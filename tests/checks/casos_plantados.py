#!/usr/bin/env python3
"""Runs the build's source checks on small trees planted in a temporary folder.

Each case plants a few files, runs one check on them and compares its verdict and the lines it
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
    "QuotedFromItsOwnFolder": (
        # Found beside the file, not from the project's root: no folder says where it stands.
        {"model/Valor.cpp": '#include "Valor.h"\n#include "../app/ui/Janela.h"\n'},
        ["model/Valor.cpp: model includes Valor.h, which is above it",
         "model/Valor.cpp: model includes ../app/ui/Janela.h, which is above it"],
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

# The file-local name check: the files of one or two libraries (the listing's targets).
NOMES = {
    "SameFunctionTwoSignatures": (
        {
            "stored/Pacote.cpp": "namespace jox {\nnamespace {\n\n"
                                 "int Inteiro(const std::string& t) { return std::stoi(t); }\n\n"
                                 "}  // namespace\n}  // namespace jox\n",
            "stored/Reimpressao.cpp": "namespace jox {\nnamespace {\n\n"
                                      "int Inteiro(const std::string& t, int seNao) {\n"
                                      "  return t.empty() ? seNao : 1;\n}\n\n"
                                      "}  // namespace\n}  // namespace jox\n",
        },
        {"stored": ["stored/Pacote.cpp", "stored/Reimpressao.cpp"]},
        ["stored: Inteiro is file-local in both stored/Pacote.cpp:4 and stored/Reimpressao.cpp:4"],
    ),
    "StaticFunctionsAndConstants": (
        {
            "txt/Auditor.cpp": "namespace jox {\n"
                               "static bool Vazio(std::string_view s) { return s.empty(); }\n"
                               'constexpr std::string_view kIndPag = "O campo";\n'
                               "}\n",
            "txt/detail/Leitor.cpp": "namespace jox::detail {\nnamespace {\n"
                                     "constexpr CodePair<int> kIndPag[] = {{\"0\", 0}};\n"
                                     "}\n"
                                     "static int Vazio(int n) { return n; }\n"
                                     "}\n",
        },
        {"txt": ["txt/Auditor.cpp", "txt/detail/Leitor.cpp"]},
        ["txt: Vazio is file-local in both txt/Auditor.cpp:2 and txt/detail/Leitor.cpp:5",
         "txt: kIndPag is file-local in both txt/Auditor.cpp:3 and txt/detail/Leitor.cpp:3"],
    ),
    "TypesTemplatesAndAliases": (
        {
            "reports/A.cpp": "namespace {\n"
                             "struct Caso { int a; };\n"
                             "template <class T, std::size_t N>\n"
                             "bool Contem(const T (&t)[N], const T& v) { return true; }\n"
                             "using Linha = std::vector<int>;\n"
                             "using Texto = std::string;\n"
                             "}\n",
            "reports/engine/B.cpp": "namespace {\n"
                                    "class Caso final : public Base {\n  int b;\n};\n"
                                    "bool Contem(const int (&t)[3], int v) { return false; }\n"
                                    "using Linha = std::vector<double>;\n"
                                    "using Texto = std::string;\n"
                                    "}\n",
        },
        {"reports": ["reports/A.cpp", "reports/engine/B.cpp"]},
        # The same alias of the same type twice means one thing and passes.
        ["reports: Caso is file-local in both reports/A.cpp:2 and reports/engine/B.cpp:2",
         "reports: Contem is file-local in both reports/A.cpp:4 and reports/engine/B.cpp:5",
         "reports: Linha is file-local in both reports/A.cpp:5 and reports/engine/B.cpp:6"],
    ),
    "NameInIncludedIncFile": (
        {
            "component/config/Recursos.cpp":
                'namespace {\n#include "component/config/Tabela.inc"\n}\n',
            "component/config/Tabela.inc": "inline constexpr int kTabela[] = {1, 2};\n",
            "component/TZeltNFe.cpp": "namespace {\nconstexpr int kTabela[] = {3};\n}\n",
        },
        {"component": ["component/config/Recursos.cpp", "component/TZeltNFe.cpp"]},
        ["component: kTabela is file-local in both component/TZeltNFe.cpp:2 and "
         "component/config/Recursos.cpp:2"],
    ),
    "AllowedNamesPass": (
        {
            # Overloads in one file; a name in two libraries; members, locals and what a
            # comment or a text says; functions every file may call (not file-local).
            "model/A.cpp": "namespace jox {\nnamespace {\n"
                           "bool Em(int a, int b) { return a == b; }\n"
                           "bool Em(const std::string& a, int b) { return false; }\n"
                           "struct Leitor {\n  static int Ler();\n  int Inteiro(int x) const;\n};\n"
                           "}  // namespace\n"
                           "// static int Inteiro(int x);\n"
                           'const char* Texto() { return "static int Inteiro(int);"; }\n'
                           "int Contar() {\n  static int contador = 0;\n  return ++contador;\n}\n"
                           "TEST(Caso, Nome) {\n  EXPECT_EQ(1, 1);\n}\n"
                           "}  // namespace jox\n",
            "model/B.cpp": "namespace jox {\nnamespace {\n"
                           "struct Outro {\n  static int Ler();\n  int Inteiro(int x) const;\n};\n"
                           "}  // namespace\n"
                           "int Inteiro(const std::string& t) { return 0; }\n"
                           "int Contar(int n) {\n  static int contador = n;\n"
                           "  return contador;\n}\n"
                           "TEST(Caso, Outro) {\n  EXPECT_EQ(1, 1);\n}\n"
                           "}  // namespace jox\n",
            "xml/C.cpp": "namespace jox {\nnamespace {\nbool Em(int a) { return a; }\n}\n}\n",
        },
        {"model": ["model/A.cpp", "model/B.cpp"], "xml": ["xml/C.cpp"]},
        None,
    ),
}


def casos():
    return ([f"IncludeGraphPlanted.{n}" for n in INCLUDES] +
            [f"FileLocalNamesPlanted.{n}" for n in NOMES])


def plantar(pasta, arquivos):
    for caminho, texto in arquivos.items():
        arquivo = pasta / caminho
        arquivo.parent.mkdir(parents=True, exist_ok=True)
        arquivo.write_text(texto, encoding="utf-8")


def executar(caso, cmake, fonte):
    grupo, nome = caso.split(".", 1)
    with tempfile.TemporaryDirectory() as temporaria:
        pasta = pathlib.Path(temporaria)
        if grupo == "IncludeGraphPlanted":
            arquivos, esperado = INCLUDES[nome]
            plantar(pasta, arquivos)
            comando = [cmake, f"-DROOT={pasta}", "-P", str(fonte / "cmake/CheckIncludeGraph.cmake")]
        else:
            arquivos, alvos, esperado = NOMES[nome]
            plantar(pasta, arquivos)
            listagem = pasta / "listagem.txt"
            linhas = [f"{alvo}|{pasta / f}\n" for alvo, fs in alvos.items() for f in fs]
            listagem.write_text("".join(linhas), encoding="utf-8")
            comando = [sys.executable, str(fonte / "cmake/CheckFileLocalNames.py"), str(listagem),
                       str(pasta)]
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
