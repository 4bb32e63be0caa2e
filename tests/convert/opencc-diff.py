#!/usr/bin/env python3
"""Holds `quillora convert` to the `opencc` command, byte for byte, for every standard, on real
prose (make-corpus.py) and on the shapes a filter must keep: CR LF and lone CR line ends, no
final line end, empty lines, a line of megabytes (longer than the command reads at a time),
emoji and characters beyond the Basic Multilingual Plane.

Usage: opencc-diff.py QUILLORA CORPUS_DIR
"""
import concurrent.futures
import os
import subprocess
import sys

NAMES = ["s2t", "t2s", "s2tw", "tw2s", "s2twp", "tw2sp", "s2hk", "hk2s",
         "t2tw", "tw2t", "t2hk", "hk2t", "t2jp", "jp2t"]


def first_difference(a, b):
    n = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
    ctx = lambda s: s[max(0, n - 40):n + 40].decode("utf-8", "replace")
    return (f"first difference at byte {n} (lengths {len(a)} and {len(b)}):\n"
            f"  quillora: {ctx(a)!r}\n  opencc:   {ctx(b)!r}")


def compare(quillora, name, label, data):
    ours = subprocess.run([quillora, "convert", "-c", name], input=data, capture_output=True)
    theirs = subprocess.run(["opencc", "-c", name + ".json"], input=data, capture_output=True)
    if ours.returncode != 0:
        return f"{name} on {label}: exit {ours.returncode}: {ours.stderr.decode(errors='replace')}"
    if theirs.returncode != 0:
        return f"{name} on {label}: opencc failed: {theirs.stderr.decode(errors='replace')}"
    if ours.stdout != theirs.stdout:
        return f"{name} on {label}: " + first_difference(ours.stdout, theirs.stdout)
    return None


def main():
    quillora, corpus = sys.argv[1:3]
    texts = {}
    for label in ("simplified", "traditional"):
        with open(os.path.join(corpus, label + ".txt"), "rb") as f:
            texts[label] = f.read()
    cut = lambda data, n: data[:n].decode("utf-8", "ignore").encode()  # at a character's end
    sample = cut(texts["simplified"], 400000) + cut(texts["traditional"], 400000)
    shapes = {
        "CR LF line ends": sample.replace(b"\n", b"\r\n"),
        "lone CR line ends, no final line end": sample.replace(b"\n", b"\r").rstrip(b"\r\n"),
        "one line of megabytes": (cut(texts["simplified"], 1500000) + cut(texts["traditional"], 1500000))
        .replace(b"\n", "，".encode()),
        "empty lines, emoji, astral": (
            "\n\n头发😀𠮷发财\n\n\n皇后👨‍👩‍👧干部\r\n\r\n一只手表\n\n".encode()) * 500,
    }
    jobs = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        for name in NAMES:
            for label, data in texts.items():
                jobs.append(pool.submit(compare, quillora, name, label, data))
        for name in ("s2t", "s2twp", "tw2sp", "hk2s", "jp2t"):
            for label, data in shapes.items():
                jobs.append(pool.submit(compare, quillora, name, label, data))
        failures = [j.result() for j in jobs if j.result()]
    total = sum(len(d) for d in texts.values())
    for f in failures:
        print(f)
    print(f"{len(jobs) - len(failures)} passed, {len(failures)} failed "
          f"({len(NAMES)} standards on {total} bytes of prose, and {len(shapes)} shapes)")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
