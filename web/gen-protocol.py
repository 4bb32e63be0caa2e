#!/usr/bin/env python3
"""Writes the page's protocol constants from protocol.txt, once for each side:

    gen-protocol.py protocol.txt OUT.js OUT.h

OUT.js defines self.QuilloraProtocol for the page and its worker; OUT.h the same numbers as
C++ enums for binding.cpp (namespace quillora::web, names with a k: kTooLarge).
"""
import sys


def read(path):
    """{group: [(name, value, note)]} in the file's order."""
    groups = {}
    for line in open(path, encoding="utf-8"):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        group, name, value, *note = line.split(None, 3)
        groups.setdefault(group, []).append((name, int(value), " ".join(note)))
    return groups


def javascript(groups):
    out = ["// Generated from protocol.txt by gen-protocol.py when the page is built: edit that file.",
           "'use strict';", "self.QuilloraProtocol = Object.freeze({"]
    for group, entries in groups.items():
        pairs = ", ".join(f"{name}: {value}" for name, value, _ in entries)
        out.append(f"  {group}: Object.freeze({{ {pairs} }}),")
    out.append("});")
    return "\n".join(out) + "\n"


def cpp(groups):
    out = ["// Generated from web/protocol.txt by web/gen-protocol.py: edit that file.",
           "#pragma once", "", "#include <cstdint>", "", "namespace quillora::web {", ""]
    for group, entries in groups.items():
        base = "std::uint32_t" if group == "Flag" else "int"
        out.append(f"enum {group} : {base} {{")
        for name, value, note in entries:
            literal = f"{value}u" if base == "std::uint32_t" else str(value)
            comment = f"  // {note}" if note else ""
            out.append(f"  k{name[0].upper()}{name[1:]} = {literal},{comment}")
        out += ["};", ""]
    out.append("}  // namespace quillora::web")
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    groups = read(sys.argv[1])
    for path, text in ((sys.argv[2], javascript(groups)), (sys.argv[3], cpp(groups))):
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
