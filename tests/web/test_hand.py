"""By hand in the browser: a drag turns the view, the wheel zooms about the
pointer, a handle drag moves a point and is one step to undo, Escape during
a drag puts the view back; a value or a file that cannot be drawn is refused
by name; a bad patch file gives its message and changes nothing, a good one
draws; Copy Link makes a link that opens to the same
picture. Each picture is checked against kivotel-render's at the angles,
window and patch that the panel then shows."""

import json
import os
import shutil
import subprocess
import tempfile
import unittest
import zlib

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import harness

PATCHES = os.environ.get("KIVOTEL_PATCHES", "patches")


class Hand(harness.PageTest):
    def setUp(self):
        self.open()
        self.canvas = self.driver.find_element(By.ID, "picture")
        self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", self.canvas)
        self.startup = harness.canvas_rgb(self.driver)

    def value(self, key):
        return self.driver.find_element(By.ID, key).get_attribute("value")

    def offset(self, x, y):
        """The offset from the canvas's centre of raster pixel (x, y)."""
        size = self.canvas.size
        return x + 1 - size["width"] // 2, y + 1 - size["height"] // 2

    def shown_view(self):
        return ["--alfa", self.value("alfa"), "--beta", self.value("beta"), "--x1", self.value("x1"),
                "--x2", self.value("x2"), "--y1", self.value("y1")]

    def assert_renderers(self, options, what):
        expected, error = harness.render(options, self.folder)
        self.assertIsNone(error, what)
        self.assert_same_picture(expected, what)

    def drag(self, start, end, escape=False, key=None):
        chain = ActionChains(self.driver).move_to_element_with_offset(self.canvas, *self.offset(*start))
        if key:
            chain.key_down(key)
        chain.click_and_hold()
        for step in range(1, 5):
            x = start[0] + (end[0] - start[0]) * step // 4
            y = start[1] + (end[1] - start[1]) * step // 4
            chain.move_to_element_with_offset(self.canvas, *self.offset(x, y))
        chain.pause(0.2)
        if escape:
            chain.send_keys(Keys.ESCAPE)
        chain.release()
        if key:
            chain.key_up(key)
        chain.pause(0.2).perform()

    def test_drag_turns_the_view(self):
        self.drag((80, 470), (40, 450))
        alfa, beta = int(self.value("alfa")), int(self.value("beta"))
        self.assertIn((alfa - 20) % 360, (20, 340))  # one degree for every two pixels
        self.assertEqual(abs(beta - 30), 10)
        self.assert_renderers(self.shown_view(), "after a drag")

    def test_escape_during_a_drag_puts_the_view_back(self):
        self.drag((40, 470), (90, 440), escape=True)
        self.assertEqual((self.value("alfa"), self.value("beta")), ("20", "30"))
        self.assertEqual(harness.canvas_rgb(self.driver), self.startup)

    def test_shift_drag_moves_and_the_wheel_zooms_about_the_pointer(self):
        self.drag((40, 470), (60, 470), key=Keys.SHIFT)
        x1, x2 = float(self.value("x1")), float(self.value("x2"))
        self.assertAlmostEqual(x2 - x1, 600)
        self.assertNotEqual(x1, -300)
        self.assert_renderers(self.shown_view(), "after a shift drag")

        before = [float(self.value(k)) for k in ("x1", "x2")]
        origin = ScrollOrigin.from_element(self.canvas, *self.offset(100, 200))
        ActionChains(self.driver).scroll_from_origin(origin, 0, -120).pause(0.2).perform()
        after = [float(self.value(k)) for k in ("x1", "x2")]
        self.assertAlmostEqual((after[1] - after[0]) * 1.25, before[1] - before[0], places=6)
        # The world point under the pointer stays under it.
        at_before = before[0] + (before[1] - before[0]) * 100 / 500
        at_after = after[0] + (after[1] - after[0]) * 100 / 500
        self.assertAlmostEqual(at_before, at_after, delta=(before[1] - before[0]) / 500)
        self.assert_renderers(self.shown_view(), "after a wheel notch")

    def test_keys_on_the_picture(self):
        self.canvas.click()  # focus; a click is no drag
        self.canvas.send_keys(Keys.ARROW_RIGHT)
        self.canvas.send_keys(Keys.SHIFT, Keys.ARROW_UP)
        alfa, beta = self.value("alfa"), self.value("beta")
        self.assertIn(abs(int(alfa) - 20), (1,))
        self.assertIn(abs(int(beta) - 30), (5,))
        self.canvas.send_keys("+")
        self.assertAlmostEqual(float(self.value("x2")) - float(self.value("x1")), 600 / 1.25)
        self.assert_renderers(self.shown_view(), "after the keys")
        self.canvas.send_keys(Keys.HOME)
        self.assertEqual([self.value(k) for k in ("alfa", "beta", "x1", "x2", "y1")],
                         ["20", "30", "-300", "300", "-300"])
        self.assertEqual(harness.canvas_rgb(self.driver), self.startup)

    def standard_with_tangent_z(self, z):
        """A patch file: the standard patch with the tangent along v at (1, 0)
        given z."""
        import json
        with open(os.path.join(PATCHES, "standard.json")) as file:
            patch = json.load(file)
        patch["corners"]["u1v0"]["tangent_v"][2] = z
        path = os.path.join(self.folder, "changed.json")
        with open(path, "w") as file:
            json.dump(patch, file)
        return path

    def test_typed_vector_draws_the_patch_the_renderer_draws(self):
        path = self.standard_with_tangent_z(-137.5)
        field = self.driver.find_element(By.ID, "v10-2-z")
        field.click()
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys("-137.5", Keys.ENTER)
        self.assert_renderers(["--patch", path], "a typed tangent")
        self.assertTrue(self.driver.find_element(By.ID, "patch-name").text.endswith("*"))
        # A text that is no number: the message, and the field shows the value again.
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys("ten", Keys.ENTER)
        self.assertEqual(self.driver.execute_script("return window.kivotel.message"), "'ten' is not a valid number.")
        self.assertEqual(field.get_attribute("value"), "-137.5")
        field.send_keys(Keys.CONTROL, "z")
        self.assertEqual(field.get_attribute("value"), "-200")
        self.assertEqual(harness.canvas_rgb(self.driver), self.startup)

    def test_up_down_and_the_wheel_step_a_field(self):
        field = self.driver.find_element(By.ID, "v10-2-z")  # the tangent along v at (1, 0): z = -200
        field.click()
        field.send_keys(Keys.ARROW_UP, Keys.ARROW_UP, Keys.ARROW_UP)
        self.assertEqual(field.get_attribute("value"), "-170")
        self.assert_renderers(["--patch", self.standard_with_tangent_z(-170)], "a tangent stepped up three times")
        # The wheel, while the field has the focus: a notch down.
        ActionChains(self.driver).scroll_from_origin(ScrollOrigin.from_element(field), 0, 100).perform()
        self.assertEqual(field.get_attribute("value"), "-180")
        # A text typed and not yet taken is stepped from; a bad one gives its
        # message, and the field shows the value again.
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys("1e3", Keys.ARROW_UP)
        self.assertEqual(field.get_attribute("value"), "1010")
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys("ten", Keys.ARROW_DOWN)
        self.assertEqual(self.driver.execute_script("return window.kivotel.message"), "'ten' is not a valid number.")
        self.assertEqual(field.get_attribute("value"), "1010")
        # Each press and notch is a step to undo.
        for _ in range(5):
            self.driver.find_element(By.ID, "undo").click()
        self.assertEqual(field.get_attribute("value"), "-200")
        self.assertFalse(self.driver.find_element(By.ID, "undo").is_enabled())
        self.assertEqual(harness.canvas_rgb(self.driver), self.startup)

    def find_handle(self, name):
        """The middle of the pixels where the handle is within reach."""
        return self.driver.execute_script("""
            let sx = 0, sy = 0, n = 0;
            for (let y = 0; y < 505; y += 1)
                for (let x = 0; x < 500; x += 1)
                    if (window.kivotel.handleAt(x, y) === arguments[0]) { sx += x; sy += y; ++n; }
            return n ? [Math.round(sx / n), Math.round(sy / n)] : null;""", name)

    def test_handle_drag_is_one_step_to_undo(self):
        at = self.find_handle("point at (0, 0)")
        self.assertIsNotNone(at)
        fields = ["v00-0-" + axis for axis in "xyz"]
        before = [self.value(f) for f in fields]
        ActionChains(self.driver).move_to_element_with_offset(self.canvas, *self.offset(*at)).pause(0.1).perform()
        self.assertEqual(self.canvas.get_attribute("title"), "point at (0, 0)")
        self.drag(tuple(at), (at[0] + 30, at[1] + 20))
        moved = [self.value(f) for f in fields]
        self.assertNotEqual(moved, before)
        self.assertTrue(self.driver.find_element(By.ID, "patch-name").text.endswith("*"))
        self.assertNotEqual(harness.canvas_rgb(self.driver), self.startup)
        self.driver.find_element(By.ID, "undo").click()
        self.assertEqual([self.value(f) for f in fields], before)
        self.assertEqual(harness.canvas_rgb(self.driver), self.startup)
        # Redo with the keys.
        self.canvas.click()
        ActionChains(self.driver).key_down(Keys.CONTROL).key_down(Keys.SHIFT).send_keys("z") \
            .key_up(Keys.SHIFT).key_up(Keys.CONTROL).perform()
        self.assertEqual([self.value(f) for f in fields], moved)

    def test_bad_patch_file_changes_nothing_and_a_good_one_draws(self):
        bad = os.path.join(self.folder, "bad.json")
        with open(bad, "w") as file:
            file.write('{"kivotel": "patch",\n "version": 1,,}')
        chooser = self.driver.find_element(By.ID, "open-file")
        chooser.send_keys(bad)
        harness.WebDriverWait(self.driver, 10).until(lambda d: d.execute_script("return window.kivotel.message"))
        message = self.driver.execute_script("return window.kivotel.message")
        self.assertIn("bad.json", message)
        self.assertIn("line 2", message)
        self.assertEqual(harness.canvas_rgb(self.driver), self.startup)
        self.assertEqual(self.driver.find_element(By.ID, "patch-name").text, "Standard Patch")

        chooser.send_keys(os.path.abspath(os.path.join(PATCHES, "twisted.json")))
        harness.WebDriverWait(self.driver, 10).until(
            lambda d: d.find_element(By.ID, "patch-name").text == "twisted.json")
        self.assert_renderers(["--patch", os.path.join(PATCHES, "twisted.json")], "the twisted patch")

    def message(self):
        return self.driver.execute_script("return window.kivotel.message")

    def test_a_value_that_cannot_be_drawn_is_refused_by_name(self):
        """The editor's refusal names the field, the value and the value kept,
        in the words of the desktop's editor."""
        cases = [("v00-0-x", "1e300", "-150", "P(0, 0) point x: 1e+300 is too large to draw; kept -150."),
                 ("v10-1-y", "-1e300", "-100",
                  "P(1, 0) tangent along u y: -1e+300 is too large to draw; kept -100."),
                 ("v11-3-z", "1e300", "0", "P(1, 1) twist z: 1e+300 is too large to draw; kept 0.")]
        for key, typed, kept, error in cases:
            with self.subTest(key=key):
                field = self.driver.find_element(By.ID, key)
                field.click()
                field.send_keys(Keys.CONTROL, "a")
                field.send_keys(typed, Keys.ENTER)
                self.assertEqual(self.message(), error)
                self.assertEqual(self.driver.find_element(By.ID, "message").get_attribute("textContent"), error)
                self.assertEqual(field.get_attribute("value"), kept)
        self.assertFalse(self.driver.find_element(By.ID, "undo").is_enabled())
        self.assertEqual(harness.canvas_rgb(self.driver), self.startup)

    def test_a_file_that_cannot_be_drawn_is_refused_by_name(self):
        """A patch file or a figure whose patch cannot be drawn: the file and
        the value named, nothing changed."""
        import json
        with open(os.path.join(PATCHES, "standard.json")) as file:
            patch = json.load(file)
        patch["corners"]["u0v0"]["point"][0] = 1e308
        far = os.path.join(self.folder, "far.json")
        with open(far, "w") as file:
            json.dump(patch, file)
        drawable = os.path.join(self.folder, "drawable.svg")
        subprocess.run([harness.RENDER, "-o", drawable], check=True)
        with open(drawable) as file:
            svg = file.read()
        self.assertIn('"point": [150, 150, 0]', svg)
        figure = os.path.join(self.folder, "far.svg")
        with open(figure, "w") as file:
            file.write(svg.replace('"point": [150, 150, 0]', '"point": [150, 150, -1e307]'))
        chooser = self.driver.find_element(By.ID, "open-file")
        for path, error in [(far, "far.json: P(0, 0) point x: 1e+308 is too large to draw."),
                            (figure, "far.svg: P(1, 1) point z: -1e+307 is too large to draw.")]:
            with self.subTest(path=path):
                self.driver.execute_script("window.kivotel.message = ''")
                chooser.send_keys(path)
                harness.WebDriverWait(self.driver, 10).until(lambda d: self.message())
                self.assertEqual(self.message(), error)
                self.assertEqual(self.driver.find_element(By.ID, "patch-name").text, "Standard Patch")
                self.assertEqual(self.value("v00-0-x"), "-150")
                self.assertEqual(harness.canvas_rgb(self.driver), self.startup)

    def test_copy_link_opens_to_the_same_picture(self):
        self.drag((40, 470), (70, 430))
        shown = harness.canvas_rgb(self.driver)
        self.driver.find_element(By.ID, "copy-link").click()
        harness.WebDriverWait(self.driver, 10).until(lambda d: self.value("link"))
        address = self.value("link")
        self.assertTrue(address.startswith(self.server.base + "#figure="))
        self.driver.get("about:blank")
        self.driver.get(address)
        harness.wait_ready(self.driver)
        self.assertEqual(harness.canvas_rgb(self.driver), shown)
        self.assertEqual(self.driver.execute_script("return window.kivotel.message"), "")

    def test_copy_picture_puts_the_shown_picture_on_the_clipboard(self):
        harness.allow_clipboard(self.driver, self.server.base.rstrip("/"))
        canvas = self.driver.find_element(By.ID, "picture")
        copies = (lambda: self.driver.find_element(By.ID, "copy-picture").click(),
                  lambda: ActionChains(self.driver).click(canvas).key_down(Keys.CONTROL).send_keys("c")
                  .key_up(Keys.CONTROL).perform())
        for end, copy in zip(((60, 440), (110, 470)), copies):
            self.drag((80, 470), end)
            shown = harness.canvas_digest(self.driver)
            self.assertNotEqual(harness.clipboard_digest(self.driver), shown)
            copy()
            harness.WebDriverWait(self.driver, 10).until(lambda d: harness.clipboard_digest(d) == shown)
            self.assertEqual(self.driver.execute_script("return window.kivotel.message"), "")
        # Ctrl+C in a text box copies its text, and leaves the picture.
        self.drag((80, 470), (90, 430))
        field = self.driver.find_element(By.ID, "x1")
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(Keys.CONTROL, "c")
        harness.WebDriverWait(self.driver, 10).until(
            lambda d: d.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "navigator.clipboard.readText().then(done, () => done(''));") == "-300")
        # Where the browser keeps the clipboard from the page: a message, and
        # the picture stays as it is.
        shown = harness.canvas_rgb(self.driver)
        self.driver.execute_script("Object.defineProperty(navigator, 'clipboard', { value: undefined });")
        self.driver.find_element(By.ID, "copy-picture").click()
        harness.WebDriverWait(self.driver, 10).until(
            lambda d: d.execute_script("return window.kivotel.message"))
        self.assertEqual(self.driver.execute_script("return window.kivotel.message"),
                         "The browser did not let the picture be copied; Export PNG saves it as a file.")
        self.assertEqual(harness.canvas_rgb(self.driver), shown)

    def assert_opens_again(self, path, shown):
        """After a change, opening the figure file brings its picture back."""
        self.driver.find_element(By.ID, "standard-patch").click()
        self.drag((80, 470), (120, 480))
        self.assertNotEqual(harness.canvas_rgb(self.driver), shown)
        self.driver.find_element(By.ID, "open-file").send_keys(path)
        harness.WebDriverWait(self.driver, 10).until(lambda d: harness.canvas_rgb(d) == shown)
        self.assertEqual(self.driver.execute_script("return window.kivotel.message"), "")

    def test_exported_png_carries_its_figure_and_opens_again(self):
        self.drag((80, 470), (50, 440))
        shown = harness.canvas_rgb(self.driver)
        path = self.exported("export-png", "Standard Patch.png")
        # The desktop renderer draws the figure the file describes: the same.
        self.assert_reads_back(path, shown)
        # The file's own pixels, read without the page.
        self.assertEqual(harness.read_png_rgb(path), shown)
        # Opened again after a change, it brings its figure back.
        self.assert_opens_again(path, shown)

    def test_svg_figures_out_and_in(self):
        self.drag((80, 470), (60, 430))
        shown = harness.canvas_rgb(self.driver)
        path = self.exported("export-svg", "Standard Patch.svg")
        if shutil.which("xmllint"):
            subprocess.run(["xmllint", "--noout", path], check=True)
        # The desktop reads the page's SVG back to the same figure.
        self.assert_reads_back(path, shown)
        # And the page reads the desktop's.
        desktop = os.path.join(self.folder, "desktop.svg")
        harness.render(["--alfa", "40", "--beta", "55", "--palette", "safe", "-o", desktop], self.folder)
        self.driver.find_element(By.ID, "open-file").send_keys(desktop)
        expected, error = harness.render(["--alfa", "40", "--beta", "55", "--palette", "safe"], self.folder)
        harness.WebDriverWait(self.driver, 10).until(lambda d: harness.canvas_rgb(d) == expected)
        self.assertEqual((self.value("alfa"), self.value("beta")), ("40", "55"))
        # And the desktop's PDF figures.
        pdf = os.path.join(self.folder, "desktop.pdf")
        harness.render(["--alfa", "70", "--x1", "-200", "-o", pdf], self.folder)
        self.driver.find_element(By.ID, "open-file").send_keys(pdf)
        expected, error = harness.render(["--alfa", "70", "--x1", "-200"], self.folder)
        harness.WebDriverWait(self.driver, 10).until(lambda d: harness.canvas_rgb(d) == expected)
        # An SVG whose title says "%PDF-": an SVG all the same.
        titled = os.path.join(self.folder, "titled.json")
        with open(os.path.join(PATCHES, "standard.json")) as file:
            patch = json.load(file)
        patch["title"] = "compare with %PDF-1.4 handout"
        with open(titled, "w") as file:
            json.dump(patch, file)
        pdfish = os.path.join(self.folder, "pdfish.svg")
        harness.render(["--alfa", "50", "--patch", titled, "-o", pdfish], self.folder)
        self.driver.find_element(By.ID, "open-file").send_keys(pdfish)
        expected, error = harness.render(["--alfa", "50", "--patch", titled], self.folder)
        harness.WebDriverWait(self.driver, 10).until(lambda d: harness.canvas_rgb(d) == expected)
        self.assertEqual(self.driver.execute_script("return window.kivotel.message"), "")
        # An SVG without a description.
        bare = os.path.join(self.folder, "bare.svg")
        with open(bare, "w") as file:
            file.write('<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>')
        self.driver.find_element(By.ID, "open-file").send_keys(bare)
        harness.WebDriverWait(self.driver, 10).until(
            lambda d: d.execute_script("return window.kivotel.message"))
        self.assertEqual(self.driver.execute_script("return window.kivotel.message"),
                         "bare.svg: this SVG file carries no Kivotel figure description.")
        self.assertEqual(harness.canvas_rgb(self.driver), expected)

    def test_pdf_figures_out_and_in(self):
        self.drag((80, 470), (60, 430))
        shown = harness.canvas_rgb(self.driver)
        path = self.exported("export-pdf", "Standard Patch.pdf")
        # Poppler reads and draws it without a complaint.
        for program in (["pdfinfo", path], ["pdftoppm", "-png", "-singlefile", path, os.path.join(self.folder, "r")]):
            if shutil.which(program[0]):
                run = subprocess.run(program, capture_output=True, check=True)
                self.assertEqual(run.stderr, b"", program[0])
        # The desktop reads the page's PDF back to the same figure.
        self.assert_reads_back(path, shown)
        # The page's content is the desktop's: the same
        # operators, and numbers written as PDF takes them, the same but for
        # the last bit (the page's long double is not the desktop's).
        desktop = os.path.join(self.folder, "desktop.pdf")
        self.assertIsNone(harness.render(["--from", path, "-o", desktop], self.folder)[1])
        with open(path, "rb") as file:
            page = file.read()
        with open(desktop, "rb") as file:
            deflated = file.read()
        # Deflated by the browser, as the desktop deflates it.
        self.assertIn(b"/Filter /FlateDecode", page)
        ours = zlib.decompress(harness.pdf_stream(page)).decode("latin-1")
        self.assertNotRegex(ours, "[0-9]e", "PDF has no exponents")
        self.assert_same_but_last_bits(ours, zlib.decompress(harness.pdf_stream(deflated)).decode("latin-1"))
        # And the page opens its own PDF again.
        self.assert_opens_again(path, shown)

    def test_desktop_png_figures_open_and_broken_ones_give_their_message(self):
        options = ["--alfa", "63", "--beta", "12", "--x1", "-250", "--patch", os.path.join(PATCHES, "folded.json")]
        png = os.path.join(self.folder, "desktop.png")
        harness.render([*options, "-o", png], self.folder)  # its description compressed
        with open(png, "rb") as file:
            data = file.read()
        broken = os.path.join(self.folder, "broken.png")
        with open(broken, "wb") as file:
            file.write(data[:100])
        plain = os.path.join(self.folder, "plain.png")
        with open(plain, "wb") as file:  # a PNG signature and no chunks
            file.write(b"\x89PNG\r\n\x1a\n")
        for name, expected in (("broken.png", "broken.png: the PNG file ends inside a chunk."),
                               ("plain.png", "plain.png: the PNG file ends inside a chunk.")):
            self.driver.find_element(By.ID, "open-file").send_keys(os.path.join(self.folder, name))
            harness.WebDriverWait(self.driver, 10).until(
                lambda d: d.execute_script("return window.kivotel.message"))
            self.assertEqual(self.driver.execute_script("return window.kivotel.message"), expected)
            self.assertEqual(harness.canvas_rgb(self.driver), self.startup)
            self.driver.execute_script("window.kivotel.message = ''")
        self.driver.find_element(By.ID, "open-file").send_keys(png)
        expected, error = harness.render(options, self.folder)
        harness.WebDriverWait(self.driver, 10).until(lambda d: harness.canvas_rgb(d) == expected)
        self.assertEqual(self.driver.execute_script("return window.kivotel.message"), "")


