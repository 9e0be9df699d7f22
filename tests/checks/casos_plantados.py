#!/usr/bin/env python3
"""Runs the build's source checks on small trees planted in a temporary folder.

Each case plants a few files, runs one check on them and compares its verdict and the lines it
reports with the case's: a fault must fail the check and be named where it stands, and what the
rules allow must pass.

    python3 tests/checks/casos_plantados.py --casos
    python3 tests/checks/casos_plantados.py <caso> <source folder>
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
         "model/Valor.cpp: model includes ../app/ui/Janela.h, whose . or .. segments hide where "
         "it points"],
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
    "DotSegments": (
        # A path through . or .. leaves its first folder: each compiles from model/.
        {
            "model/A.h": '#pragma once\n#include "model/../app/core/AppState.h"\n',
            "model/B.h": "#pragma once\n#include <model/../app/ui/Janela.h>\n",
            "model/C.h": "#pragma once\n#include <./app/core/AppState.h>\n",
            "model/D.cpp": '#include "./model/D.h"\n',
        },
        ["model/A.h: model includes model/../app/core/AppState.h, whose . or .. segments hide "
         "where it points",
         "model/B.h: model includes model/../app/ui/Janela.h, whose . or .. segments hide where "
         "it points",
         "model/C.h: model includes ./app/core/AppState.h, whose . or .. segments hide where it "
         "points",
         "model/D.cpp: model includes ./model/D.h, whose . or .. segments hide where it points"],
    ),
    "IncludeNotAPlainName": (
        # What stands between the directive and its name, or names a file only once expanded,
        # hides from a reader of lines what the compiler includes.
        {
            "model/Macro.cpp": '#define JANELA "app/ui/Janela.h"\n#include JANELA\n',
            "model/Comentario.cpp": '#include /* x */ "app/ui/Janela.h"\n',
            "model/ComentarioAntes.cpp": '/* a comment\n  that ends here */ #include "app/ui/Janela.h"\n',
            "model/Continuacao.cpp": '#include \\\n  "app/ui/Janela.h"\n',
            "model/Partido.cpp": '#inc\\\nlude "app/ui/Janela.h"\n',
            "model/Digrafo.cpp": '%:include "app/ui/Janela.h"\n',
            "model/Seguinte.h": '#pragma once\n#include_next "app/ui/Janela.h"\n',
            "model/Depois.cpp": '#include "model/Valor.h" "app/ui/Janela.h"\n',
        },
        ["model/Macro.cpp:2: the include is not a plain \"...\" or <...> name after #include",
         "model/Comentario.cpp:1: the include is not a plain \"...\" or <...> name after #include",
         "model/ComentarioAntes.cpp:1: the include is not a plain \"...\" or <...> name after "
         "#include",
         "model/Continuacao.cpp:1: the include is not a plain \"...\" or <...> name after "
         "#include",
         "model/Partido.cpp:1: the include is not a plain \"...\" or <...> name after #include",
         "model/Digrafo.cpp:1: the include is not a plain \"...\" or <...> name after #include",
         "model/Seguinte.h:2: the include is not a plain \"...\" or <...> name after #include",
         "model/Depois.cpp:1: the include is not a plain \"...\" or <...> name after #include"],
    ),
    "HeaderOfAnyExtension": (
        # A bridge header is read whatever its name ends with: by the extensions of C++ files,
        # or because a file of the tree includes it.
        {
            "model/Ponte.hpp": '#pragma once\n#include "app/ui/Janela.h"\n',
            "model/detail/Ponte.hxx": '#pragma once\n#include "app/core/AppState.h"\n',
            "model/Valor.cpp": '#include "model/detail/Tabela.tbl"\n',
            "model/detail/Tabela.tbl": '#include "app/ui/Janela.h"\n',
        },
        ["model/Ponte.hpp: model includes app/ui/Janela.h, which is above it",
         "model/detail/Ponte.hxx: model includes app/core/AppState.h, which is above it",
         "model/detail/Tabela.tbl: model includes app/ui/Janela.h, which is above it"],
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
            # Blanks around the #; what a comment, a text or a raw literal holds is no include.
            "model/Texto.hpp": '#pragma once\n#  include "model/Valor.h"\n'
                               '// #include "app/ui/Janela.h"\n'
                               '/* #include "app/ui/Janela.h" */\n'
                               "constexpr int kMil = 1'000;\n"
                               'const char* kExemplo = R"x(\n#include "app/ui/Janela.h"\n)x";\n'
                               'const char* kOutro = "/* no comment";\n'
                               "#include <platform/Hash.h>\n",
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
    "FileLocalNameOfAFunctionAnotherFileExports": (
        # Merged with the public function, the call meant for the file's own picks the other.
        {
            "xml/Numero.cpp": "namespace jox {\n"
                              "std::string Numero(const std::string& s) { return s; }\n"
                              "}  // namespace jox\n",
            "xml/Leitura.cpp": "namespace jox {\nnamespace {\n"
                               "int Numero(const std::string& s, int seNao) { return seNao; }\n"
                               "}  // namespace\n}  // namespace jox\n",
        },
        {"xml": ["xml/Leitura.cpp", "xml/Numero.cpp"]},
        ["xml: Numero is file-local in xml/Leitura.cpp:3 and exported by xml/Numero.cpp:2"],
    ),
    "FileLocalNameOfAHeadersName": (
        # The library's header declares it in another namespace; a using-directive of any file,
        # or a call from inside that namespace, brings the two together.
        {
            "component/messages/detail/LeituraRetorno.h":
                "#pragma once\nnamespace jox::detail {\n\n"
                "int LerInteiro(const TLeitor& leitor, std::string_view tag);\n"
                "struct Retorno {\n  int LerValor() const;\n};\n"
                "inline constexpr int kVersao = 4;\n\n}  // namespace jox::detail\n",
            "component/messages/detail/LeituraRetorno.cpp":
                '#include "component/messages/detail/LeituraRetorno.h"\n'
                "namespace jox::detail {\n"
                "int LerInteiro(const TLeitor& leitor, std::string_view tag) { return 0; }\n"
                "}  // namespace jox::detail\n",
            "component/messages/TEventoNFe.cpp":
                "namespace jox {\nnamespace {\n\n"
                "int LerInteiro(const MemIniFile& ini, std::string_view chave, int padrao) {\n"
                "  return padrao;\n}\n"
                "int LerValor(const MemIniFile& ini) { return 0; }\n"
                "static const int kVersao = 3;\n\n"
                "}  // namespace\n}  // namespace jox\n",
        },
        {"component": ["component/messages/TEventoNFe.cpp",
                       "component/messages/detail/LeituraRetorno.cpp"]},
        # A member function of the header's type is no name of the namespace.
        ["component: LerInteiro is file-local in component/messages/TEventoNFe.cpp:4 and "
         "exported by component/messages/detail/LeituraRetorno.h:4",
         "component: kVersao is file-local in component/messages/TEventoNFe.cpp:8 and "
         "exported by component/messages/detail/LeituraRetorno.h:8"],
    ),
    "UsingDirectiveAtNamespaceScope": (
        # Every file compiled after it sees the whole namespace: a call that compiles only
        # through it fails when the file is built alone.
        {
            "reports/DANFSe.cpp": "namespace jox {\n"
                                  "using namespace detail;\n"
                                  "namespace {\n"
                                  "using namespace std::chrono_literals;\n"
                                  "}  // namespace\n"
                                  "void Desenhar() {\n  using namespace std::chrono;\n}\n"
                                  "}  // namespace jox\n",
            "reports/Folha.cpp": "using namespace jox::detail;\n",
        },
        {"reports": ["reports/DANFSe.cpp", "reports/Folha.cpp"]},
        ["reports: reports/DANFSe.cpp:2 has using namespace detail at namespace scope, which "
         "reaches every file compiled after it",
         "reports: reports/DANFSe.cpp:4 has using namespace std::chrono_literals at namespace "
         "scope, which reaches every file compiled after it",
         "reports: reports/Folha.cpp:1 has using namespace jox::detail at namespace scope, which "
         "reaches every file compiled after it"],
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
            # A file's own overload beside what it and its header export; one name brought in
            # by a declaration or an alias; a using-directive inside a function.
            "model/D.h": "#pragma once\nnamespace jox {\n"
                         "std::string Numero(const std::string& s);\n}  // namespace jox\n",
            "model/D.cpp": '#include "model/D.h"\n'
                           "namespace jox {\nnamespace {\n"
                           "std::string Numero(const std::string& s, int n) { return s; }\n"
                           "namespace d = jox::detail;\n"
                           "using detail::LerInteiro;\n"
                           "}  // namespace\n"
                           "std::string Numero(const std::string& s) {\n"
                           "  using namespace std::chrono;\n  return Numero(s, 0);\n}\n"
                           "}  // namespace jox\n",
            "xml/C.cpp": "namespace jox {\nnamespace {\nbool Em(int a) { return a; }\n"
                         "int Contar(int n) { return n; }\n}\n}\n",
        },
        {"model": ["model/A.cpp", "model/B.cpp", "model/D.cpp"], "xml": ["xml/C.cpp"]},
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


def executar(caso, fonte):
    grupo, nome = caso.split(".", 1)
    with tempfile.TemporaryDirectory() as temporaria:
        pasta = pathlib.Path(temporaria)
        if grupo == "IncludeGraphPlanted":
            arquivos, esperado = INCLUDES[nome]
            plantar(pasta, arquivos)
            comando = [sys.executable, str(fonte / "cmake/CheckIncludeGraph.py"), str(pasta)]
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
    relatadas = [l for l in saida if re.match(r"[\w./-]+(:\d+)?: ", l)]
    if sorted(relatadas) != sorted(esperado):
        return "reported %r, expected %r" % (relatadas, esperado)
    return None


def main(argv):
    if argv[1:] == ["--casos"]:
        print(";".join(casos()))
        return 0
    if len(argv) != 3 or argv[1] not in casos():
        sys.exit(__doc__)
    falha = executar(argv[1], pathlib.Path(argv[2]))
    print(f"{argv[1]}: {falha or 'as the case expects'}")
    return 1 if falha else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
