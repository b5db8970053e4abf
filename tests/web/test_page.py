"""The page as a whole: its layout at a laptop's and a phone's sizes (the
picture first and largest, the controls beside it or below it, nothing out
of the window sideways), Fit Picture to Window in the room the layout gives,
help from its button and F1, the message of a page opened as a file, a
sideways swipe that does not zoom, each focus ring around its own control,
and the page kept for use without the network and replaced by a new build."""

import hashlib
import http.server
import json
import os
import re
import shutil
import struct
import tempfile
import threading
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import harness

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# The controls that must be in sight at once beside the picture on a
# laptop: the angle boxes and the world-window fields (the editor's 48
# fields are added where they are used).
PANEL_FIELDS = ["alfa", "beta", "x1", "x2", "y1", "y2"]


def project_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as file:
        return re.search(r"^project\(Kivotel VERSION ([0-9.]+)", file.read(), re.M).group(1)


def set_viewport(driver, width, height, exact_height=True):
    """The viewport made width x height CSS pixels: in Chromium by its
    device emulation (a window is never narrower than 500 pixels there, and
    its frame's height varies), elsewhere by sizing the window, less the
    browser's frame around it."""
    if hasattr(driver, "execute_cdp_cmd"):
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": width, "height": height, "deviceScaleFactor": 0, "mobile": False})
    else:
        resize_window(driver, width, height)
    # A window resized settles in its own time on a loaded machine; where
    # only the width matters, the height the window takes is left to it.
    harness.WebDriverWait(driver, 30).until(
        lambda d: d.execute_script("return [window.innerWidth, window.innerHeight]")[:2 if exact_height else 1]
        == [width, height][:2 if exact_height else 1])


def narrowest_viewport(driver):
    """The narrowest viewport the browser gives, in CSS pixels: any width
    in Chromium's device emulation (320, the narrowest phone tested); in
    WebKit, the width MiniBrowser's window keeps when asked to be narrower
    (its window goes no narrower than its own controls: 447 pixels with
    Debian 12's WebKitGTK), read back from window.innerWidth. Phone widths
    below it are tested at it, still within the phone's layout (below 760).
    The window is left at that width: the caller sets the viewport next."""
    if hasattr(driver, "execute_cdp_cmd"):
        return 320
    size = driver.get_window_size()
    driver.set_window_size(100, size["height"])
    return driver.execute_script("return window.innerWidth")


def reachable(driver, sizes):
    """The viewport sizes (width, height), each widened to the narrowest the
    browser gives, each once."""
    narrowest = narrowest_viewport(driver)
    out = []
    for width, height in sizes:
        if (max(width, narrowest), height) not in out:
            out.append((max(width, narrowest), height))
    return out


def settled_viewport(driver):
    """The viewport's size once it holds still: a window resized settles in
    its own time, and a size read too early is the old one."""
    last = None
    for _ in range(40):
        inner = driver.execute_script("return [window.innerWidth, window.innerHeight]")
        if inner == last:
            return inner
        last = inner
        time.sleep(0.15)
    return last


def resize_window(driver, width, height):
    """The window sized so that its viewport is width x height, the frame
    around it found from what the browser gives, step by step."""
    driver.set_window_size(width, height)
    for _ in range(8):
        inner = settled_viewport(driver)
        if inner == [width, height]:
            return
        size = driver.get_window_size()
        driver.set_window_size(size["width"] + width - inner[0], size["height"] + height - inner[1])


def rectangles(driver, ids):
    """The elements' rectangles in the viewport: {id: [left, top, right, bottom]}."""
    return driver.execute_script("""
        const out = {};
        for (const id of arguments[0]) {
          const r = document.getElementById(id).getBoundingClientRect();
          out[id] = [r.left, r.top, r.right, r.bottom];
        }
        return out;""", ids)


def overlap(a, b):
    return min(a[2], b[2]) > max(a[0], b[0]) and min(a[3], b[3]) > max(a[1], b[1])


def assert_in_sight_beside_the_picture(test, boxes, width, height):
    """Each box but the picture's within the viewport, width x height, and
    none over the picture; the picture's box."""
    picture = boxes["picture"]
    for key, box in boxes.items():
        if key == "picture":
            continue
        test.assertGreaterEqual(box[0], 0, key)
        test.assertGreaterEqual(box[1], 0, key)
        test.assertLessEqual(box[2], width, key)
        test.assertLessEqual(box[3], height, key)
        test.assertFalse(overlap(box, picture), key)
    return picture


