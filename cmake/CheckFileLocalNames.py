#!/usr/bin/env python3
"""Fails when a source file keeps to itself what another file of its library or program sees.

Every library and program is built as one translation unit (a unity build), so what a file
keeps to itself (its anonymous namespace, its `static` functions and variables, its namespace
scope constants and type aliases) is seen by every file compiled after it. The check fails on:
- a file-local name that another source file of the same library or program keeps too;
- a file-local name that another file of it exports: defines with external linkage, or declares
  in a header beside the library's sources;
- a `using namespace` at namespace scope in a source file, which opens the namespace to every
  file after it.
Names alike are at best a compile error that only the unity build shows, at worst a silent
overload: a call that reaches the other file's function, and a call that compiles only through
another file's using-directive fails when the file is built alone. Overloads within one file
(and its header of the same name) are that file's own business.

    python3 cmake/CheckFileLocalNames.py <listing> [<root>]

The listing holds one line per source file, "<target>|<path>", as the build writes it; paths
are told relative to <root> when given.
"""
import collections
import os
import pathlib
import re
import sys

# Tokens: identifiers and numbers, the two-character symbols that matter here, one character.
TOKEN = re.compile(r"[A-Za-z_]\w*|\d[\w.']*|::|->|\"\"|\S")
# What reads like a macro call at namespace scope (TEST(...), Q_DECLARE_METATYPE(...)): a name in
# capitals followed by its arguments.
MACRO = re.compile(r"[A-Z][A-Z0-9_]*$")
# A quote inside a number (1'000'000, 0xFF'FF) separates digits and opens no literal.
DIGIT_SEPARATOR = re.compile(r"\b(?:0[xX][0-9A-Fa-f']*|[0-9][0-9']*)$")
# An include of a project file, named from the project's root.
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*["<]([^">]+)[">]', re.M)
# A part of a source kept in a file of its own (a generated table, a list of controls).
INCLUDED_PART = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+\.(?:inc|def))"[^\n]*', re.M)
KEYWORDS_BEFORE_NAME = {
    "static", "inline", "constexpr", "consteval", "constinit", "const", "volatile", "extern",
    "thread_local", "mutable", "unsigned", "signed", "typename", "auto", "register",
}
TYPE_KEYS = {"struct", "class", "union", "enum"}
# The headers of a library are read for the names it exports.
HEADER_SUFFIXES = {".h", ".hh", ".hpp", ".hxx", ".h++", ".ipp", ".tpp", ".inl"}


def literal_prefix(text, i):
    """Whether what stands before text[i] may begin a literal: no name, or an encoding prefix."""
    m = re.search(r"\w*$", text[max(0, i - 8):i])
    return m.group() in ("", "u8", "u", "U", "L")


def strip_code(text):
    """The text without comments, literals and preprocessor lines; line breaks kept."""
    out = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if at_line_start and c == "#":
            # A directive runs to the end of its line and its continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        at_line_start = False
        if c == "\n":
            out.append(c)
            at_line_start = True
            i += 1
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
        elif c == "R" and text.startswith('R"', i) and literal_prefix(text, i):
            open_paren = text.find("(", i + 2)
            delim = text[i + 2:open_paren]
            end = text.find(")" + delim + '"', open_paren)
            end = n if end < 0 else end + len(delim) + 2
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
        elif c == '"' or c == "'" and not DIGIT_SEPARATOR.search(text, max(0, i - 40), i):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append('""')
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def tokens(text):
    line = 1
    pos = 0
    for m in TOKEN.finditer(text):
        line += text.count("\n", pos, m.start())
        pos = m.start()
        yield m.group(), line


def skip_angles(toks, i):
    """Index after the template arguments that open at toks[i] == '<'."""
    depth = 0
    while i < len(toks):
        t = toks[i][0]
        if t == "<":
            depth += 1
        elif t == ">":
            depth -= 1
            if depth == 0:
                return i + 1
        elif t in ";{}":
            return i
        i += 1
    return i


