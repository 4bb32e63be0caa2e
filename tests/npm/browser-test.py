#!/usr/bin/env python3
"""The npm package in headless Chromium, as a browser loads it from a site's own folder: the
module imported by a page and by a module worker lays out a poem and converts 头发, and loads
nothing from elsewhere.

Usage: browser-test.py PACKAGE-DIR (the installed node_modules/quillora)
"""
import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-sync",
         "--disable-background-networking", "--disable-component-update", "--disable-dev-shm-usage"]

# Both run the same two calls and post what they got, or the error.
CALLS = """
import * as quillora from './quillora/quillora.js';
export function run() {
  try {
    return [quillora.convert('头发', 's2t'),
            quillora.classical('床前明月光\\n疑是地上霜', { chat: true, traditional: false }),
            new quillora.Converter('s2twp').transform ? 'converter' : ''];
  } catch (error) {
    return ['error: ' + error];
  }
}
"""
PAGE = """<!doctype html><meta charset="utf-8"><title>npm</title>
<script type="module">
import { run } from './calls.js';
window.page = run();
const worker = new Worker('./worker.js', { type: 'module' });
worker.onmessage = (event) => { window.worker = event.data; };
worker.onerror = (event) => { window.worker = ['error: ' + event.message]; };
</script>
"""
WORKER = "import { run } from './calls.js';\npostMessage(run());\n"
WANT = ["頭髮", "疑床\n是前\n地明\n上月\n霜光\n", "converter"]


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm"}

    def log_message(self, format, *args):
        pass


def main():
    package = sys.argv[1]
    site = tempfile.mkdtemp(prefix="quillora-browser-")
    shutil.copytree(package, os.path.join(site, "quillora"))
    for name, text in (("index.html", PAGE), ("calls.js", CALLS), ("worker.js", WORKER)):
        with open(os.path.join(site, name), "w", encoding="utf-8") as f:
            f.write(text)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in FLAGS:
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    failed = 0
    try:
        base = f"http://127.0.0.1:{server.server_port}/"
        driver.get(base + "index.html")
        for where in ("page", "worker"):
            got = WebDriverWait(driver, 30).until(lambda d: d.execute_script(f"return window.{where}"))
            ok = got == WANT
            failed += not ok
            print(("ok  " if ok else "FAIL") + f" the package in a {where}" + ("" if ok else f": {got!r}"))
        urls = driver.execute_script("return performance.getEntriesByType('resource').map(e => e.name)")
        elsewhere = [u for u in urls if not u.startswith(base)]
        failed += bool(elsewhere)
        print(("ok  " if not elsewhere else "FAIL") + " nothing loaded from elsewhere" +
              (f": {elsewhere}" if elsewhere else ""))
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(site, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
