#!/usr/bin/python3
"""The web page's speed, printed, in each browser the tests use (headless
Chromium, and WebKitGTK's MiniBrowser on an Xvfb display of its own):

- its transfer size: HTML, CSS, JavaScript and WebAssembly compressed with
  gzip as a server would send them (at most 1 MiB);
- the time from load to the first picture (median of 5 loads);
- the turning step in every look (plain, hidden lines removed, shaded,
  smooth, all three), in the page against the native step measured in the
  same run (at most 3 times each): the view turned a degree on and back by
  the angle keys on the picture, one picture shown a step, the page's
  against the desktop's as build/bench/kivotel-web-native takes it (the
  viewer on Qt's offscreen platform, the picture redrawn and repainted and
  the boxes brought up to date); the model's step alone, nothing shown, is
  printed beside it. The best of 3 runs of about 1.5 seconds each. With
  smooth lines the page shows the sharp picture while it turns and its SVG
  figure once it rests: the step with the figure made and decoded by the
  browser at once is printed as well. Then putting a whole picture on the
  canvas alone;
- the page's memory before and after 1,000 turning steps in all three
  looks: WebAssembly's memory, the JavaScript heap after a collection
  (Chromium), and the resident memory of all the browser's processes.
  Flat is the goal: a step keeps nothing.

usage: bench/web_speed.py [--browser chromium|webkit|both] [SITE]
  SITE is build-web/site by default (`make web` first); the native step is
  build/bench/kivotel-web-native (built with the benchmarks). The exit status
  is 1 when the size or a turning step is over its limit."""

import argparse
import gzip
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))

SIZE_LIMIT = 1 << 20
RATIO_LIMIT = 3.0
RUN_MS = 1500       # a run of turning steps takes about this long; the best of RUNS runs
RUNS = 3
SHOWN_STEPS = 20   # steps with the smooth picture made at once, up to a fifth of a second each
MEMORY_STEPS = 1000
NATIVE = os.path.join(ROOT, "build", "bench", "kivotel-web-native")

# The looks by the native program's names, and the page's controls for them:
# hidden lines, surface, smooth lines.
LOOKS = [
    ("plain", "show", "none", False),
    ("hidden-removed", "remove", "none", False),
    ("shaded", "show", "shaded", False),
    ("smooth", "show", "none", True),
    ("all-three", "remove", "shaded", True),
]

SET_LOOK = """
    const [hidden, surface, smooth] = arguments;
    for (const [id, property, value] of [['hidden-lines', 'value', hidden], ['surface', 'value', surface],
                                         ['smooth', 'checked', smooth]]) {
        const control = document.getElementById(id);
        if (control[property] !== value) {
            control[property] = value;
            control.dispatchEvent(new Event('change'));
        }
    }
    return window.kivotel.message;"""

# Count steps of the page's angle keys on the picture, right and left in
# turn: the mean milliseconds of one, and how many pictures were shown.
TURN = """
    const count = arguments[0];
    const canvas = document.getElementById('picture');
    const keys = ['ArrowRight', 'ArrowLeft'];
    const before = window.kivotel.pictures;
    const begin = performance.now();
    for (let i = 0; i < count; ++i)
        canvas.dispatchEvent(new KeyboardEvent('keydown', { key: keys[i % 2], bubbles: true, cancelable: true }));
    return [(performance.now() - begin) / count, window.kivotel.pictures - before];"""

# The same with each picture at rest: its smooth picture's SVG made and
# decoded by the browser after each step.
TURN_SHOWN = """
    const done = arguments[arguments.length - 1];
    const count = arguments[0];
    const canvas = document.getElementById('picture');
    const image = document.getElementById('smooth-picture');
    const keys = ['ArrowRight', 'ArrowLeft'];
    (async () => {
        const begin = performance.now();
        for (let i = 0; i < count; ++i) {
            canvas.dispatchEvent(new KeyboardEvent('keydown', { key: keys[i % 2], bubbles: true, cancelable: true }));
            window.kivotel.restNow();
            await image.decode();
        }
        return (performance.now() - begin) / count;
    })().then(done, (error) => done('error: ' + error));"""


# A picture of the canvas's size put on it again, Count times: the mean
# milliseconds of putting one.
PUT = """
    const count = arguments[0];
    const canvas = document.getElementById('picture');
    const context = canvas.getContext('2d');
    const picture = context.getImageData(0, 0, canvas.width, canvas.height);
    const begin = performance.now();
    for (let i = 0; i < count; ++i)
        context.putImageData(picture, 0, 0);
    return (performance.now() - begin) / count;"""


def steps_for(milliseconds):
    """Steps of this many milliseconds each that make a run of RUN_MS."""
    return max(5, min(1000, int(RUN_MS / max(milliseconds, 1e-3))))


def transfer_size(site):
    total = 0
    print("Transfer size (gzip -9):")
    # A first visit's files: the page's, then what its service worker keeps
    # for use offline (the icons are PNG files, which gzip barely shrinks).
    for name in ("index.html", "page.css", "opened-from-file.js", "page.js", "touch.js", "keep.js", "exports.js",
                 "probe.js", "editor.js", "kivotel.js", "kivotel.wasm",
                 "manifest.webmanifest", "sw.js", "icon-192.png", "icon-512.png"):
        with open(os.path.join(site, name), "rb") as file:
            data = file.read()
        packed = len(gzip.compress(data, 9))
        total += packed
        print("  %-14s %9d bytes, %9d compressed" % (name, len(data), packed))
    print("  %-14s %30d compressed (%.1f %% of 1 MiB)" % ("total", total, 100.0 * total / SIZE_LIMIT))
    return total


