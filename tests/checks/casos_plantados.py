#!/usr/bin/env python3
"""Runs the build's source checks on small trees planted in a temporary folder.

Each case plants a few files, runs one check on them and compares its verdict and the lines it
reports with the case's: a fault must fail the check and be named where it stands, and what the
rules allow must pass.

    python3 tests/checks/casos_plantados.py --casos
    python3 tests/checks/casos_plantados.py <caso> <source folder> [<C++ compiler>]

The compile-alone cases need the compiler the build uses.
"""
import json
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


# The number-reading check: a tree of files, and the lines it must report.
NUMEROS = {
    "ThrowingConversionOnARecord": (
        # The fault as it was: a record's value through std::stoll.
        {"app/pipeline/Marcas.cpp": 'long long Criada(const std::string& v) {\n'
                                    '  return std::stoll(v);\n}\n'},
        ["app/pipeline/Marcas.cpp:2: stoll reads a number from text; use ParseInteger "
         "(platform/ParseNumber.h)"],
    ),
    "EveryRoutineAndEverySpelling": (
        {
            "model/Valor.h": "#pragma once\nusing std::stoul;\n",
            "platform/Porta.cpp": "int Porta(const char* t) { return atoi(t); }\n"
                                  "long Longo(const char* t) { return ::strtol(t, nullptr, 10); }\n",
            # Bare names under a using-directive, a blank before the parenthesis, a call continued
            # on the next line.
            "events/Numero.cpp": "using namespace std;\nint a = stoi (s);\n"
                                 "double b = std::\\\n  stod(s);\n"
                                 "float c = strtof(t, nullptr);\n",
        },
        ["model/Valor.h:2: stoul reads a number from text; use ParseInteger "
         "(platform/ParseNumber.h)",
         "platform/Porta.cpp:1: atoi reads a number from text; use ParseInteger "
         "(platform/ParseNumber.h)",
         "platform/Porta.cpp:2: strtol reads a number from text; use ParseInteger "
         "(platform/ParseNumber.h)",
         "events/Numero.cpp:2: stoi reads a number from text; use ParseInteger "
         "(platform/ParseNumber.h)",
         "events/Numero.cpp:3: stod reads a number from text; use ParseInteger "
         "(platform/ParseNumber.h)",
         "events/Numero.cpp:5: strtof reads a number from text; use ParseInteger "
         "(platform/ParseNumber.h)"],
    ),
    "BoundedReadingAndWhatIsNoCodePass": (
        {
            "model/Valor.cpp": '#include "platform/ParseNumber.h"\n'
                               "int Ano(std::string_view t) {\n"
                               "  return jox::ParseInteger<int>(t, 0, 9999).value_or(0);\n}\n"
                               "// std::stoi(t) would throw here.\n"
                               "/* atoi(t) */\n"
                               'const char* kTexto = "std::stoll(v) e atoi(t)";\n'
                               "const char* kBruto = R\"x(strtol(t))x\";\n"
                               # A member of the program's own of that name is not the routine.
                               "int b = conversor.stoi(t) + ponteiro->atoi(t) + Classe::stod(t);\n"
                               "int c = meu_atoi(t) + stoi_lido;\n",
            # The tests and benchmarks are not the program's code.
            "tests/model/ValorTest.cpp": "int a = std::stoi(\"12\");\n",
            "bench/bench_valor.cpp": "int a = atoi(\"12\");\n",
        },
        None,
    ),
}


# The compile-alone check: the files of one unity unit, in the unit's order. Each fault below
# builds as one unit (the case checks it first) and fails only when its file is compiled by itself.
LEITURA_H = ("#pragma once\nnamespace jox::detail {\n"
             "inline int LerInteiro(const char* t) { return t[0] - '0'; }\n"
             "}  // namespace jox::detail\n")
