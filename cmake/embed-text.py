#!/usr/bin/env python3
"""Writes a C++ source that holds a text file as one character array, for data compiled in.

Usage: embed-text.py INPUT OUTPUT NAME
Defines `extern const std::string_view NAME[]` (the text's parts, each below the 64 KiB that
every compiler takes in one literal) and `extern const std::size_t NAME_count`.
"""
import sys

DELIMITER = "quillora"
CHUNK = 15000  # characters a literal: at most 60,000 bytes

def main():
    source, target, name = sys.argv[1:4]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    if ")" + DELIMITER + '"' in text:
        sys.exit("embed-text: the text holds the raw string's delimiter")
    parts, at = [], 0
    while at < len(text):
        end = text.rfind("\n", at, at + CHUNK) + 1 or min(len(text), at + CHUNK)
        if end <= at:
            end = min(len(text), at + CHUNK)
        parts.append(text[at:end])
        at = end
    with open(target, "w", encoding="utf-8", newline="\n") as f:
        f.write(f"// Generated from {source.rsplit('/', 1)[-1]} by cmake/embed-text.py: do not edit.\n")
        f.write("#include <cstddef>\n#include <string_view>\n\n")
        f.write(f"extern const std::string_view {name}[] = {{\n")
        for p in parts:
            f.write(f'R"{DELIMITER}({p}){DELIMITER}",\n')
        f.write("};\n")
        f.write(f"extern const std::size_t {name}_count = {len(parts)};\n")

main()
