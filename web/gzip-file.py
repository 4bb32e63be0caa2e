#!/usr/bin/env python3
"""Writes a gzipped copy of a file, the same bytes every time (no time stamp in it):

    gzip-file.py FILE OUT
"""
import gzip
import sys

if len(sys.argv) != 3:
    sys.exit(__doc__)
with open(sys.argv[1], "rb") as source, open(sys.argv[2], "wb") as out:
    out.write(gzip.compress(source.read(), 9, mtime=0))
