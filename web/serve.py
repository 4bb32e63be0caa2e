#!/usr/bin/env python3
"""Serves a built page folder until stopped: python3 serve.py [--host ADDR] [--check] SITE [PORT].

The address is 127.0.0.1 unless --host names another (0.0.0.0: every network this machine is on,
for a phone beside it); the port 8000 unless PORT is given. A port that is busy, not a number or
not open to this user is told in one line, with exit status 2. --check only tries the address and
port, and ends.
"""
import errno
import functools
import http.server
import os
import socket
import sys

# The types a browser insists on: WebAssembly compiles while it downloads only as
# application/wasm, and a module script only with a JavaScript type.
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".webmanifest": "application/manifest+json",
    ".txt": "text/plain; charset=utf-8",
}

USAGE = "usage: tools/run-web [--host ADDR] [PORT]"


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")  # a rebuilt page shows at once
        super().end_headers()

    def send_head(self):
        """A file with a gzipped copy beside it (FILE.gz, as the phrase data has) goes out as
        that copy to a browser that takes gzip, as static hosts send precompressed files."""
        path = self.translate_path(self.path)
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not accepts or not os.path.isfile(path + ".gz") or self.path.endswith("/"):
            return super().send_head()
        f = open(path + ".gz", "rb")
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.end_headers()
        return f

    def log_message(self, format, *args):
        pass


class Server6(http.server.ThreadingHTTPServer):
    address_family = socket.AF_INET6


def server(site, port=0, host="127.0.0.1"):
    """A threaded server of `site` on host:port (port 0: any free one), not yet serving."""
    kind = Server6 if ":" in host else http.server.ThreadingHTTPServer
    return kind((host, port), functools.partial(Handler, directory=site))


def fail(message):
    print(f"run-web: {message}", file=sys.stderr)
    sys.exit(2)


def port_number(text):
    if not text.isdigit() or not 1 <= int(text) <= 65535:
        fail(f"bad port '{text}': a number from 1 to 65535")
    return int(text)


def arguments(argv):
    """(host, check, site, port) from the command line; a bad one ends the program."""
    host, check, rest = "127.0.0.1", False, []
    args = iter(argv)
    for arg in args:
        if arg == "--host":
            host = next(args, None) or fail("--host needs an address, such as 0.0.0.0")
        elif arg == "--check":
            check = True
        elif arg.startswith("-") and arg != "-":
            fail(f"unknown option {arg} ({USAGE})")
        else:
            rest.append(arg)
    if len(rest) not in (1, 2):
        fail(USAGE)
    return host, check, rest[0], port_number(rest[1]) if len(rest) == 2 else 8000


def why_not(error, host, port):
    if error.errno == errno.EADDRINUSE:
        return f"port {port} on {host} is busy: give another, such as tools/run-web {port + 1}"
    if error.errno == errno.EACCES:
        return f"port {port} is not open to this user: give one above 1023"
    return f"cannot serve on {host} port {port}: {error.strerror or error}"


def local_address():
    """This machine's address on its network, as a phone beside it would reach it, or None."""
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.connect(("192.0.2.1", 9))  # a documentation address: nothing is sent
            return s.getsockname()[0]
    except OSError:
        return None


def main():
    host, check, site, port = arguments(sys.argv[1:])
    try:
        s = server(site, port, host)
    except OSError as error:
        fail(why_not(error, host, port))
    if check:
        s.server_close()
        return
    where = f"http://{host}:{port}/" if ":" not in host else f"http://[{host}]:{port}/"
    if host in ("0.0.0.0", "::") and local_address():
        where += f"  (from another device: http://{local_address()}:{port}/)"
    print(f"Quillora's page: {where}  (Ctrl+C stops)", flush=True)
    try:
        s.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