def editor_fields():
    return ["v%d%d-%d-%s" % (u, v, role, axis)
            for u, v in ((0, 0), (1, 0), (0, 1), (1, 1)) for role in range(4) for axis in "xyz"]


class Layout(harness.PageTest):
    def wait_for_picture(self, before):
        harness.WebDriverWait(self.driver, 10).until(
            lambda d: d.execute_script("return window.kivotel.pictures") > before)

    def pictures(self):
        return self.driver.execute_script("return window.kivotel.pictures")

    def canvas(self):
        """The raster's size and the canvas's box as shown."""
        return self.driver.execute_script("""
            const c = document.getElementById('picture'), r = c.getBoundingClientRect();
            return {width: c.width, height: c.height, box: [r.left, r.top, r.right, r.bottom]};""")

    def no_sideways_overflow(self, what):
        scroll, client = self.driver.execute_script(
            "return [document.documentElement.scrollWidth, document.documentElement.clientWidth]")
        self.assertLessEqual(scroll, client, what)

    def test_a_laptop_sees_the_picture_and_every_number_at_once(self):
        set_viewport(self.driver, 1366, 768)
        for fit in (False, True):
            with self.subTest(fit=fit):
                self.open()
                if fit:
                    before = self.pictures()
                    self.driver.find_element(By.ID, "fit").click()
                    self.wait_for_picture(before)
                    self.driver.execute_script("window.scrollTo(0, 0)")
                ids = PANEL_FIELDS + editor_fields() + ["start", "help-button", "picture", "panel", "editor"]
                boxes = rectangles(self.driver, ids)
                picture = assert_in_sight_beside_the_picture(self, boxes, 1366, 768)
                # The whole picture in sight, the largest thing on the page.
                self.assertGreaterEqual(picture[0], 0)
                self.assertGreaterEqual(picture[1], 0)
                self.assertLessEqual(picture[2], 1366)
                self.assertLessEqual(picture[3], 768)
                area = lambda box: (box[2] - box[0]) * (box[3] - box[1])
                for key in ("panel", "editor"):
                    self.assertGreater(area(picture), area(boxes[key]), key)
                shown = self.canvas()
                if not fit:  # one raster pixel per CSS pixel
                    self.assertEqual((shown["width"], shown["height"]), (500, 505))
                self.assertEqual(picture[2] - picture[0], shown["width"] + 2)
                self.assertEqual(picture[3] - picture[1], shown["height"] + 2)
                self.no_sideways_overflow("1366 x 768")

    def test_phones_get_the_picture_across_and_the_controls_below(self):
        for width, height in reachable(self.driver, ((390, 844), (360, 740), (320, 640))):
            with self.subTest(width=width, height=height):
                set_viewport(self.driver, width, height)
                self.open()
                client = self.driver.execute_script("return document.documentElement.clientWidth")
                boxes = rectangles(self.driver, ["picture", "panel", "editor", "alfa", "start"] + editor_fields())
                picture = boxes.pop("picture")
                # The picture fills the width (less the page's margins),
                # the controls follow below it, none out of the window.
                self.assertGreaterEqual(picture[2] - picture[0], client - 20)
                self.assertLessEqual(picture[2], client)
                for key, box in boxes.items():
                    self.assertGreaterEqual(box[1], picture[3], key)
                    self.assertGreaterEqual(box[0], 0, key)
                    self.assertLessEqual(box[2], client, key)
                self.no_sideways_overflow("%d x %d" % (width, height))
                # Shown smaller than it is, the picture is still the
                # desktop's raster, and a drag on it still turns as far.
                expected, _ = harness.render([], self.folder)
                self.assert_same_picture(expected, "the start-up picture at %d wide" % width)
                # Fitted, it is drawn at the room's size, as the renderer
                # draws that size, still within the width.
                before = self.pictures()
                self.driver.find_element(By.ID, "fit").click()
                self.wait_for_picture(before)
                shown = self.canvas()
                self.assertEqual(shown["box"][2] - shown["box"][0], shown["width"] + 2)
                self.assertGreaterEqual(shown["width"] + 2, client - 20)
                self.assertLessEqual(shown["box"][2], client)
                self.no_sideways_overflow("%d x %d, fitted" % (width, height))
                size = (shown["width"], shown["height"])
                expected, error = harness.render(["--size", "%dx%d" % size], self.folder, size)
                self.assertIsNone(error)
                self.assert_same_picture(expected, "fitted at %d wide" % width)
                self.driver.find_element(By.ID, "fit").click()  # off again for the next page

    def test_no_width_from_320_up_overflows_sideways(self):
        self.open()
        for fit in (False, True):
            if fit:
                self.driver.find_element(By.ID, "fit").click()
            for width in range(max(320, narrowest_viewport(self.driver)), 1441, 40):
                set_viewport(self.driver, width, 700, exact_height=False)
                # The picture follows the room before the page is measured.
                harness.WebDriverWait(self.driver, 10).until(lambda d: d.execute_script(
                    "const c = document.getElementById('picture');"
                    "return !arguments[0] || c.getBoundingClientRect().right"
                    " <= document.getElementById('view').getBoundingClientRect().right + 0.5", fit))
                self.no_sideways_overflow("%d wide%s" % (width, ", fitted" if fit else ""))

    def test_a_drag_on_a_scaled_picture_turns_as_on_the_desktop(self):
        """The 500 x 505 picture shown in a phone's width: the pointer's
        place is the raster's, so a drag across the picture turns as far
        as one across the desktop's picture."""
        self.open()  # a page loaded, whose window's width the browser reports
        set_viewport(self.driver, *reachable(self.driver, [(360, 740)])[0])
        self.open()
        canvas = self.driver.find_element(By.ID, "picture")
        self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", canvas)
        scale = self.driver.execute_script(
            "const c = document.getElementById('picture'); return c.clientWidth / c.width")
        self.assertLess(scale, 1)
        # From raster pixel (40, 470), where nothing is drawn, 40 raster
        # pixels to the right: 20 degrees.
        size = canvas.size
        start = (round(40 * scale) + 1 - size["width"] // 2, round(470 * scale) + 1 - size["height"] // 2)
        ActionChains(self.driver).move_to_element_with_offset(canvas, *start).click_and_hold() \
            .move_by_offset(round(40 * scale), 0).release().perform()
        alfa = int(self.driver.find_element(By.ID, "alfa").get_attribute("value"))
        self.assertIn(abs(alfa - 20), (19, 20, 21))

    def test_fit_takes_the_room_the_layout_gives_after_every_change_of_it(self):
        set_viewport(self.driver, 1366, 768)
        self.open()
        before = self.pictures()
        self.driver.find_element(By.ID, "fit").click()
        self.wait_for_picture(before)
        sizes = []
        # The window resized, and the columns beside the picture widened
        # (a larger font) with no resize of the window at all.
        changes = [None, (1100, 700), (800, 900), (1500, 850), "font"]
        for change in changes:
            before = self.pictures()
            if change == "font":
                self.driver.execute_script("document.documentElement.style.fontSize = '20px'")
            elif change:
                set_viewport(self.driver, *change)
            if change:
                self.wait_for_picture(before)
            shown = self.canvas()
            boxes = rectangles(self.driver, ["view", "panel", "title"])
            width, height = self.driver.execute_script("return [window.innerWidth, window.innerHeight]")
            # Within the room, beside the panel, never wrapped below it,
            # and in sight as a whole.
            self.assertLessEqual(shown["box"][2], boxes["panel"][0], change)
            self.assertLessEqual(shown["box"][2], boxes["view"][2], change)
            self.assertLessEqual(shown["box"][3], height, change)
            self.assertGreaterEqual(shown["box"][1], 0, change)
            self.assertEqual(shown["box"][2] - shown["box"][0], shown["width"] + 2)
            # The room taken: the view's box, to the whole pixel.
            self.assertTrue(0 <= boxes["view"][2] - boxes["view"][0] - shown["width"] - 2 < 1, change)
            self.assertTrue(0 <= boxes["view"][3] - boxes["view"][1] - shown["height"] - 2 < 1, change)
            size = (shown["width"], shown["height"])
            sizes.append(size)
            expected, error = harness.render(["--size", "%dx%d" % size], self.folder, size)
            self.assertIsNone(error)
            self.assert_same_picture(expected, "fitted after %s" % (change,))
            self.assertEqual(self.driver.execute_script("return window.kivotel.message"), "")
        self.assertEqual(len(set(sizes)), len(changes))
        # Off: the 500 x 505 picture and the start-up fields, top included.
        self.driver.find_element(By.ID, "fit").click()
        shown = self.canvas()
        self.assertEqual((shown["width"], shown["height"]), (500, 505))
        values = [self.driver.find_element(By.ID, key).get_attribute("value") for key in ("x1", "x2", "y1", "y2")]
        self.assertEqual(values, ["-300", "300", "-300", "306"])
        expected, _ = harness.render([], self.folder)
        self.assert_same_picture(expected, "the fixed picture again")
        self.driver.execute_script("document.documentElement.style.fontSize = ''")


class Help(harness.PageTest):
    def setUp(self):
        self.open()

    def is_open(self):
        return self.driver.execute_script("return document.getElementById('help').open")

    def test_help_from_f1_and_the_button(self):
        canvas = self.driver.find_element(By.ID, "picture")
        for how in ("F1 on the picture", "F1 in a field", "button"):
            with self.subTest(how=how):
                self.assertFalse(self.is_open())
                if how == "button":
                    self.driver.find_element(By.ID, "help-button").click()
                elif how == "F1 on the picture":
                    canvas.click()
                    canvas.send_keys(Keys.F1)
                else:
                    self.driver.find_element(By.ID, "x1").send_keys(Keys.F1)
                harness.WebDriverWait(self.driver, 5).until(lambda d: self.is_open())
                text = self.driver.find_element(By.ID, "help").text
                for words in ("Drag", "Wheel", "Two fingers", "pinch to zoom", "One finger", "P + T", "P − T",
                              "Hidden Lines", "Shaded", "Smooth Lines", "Fit Picture to Window", "About"):
                    self.assertIn(words, text)
                self.assertEqual(self.driver.find_element(By.ID, "version").text, project_version())
                if how == "button":
                    self.driver.find_element(By.ID, "help-close").click()
                else:
                    ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()
                harness.WebDriverWait(self.driver, 5).until(lambda d: not self.is_open())
        # The picture did not change under the help.
        expected, _ = harness.render([], self.folder)
        self.assert_same_picture(expected, "after the help")


class Wheel(harness.PageTest):
    def setUp(self):
        self.open()
        self.canvas = self.driver.find_element(By.ID, "picture")

    def values(self):
        return [self.driver.find_element(By.ID, key).get_attribute("value") for key in PANEL_FIELDS]

    def test_a_sideways_swipe_does_not_zoom_or_step(self):
        before = self.values()
        pictures = self.driver.execute_script("return window.kivotel.pictures")
        origin = ScrollOrigin.from_element(self.canvas)
        for dx, dy in ((120, 0), (-120, 10), (80, -30)):
            ActionChains(self.driver).scroll_from_origin(origin, dx, dy).pause(0.2).perform()
        # A focused angle box is not stepped by a sideways swipe either.
        box = self.driver.find_element(By.ID, "alfa")
        box.click()
        ActionChains(self.driver).scroll_from_origin(ScrollOrigin.from_element(box), 120, 5).pause(0.2).perform()
        self.assertEqual(self.values(), before)
        self.assertEqual(self.driver.execute_script("return window.kivotel.pictures"), pictures)
        # Up or down more than sideways still zooms.
        ActionChains(self.driver).scroll_from_origin(origin, 30, -120).pause(0.2).perform()
        self.assertNotEqual(self.values()[2:4], before[2:4])


class FocusRing(harness.PageTest):
    def test_each_ring_is_drawn_around_its_own_control(self):
        self.open()
        harness.give_keyboard_focus(self.driver)
        self.driver.execute_script("document.activeElement.blur()")
        ringed = """
            const active = document.activeElement;
            const rings = [...document.querySelectorAll('body *')].filter((e) => {
              const s = getComputedStyle(e);
              return s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) > 0;
            }).map((e) => e.id || e.getAttribute('for') && 'label:' + e.getAttribute('for') || e.tagName);
            return [active.id || active.tagName, rings];"""
        seen = set()
        for _ in range(120):
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            active, rings = self.driver.execute_script(ringed)
            if active in seen or active == "BODY":
                break
            seen.add(active)
            with self.subTest(control=active):
                # The file chooser is a hidden input: its ring is around
                # the Open Patch button that stands for it.
                self.assertEqual(rings, ["label:open-file"] if active == "open-file" else [active])
        for control in ["alfa", "x1", "start", "open-file", "save-patch", "picture", "v00-0-x", "help-button"]:
            self.assertIn(control, seen)


class OpenedAsFile(unittest.TestCase):
    def test_a_page_opened_as_a_file_says_how_to_serve_it(self):
        driver = harness.browser()
        try:
            driver.get("file://" + os.path.abspath(os.path.join(harness.SITE, "index.html")))
            message = driver.find_element(By.ID, "opened-from-file")
            harness.WebDriverWait(driver, 10).until(lambda d: message.is_displayed())
            text = message.text
            self.assertIn("make serve-web", text)
            self.assertIn("static web server", text)
            self.assertFalse(driver.find_element(By.ID, "panel").is_displayed())
        finally:
            harness.quit_browser(driver)


class Offline(unittest.TestCase):
    """A copy of the page served, then stopped, then served again with a
    new build: a browser of its own, and a server whose port is kept."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="kivotel-offline-")
        self.site = os.path.join(self.folder, "site")
        shutil.copytree(harness.SITE, self.site)
        self.server = harness.Server(self.site)
        self.base = self.server.base
        self.driver = harness.browser()

    def tearDown(self):
        harness.quit_browser(self.driver)
        if self.server:
            self.server.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def serve_again(self):
        port = int(self.base.rsplit(":", 1)[1].strip("/"))
        handler = lambda *a, **k: harness.QuietHandler(*a, directory=self.site, **k)
        server = harness.Server.__new__(harness.Server)
        server.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        server.base = self.base
        server.thread = threading.Thread(target=server.httpd.serve_forever, daemon=True)
        server.thread.start()
        self.server = server

    def controlled(self):
        """Waits until the service worker runs the page; the caches' names."""
        return self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            navigator.serviceWorker.ready.then(() => {
              const check = () => navigator.serviceWorker.controller
                ? caches.keys().then(done) : setTimeout(check, 50);
              check();
            });""")

    def test_the_page_works_offline_after_one_visit_and_a_new_build_replaces_it(self):
        base = self.base
        self.driver.get(base)
        harness.wait_ready(self.driver)
        with open(os.path.join(self.site, "sw.js")) as file:
            name = re.search(r"const CACHE = '([^']+)'", file.read()).group(1)
        self.assertRegex(name, r"^kivotel-%s-[0-9a-f]{16}$" % re.escape(project_version()))
        self.assertEqual(self.controlled(), [name])
        if hasattr(self.driver, "execute_cdp_cmd"):  # Chromium: it would offer to install the page
            self.assertEqual(self.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {}),
                             {"installabilityErrors": []})

        # No network: the page opens, with a link's figure too, and draws.
        self.server.stop()
        self.server = None
        expected, _ = harness.render([], self.folder)
        for address in ("", "index.html"):
            self.driver.get(base + address)
            harness.wait_ready(self.driver)
            digest = harness.canvas_digest(self.driver)
            self.assertEqual(digest, hashlib.sha256(expected).hexdigest(), address)

        # A new build on the server: the next visit with the network shows
        # it, and only its files are kept.
        with open(os.path.join(self.site, "index.html")) as file:
            page = file.read()
        with open(os.path.join(self.site, "index.html"), "w") as file:
            file.write(page.replace("A bicubic Hermite surface patch", "The new build: a bicubic Hermite surface patch"))
        with open(os.path.join(self.site, "sw.js")) as file:
            worker = file.read()
        newer = name[:-16] + "0123456789abcdef"
        with open(os.path.join(self.site, "sw.js"), "w") as file:
            file.write(worker.replace(name, newer))
        self.serve_again()
        self.driver.get(base)
        harness.WebDriverWait(self.driver, 30).until(
            lambda d: "The new build" in d.execute_script("return document.querySelector('.lede').textContent"))
        harness.wait_ready(self.driver)
        self.assertEqual(self.controlled(), [newer])


class Icons(unittest.TestCase):
    def test_the_manifest_icons_are_the_start_up_picture(self):
        with open(os.path.join(harness.SITE, "manifest.webmanifest")) as file:
            manifest = json.load(file)
        self.assertEqual(manifest["display"], "standalone")
        folder = tempfile.mkdtemp(prefix="kivotel-icons-")
        try:
            for icon in manifest["icons"]:
                size = int(icon["sizes"].split("x")[0])
                path = os.path.join(harness.SITE, icon["src"])
                with open(path, "rb") as file:
                    self.assertEqual(struct.unpack(">II", file.read(24)[16:24]), (size, size))
                expected, error = harness.render(["--size", "%dx%d" % (size, size)], folder, (size, size))
                self.assertIsNone(error)
                self.assertEqual(harness.read_png_rgb(path), expected, icon["src"])
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
