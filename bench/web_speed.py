#!/usr/bin/python3
"""The web page's speed, printed: its transfer size (HTML, CSS, JavaScript
and WebAssembly compressed with gzip as a server would send them; at most
1 MiB), the time from load to the first picture in headless Chromium, and a
full redraw in the browser against the native full redraw measured in the
same run, both through the model's session (at most 3 times); and a step
of turning by hand with Smooth Lines off and on (on, at most 3 times off),
beside what a resting smooth picture costs.

usage: bench/web_speed.py [SITE]   (default build-web/site; `make web` first)
Uses Debian's chromium, chromedriver and python3-selenium, and g++ for the
native redraw (bench/web_redraw_native.cpp with the core's and the model's
sources, -O2 as the desktop's RelWithDebInfo build)."""

import glob
import gzip
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
SITE = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-web", "site")
os.environ["KIVOTEL_WEB_SITE"] = SITE
import harness  # noqa: E402  (after the page's folder is known)

SIZE_LIMIT = 1 << 20
RATIO_LIMIT = 3.0
REDRAWS = 400
TURNS = 400


def transfer_size():
    total = 0
    print("Transfer size (gzip -9):")
    # A first visit's files: the page's, then what its service worker keeps
    # for use offline (the icons are PNG files, which gzip barely shrinks).
    for name in ("index.html", "page.css", "opened-from-file.js", "page.js", "touch.js", "keep.js", "exports.js", "speed.js",
                 "kivotel.js", "kivotel.wasm",
                 "manifest.webmanifest", "sw.js", "icon-192.png", "icon-512.png"):
        with open(os.path.join(SITE, name), "rb") as file:
            data = file.read()
        packed = len(gzip.compress(data, 9))
        total += packed
        print("  %-14s %9d bytes, %9d compressed" % (name, len(data), packed))
    print("  %-14s %30d compressed (%.1f %% of 1 MiB)" % ("total", total, 100.0 * total / SIZE_LIMIT))
    return total


def native_redraw():
    folder = tempfile.mkdtemp(prefix="kivotel-web-bench-")
    program = os.path.join(folder, "redraw")
    sources = sorted(glob.glob(os.path.join(ROOT, "core", "*.cpp")) + glob.glob(os.path.join(ROOT, "model", "*.cpp")))
    subprocess.run(["g++", "-std=c++17", "-O2", "-ffp-contract=off", "-fno-fast-math", "-I", ROOT,
                    os.path.join(ROOT, "bench", "web_redraw_native.cpp"), *sources, "-o", program],
                   check=True)
    times = [float(subprocess.run([program, "2000"], capture_output=True, text=True, check=True).stdout)
             for _ in range(3)]
    return min(times)


def browser_times():
    server = harness.Server(SITE)
    driver = harness.chromium()
    try:
        loads = []
        for _ in range(5):
            driver.get(server.base)
            harness.wait_ready(driver)
            loads.append(driver.execute_script("return window.kivotel.loadToPicture"))
        driver.execute_script("window.kivotel.timeRedraw(50)")  # warm up
        runs = [driver.execute_script("return window.kivotel.timeRedraw(arguments[0])", REDRAWS)
                for _ in range(3)]
        core = min(run["core"] for run in runs)
        shown = min(run["shown"] for run in runs)
        turning = {}
        for smooth in (False, True):
            if driver.find_element("id", "smooth").is_selected() != smooth:
                driver.find_element("id", "smooth").click()
            driver.execute_script("window.kivotel.timeTurning(50)")  # warm up
            turning[smooth] = min(driver.execute_script("return window.kivotel.timeTurning(arguments[0])", TURNS)
                                  for _ in range(3))
        resting = min(driver.execute_async_script(
            "window.kivotel.timeRestingSmooth(arguments[0]).then(arguments[arguments.length - 1])", 40)
            for _ in range(3))
        return statistics.median(loads), core, shown, turning, resting
    finally:
        harness.quit_chromium(driver)
        server.stop()


def main():
    size = transfer_size()
    native = native_redraw()
    load, core, shown, turning, resting = browser_times()
    ratio = core / native
    print("Load to first picture (median of 5): %.1f ms" % load)
    print("Full redraw, native:                   %.3f ms" % native)
    print("Full redraw, browser (WebAssembly):    %.3f ms  = %.2f x native (at most %.0f x)"
          % (core, ratio, RATIO_LIMIT))
    print("Full redraw and canvas, browser:       %.3f ms  = %.2f x native" % (shown, shown / native))
    smooth_ratio = turning[True] / turning[False]
    print("Turning step, Smooth Lines off:        %.3f ms" % turning[False])
    print("Turning step, Smooth Lines on:         %.3f ms  = %.2f x off (at most %.0f x)"
          % (turning[True], smooth_ratio, RATIO_LIMIT))
    print("Resting smooth picture (SVG drawn):    %.3f ms" % resting)
    failed = size > SIZE_LIMIT or ratio > RATIO_LIMIT or smooth_ratio > RATIO_LIMIT
    if failed:
        print("FAILED: over a limit")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
