#!/usr/bin/env python3
"""Assembles a corpus of real Chinese prose from Debian packages, for the conversion's tests and
benchmark: the Debian Reference in simplified and traditional Chinese (debian-reference-zh-cn,
-zh-tw), the Debian FAQ (debian-faq-zh-cn) and the Chinese translations of the installed
programs' messages (.mo files). Tags are dropped from the HTML; text is kept as its lines were.

Usage: make-corpus.py OUT_DIR [--size BYTES]
Writes OUT_DIR/simplified.txt and OUT_DIR/traditional.txt; with --size, each is the prose
repeated to at least that many bytes (for the benchmark).
"""
import argparse
import glob
import gettext
import gzip
import html
import os
import re
import sys

TAG = re.compile(r"<[^>]*>")


def html_text(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    text = re.sub(r"(?is)<(script|style)[^>]*>.*?</\1>", "", text)
    lines = (html.unescape(TAG.sub("", line)).rstrip() for line in text.splitlines())
    return "\n".join(line for line in lines if line.strip())


def mo_text(pattern):
    out = []
    for path in sorted(glob.glob(pattern)):
        try:
            with open(path, "rb") as f:
                catalog = gettext.GNUTranslations(f)._catalog
        except Exception:
            continue
        for key, value in catalog.items():
            if key and isinstance(value, str) and value.strip():
                out.append(value)
    return "\n".join(out)


def gather(lang, faq):
    parts = [html_text(p) for p in sorted(glob.glob(f"/usr/share/debian-reference/*.{lang}.html"))]
    if faq and os.path.exists(faq):
        with gzip.open(faq, "rt", encoding="utf-8", errors="replace") as f:
            parts.append(f.read())
    parts.append(mo_text(f"/usr/share/locale/{lang.replace('-', '_').replace('cn', 'CN').replace('tw', 'TW')}/LC_MESSAGES/*.mo"))
    text = "\n".join(p for p in parts if p)
    # Surrogates and other unencodable leftovers of broken files never reach the corpus.
    return text.encode("utf-8", errors="ignore").decode("utf-8")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--size", type=int, default=0)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, lang, faq in (("simplified", "zh-cn", "/usr/share/doc/debian/FAQ/debian-faq.zh-cn.txt.gz"),
                            ("traditional", "zh-tw", None)):
        text = gather(lang, faq)
        if len(text) < 100000:
            sys.exit(f"make-corpus: too little {name} prose: install debian-reference-{lang}"
                     " and debian-faq-zh-cn")
        data = text.encode("utf-8")
        if args.size:
            data = data * (args.size // len(data) + 1)
        with open(os.path.join(args.out, name + ".txt"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