def declared_name(stmt):
    """The name a namespace-scope declaration introduces, its kind and line; None if none.

    stmt is the declaration's tokens up to (not including) the ';' or '{' that ends its head."""
    toks = list(stmt)
    i = 0
    # Attributes and template heads come first.
    while i < len(toks):
        if toks[i][0] == "[" and i + 1 < len(toks) and toks[i + 1][0] == "[":
            depth = 0
            while i < len(toks):
                depth += {"[": 1, "]": -1}.get(toks[i][0], 0)
                i += 1
                if depth == 0:
                    break
        elif toks[i][0] == "template" and i + 1 < len(toks) and toks[i + 1][0] == "<":
            i = skip_angles(toks, i + 1)
        else:
            break
    toks = toks[i:]
    if not toks:
        return None
    first = toks[0][0]
    if first in ("using", "namespace") and len(toks) > 2 and toks[2][0] == "=":
        # A type alias or a namespace alias: the same one twice means one thing.
        return toks[1][0], "alias", toks[1][1], " ".join(t for t, _ in toks[3:])
    if first in ("static_assert", "friend", "asm", "using", "namespace"):
        # Assertions, using-directives and using-declarations name nothing new.
        return None
    if first == "typedef":
        names = [(t, ln) for t, ln in toks if re.match(r"[A-Za-z_]\w*$", t)]
        return names[-1][0], "alias", names[-1][1], " ".join(t for t, _ in toks[1:-1])
    k = 0
    while k < len(toks) and toks[k][0] in KEYWORDS_BEFORE_NAME:
        k += 1
    if k < len(toks) and toks[k][0] in TYPE_KEYS:
        k += 1
        if k < len(toks) and toks[k][0] in ("class", "struct"):
            k += 1
        if k < len(toks) and toks[k][0] == "[":  # an attribute: struct [[nodiscard]] X
            while k < len(toks) and toks[k][0] != "]":
                k += 1
            k += 2
        if k < len(toks) and re.match(r"[A-Za-z_]\w*$", toks[k][0]):
            rest = [t for t, _ in toks[k + 1:]]
            if not rest or rest[0] in (":", "final", ";"):
                return toks[k][0], "type", toks[k][1], None
            if rest[0] == "<":
                return None  # a specialisation names nothing new
        # struct X x; or an elaborated return type: read on as a variable or function.
    # A function or variable: the last plain name before the first '(', '=', '[' or '{'.
    name = None
    qualified = False
    j = 0
    while j < len(toks):
        t, ln = toks[j]
        if t == "operator":
            op = "".join(x for x, _ in toks[j + 1:j + 3] if x != "(") or "()"
            return "operator" + op, "operator", ln, None
        if t in ("(", "=", "[", "{"):
            break
        if t == "<" and name is not None:
            j = skip_angles(toks, j)
            continue
        if re.match(r"[A-Za-z_]\w*$", t):
            qualified = j > 0 and toks[j - 1][0] == "::"
            name = (t, ln)
        j += 1
    if name is None or qualified:
        return None
    stop = toks[j][0] if j < len(toks) else ";"
    kind = "function" if stop == "(" else "variable"
    return name[0], kind, name[1], None


def read_source(path, root):
    """The file's text with the .inc and .def files it includes from the project in place."""
    text = pathlib.Path(path).read_text(encoding="utf-8", errors="replace")
    if root is None:
        return text

    def included(m):
        part = root / m.group(1)
        if not part.is_file():
            return m.group(0)
        # On the including line, so that lines after it keep their numbers.
        return strip_code(read_source(part, root)).replace("\n", " ")

    return INCLUDED_PART.sub(included, text)


class Names:
    """What one file declares at namespace scope, each as (name, kind, line, alias target), and
    its using-directives there as (namespace, line)."""

    def __init__(self):
        self.local = []
        self.exported = []
        self.usings = []