SOZINHO = {
    "UsingDeclarationOfAnotherFile": (
        {
            "txt/detail/Leitura.h": LEITURA_H,
            "txt/Auditor.cpp": '#include "txt/detail/Leitura.h"\n'
                               "namespace jox {\nusing detail::LerInteiro;\n"
                               'int Versao() { return LerInteiro("4"); }\n}  // namespace jox\n',
            "txt/Importador.cpp": '#include "txt/detail/Leitura.h"\n'
                                  'namespace jox {\nint Serie() { return LerInteiro("1"); }\n'
                                  "}  // namespace jox\n",
        },
        ["txt/Auditor.cpp", "txt/Importador.cpp"],
        ["txt/Importador.cpp: does not compile by itself"],
    ),
    "AnonymousFunctionOfAnotherFile": (
        {
            "model/Valor.cpp": "namespace jox {\nnamespace {\n"
                               "int Dobro(int n) { return 2 * n; }\n}  // namespace\n"
                               "int Quatro() { return Dobro(2); }\n}  // namespace jox\n",
            "model/Total.cpp": "namespace jox {\nint Seis() { return Dobro(3); }\n"
                               "}  // namespace jox\n",
        },
        ["model/Valor.cpp", "model/Total.cpp"],
        ["model/Total.cpp: does not compile by itself"],
    ),
    "EnumValueOfAnotherFile": (
        {
            "reports/Cores.cpp": "namespace jox {\nnamespace {\nenum Cor { cPreta, cVermelha };\n"
                                 "}  // namespace\n"
                                 "int Fundo() { return cPreta; }\n}  // namespace jox\n",
            "reports/Folha.cpp": "namespace jox {\nint Aviso() { return cVermelha; }\n"
                                 "}  // namespace jox\n",
        },
        ["reports/Cores.cpp", "reports/Folha.cpp"],
        ["reports/Folha.cpp: does not compile by itself"],
    ),
    "MacroOfAnotherFile": (
        {
            "xml/Versao.cpp": "#define JOX_VERSAO_LEIAUTE 400\n"
                              "namespace jox {\nint Leiaute() { return JOX_VERSAO_LEIAUTE; }\n"
                              "}  // namespace jox\n",
            "xml/Leitor.cpp": "namespace jox {\n"
                              "bool Aceita(int v) { return v == JOX_VERSAO_LEIAUTE; }\n"
                              "}  // namespace jox\n",
        },
        ["xml/Versao.cpp", "xml/Leitor.cpp"],
        ["xml/Leitor.cpp: does not compile by itself"],
    ),
    "IncludeOfAnotherFile": (
        # The first file includes what two others use without including it: a project header
        # and an outside one.
        {
            "stored/detail/Lista.h": "#pragma once\n#include <string>\nnamespace jox {\n"
                                     "std::string NomeDaLista();\n}  // namespace jox\n",
            "stored/Lista.cpp": "#include <string>\n#include <vector>\n"
                                '#include "stored/detail/Lista.h"\n'
                                "namespace jox {\nstd::vector<int> Lista() { return {1}; }\n"
                                'std::string NomeDaLista() { return "a"; }\n}  // namespace jox\n',
            "stored/Pacote.cpp": "#include <string>\n"
                                 'namespace jox {\nstd::string Pacote() { return NomeDaLista(); }\n'
                                 "}  // namespace jox\n",
            "stored/Nome.cpp": "#include <string>\n"
                               'namespace jox {\nstd::string Nome() { return "b"; }\n'
                               "}  // namespace jox\n",
            "stored/Reimpressao.cpp": '#include "stored/detail/Lista.h"\n'
                                      "namespace jox {\nstd::string Reimpressao() "
                                      "{ return NomeDaLista(); }\n}  // namespace jox\n",
            "stored/detail/Busca.cpp": "#include <string>\nnamespace jox {\n"
                                       "std::size_t Busca(const std::vector<int>& v) "
                                       "{ return v.size(); }\n}  // namespace jox\n",
        },
        ["stored/Lista.cpp", "stored/Pacote.cpp", "stored/Nome.cpp", "stored/Reimpressao.cpp",
         "stored/detail/Busca.cpp"],
        ["stored/Pacote.cpp: does not compile by itself",
         "stored/detail/Busca.cpp: does not compile by itself"],
    ),
    "SelfContainedFilesPass": (
        # Each file brings what it uses; a file-local name used in its own file only; the tests'
        # files and what the build generates are not the program's to check.
        {
            "txt/detail/Leitura.h": LEITURA_H,
            "txt/Auditor.cpp": '#include "txt/detail/Leitura.h"\n'
                               "namespace jox {\nusing detail::LerInteiro;\n"
                               'int Versao() { return LerInteiro("4"); }\n}  // namespace jox\n',
            "txt/Importador.cpp": '#include <vector>\n#include "txt/detail/Leitura.h"\n'
                                  "namespace jox {\nnamespace {\n"
                                  "int Dobro(int n) { return 2 * n; }\n}  // namespace\n"
                                  "std::vector<int> Serie() {\n"
                                  '  return {detail::LerInteiro("1"), Dobro(1)};\n}\n'
                                  "}  // namespace jox\n",
            "tests/txt/AuditorTest.cpp": 'namespace jox {\nint Lido() { return LerInteiro("2"); }\n'
                                         "}  // namespace jox\n",
            "build/txt_autogen/mocs_compilation.cpp": "namespace jox {\n"
                                                      'int Gerado() { return LerInteiro("3"); }\n'
                                                      "}  // namespace jox\n",
        },
        ["txt/Auditor.cpp", "txt/Importador.cpp", "tests/txt/AuditorTest.cpp",
         "build/txt_autogen/mocs_compilation.cpp"],
        None,
    ),
    "TestsFileWithAll": (
        # Asked for the tests' files too, the check names one that leans on the file before it.
        {
            "txt/detail/Leitura.h": LEITURA_H,
            "tests/txt/LeituraTest.cpp": '#include "txt/detail/Leitura.h"\n'
                                         "namespace jox {\nusing detail::LerInteiro;\n"
                                         'int Lido() { return LerInteiro("2"); }\n'
                                         "}  // namespace jox\n",
            "tests/txt/AuditorTest.cpp": 'namespace jox {\nint Visto() { return LerInteiro("3"); }\n'
                                         "}  // namespace jox\n",
        },
        ["tests/txt/LeituraTest.cpp", "tests/txt/AuditorTest.cpp"],
        ["tests/txt/AuditorTest.cpp: does not compile by itself"],
        ["--all"],
    ),
}


