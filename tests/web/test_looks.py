"""The picture's look in the browser: each choice of hidden lines and of the
surface draws what kivotel-render draws with --hidden and --surface, pixel
for pixel; Copy Link carries the look, and a link opens with it, while a link
without one (as every older link is) opens with the classic look; fitted to
the window, the picture is what kivotel-render draws with --size at the room
the window leaves it, and follows the window's resizes. Smooth lines show
kivotel-render's SVG figure of the picture over the canvas, drawn by the
browser with soft edges."""

import os
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

import harness


class Looks(harness.PageTest):
    def choose(self, key, value):
        before = self.driver.execute_script("return window.kivotel.pictures")
        Select(self.driver.find_element(By.ID, key)).select_by_value(value)
        harness.WebDriverWait(self.driver, 10).until(
            lambda d: d.execute_script("return window.kivotel.pictures") > before)
        self.assertEqual(self.driver.execute_script("return window.kivotel.message"), "")

    def shown_look(self):
        return tuple(Select(self.driver.find_element(By.ID, key)).first_selected_option.get_attribute("value")
                     for key in ("hidden-lines", "surface"))

    def test_each_choice_draws_as_the_renderer(self):
        self.open()
        self.assertEqual(self.shown_look(), ("show", "none"))
        for hidden, surface in [("dim", "none"), ("remove", "none"), ("remove", "shaded"),
                                ("show", "shaded"), ("dim", "shaded")]:
            with self.subTest(hidden=hidden, surface=surface):
                if self.shown_look()[0] != hidden:
                    self.choose("hidden-lines", hidden)
                if self.shown_look()[1] != surface:
                    self.choose("surface", surface)
                expected, error = harness.render(["--hidden", hidden, "--surface", surface], self.folder)
                self.assertIsNone(error)
                self.assert_same_picture(expected, "--hidden %s --surface %s" % (hidden, surface))
        self.choose("hidden-lines", "show")
        self.choose("surface", "none")
        expected, _ = harness.render([], self.folder)
        self.assert_same_picture(expected, "the classic look again")

    def test_svg_figures_carry_the_look(self):
        self.open()
        self.choose("hidden-lines", "dim")
        self.choose("surface", "shaded")
        path = self.exported("export-svg", "Standard Patch.svg")
        with open(path, encoding="utf-8") as file:
            text = file.read()
        # The hidden pieces as dashed paths, the surface as filled ones: paths,
        # not a picture embedded in the figure.
        self.assertIn("stroke-dasharray", text)
        self.assertIn(" Z\" fill=", text)
        self.assertNotIn("<image", text)
        # The desktop draws the figure it describes as the page shows it.
        expected, error = harness.render(["--from", path], self.folder)
        self.assertIsNone(error)
        self.assert_same_picture(expected, "the page's SVG figure drawn by kivotel-render")

    def test_links_carry_the_look(self):
        self.open()
        self.choose("hidden-lines", "remove")
        self.choose("surface", "shaded")
        self.driver.find_element(By.ID, "copy-link").click()
        address = self.driver.find_element(By.ID, "link").get_attribute("value")
        self.assertTrue(address.startswith(self.server.base + "#figure="), address)
        # The renderer's link for the same look is the same link.
        options = ["--hidden", "remove", "--surface", "shaded"]
        self.assertEqual(address, harness.link(options, self.server.base))
        self.driver.get("about:blank")
        self.open(address[len(self.server.base):])
        self.assertEqual(self.shown_look(), ("remove", "shaded"))
        expected, _ = harness.render(options, self.folder)
        self.assert_same_picture(expected, "the link's look")
        # A link without a look: the classic picture, the choices back to it.
        self.driver.get("about:blank")
        plain = harness.link(["--alfa", "35"], self.server.base)
        self.open(plain[len(self.server.base):])
        self.assertEqual(self.shown_look(), ("show", "none"))
        expected, _ = harness.render(["--alfa", "35"], self.folder)
        self.assert_same_picture(expected, "an old link")
        # A link at an angle the boxes do not hold, with its look and size:
        # drawn as it is, at its size.
        options = ["--alfa", "20.5", "--hidden", "dim", "--size", "300x200"]
        self.driver.get("about:blank")
        self.open(harness.link(options, self.server.base)[len(self.server.base):])
        self.assertEqual(self.shown_look(), ("dim", "none"))
        self.assertEqual(self.canvas_size()[:2], (300, 200))
        expected, _ = harness.render(options, self.folder, (300, 200))
        self.assert_same_picture(expected, "a link of another size")


    def smooth_picture(self):
        """The smooth picture over the canvas: whether it is shown, its SVG
        text, where it lies against the canvas's inside, and how many colours
        the browser draws it in."""
        harness.WebDriverWait(self.driver, 10).until(
            lambda d: not d.execute_script("return window.kivotel.smoothPending"))
        return self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const image = document.getElementById('smooth-picture');
            if (image.hidden || !image.src) { done({shown: false}); return; }
            const canvas = document.getElementById('picture');
            const a = image.getBoundingClientRect(), b = canvas.getBoundingClientRect();
            const place = [a.left - b.left - canvas.clientLeft, a.top - b.top - canvas.clientTop, a.width, a.height];
            image.decode().then(() => fetch(image.src)).then((r) => r.text()).then((text) => {
                const drawn = document.createElement('canvas');
                drawn.width = image.naturalWidth;
                drawn.height = image.naturalHeight;
                const context = drawn.getContext('2d');
                context.drawImage(image, 0, 0);
                const data = context.getImageData(0, 0, drawn.width, drawn.height).data;
                const colours = new Set();
                for (let i = 0; i < data.length; i += 4)
                    colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
                done({shown: true, text, place, colours: colours.size,
                      pointer: getComputedStyle(image).pointerEvents});
            }).catch((error) => done({shown: true, error: String(error)}));""")

    def test_smooth_lines_show_the_renderers_svg_over_the_canvas(self):
        self.open()
        self.assertFalse(self.driver.find_element(By.ID, "smooth").is_selected())
        self.assertEqual(self.smooth_picture(), {"shown": False})
        before = self.driver.execute_script("return window.kivotel.pictures")
        self.driver.find_element(By.ID, "smooth").click()
        harness.WebDriverWait(self.driver, 10).until(
            lambda d: d.execute_script("return window.kivotel.pictures") > before)
        self.assertEqual(self.driver.execute_script("return window.kivotel.message"), "")
        shown = self.smooth_picture()
        self.assertNotIn("error", shown)
        # The renderer's SVG figure of the same picture, smooth lines asked for,
        path = os.path.join(self.folder, "smooth.svg")
        _, error = harness.render(["--smooth", "-o", path], self.folder)
        self.assertIsNone(error)
        # drawn half a pixel on, at the pixels' centres, as the renderer's
        # smooth picture is.
        centred = ' transform="translate(0.5 0.5)"'
        self.assertIn('<g fill="none"%s>' % centred, shown["text"])
        with open(path, encoding="utf-8") as file:
            self.assert_same_but_last_bits(shown["text"].replace(centred, ""), file.read())
        # Exactly over the canvas's pixels, the pointer going through to it;
        # soft edges: many more colours than the sharp picture's few.
        self.assertEqual(shown["place"], [0, 0, 500, 505])
        self.assertEqual(shown["pointer"], "none")
        self.assertGreater(shown["colours"], 50)
        # The canvas under it keeps the sharp picture; turning by hand
        # smooths the new picture.
        expected, _ = harness.render([], self.folder)
        self.assert_same_picture(expected, "the sharp picture under the smooth one")
        self.driver.find_element(By.ID, "picture").send_keys(Keys.ARROW_LEFT)
        turned = self.smooth_picture()
        self.assertNotEqual(turned["text"], shown["text"])
        # A link carries the choice.
        self.driver.find_element(By.ID, "copy-link").click()
        address = self.driver.find_element(By.ID, "link").get_attribute("value")
        self.driver.get("about:blank")
        self.open(address[len(self.server.base):])
        self.assertTrue(self.driver.find_element(By.ID, "smooth").is_selected())
        self.assert_same_but_last_bits(self.smooth_picture()["text"], turned["text"])
        # Off: the sharp picture alone.
        self.driver.find_element(By.ID, "smooth").click()
        self.assertEqual(self.smooth_picture(), {"shown": False})

    def canvas_size(self):
        return tuple(self.driver.execute_script(
            "const c = document.getElementById('picture');"
            "return [c.width, c.height, c.getBoundingClientRect().width, c.getBoundingClientRect().height];"))

    def test_the_picture_fits_the_window(self):
        self.driver.set_window_size(1600, 1200)
        self.open()
        self.assertEqual(self.canvas_size(), (500, 505, 502, 507))
        before = self.driver.execute_script("return window.kivotel.pictures")
        self.driver.find_element(By.ID, "fit").click()
        harness.WebDriverWait(self.driver, 10).until(
            lambda d: d.execute_script("return window.kivotel.pictures") > before)
        sizes = []
        for window in [None, (1300, 900), (1700, 1000)]:
            if window:
                before = self.driver.execute_script("return window.kivotel.pictures")
                self.driver.set_window_size(*window)
                harness.WebDriverWait(self.driver, 10).until(
                    lambda d: d.execute_script("return window.kivotel.pictures") > before)
            width, height, shown_width, shown_height = self.canvas_size()
            # One raster pixel per CSS pixel, the border around it; within
            # the browser's viewport.
            self.assertEqual((shown_width, shown_height), (width + 2, height + 2))
            self.assertLessEqual(width, self.driver.execute_script("return window.innerWidth"))
            self.assertNotEqual((width, height), (500, 505))
            sizes.append((width, height))
            self.assertEqual(self.driver.execute_script("return window.kivotel.message"), "")
            expected, error = harness.render(["--size", "%dx%d" % (width, height)], self.folder, (width, height))
            self.assertIsNone(error)
            self.assert_same_picture(expected, "fitted at %dx%d" % (width, height))
        self.assertEqual(len(set(sizes)), 3)
        # The link of a fitted picture carries its size.
        self.driver.find_element(By.ID, "copy-link").click()
        address = self.driver.find_element(By.ID, "link").get_attribute("value")
        self.assertEqual(address, harness.link(["--size", "%dx%d" % sizes[-1]], self.server.base))
        # Off: the fixed picture, and its derived top, again.
        self.driver.find_element(By.ID, "fit").click()
        self.assertEqual(self.canvas_size(), (500, 505, 502, 507))
        expected, _ = harness.render([], self.folder)
        self.assert_same_picture(expected, "the fixed picture again")


if __name__ == "__main__":
    unittest.main()