def names_of(path, root=None):
    """The names the file declares at namespace scope, file-local and exported apart."""
    text = strip_code(read_source(path, root))
    toks = list(tokens(text))
    found = Names()
    stack = []  # the namespaces around: "named", "anonymous" or "linkage" (extern "C")
    stmt = []
    # After the braces of a class, an enum or an initialiser at namespace scope, the declaration
    # goes on to its ';'; after a function's or a namespace's body it has ended.
    continues = False
    depth_other = 0
    i = 0
    while i < len(toks):
        t, ln = toks[i]
        if depth_other:
            if t == "{":
                depth_other += 1
            elif t == "}":
                depth_other -= 1
                if depth_other == 0 and not continues:
                    stmt = []
            i += 1
            continue
        if not stmt and MACRO.match(t) and i + 1 < len(toks) and toks[i + 1][0] == "(":
            # A macro call: skip its arguments, and its body if it has one. A matcher or an action
            # of the mocking library is a class named by its first argument.
            if t.startswith(("MATCHER", "ACTION")) and i + 2 < len(toks):
                record([("struct", ln), toks[i + 2]], stack, found)
            depth = 0
            i += 1
            while i < len(toks):
                depth += {"(": 1, ")": -1}.get(toks[i][0], 0)
                i += 1
                if depth == 0:
                    break
            if i < len(toks) and toks[i][0] == "{":
                depth_other = 1
                continues = False
                i += 1
            elif i < len(toks) and toks[i][0] == ";":
                i += 1
            continue
        if t == ";":
            heads = [x for x, _ in stmt]
            if heads[:2] == ["using", "namespace"] and not continues:
                found.usings.append(("".join(heads[2:]), stmt[0][1]))
            elif stmt and not continues:
                record(stmt, stack, found)
            stmt = []
            continues = False
        elif t == "{":
            heads = [x for x, _ in stmt]
            if continues:
                depth_other = 1
            elif heads[:1] == ["namespace"] or heads[:2] == ["inline", "namespace"]:
                named = any(x not in ("namespace", "inline") for x in heads)
                stack.append("named" if named else "anonymous")
                stmt = []
            elif heads == ["extern", '""']:
                stack.append("linkage")
                stmt = []
            else:
                key = record(stmt, stack, found)
                # A type's body, an initialiser (= {...}, x{...}, x[]{...}) and a lambda go on
                # to the ';'; a function's body ends the declaration.
                if key:
                    continues = key[1] in ("type", "variable", "alias")
                else:
                    continues = "=" in heads[:heads.index("(")] if "(" in heads else True
                depth_other = 1
        elif t == "}":
            if stack:
                stack.pop()
            stmt = []
            continues = False
        else:
            stmt.append((t, ln))
        i += 1
    return found


def record(stmt, stack, found):
    """Adds the declaration's name to found, file-local or exported; gives what it declares."""
    key = declared_name(stmt)
    if not key:
        return None
    name, kind, line, alias = key
    heads = [t for t, _ in stmt]
    anonymous = "anonymous" in stack
    before = heads[:heads.index(name)] if name in heads else heads
    static = "static" in before
    in_source_namespace = kind == "alias" or (
        kind == "variable" and ("const" in before or "constexpr" in before)
        and not {"extern", "inline"} & set(before))
    # Operators are overloads for their own types, found by their arguments.
    if kind == "operator":
        return key
    if anonymous or static or in_source_namespace:
        found.local.append((name, kind, line, alias))
    else:
        found.exported.append((name, kind, line, alias))
    return key


def library_headers(sources, root, included):
    """The headers beside a library's sources or in their detail/ folders that its files
    include, directly or through one another; included(path) gives what a file includes."""
    if root is None:
        return []
    folders = set()
    for path in sources:
        folder = os.path.dirname(os.path.abspath(path))
        folders.update((folder, os.path.join(folder, "detail")))
    seen = set()
    pending = [os.path.abspath(p) for p in sources]
    while pending:
        for header in included(pending.pop()):
            if header not in seen:
                seen.add(header)
                pending.append(header)
    return sorted(h for h in seen if os.path.dirname(h) in folders)


