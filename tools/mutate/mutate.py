#!/usr/bin/env python3
"""Mutation runs: applies each mutation of a list, one at a time, to a copy of
the tree, rebuilds, runs every test and prints which mutations survived.

    tools/mutate/mutate.py [--jobs N] [--list FILE] [--build DIR] [--only ID...]
                           [--exclude CTEST_REGEX]
    tools/mutate/mutate.py --check    # only: does every text fit the checkout?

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

A mutation of the page's JavaScript (a file under web/, not under web/tests/,
whose name ends in .js, .mjs or .js.in: the page's and the teacher's kit's
modules, the service worker's template), which no native test reads, is tested
by the page's browser leg instead. Before the first such mutation the copy's
web/ci.sh runs whole once, unmutated (the page built in BUILD/tree/build-web,
compared with the native program of BUILD/build). Each mutation then re-runs
what a change of a script needs, in the order of web/ci.sh: the types and the
lint (npm run typecheck, npm run lint), the page's build (cmake --build
--preset web: it copies the changed module beside the others and writes the
service worker's list and version again), and the browser tests, one test
file after another in web/ci.sh's order, the page served from a loopback
address as web/ci.sh serves it; the first file that fails (or runs past ten
times --timeout) kills the mutation, and a mutation survives only when every
file passes. The steps left out (the packages, the native program, the
conversion check, the configuration) read no script of the page. The unmutated native tests run only
when a mutation of the native code is among those run, and the Windows leg
only when one of the Windows host is.
"""
import argparse
import glob
import os
import re
import shutil
import signal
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


def stale_texts(top, mutations):
    """The mutations whose text does not occur exactly once in their file under top."""
    stale = []
    for m in mutations:
        path = os.path.join(top, m.path)
        count = open(path, encoding="utf-8").read().count(m.old) if os.path.isfile(path) else 0
        if count != 1:
            stale.append(f"{m.ident}: its text occurs {count} times in {m.path}")
    return stale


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


def page_script(m):
    return (m.path.startswith("web/") and not m.path.startswith("web/tests/")
            and m.path.endswith((".js", ".mjs", ".js.in")))


def native_code(m):
    return not windows_host(m) and not page_script(m)


