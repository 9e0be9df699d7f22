#!/usr/bin/env python3
"""Fails when a source file compiles only inside its library's unity unit.

Every library and program is built as one translation unit, so a file may lean, unseen, on
what a file merged before it brings in: an include, a using-declaration, a name of its anonymous
namespace, an enumerator, a macro. This check compiles each source of every unity unit by itself
(-fsyntax-only), with the unit's own command from the build's compile_commands.json, and names
each file that fails, with the compiler's first lines about it. The first file of a unit is left
out: the build compiles it with nothing before it.

    python3 cmake/CheckCompilesAlone.py <compile_commands.json> <root> [-j N] [--all]
                                        [--record FILE]

Only the files under <root> are checked, none the build generates. Without --all, not those of
tests/ and bench/ either: the program's four hundred files take some eight minutes on two cores,
and the tests' two hundred and sixty, heavier with gtest, some twelve more, past what a CI
run may spend on this. Run it with --all after moving code between test files.

With --record, a file whose whole input is one that already compiled by itself without a word
is not compiled again. Its input is what the compiler would read: the file preprocessed alone,
every header it reaches included, with the command and the compiler's version. The key of each
such pass is kept in FILE, rewritten after the run; a change to the file, to a header it reaches,
to its command or to the compiler makes a new key, and the file is compiled again. Preprocessing
costs a tenth of compiling, so a tree whose record is kept with it checks in some two minutes
on two cores, not twenty-five.
"""
import argparse
import concurrent.futures
import functools
import hashlib
import json
import os
import pathlib
import re
import shlex
import subprocess
import sys

# The file CMake writes for each unity unit, and its lines naming the merged sources.
UNITY_FILE = re.compile(r"unity_\d+_cxx\.cxx$")
UNITY_INCLUDE = re.compile(r'^#include "([^"]+)"$', re.M)
# What the unit's command says about its own output, which a check of one file must not write.
WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
ALONE = {"-c", "-MD", "-MMD"}
# Folders whose code is not the program's.
NOT_PROGRAM = ("tests/", "bench/")
# Lines of the compiler's output kept per failing file.
SHOWN_LINES = 25