# The compile-alone check with its record of passes: it runs on the tree before, which passes
# and is recorded, then on the tree after (the files changed over the ones before), planted in
# another folder, with the same record. Each case gives the lines the second run reports and its
# closing line.
IMPORTADOR_COM_STRING = ('#include "txt/detail/Nome.h"\n'
                         "namespace jox {\nstd::string Serie() { return Nome(); }\n"
                         "}  // namespace jox\n")
REGISTRO = {
    "AnUnchangedTreeElsewhereIsNotCompiledAgain": (
        {
            "txt/detail/Leitura.h": LEITURA_H,
            "txt/Auditor.cpp": '#include "txt/detail/Leitura.h"\n'
                               'namespace jox {\nint Versao() { return detail::LerInteiro("4"); }\n'
                               "}  // namespace jox\n",
            "txt/Importador.cpp": '#include "txt/detail/Leitura.h"\n'
                                  'namespace jox {\nint Serie() { return detail::LerInteiro("1"); }\n'
                                  "}  // namespace jox\n",
            "txt/Contador.cpp": "namespace jox {\nint Contar(int n) { return n + 1; }\n"
                                "}  // namespace jox\n",
        },
        {},
        ["txt/Auditor.cpp", "txt/Importador.cpp", "txt/Contador.cpp"],
        None,
        "0 files compiled by themselves, 0 failed; 2 passed before with the same input",
    ),
    "AHeaderChangedSinceItsPassIsCompiledAgain": (
        # The file is as it was; the header it includes no longer brings <string>, which only
        # the unit's first file includes now.
        {
            "txt/detail/Nome.h": "#pragma once\n#include <string>\nnamespace jox {\n"
                                 'inline std::string Nome() { return "a"; }\n}  // namespace jox\n',
            "txt/Auditor.cpp": "#include <string>\nnamespace jox {\n"
                               'std::string Versao() { return "4"; }\n}  // namespace jox\n',
            "txt/Importador.cpp": IMPORTADOR_COM_STRING,
        },
        {"txt/detail/Nome.h": "#pragma once\nnamespace jox {\n"
                              'inline const char* Nome() { return "a"; }\n}  // namespace jox\n'},
        ["txt/Auditor.cpp", "txt/Importador.cpp"],
        ["txt/Importador.cpp: does not compile by itself"],
        "1 files compiled by themselves, 1 failed; 0 passed before with the same input",
    ),
    "AFileChangedSinceItsPassIsCompiledAgain": (
        {
            "model/Valor.cpp": "namespace jox {\nnamespace {\n"
                               "int Dobro(int n) { return 2 * n; }\n}  // namespace\n"
                               "int Quatro() { return Dobro(2); }\n}  // namespace jox\n",
            "model/Total.cpp": "namespace jox {\nint Seis() { return 6; }\n}  // namespace jox\n",
            "model/Parcela.cpp": "namespace jox {\nint Um() { return 1; }\n}  // namespace jox\n",
        },
        {"model/Total.cpp": "namespace jox {\nint Seis() { return Dobro(3); }\n"
                            "}  // namespace jox\n"},
        ["model/Valor.cpp", "model/Total.cpp", "model/Parcela.cpp"],
        ["model/Total.cpp: does not compile by itself"],
        "1 files compiled by themselves, 1 failed; 1 passed before with the same input",
    ),
    "APassWithAWarningIsNotRecorded": (
        # Made errors in CI, a warning must be seen by every run.
        {
            "xml/Versao.cpp": "namespace jox {\nint Leiaute() { return 400; }\n}  // namespace jox\n",
            "xml/Leitor.cpp": "namespace jox {\nint Aceita() {\n  int sobra = 1;\n  return 0;\n}\n"
                              "}  // namespace jox\n",
        },
        {},
        ["xml/Versao.cpp", "xml/Leitor.cpp"],
        None,
        "1 files compiled by themselves, 0 failed; 0 passed before with the same input",
    ),
}


