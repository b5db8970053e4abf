#!/usr/bin/env python3
"""The README's pictures of the web page: the first screen of the built
page at a laptop's 1366 x 768 and a phone's 390 x 844, in headless
Chromium, into doc/web-page-laptop.png and doc/web-page-phone.png.

    tools/page-screenshots.py [build-web/site]   (after `make web`)"""

import os
import shutil
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
os.environ.setdefault("KIVOTEL_WEB_SITE", sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-web", "site"))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))

import harness  # noqa: E402  (after the page's folder is known)
import test_page  # noqa: E402


def main():
    server = harness.Server(os.environ["KIVOTEL_WEB_SITE"])
    driver = harness.chromium()
    try:
        for width, height, name in ((1366, 768, "laptop"), (390, 844, "phone")):
            test_page.set_viewport(driver, width, height)
            driver.get(server.base)
            harness.wait_ready(driver)
            path = os.path.join(ROOT, "doc", "web-page-%s.png" % name)
            driver.save_screenshot(path)
            # Few colours, without dithering: a small file for the README.
            if shutil.which("convert"):
                subprocess.run(["convert", path, "+dither", "-colors", "48", "PNG8:" + path], check=True)
            print(path)
    finally:
        harness.quit_chromium(driver)
        server.stop()


if __name__ == "__main__":
    main()