def arguments_of(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def command_alone(arguments, unit, source):
    """The unit's command turned into a syntax check of one of its sources."""
    out = [arguments[0]]
    i = 1
    while i < len(arguments):
        a = arguments[i]
        if a in WITH_VALUE:
            i += 2
            continue
        if a in ALONE or a == unit or re.match(r"-M[FTQ].", a) or a.startswith("-o"):
            i += 1
            continue
        out.append(a)
        i += 1
    return out + ["-fsyntax-only", source]


def sources_alone(database, root, build):
    """(source, command, folder) of every source a unity unit merges after its first."""
    units = []
    for entry in database:
        unit = entry["file"]
        if not UNITY_FILE.search(unit):
            continue
        folder = entry.get("directory", ".")
        arguments = arguments_of(entry)
        jobs = []
        merged = UNITY_INCLUDE.findall(pathlib.Path(folder, unit).read_text(encoding="utf-8"))
        for source in merged[1:]:
            path = pathlib.Path(source).resolve()
            if path.is_relative_to(build) or not path.is_relative_to(root):
                continue  # what the build generates (moc's files) is not ours to check
            relative = path.relative_to(root).as_posix()
            jobs.append((relative, command_alone(arguments, unit, str(path)), folder))
        units.append(jobs)
    # The units with the most include folders (Qt's) take longest per file: started first, they
    # leave no long file running alone at the end.
    units.sort(key=lambda jobs: -sum(a.startswith(("-I", "-isystem")) for a in jobs[0][1])
               if jobs else 0)
    return [job for jobs in units for job in jobs]


def compile_alone(job):
    relative, command, folder = job
    r = subprocess.run(command, cwd=folder, capture_output=True, text=True)
    return relative, r.returncode, r.stdout + r.stderr


# Where the tree stands is no part of a file's input: a clone elsewhere reads the same text. The
# mark stands for it, and no source holds a NUL byte.
WHERE_THE_TREE_IS = b"\0root\0"


@functools.cache
def compiler_version(compiler):
    r = subprocess.run([compiler, "--version"], capture_output=True)
    return r.stdout if r.returncode == 0 else None


def input_key(job, root):
    """The key of everything the syntax check of a file reads, or None when it can't be had.

    Plain -Werror is left out of the command: only a pass without a word is recorded, and that
    passes with or without it."""
    relative, command, folder = job
    version = compiler_version(command[0])
    if version is None:
        return None
    r = subprocess.run(command[:-2] + ["-E", command[-1]], cwd=folder, capture_output=True)
    if r.returncode != 0:
        return None
    where = str(root).encode()
    digest = hashlib.sha256()
    for part in (version,
                 "\n".join(a for a in command if a != "-Werror").encode(),
                 r.stdout):
        text = part.replace(where, WHERE_THE_TREE_IS)
        digest.update(b"%d\n" % len(text))
        digest.update(text)
    return digest.hexdigest()


def read_record(path):
    """{(key, relative path)} of the passes recorded; a line of another shape is skipped."""
    try:
        text = path.read_text(encoding="utf-8")
    except FileNotFoundError:
        return set()
    passes = set()
    for line in text.splitlines():
        parts = line.split(" ", 1)
        if len(parts) == 2 and re.fullmatch(r"[0-9a-f]{64}", parts[0]):
            passes.add((parts[0], parts[1]))
    return passes


def write_record(path, passes):
    lines = ["# Sources that compiled by themselves without a word, by the key of their whole",
             "# input (cmake/CheckCompilesAlone.py --record): written by SourcesCompileAlone,",
             "# committed with the code so that a clean clone compiles only what changed."]
    lines += [f"{key} {relative}" for key, relative in sorted(passes, key=lambda p: (p[1], p[0]))]
    text = "\n".join(lines) + "\n"
    if path.exists() and path.read_text(encoding="utf-8") == text:
        return
    temporary = path.with_name(path.name + ".novo")
    temporary.write_text(text, encoding="utf-8")
    os.replace(temporary, path)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("database")
    parser.add_argument("root")
    parser.add_argument("-j", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("--all", action="store_true", help="the tests' and benchmarks' too")
    parser.add_argument("--record", type=pathlib.Path,
                        help="the passes already seen, read and rewritten")
    args = parser.parse_args(argv[1:])
    root = pathlib.Path(args.root).resolve()
    database_path = pathlib.Path(args.database).resolve()
    database = json.loads(database_path.read_text(encoding="utf-8"))
    jobs = [j for j in sources_alone(database, root, database_path.parent)
            if args.all or not j[0].startswith(NOT_PROGRAM)]
    if not jobs:
        # A check that found nothing to compile proves nothing: a build without unity units
        # has no need of it, and should not run it.
        print(f"{args.database}: no source of a unity unit under {root}")
        return 1
    failed = []
    recorded = read_record(args.record) if args.record else set()
    passes = set()
    seen_before = 0
    with concurrent.futures.ThreadPoolExecutor(max(1, args.j)) as pool:
        keys = (list(pool.map(lambda job: input_key(job, root), jobs)) if args.record
                else [None] * len(jobs))
        to_compile = []
        for job, key in zip(jobs, keys):
            if key is not None and (key, job[0]) in recorded:
                passes.add((key, job[0]))
                seen_before += 1
            else:
                to_compile.append((job, key))
        results = pool.map(compile_alone, [job for job, _ in to_compile])
        for (job, key), (relative, rc, output) in zip(to_compile, results):
            if rc != 0:
                failed.append((relative, output))
            elif key is not None and not output.strip():
                passes.add((key, relative))
    if args.record:
        # What this run did not look at (the tests' files, without --all) keeps its passes
        # while the file is there.
        checked = {job[0] for job in jobs}
        passes |= {(key, relative) for key, relative in recorded
                   if relative not in checked and (root / relative).is_file()}
        write_record(args.record, passes)
    for relative, output in sorted(failed):
        lines = output.splitlines()
        print("\n".join("    " + l for l in lines[:SHOWN_LINES]))
        if len(lines) > SHOWN_LINES:
            print(f"    ... {len(lines) - SHOWN_LINES} more lines")
    for relative, _ in sorted(failed):
        print(f"{relative}: does not compile by itself")
    print(f"{len(jobs) - seen_before} files compiled by themselves, {len(failed)} failed; "
          f"{seen_before} passed before with the same input")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