class BrowserLeg:
    """The page's browser leg over the copy, for mutations of its scripts."""

    def __init__(self, tree, build, jobs, log, file_limit):
        self.tree, self.build, self.jobs, self.log = tree, build, jobs, log
        self.file_limit = file_limit
        self.env = dict(os.environ, VIRAXIAL_NATIVE_BUILD=build, VIRAXIAL_JOBS=str(jobs))

    def whole(self):
        """web/ci.sh as CI runs it; 0 when it passes."""
        return run([os.path.join(self.tree, "web", "ci.sh")], self.tree, self.log, self.env)

    def judge(self):
        """What kills a mutation of a script, or '' when nothing does."""
        web = os.path.join(self.tree, "web")
        if run(["npm", "run", "--silent", "typecheck"], web, self.log, self.env):
            return "the type check"
        if run(["npm", "run", "--silent", "lint"], web, self.log, self.env):
            return "the lint"
        if run(["cmake", "--build", "--preset", "web", "-j", str(self.jobs)], self.tree, self.log,
               self.env):
            return "the page's build"
        return self.browser_tests()

    def browser_tests(self):
        page = os.path.join(self.tree, "build-web", "page")
        out_path = os.path.join(self.build, "serve.log")
        with open(out_path, "w", encoding="utf-8") as out:
            server = subprocess.Popen(["node", os.path.join("web", "tests", "serve.mjs"), page],
                                      cwd=self.tree, stdout=out, stderr=subprocess.STDOUT,
                                      stdin=subprocess.DEVNULL)
        try:
            port = self.port(server, out_path)
            if port is None:
                return "the page's server, which did not start"
            env = dict(self.env,
                       VIRAXIAL_PAGE_URL=f"http://127.0.0.1:{port}/",
                       VIRAXIAL_NATIVE=os.path.join(self.build, "viraxial"),
                       VIRAXIAL_SCREENSHOTS=os.path.join(self.tree, "build-web", "screenshots"),
                       VIRAXIAL_PAGE_DIR=page,
                       VIRAXIAL_CONVERT_NATIVE=os.path.join(self.tree, "build-web", "convert_native"),
                       VIRAXIAL_CONVERT_WASM=os.path.join(self.tree, "build-web", "convert_check.js"))
            files = sorted(glob.glob(os.path.join(self.tree, "web", "tests", "*.test.mjs")))
            for path in files:
                status, output = self.test_file(path, env)
                with open(self.log, "a", encoding="utf-8") as log:
                    log.write(f"\n$ node --test {os.path.relpath(path, self.tree)}\n{output}")
                name = os.path.basename(path)
                if status is None:
                    return f"{name}, which did not end within {self.file_limit} s"
                if status != 0:
                    failed = re.findall(r"^not ok \d+ - (.*)$", output, re.MULTILINE)
                    return f"{name}: '{failed[0]}'" if failed else name
            return ""
        finally:
            server.kill()
            server.wait()

    def test_file(self, path, env):
        """One test file's exit status (None past its limit) and output. The file
        runs in a session of its own, so that a browser it started ends with it."""
        with subprocess.Popen(["node", "--test", "--test-concurrency=1", path], cwd=self.tree,
                              env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, start_new_session=True) as child:
            try:
                output, _ = child.communicate(timeout=self.file_limit)
                status = child.returncode
            except subprocess.TimeoutExpired:
                status = None
            try:
                os.killpg(child.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            if status is None:
                output, _ = child.communicate()
        return status, output.decode("utf-8", "replace")

    @staticmethod
    def port(server, out_path, deadline=30.0):
        end = time.monotonic() + deadline
        while time.monotonic() < end:
            with open(out_path, encoding="utf-8") as f:
                found = re.search(r" port (\d+)", f.read())
            if found:
                return found.group(1)
            if server.poll() is not None:
                return None
            time.sleep(0.1)
        return None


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
    parser.add_argument("--check", action="store_true",
                        help="only check that every text of the list occurs once in the checkout")
    args = parser.parse_args()

    mutations = parse(args.list)
    if args.only:
        unknown = sorted(set(args.only) - {m.ident for m in mutations})
        if unknown:
            print("no such mutation: " + ", ".join(unknown))
            return 2
        mutations = [m for m in mutations if m.ident in args.only]
    if args.check:
        stale = stale_texts(ROOT, mutations)
        print("\n".join(stale) or f"{len(mutations)} mutations: every text occurs once")
        return 2 if stale else 0
    tree, build = os.path.join(args.build, "tree"), os.path.join(args.build, "build")
    log = os.path.join(args.build, "mutate.log")
    os.makedirs(args.build, exist_ok=True)
    open(log, "w").close()
    copy_tree(tree)

    stale = stale_texts(tree, mutations)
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
    if run(configure, tree, log) or run(build_cmd, tree, log):
        print(f"the unmutated tree does not build: see {log}")
        return 2
    if any(native_code(m) for m in mutations) and run(test_cmd, tree, log):
        print(f"the unmutated tree does not pass its tests: see {log}")
        return 2
    if any(windows_host(m) for m in mutations) and run(windows_cmd, tree, log, windows_env):
        print(f"the unmutated tree does not pass its Windows leg: see {log}")
        return 2
    # A test file of the page runs its tests one after another: its limit is ten
    # tests' worth (the whole browser suite takes about two minutes).
    browser = BrowserLeg(tree, build, args.jobs, log, 10 * args.timeout)
    if any(page_script(m) for m in mutations):
        print("unmutated: the page's browser leg (web/ci.sh)", flush=True)
        if browser.whole():
            print(f"the unmutated tree does not pass its browser leg: see {log}")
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
            elif page_script(m):
                by = browser.judge()
                verdict = "killed" if by else "SURVIVED"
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
