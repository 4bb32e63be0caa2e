#!/usr/bin/env python3
"""Writes two UTF-8 texts of the same size and the same number of different clusters, each a
letter with four combining marks (nine bytes): in CRAFTED the clusters were chosen so that the
unkeyed hash the coder once had (FNV-1a, folded, over 16,384 slots) put them all in one run of 64
neighbouring slots, so that each new one probed past all the others; in ORDINARY they were taken
at random. A table that no input can degrade codes both at the same speed.

Usage: bench/colliding-clusters.py CRAFTED ORDINARY [MiB] [CLUSTERS]   (10 MiB, 6,400 clusters)
"""
import random
import sys

MASK64 = (1 << 64) - 1
FNV_OFFSET = 0xCBF29CE484222325
FNV_PRIME = 0x100000001B3
SLOTS = 16384
WINDOW = 64  # neighbouring slots that count as one: linear probing walks them as one run

# U+0300..U+036F, the combining diacritical marks, two bytes each.
MARKS = [chr(cp).encode() for cp in range(0x300, 0x370)]


def fnv(state, data):
    for b in data:
        state = ((state ^ b) * FNV_PRIME) & MASK64
    return state


def old_slot(h):
    return (h ^ (h >> 29)) & (SLOTS - 1)


def crafted(count):
    """Clusters a + four marks whose old slots all fall in [0, WINDOW): about one in 256."""
    found = []
    base = fnv(FNV_OFFSET, b"a")
    rng = random.Random(27)
    seen = set()
    while len(found) < count:
        first = [rng.randrange(len(MARKS)) for _ in range(3)]
        state = base
        for m in first:
            state = fnv(state, MARKS[m])
        for last in range(len(MARKS)):
            if old_slot(fnv(state, MARKS[last])) < WINDOW:
                cluster = b"a" + b"".join(MARKS[m] for m in first) + MARKS[last]
                if cluster not in seen:
                    seen.add(cluster)
                    found.append(cluster)
    return found[:count]


def ordinary(count):
    rng = random.Random(28)
    seen = set()
    while len(seen) < count:
        seen.add(b"a" + b"".join(rng.choice(MARKS) for _ in range(4)))
    return sorted(seen)


def write(path, clusters, size):
    rng = random.Random(29)
    order = list(clusters)
    out = bytearray()
    while len(out) < size:
        rng.shuffle(order)
        for c in order:
            out += c
    with open(path, "wb") as f:
        f.write(out[: size - size % len(clusters[0])])


def main():
    if len(sys.argv) not in (3, 4, 5):
        sys.exit(__doc__)
    size = int(sys.argv[3] if len(sys.argv) > 3 else 10) << 20
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 6400
    write(sys.argv[1], crafted(count), size)
    write(sys.argv[2], ordinary(count), size)


if __name__ == "__main__":
    main()