@harness.only_in("chromium", "WebKit's WebAssembly memory has no limit to set from outside")
class LittleMemory(harness.PageTest):
    """The page with little memory (WebAssembly's held to 48 MiB): a figure
    file too large for it gives a plain message, and the page goes on."""

    browser_arguments = {"chromium": ("--js-flags=--wasm-max-mem-pages=768",)}

    def setUp(self):
        self.open()
        self.startup = harness.canvas_rgb(self.driver)

    def message_after_opening(self, path):
        self.driver.execute_script("window.kivotel.message = ''")
        self.driver.find_element(By.ID, "open-file").send_keys(path)
        harness.WebDriverWait(self.driver, 30).until(
            lambda d: d.execute_script("return window.kivotel.message"))
        return self.driver.execute_script("return window.kivotel.message")

    def test_a_file_too_large_for_the_memory_left_gives_a_message(self):
        desktop = os.path.join(self.folder, "small.svg")
        harness.render(["--alfa", "45", "-o", desktop], self.folder)
        with open(desktop) as file:
            svg = file.read()
        body = svg.index("<g ")
        big = os.path.join(self.folder, "big.svg")
        with open(big, "w") as file:  # the same figure with 60 MB of comment
            file.write(svg[:body] + "<!--" + "-x" * 30000000 + "-->" + svg[body:])
        self.assertEqual(self.message_after_opening(big), "Not enough memory to open 'big.svg'.")
        self.assertEqual(harness.canvas_rgb(self.driver), self.startup)
        # The page goes on: the small one opens.
        self.driver.find_element(By.ID, "open-file").send_keys(desktop)
        expected, error = harness.render(["--alfa", "45"], self.folder)
        harness.WebDriverWait(self.driver, 10).until(lambda d: harness.canvas_rgb(d) == expected)


if __name__ == "__main__":
    unittest.main()
