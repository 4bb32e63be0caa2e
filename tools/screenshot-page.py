#!/usr/bin/env python3
"""Photographs the page in headless Chromium with a poem laid out, for the README.

Usage: tools/screenshot-page.py SITE OUT.png   (SITE: the built page, build/web/web/site)
"""
import os
import sys
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import serve  # noqa: E402  (the page's own small server)

POEM = "床前明月光疑是地上霜举头望明月低头思故乡"
PER_COLUMN = "6"  # a short last column: its blank cells show the alignment
SIZE = (960, 640)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    site, out = sys.argv[1:]
    server = serve.server(site)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    with tempfile.TemporaryDirectory(prefix="quillora-chromium-") as profile:
        for flag in ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                     "--disable-dev-shm-usage", "--hide-scrollbars", f"--user-data-dir={profile}",
                     f"--window-size={SIZE[0]},{SIZE[1]}"]:
            options.add_argument(flag)
        driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        try:
            driver.get(f"http://127.0.0.1:{server.server_port}/")
            by_id = driver.find_element
            by_id("id", "编辑框1").send_keys(POEM)
            count = by_id("id", "编辑框3")
            count.clear()
            count.send_keys(PER_COLUMN)
            by_id("id", "转换").click()
            WebDriverWait(driver, 20).until(lambda d: d.find_element("id", "编辑框2")
                                            .get_property("value"))
            driver.execute_script("document.activeElement.blur()")  # no caret in the picture
            driver.save_screenshot(out)
        finally:
            driver.quit()
    server.shutdown()
    print(f"page photographed: {out}")


if __name__ == "__main__":
    main()