def project_includes(path, root):
    """The project's headers the file includes: each name found beside the including file or
    from a folder above it up to the root (the project's root, or tests/ for the tests' own
    helpers)."""
    root = str(root)
    bases = []
    folder = os.path.dirname(path)
    while folder == root or folder.startswith(root + os.sep):
        bases.append(folder)
        if folder == root:
            break
        folder = os.path.dirname(folder)
    text = pathlib.Path(path).read_text(encoding="utf-8", errors="replace")
    found = []
    for name in INCLUDE.findall(text):
        for base in bases:
            header = os.path.normpath(os.path.join(base, name))
            if os.path.splitext(header)[1] in HEADER_SUFFIXES and os.path.isfile(header):
                found.append(header)
                break
    return found


def main(argv):
    if len(argv) < 2:
        sys.exit("usage: CheckFileLocalNames.py <listing> [<root>]")
    root = pathlib.Path(argv[2]).resolve() if len(argv) > 2 else None
    targets = collections.OrderedDict()
    for line in pathlib.Path(argv[1]).read_text(encoding="utf-8").splitlines():
        if "|" in line:
            target, path = line.split("|", 1)
            if path.endswith((".cpp", ".cc", ".cxx")):
                targets.setdefault(target, []).append(path)

    def shown(path):
        p = pathlib.Path(path).resolve()
        return str(p.relative_to(root)) if root and p.is_relative_to(root) else path

    def own(path, other):
        """Whether other is the file itself or its header of the same name."""
        a, b = pathlib.Path(path), pathlib.Path(other)
        return a == b or (a.parent == b.parent and a.stem == b.stem)

    read = {}
    includes = {}

    def included(path):
        if path not in includes:
            includes[path] = project_includes(path, root)
        return includes[path]

    def names(path):
        if path not in read:
            read[path] = names_of(path, root)
        return read[path]

    errors = 0
    usings_told = set()
    for target, paths in targets.items():
        sources = sorted(set(paths))
        # Every name the library's files export, with each place it is declared; a header's
        # names are seen by every file after its first include, whatever their linkage.
        exported = collections.defaultdict(list)
        for header in library_headers(sources, root, included):
            found = names(header)
            for name, kind, line, alias in found.exported + found.local:
                exported[name].append((header, line, alias))
        for path in sources:
            for name, kind, line, alias in names(path).exported:
                exported[name].append((path, line, alias))
        first = {}
        for path in sources:
            found = names(path)
            for namespace, line in found.usings:
                if (path, line) not in usings_told:
                    usings_told.add((path, line))
                    print(f"{target}: {shown(path)}:{line} has using namespace {namespace} at "
                          "namespace scope, which reaches every file compiled after it")
                    errors += 1
            seen_here = set()
            for name, kind, line, alias in found.local:
                if name in seen_here:
                    continue
                seen_here.add(name)
                others = [(o, ol) for o, ol, oa in exported.get(name, [])
                          if not own(path, o) and (alias is None or alias != oa)]
                if others:
                    other, other_line = others[0]
                    print(f"{target}: {name} is file-local in {shown(path)}:{line} and exported "
                          f"by {shown(other)}:{other_line}")
                    errors += 1
                if name not in first:
                    first[name] = (path, line, alias)
                    continue
                other, other_line, other_alias = first[name]
                if alias is not None and alias == other_alias:
                    # The same alias of the same type twice means one thing.
                    continue
                print(f"{target}: {name} is file-local in both {shown(other)}:{other_line} and "
                      f"{shown(path)}:{line}")
                errors += 1
    if errors:
        print(f"{errors} names or namespaces a file keeps to itself that other files of its "
              "library or program see")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
