#!/usr/bin/env python3
"""Serves a built page folder on 127.0.0.1 until stopped: python3 serve.py SITE [PORT]."""
import functools
import http.server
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
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")  # a rebuilt page shows at once
        super().end_headers()

    def log_message(self, format, *args):
        pass


def server(site, port=0):
    """A threaded server of `site` on 127.0.0.1:port (0: any free port), not yet serving."""
    return http.server.ThreadingHTTPServer(
        ("127.0.0.1", port), functools.partial(Handler, directory=site))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: serve.py SITE [PORT]")
    s = server(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 8000)
    print(f"Quillora's page: http://127.0.0.1:{s.server_port}/  (Ctrl+C stops)", flush=True)
    try:
        s.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
