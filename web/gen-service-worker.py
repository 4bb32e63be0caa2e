#!/usr/bin/env python3
"""Writes the page's service worker from its template:

    gen-service-worker.py TEMPLATE SITE VERSION OUT FILE...

FILEs (in the folder SITE) are the page's own files, which the worker keeps when it installs.
Its cache is named after VERSION and a hash of every file in SITE, so that any rebuilt file
makes browsers fetch the page anew.
"""
import hashlib
import json
import os
import sys


def main():
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    template, site, version, out, *files = sys.argv[1:]
    digest = hashlib.sha256()
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if name == os.path.basename(out) or not os.path.isfile(path):
            continue
        digest.update(name.encode() + b"\0")
        with open(path, "rb") as f:
            digest.update(f.read())
    text = open(template, encoding="utf-8").read()
    text = text.replace("@QUILLORA_CACHE@", f"quillora-{version}-{digest.hexdigest()[:16]}")
    text = text.replace("@QUILLORA_FILES@", ", ".join(json.dumps(f) for f in files))
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
