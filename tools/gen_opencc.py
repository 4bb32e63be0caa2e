#!/usr/bin/env python3
"""Regenerates engine/src/convert/opencc.txt, the phrase dictionaries and conversion chains of
every OpenCC standard that Debian's libopencc-data ships, as one text the engine reads.

Usage: tools/gen_opencc.py [--data /usr/share/opencc] [--out engine/src/convert/opencc.txt]

Needs Debian's libopencc-data and opencc (whose opencc_dict turns each .ocd2 into text). The
build needs neither: the generated file is committed, compiled into the command and the window,
and served beside the page, which loads it only when a phrase standard is chosen.

The file is lines of UTF-8:
  quillora-opencc 1                    the format
  data libopencc-data VERSION          where the dictionaries come from
  config NAME SEG > A,B > C            a standard: the dictionary that segments the text, then the
                                       chain of conversions, each a group of dictionaries tried in
                                       order (the first with any match wins, its longest match)
  dict NAME COUNT                      a dictionary, followed by COUNT lines of
  KEY<tab>VALUE[ VALUE...]             the first value is the conversion, the others alternatives
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_OUT = os.path.join(ROOT, "engine", "src", "convert", "opencc.txt")

# Every configuration the package ships, in the order the command lists them.
CONFIGS = ["s2t", "t2s", "s2tw", "tw2s", "s2twp", "tw2sp", "s2hk", "hk2s",
           "t2tw", "tw2t", "t2hk", "hk2t", "t2jp", "jp2t"]


def dict_names(node):
    """The .ocd2 files of a dictionary node of a config, in the order a group tries them."""
    if node["type"] == "group":
        return [name for child in node["dicts"] for name in dict_names(child)]
    if node["type"] != "ocd2":
        sys.exit(f"gen_opencc: dictionary type {node['type']} is not handled")
    return [os.path.splitext(node["file"])[0]]


def package_version():
    try:
        return subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libopencc-data"],
                              check=True, capture_output=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        sys.exit("gen_opencc: libopencc-data is not installed (apt-get install libopencc-data opencc)")


def dump(path, tmp):
    out = os.path.join(tmp, os.path.basename(path) + ".txt")
    subprocess.run(["opencc_dict", "-i", path, "-o", out, "-f", "ocd2", "-t", "text"],
                   check=True, capture_output=True)
    entries = []
    with open(out, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            key, _, values = line.partition("\t")
            if not key or not values or any(c in key + values for c in "\n\r\0"):
                sys.exit(f"gen_opencc: {path}: unexpected entry {line!r}")
            entries.append((key, values))
    return entries


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--data", default="/usr/share/opencc")
    ap.add_argument("--out", default=DEFAULT_OUT)
    args = ap.parse_args()

    lines = ["quillora-opencc 1", f"data libopencc-data {package_version()}"]
    needed = []
    for name in CONFIGS:
        with open(os.path.join(args.data, name + ".json"), encoding="utf-8") as f:
            config = json.load(f)
        if config["segmentation"]["type"] != "mmseg":
            sys.exit(f"gen_opencc: {name}: segmentation {config['segmentation']['type']}")
        seg = dict_names(config["segmentation"]["dict"])
        if len(seg) != 1:
            sys.exit(f"gen_opencc: {name}: segmentation by a group")
        stages = [dict_names(step["dict"]) for step in config["conversion_chain"]]
        lines.append(f"config {name} {seg[0]} > " + " > ".join(",".join(s) for s in stages))
        for d in seg + [d for s in stages for d in s]:
            if d not in needed:
                needed.append(d)
    with tempfile.TemporaryDirectory() as tmp:
        for d in sorted(needed):
            entries = dump(os.path.join(args.data, d + ".ocd2"), tmp)
            lines.append(f"dict {d} {len(entries)}")
            lines.extend(f"{k}\t{v}" for k, v in entries)
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
