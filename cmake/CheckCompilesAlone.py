#!/usr/bin/env python3
"""Fails when a source file compiles only inside its library's unity unit.

Every library and program is built as one translation unit, so a file may lean, unseen, on
what a file merged before it brings in: an include, a using-declaration, a name of its anonymous
namespace, an enumerator, a macro. This check compiles each source of every unity unit by itself
(-fsyntax-only), with the unit's own command from the build's compile_commands.json, and names
each file that fails, with the compiler's first lines about it. The first file of a unit is left
out: the build compiles it with nothing before it.

    python3 cmake/CheckCompilesAlone.py <compile_commands.json> <root> [-j N] [--all]

Only the files under <root> are checked, none the build generates. Without --all, not those of
tests/ and bench/ either: the program's four hundred files take some eight minutes on two cores,
and the tests' two hundred and sixty, heavier with gtest, some twelve more, past what a CI
run may spend on this. Run it with --all after moving code between test files.
"""
import argparse
import concurrent.futures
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


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("database")
    parser.add_argument("root")
    parser.add_argument("-j", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("--all", action="store_true", help="the tests' and benchmarks' too")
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
    with concurrent.futures.ThreadPoolExecutor(max(1, args.j)) as pool:
        for relative, rc, output in pool.map(compile_alone, jobs):
            if rc != 0:
                failed.append((relative, output))
    for relative, output in sorted(failed):
        lines = output.splitlines()
        print("\n".join("    " + l for l in lines[:SHOWN_LINES]))
        if len(lines) > SHOWN_LINES:
            print(f"    ... {len(lines) - SHOWN_LINES} more lines")
    for relative, _ in sorted(failed):
        print(f"{relative}: does not compile by itself")
    print(f"{len(jobs)} files compiled by themselves, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
