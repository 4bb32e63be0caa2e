#!/usr/bin/env python3
"""Converts a folder of text files between standards of written Chinese on a Dask cluster, one
file per task, with the quillora package: each worker streams its file through a
quillora.Converter, so a file of any size converts in a few MiB of memory.

    convert_corpus.py SOURCE TARGET [--config s2t] [--workers 2] [--scheduler ADDRESS]

Every file under SOURCE is written under TARGET at the same relative path, byte for byte what
`quillora convert -c CONFIG FILE` prints. Without --scheduler the folder converts on a
LocalCluster of --workers processes on this machine; with it, on the cluster whose scheduler
listens at ADDRESS (say tcp://10.0.0.1:8786), whose workers must see SOURCE and TARGET at the
same paths (a shared file system) and have quillora installed. A file that cannot be converted
(invalid UTF-8, say) is named with the reason on standard error and leaves no output; the others
convert all the same. Exit status: 0 all converted, 1 some failed.
"""
import argparse
import os
import sys

from dask.distributed import Client, LocalCluster, as_completed


def convert_file(source, target, config):
    """One task: converts the file `source` into `target`; returns the bytes read. Runs on a
    worker, which imports quillora there."""
    import quillora

    os.makedirs(os.path.dirname(target) or ".", exist_ok=True)
    partial = target + ".part"
    try:
        with open(source, "rb") as src, open(partial, "wb") as dst, quillora.Converter(config) as c:
            c.convert_stream(src, dst)
        os.replace(partial, target)  # a target is there only when whole
    finally:
        if os.path.exists(partial):
            os.remove(partial)
    return os.path.getsize(source)


def files_under(folder):
    """The regular files under `folder`, as paths relative to it, in a stable order."""
    found = []
    for root, dirs, names in os.walk(folder):
        dirs.sort()
        for name in sorted(names):
            path = os.path.join(root, name)
            if os.path.isfile(path):
                found.append(os.path.relpath(path, folder))
    return found


def convert_folder(client, source, target, config="s2t"):
    """Converts every file under `source` into `target` on the client's cluster; returns
    (bytes converted, {relative path: reason} of the files that failed)."""
    names = files_under(source)
    futures = client.map(
        convert_file,
        [os.path.join(source, n) for n in names],
        [os.path.join(target, n) for n in names],
        config=config,
        pure=False,
    )
    name_of = {f.key: n for f, n in zip(futures, names)}
    converted, failed = 0, {}
    for future in as_completed(futures):
        if future.status == "error":
            failed[name_of[future.key]] = str(future.exception())
        else:
            converted += future.result()
    return converted, failed


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("source")
    ap.add_argument("target")
    ap.add_argument("--config", default="s2t", help="the standard (default s2t)")
    ap.add_argument("--workers", type=int, default=2, help="local worker processes (default 2)")
    ap.add_argument("--scheduler", help="the address of a running cluster's scheduler")
    args = ap.parse_args()
    if args.scheduler:
        client = Client(args.scheduler)
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
        client.wait_for_workers(args.workers)
    with client:
        workers = len(client.scheduler_info()["workers"])
        converted, failed = convert_folder(client, os.path.abspath(args.source),
                                           os.path.abspath(args.target), args.config)
    for name, reason in sorted(failed.items()):
        print(f"convert_corpus: {name}: {reason}", file=sys.stderr)
    files = len(files_under(args.source)) - len(failed)
    print(f"{converted} bytes in {files} files converted by {workers} workers")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
