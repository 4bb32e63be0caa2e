#!/usr/bin/env python3
"""The Dask example (examples/corpus-on-dask) on a small corpus and a LocalCluster of two worker
processes: every file it writes is what `quillora convert` prints for that file, byte for byte;
a file of invalid UTF-8 is named with the engine's message and leaves nothing behind.

Usage: dask-test.py QUILLORA EXAMPLE CHINESE-CORPUS-DIR WORK-DIR
Run with the Python whose environment has the quillora package (and Debian's Dask).
"""
import os
import shutil
import subprocess
import sys


def main():
    quillora, example, corpus, work = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    source, target = os.path.join(work, "source"), os.path.join(work, "target")

    def write(name, data):
        path = os.path.join(source, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    # Real prose in files of different sizes, some in folders, with the odd line ends.
    with open(os.path.join(corpus, "simplified.txt"), "rb") as f:
        lines = f.read(1 << 20).split(b"\n")[:-1]
    with open(os.path.join(corpus, "traditional.txt"), "rb") as f:
        traditional = f.read(100000).rsplit(b"\n", 1)[0]
    at = 0
    for i, n in enumerate([1, 40, 300, 1000, 2500, 5000]):
        write(f"prose-{i}.txt", b"\n".join(lines[at:at + n]) + b"\n")
        at += n
    write("deeper/still/crlf.txt", b"\r\n".join(lines[at:at + 500]))
    write("deeper/traditional.txt", traditional)
    write("empty.txt", b"")
    write("phrases.txt", "头发发财，干净干部，皇后，一只手表\n".encode() * 1000)
    good = "理发".encode() * 200
    bad_at = len(good)
    write("broken.txt", good + b"\xff" + "理发".encode() * 10)

    run = subprocess.run([sys.executable, example, source, target, "--config", "s2t", "--workers", "2"],
                         capture_output=True, text=True, timeout=240)
    failures = []

    def check(what, ok):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            failures.append(what)

    check("the example ends with status 1 for the broken file", run.returncode == 1)
    check("two worker processes took the files", run.stdout.rstrip().endswith("converted by 2 workers"))
    check("it names the broken file and where it breaks",
          f"convert_corpus: broken.txt: the text: invalid UTF-8 at byte offset {bad_at}" in run.stderr)
    check("the broken file leaves nothing behind",
          not os.path.exists(os.path.join(target, "broken.txt"))
          and not any(n.endswith(".part") for _, _, names in os.walk(target) for n in names))
    for root, _, names in os.walk(source):
        for name in sorted(names):
            path = os.path.join(root, name)
            relative = os.path.relpath(path, source)
            if relative == "broken.txt":
                continue
            want = subprocess.run([quillora, "convert", "-c", "s2t", path], capture_output=True, check=True).stdout
            try:
                with open(os.path.join(target, relative), "rb") as f:
                    got = f.read()
            except FileNotFoundError:
                got = None
            check(f"{relative} ({len(want)} bytes) is what quillora convert prints", got == want)
    if failures:
        print(run.stdout, run.stderr, sep="\n")
    print("every check passed" if not failures else f"{len(failures)} checks failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
