#!/usr/bin/env python3
"""Mutation runs: applies each mutation of a list, one at a time, to a copy of
the tree, rebuilds, runs every test and prints which mutations survived.

    tools/mutate/mutate.py [--jobs N] [--list FILE] [--build DIR] [--only ID...]
                           [--exclude CTEST_REGEX]

A mutation is an exact text in one file and its replacement, in the list
beside this script (mutations.txt):

    = pause-limit src/runtime/pause.cpp
    - if (size + piece.size() > kMaxCommand) {
    + if (size + piece.size() >= kMaxCommand) {

The text must occur exactly once in the file (one line each; "<NL>" in either
line stands for a line end). A mutation is killed when the build or a test
fails, and survives when every test passes. Nothing in the checkout is
changed: the tracked files are copied to BUILD/tree (default
build-mutate/tree) and built in BUILD/build with the tests on and a lower
limit per test, so that a mutation that makes a test hang fails it. The
copy is restored after each mutation. --exclude leaves out the tests a ctest
regular expression names (a test that cannot run beside another suite on a
shared machine); the figures then say so. Exit status 0 when the list is sound
(every text found once); the figures are the last lines printed.

A mutation of the Windows host (a file src/platform/win32*), which the
native build does not compile, is tested by the Windows leg instead: the
copy's tools/windows/ci.sh cross-builds it and runs the end-to-end tests under
Wine, with the native test programs of BUILD/build.
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


class Mutation:
    def __init__(self, ident, path, old, new, line):
        self.ident, self.path, self.old, self.new, self.line = ident, path, old, new, line


def parse(list_path):
    mutations, current = [], None
    with open(list_path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            text = raw.rstrip("\n")
            if not text.strip() or text.startswith("#"):
                continue
            tag, _, rest = text.partition(" ")
            if tag == "=":
                ident, _, path = rest.partition(" ")
                current = Mutation(ident, path.strip(), None, None, number)
                mutations.append(current)
            elif tag == "-" and current is not None and current.old is None:
                current.old = rest.replace("<NL>", "\n")
            elif tag == "+" and current is not None and current.new is None:
                current.new = rest.replace("<NL>", "\n")
            else:
                sys.exit(f"{list_path}:{number}: expected '= id path', '- text' or '+ text'")
    for m in mutations:
        if m.old is None or m.new is None:
            sys.exit(f"{list_path}:{m.line}: mutation {m.ident} lacks its text or replacement")
    idents = [m.ident for m in mutations]
    if len(set(idents)) != len(idents):
        sys.exit(f"{list_path}: two mutations share a name")
    return mutations


def copy_tree(tree):
    files = subprocess.run(["git", "ls-files", "-z"], cwd=ROOT, check=True,
                           capture_output=True).stdout.decode().split("\0")
    for name in filter(None, files):
        source, target = os.path.join(ROOT, name), os.path.join(tree, name)
        if not os.path.isfile(source):
            continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if not os.path.exists(target) or open(source, "rb").read() != open(target, "rb").read():
            # A fresh time, not the source's: the build must see the copy as new.
            shutil.copyfile(source, target)
            shutil.copymode(source, target)


def run(command, cwd, log, env=None):
    with open(log, "a", encoding="utf-8") as out:
        out.write(f"\n$ {' '.join(command)}\n")
        out.flush()
        return subprocess.run(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT,
                              stdin=subprocess.DEVNULL, env=env).returncode


def windows_host(m):
    return m.path.startswith("src/platform/win32")


def failed_tests(build):
    log = os.path.join(build, "Testing", "Temporary", "LastTestsFailed.log")
    if not os.path.exists(log):
        return []
    with open(log, encoding="utf-8") as f:
        return [line.strip().split(":", 1)[-1] for line in f if line.strip()]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--jobs", type=int, default=6, help="build and test jobs (default 6)")
    parser.add_argument("--list", default=os.path.join(os.path.dirname(__file__), "mutations.txt"))
    parser.add_argument("--build", default=os.path.join(ROOT, "build-mutate"))
    parser.add_argument("--timeout", type=int, default=120, help="seconds a test may take")
    parser.add_argument("--only", nargs="*", help="run only these mutations")
    parser.add_argument("--exclude", help="leave out the tests this ctest -E pattern matches")
    args = parser.parse_args()

    mutations = parse(args.list)
    if args.only:
        mutations = [m for m in mutations if m.ident in args.only]
    tree, build = os.path.join(args.build, "tree"), os.path.join(args.build, "build")
    log = os.path.join(args.build, "mutate.log")
    os.makedirs(args.build, exist_ok=True)
    open(log, "w").close()
    copy_tree(tree)

    stale = []
    for m in mutations:
        with open(os.path.join(tree, m.path), encoding="utf-8") as f:
            count = f.read().count(m.old)
        if count != 1:
            stale.append(f"{m.ident}: its text occurs {count} times in {m.path}")
    if stale:
        print("the list does not fit the tree:\n  " + "\n  ".join(stale))
        return 2

    configure = ["cmake", "-S", tree, "-B", build, "-DVIRAXIAL_TESTS=ON",
                 f"-DVIRAXIAL_TEST_TIMEOUT={args.timeout}"]
    if shutil.which("ninja") and not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        configure += ["-G", "Ninja"]
    build_cmd = ["cmake", "--build", build, "-j", str(args.jobs)]
    test_cmd = ["ctest", "--test-dir", build, "-j", str(args.jobs), "--stop-on-failure",
                "--no-tests=error"]
    if args.exclude:
        test_cmd += ["-E", args.exclude]
    # The Windows leg, with the native test programs just built.
    windows_env = dict(os.environ, VIRAXIAL_NATIVE_BUILD=build, OMP_NUM_THREADS=str(args.jobs))
    windows_cmd = [os.path.join(tree, "tools", "windows", "ci.sh")]
    print(f"unmutated: building and testing in {build}", flush=True)
    if run(configure, tree, log) or run(build_cmd, tree, log) or run(test_cmd, tree, log):
        print(f"the unmutated tree does not pass its tests: see {log}")
        return 2
    if any(windows_host(m) for m in mutations) and run(windows_cmd, tree, log, windows_env):
        print(f"the unmutated tree does not pass its Windows leg: see {log}")
        return 2

    killed, survived = [], []
    for number, m in enumerate(mutations, 1):
        path = os.path.join(tree, m.path)
        with open(path, encoding="utf-8") as f:
            original = f.read()
        start = time.monotonic()
        try:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original.replace(m.old, m.new, 1))
            if windows_host(m):
                failed = run(windows_cmd, tree, log, windows_env) != 0
                verdict, by = ("killed", "the Windows leg") if failed else ("SURVIVED", "")
            elif run(build_cmd, tree, log) != 0:
                verdict, by = "killed", "the build"
            elif run(test_cmd, tree, log) != 0:
                verdict, by = "killed", ", ".join(failed_tests(build)[:3]) or "a test"
            else:
                verdict, by = "SURVIVED", ""
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
        (killed if verdict == "killed" else survived).append(m)
        seconds = time.monotonic() - start
        detail = f" by {by}" if by else ""
        print(f"[{number}/{len(mutations)}] {m.ident} ({m.path}): {verdict}{detail} "
              f"({seconds:.0f} s)", flush=True)

    print(f"\n{len(mutations)} mutations: {len(killed)} killed, {len(survived)} survived")
    for m in survived:
        print(f"  survived: {m.ident} ({m.path}): '{m.old.strip()}' -> '{m.new.strip()}'")
    return 0


if __name__ == "__main__":
    sys.exit(main())