def casos():
    return ([f"IncludeGraphPlanted.{n}" for n in INCLUDES] +
            [f"FileLocalNamesPlanted.{n}" for n in NOMES] +
            [f"NumberReadingPlanted.{n}" for n in NUMEROS] +
            [f"CompilesAlonePlanted.{n}" for n in SOZINHO] +
            [f"CompilesAloneRecordPlanted.{n}" for n in REGISTRO])


def plantar(pasta, arquivos):
    for caminho, texto in arquivos.items():
        arquivo = pasta / caminho
        arquivo.parent.mkdir(parents=True, exist_ok=True)
        arquivo.write_text(texto, encoding="utf-8")


def unidade_planta(pasta, arquivos, ordem, compilador):
    """Plants the files, their unity unit and its compile command as the build writes them; the
    command, or why the unit itself fails to build."""
    plantar(pasta, arquivos)
    construcao = pasta / "build"
    unidade = construcao / "CMakeFiles/planta.dir/Unity/unity_0_cxx.cxx"
    unidade.parent.mkdir(parents=True)
    unidade.write_text("/* generated by CMake */\n\n" +
                       "".join(f'#include "{pasta / f}"\n\n' for f in ordem), encoding="utf-8")
    comando = [compilador, "-I" + str(pasta), "-Wall", "-Wextra", "-Wpedantic", "-std=c++20",
               "-o", "CMakeFiles/planta.dir/Unity/unity_0_cxx.cxx.o", "-c", str(unidade)]
    banco = construcao / "compile_commands.json"
    banco.write_text(json.dumps([{"directory": str(construcao), "command": " ".join(comando),
                                  "file": str(unidade)}]), encoding="utf-8")
    # The fault must be one only the file alone shows: the unit builds.
    r = subprocess.run(comando[:-4] + ["-fsyntax-only", str(unidade)], cwd=construcao,
                       capture_output=True, text=True)
    if r.returncode != 0:
        print(r.stdout + r.stderr)
        return None, "the planted unit does not build as one unit"
    return banco, None


def executar_com_registro(nome, fonte, compilador, temporaria):
    """The second run's output and exit code, or why the case could not get there."""
    antes, depois, ordem, _, _ = REGISTRO[nome]
    registro = temporaria / "registro.txt"
    saida = None
    for etapa, arquivos in (("antes", antes), ("depois", {**antes, **depois})):
        pasta = temporaria / etapa
        banco, falha = unidade_planta(pasta, arquivos, ordem, compilador)
        if falha:
            return None, falha
        r = subprocess.run([sys.executable, str(fonte / "cmake/CheckCompilesAlone.py"), str(banco),
                            str(pasta), "-j", "2", "--record", str(registro)],
                           capture_output=True, text=True)
        saida = (r.stdout + r.stderr).splitlines()
        if etapa == "antes" and r.returncode != 0:
            print("\n".join(saida))
            return None, "the check failed on the tree before the change"
    return (saida, r.returncode), None


def executar(caso, fonte, compilador):
    grupo, nome = caso.split(".", 1)
    with tempfile.TemporaryDirectory() as temporaria:
        pasta = pathlib.Path(temporaria)
        if grupo == "CompilesAloneRecordPlanted":
            resultado, falha = executar_com_registro(nome, fonte, compilador, pasta)
            if falha:
                return falha
            saida, rc = resultado
            print("\n".join(saida))
            *_, esperado, fechamento = REGISTRO[nome]
            if not saida or saida[-1] != fechamento:
                return "closed with %r, expected %r" % (saida[-1:] or None, fechamento)
            return julgar(saida, rc, esperado)
        if grupo == "CompilesAlonePlanted":
            arquivos, ordem, esperado, *opcoes = SOZINHO[nome]
            banco, falha = unidade_planta(pasta, arquivos, ordem, compilador)
            if falha:
                return falha
            comando = [sys.executable, str(fonte / "cmake/CheckCompilesAlone.py"), str(banco),
                       str(pasta), "-j", "2"] + (opcoes[0] if opcoes else [])
        elif grupo == "NumberReadingPlanted":
            arquivos, esperado = NUMEROS[nome]
            plantar(pasta, arquivos)
            comando = [sys.executable, str(fonte / "cmake/CheckNumberReading.py"), str(pasta)]
        elif grupo == "IncludeGraphPlanted":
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
    return julgar(saida, r.returncode, esperado)


def julgar(saida, rc, esperado):
    """Why the check's verdict and the lines it reported are not the case's, or None."""
    if esperado is None:
        if rc != 0:
            return f"the check failed on a tree that keeps the rules (exit {rc})"
        return None
    if rc == 0:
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
    if len(argv) not in (3, 4) or argv[1] not in casos():
        sys.exit(__doc__)
    falha = executar(argv[1], pathlib.Path(argv[2]), argv[3] if len(argv) == 4 else "c++")
    print(f"{argv[1]}: {falha or 'as the case expects'}")
    return 1 if falha else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
