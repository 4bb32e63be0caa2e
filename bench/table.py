#!/usr/bin/env python3
"""Prints Google Benchmark JSON output of generators-bench as one table per result size: every
operation's throughput as a ratio to memcpy of the same size in the same run, for each kernel,
with the spread of the repeated runs (the largest minus the smallest, over the median); marks the
best kernel's ratios below their goals (held at results of 16 MiB and more), compares the scalar
kernel with the plain byte loops, shows each layout option's throughput against the same layout
without it (the options are held to 80% of that), and warns when memcpy itself varied by more
than 20%."""
import json
import statistics
import sys
from collections import OrderedDict

# The first matching prefix gives the goal.
GOALS = [("SlantedText", 0.5), ("DecorateText", 0.3),
         ("ClassicalLayout[n=5]", 0.3), ("ClassicalLayout[n=5,trad]", 0.3),
         ("ClassicalLayout[n=1000]", 0.3), ("ClassicalLayout[n=1000,trad]", 0.3),
         ("ToTraditional", 0.4), ("ToFullWidth", 0.4),
         ("ToHalfWidth", 0.4), ("RemoveLineBreaks", 0.3)]
# The layout options, against the layout they change: half width's against half width alone.
OPTIONS_PREFIX = "ClassicalLayout[n=5,"
OPTIONS_GOAL = 0.8
OPTIONS_BASE = {"ClassicalLayout[n=5,half,blanks]": "ClassicalLayout[n=5,half]"}
MEMCPY_SPREAD = 0.20
KERNELS = ["scalar", "sse2", "avx2", "avx512"]  # plainest first; the last one present is the best


def goal(name):
    for prefix, g in GOALS:
        if name == prefix or (name.startswith(prefix) and not prefix.endswith("]")):
            return g
    return None


def human(n):
    for unit, size in (("MiB", 1 << 20), ("KiB", 1 << 10)):
        if n >= size:
            return f"{n / size:.0f} {unit}"
    return f"{n} B"


def spread(values):
    return (max(values) - min(values)) / statistics.median(values)


def main():
    runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("run_type") != "aggregate"]
    # Repetitions come interleaved at random: back to the order of registration.
    runs.sort(key=lambda b: (b.get("family_index", 0), b.get("per_family_instance_index", 0)))
    # size -> operation -> kernel -> [bytes per second, one per repetition]
    table = OrderedDict()
    kernels = []
    for b in runs:
        name, size = b["name"].split("/")[:2]
        op, _, kernel = name.partition("@")
        if op.startswith("memcpy"):
            op, kernel = "memcpy", ""
        if kernel and kernel not in kernels:
            kernels.append(kernel)
        table.setdefault(int(size), OrderedDict()).setdefault(op, OrderedDict()).setdefault(
            kernel, []).append(b["bytes_per_second"])
    kernels.sort(key=lambda k: KERNELS.index(k) if k in KERNELS else len(KERNELS))
    best = kernels[-1] if kernels else ""
    warnings = []
    for size, ops in table.items():
        samples = ops.pop("memcpy")[""]
        memcpy = statistics.median(samples)
        print(f"\n{human(size)} results: memcpy {memcpy / 1e9:.2f} GB/s, spread {spread(samples):.0%} "
              f"over {len(samples)} runs; ratio to memcpy (spread) per kernel")
        if spread(samples) > MEMCPY_SPREAD:
            warnings.append(f"WARNING: memcpy of {human(size)} varied by {spread(samples):.0%} within "
                            "this run: the machine was busy, and these ratios are unreliable")
        print(f"{'operation':<34}" + "".join(f"{k:>14}" for k in kernels) + "  goal")
        for op, by_kernel in ops.items():
            if op.startswith("PlainLoop"):
                continue
            cells = ""
            for k in kernels:
                v = by_kernel.get(k)
                cells += f"{statistics.median(v) / memcpy:>8.2f} ({spread(v):>3.0%})" if v else f"{'':>14}"
            g = goal(op)
            mark = ""
            if g is not None and size >= 16 << 20 and best in by_kernel:
                ok = statistics.median(by_kernel[best]) / memcpy >= g
                mark = f"  >= {g:<4} {'ok' if ok else 'BELOW'}"
            print(f"{op:<34}{cells}{mark}")
        options = [op for op in ops if op.startswith(OPTIONS_PREFIX) and op != "ClassicalLayout[n=5,trad]"
                   and op not in OPTIONS_BASE.values()]
        if options:
            print(f"{'layout option, against without it':<34}" + "".join(f"{k:>14}" for k in kernels)
                  + "  goal")
        for op in options:
            base = ops.get(OPTIONS_BASE.get(op, "ClassicalLayout[n=5]"), {})
            cells = ""
            for k in kernels:
                v, b = ops[op].get(k), base.get(k)
                cells += f"{statistics.median(v) / statistics.median(b):>14.2f}" if v and b else f"{'':>14}"
            mark = ""
            if size >= 16 << 20 and best in ops[op] and best in base:
                ok = statistics.median(ops[op][best]) / statistics.median(base[best]) >= OPTIONS_GOAL
                mark = f"  >= {OPTIONS_GOAL:<4} {'ok' if ok else 'BELOW'}"
            print(f"{op:<34}{cells}{mark}")
        for op, by_kernel in ops.items():
            if not op.startswith("PlainLoop"):
                continue
            name = op[len("PlainLoop["):-1]
            plain = statistics.median(by_kernel[""])
            scalar = statistics.median(ops.get(name, {}).get("scalar", [0]))
            print(f"scalar {name:<24} {scalar / 1e9:6.2f} GB/s, a plain byte loop {plain / 1e9:6.2f} GB/s"
                  f"  {'ok' if scalar >= plain * 0.95 else 'SLOWER'}")
    for w in warnings:
        print(w)


if __name__ == "__main__":
    main()