def native_steps():
    """The native turning steps in each look, in milliseconds, the desktop's
    as seen and the model's alone: the best of RUNS runs of 1,000 steps
    each."""
    if not os.access(NATIVE, os.X_OK):
        raise SystemExit("%s is not built: cmake --build --preset default --target kivotel-web-native" % NATIVE)
    steps = {}
    for name, *_ in LOOKS:
        runs = [[float(value) for value in subprocess.run([NATIVE, name, "1000"], capture_output=True, text=True,
                                                          check=True).stdout.split()] for _ in range(RUNS)]
        steps[name] = (min(desktop for desktop, _ in runs), min(model for _, model in runs))
    return steps


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as file:
                parent = int(file.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(parent, []).append(int(entry))
    found, waiting = [], [pid]
    while waiting:
        for child in children.get(waiting.pop(), []):
            found.append(child)
            waiting.append(child)
    return found


def resident_bytes(pids):
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/status" % pid) as file:
                for line in file:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1]) * 1024
        except OSError:
            pass
    return total


def memory(harness, driver):
    """WebAssembly's memory, the JavaScript heap after a collection (None
    where the browser does not tell it) and the browser's resident memory,
    two seconds after the last step, the pictures it left drawn."""
    time.sleep(2)
    wasm = driver.execute_script("return window.kivotel.memoryBytes()")
    heap = None
    if harness.BROWSER == "chromium":
        driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
        heap = driver.execute_cdp_cmd("Runtime.getHeapUsage", {})["usedSize"]
    return wasm, heap, resident_bytes(descendants(driver.service.process.pid))


def mib(value):
    return "-" if value is None else "%.1f MiB" % (value / (1 << 20))


def measure(harness, site, native):
    """Prints the browser's numbers; the names of the looks whose step is
    over the limit."""
    server = harness.Server(site)
    driver = harness.browser()
    driver.set_script_timeout(600)
    over = []
    try:
        loads = []
        for _ in range(5):
            driver.get("about:blank")
            driver.get(server.base)
            harness.wait_ready(driver)
            loads.append(driver.execute_script("return window.kivotel.loadToPicture"))
        print("Load to first picture (median of 5):   %.1f ms" % statistics.median(loads))
        print("Turning step       desktop     page    ratio    (model alone)   page with the SVG made at once")
        for name, hidden, surface, smooth in LOOKS:
            message = driver.execute_script(SET_LOOK, hidden, surface, smooth)
            if message:
                raise RuntimeError("the look %s: %s" % (name, message))
            steps = steps_for(driver.execute_script(TURN, 6)[0])  # a warm-up, and the run's length
            runs = [driver.execute_script(TURN, steps) for _ in range(RUNS)]
            if any(pictures != steps for _, pictures in runs):
                raise RuntimeError("the look %s: a step showed no picture" % name)
            page = min(step for step, _ in runs)
            desktop, model = native[name]
            ratio = page / desktop
            shown = ""
            if smooth:
                drawn = driver.execute_async_script(TURN_SHOWN, SHOWN_STEPS)
                if isinstance(drawn, str):
                    raise RuntimeError("the look %s: %s" % (name, drawn))
                shown = "%8.3f ms = %.2f x" % (drawn, drawn / desktop)
            flag = "" if ratio <= RATIO_LIMIT else "  OVER"
            if flag:
                over.append(name)
            print("  %-15s %7.3f ms %7.3f ms %6.2f x%s  (%7.3f ms %6.2f x)   %s"
                  % (name, desktop, page, ratio, flag, model, page / model, shown))
        put = min(driver.execute_script(PUT, 200) for _ in range(RUNS))
        print("Putting a whole picture on the canvas alone: %.3f ms" % put)
        # The memory: all three looks, 1,000 steps.
        driver.get(server.base)
        harness.wait_ready(driver)
        driver.execute_script(SET_LOOK, "remove", "shaded", True)
        driver.execute_script(TURN, 20)
        before = memory(harness, driver)
        for _ in range(MEMORY_STEPS // 100):
            driver.execute_script(TURN, 100)
        after = memory(harness, driver)
        print("Memory, all three looks, before and after %d turning steps:" % MEMORY_STEPS)
        for what, first, last in zip(("WebAssembly memory", "JavaScript heap", "browser's resident memory"),
                                     before, after):
            growth = "" if first is None else "  (%+.1f MiB)" % ((last - first) / (1 << 20))
            print("  %-26s %10s -> %10s%s" % (what, mib(first), mib(last), growth))
        if after[0] != before[0]:
            print("  WebAssembly's memory grew")
    finally:
        harness.quit_browser(driver)
        server.stop()
    return over


def main():
    parser = argparse.ArgumentParser(description="The web page's speed against the native program's.")
    parser.add_argument("--browser", choices=("chromium", "webkit", "both"), default="both")
    parser.add_argument("site", nargs="?", default=os.path.join(ROOT, "build-web", "site"))
    options = parser.parse_args()
    os.environ["KIVOTEL_WEB_SITE"] = options.site
    browsers = ("chromium", "webkit") if options.browser == "both" else (options.browser,)

    size = transfer_size(options.site)
    native = native_steps()
    failed = size > SIZE_LIMIT
    for browser in browsers:
        os.environ["KIVOTEL_BROWSER"] = browser
        sys.modules.pop("harness", None)
        import harness  # the browser is read when the module is loaded
        if browser == "webkit" and not harness.minibrowser():
            print("\nWebKit: skipped, WebKitGTK's MiniBrowser (webkit2gtk-driver) is not installed")
            continue
        print("\n%s:" % ("Headless Chromium" if browser == "chromium" else "WebKitGTK's MiniBrowser"))
        over = measure(harness, options.site, native)
        if over:
            print("Over %.0f x the desktop's: %s" % (RATIO_LIMIT, ", ".join(over)))
            failed = True
    if failed:
        print("FAILED: over a limit")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
