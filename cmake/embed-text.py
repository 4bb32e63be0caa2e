#!/usr/bin/env python3
"""Writes a C++ source that holds a text file as one character array, for data compiled in.

Usage: embed-text.py INPUT OUTPUT NAME   (defines `extern const std::string_view NAME`)
"""
import sys

DELIMITER = "quillora"
CHUNK = 60000  # bytes a literal: adjacent literals join, and no compiler meets its limit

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
        f.write("#include <string_view>\n\nnamespace {\nconstexpr char kText[] =\n")
        for p in parts:
            f.write(f'R"{DELIMITER}({p}){DELIMITER}"\n')
        f.write(";\n}  // namespace\n\n")
        f.write(f"extern const std::string_view {name}(kText, sizeof kText - 1);\n")

main()
