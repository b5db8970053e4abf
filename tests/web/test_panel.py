"""The control panel in the browser: typing into its fields draws what
kivotel-render draws from the same texts, a text that is no number or a
window that faults gives the renderer's message as plain text and the page
goes on, and a bad link gives its message."""

import base64
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import harness


class Panel(harness.PageTest):
    def setUp(self):
        self.open()

    def type_into(self, key, text):
        element = self.driver.find_element(By.ID, key)
        element.click()
        element.send_keys(Keys.CONTROL, "a")
        element.send_keys(Keys.DELETE)
        element.send_keys(text)

    def start(self):
        before = self.driver.execute_script("return window.kivotel.pictures")
        self.driver.find_element(By.ID, "start").click()
        harness.WebDriverWait(self.driver, 10).until(
            lambda d: d.execute_script("return window.kivotel.pictures") > before)
        return self.driver.execute_script("return window.kivotel.message")

    def shown_message(self):
        element = self.driver.find_element(By.ID, "message")
        # Plain text only: no element was made from it.
        self.assertEqual(self.driver.execute_script(
            "return document.querySelectorAll('#message *').length"), 0)
        return element.get_attribute("textContent")

    def test_every_field_typed_and_drawn_as_the_renderer_draws(self):
        typed = {"alfa": "35", "beta": "70", "x1": " -250.5", "x2": "4e2 ", "y1": "-199.25"}
        for key, text in typed.items():
            self.type_into(key, text)
        self.assertEqual(self.start(), "")
        options = []
        for key, text in typed.items():
            options += ["--" + key, text]
        expected, error = harness.render(options, self.folder)
        self.assertIsNone(error)
        self.assert_same_picture(expected, "typed view")
        # The derived top shown greyed, for square world units.
        top = self.driver.find_element(By.ID, "y2")
        self.assertFalse(top.is_enabled())
        self.assertAlmostEqual(float(top.get_attribute("value")), (400 + 250.5) * 505 / 500 - 199.25, places=2)

    def test_errors_as_the_renderer_gives_them_and_the_page_goes_on(self):
        cases = [  # field, text, renderer options giving the same message
            ("x1", "abc", ["--x1", "abc"]),
            ("x2", "1,5", ["--x2", "1,5"]),
            ("y1", "<b>bold</b>", ["--y1", "<b>bold</b>"]),
            ("x2", "-300", ["--x2", "-300"]),
            ("x2", "1e308", ["--x1", "-1e308", "--x2", "1e308"]),
        ]
        for key, text, options in cases:
            with self.subTest(key=key, text=text):
                self.open()
                startup = harness.canvas_rgb(self.driver)
                if key == "x2" and text == "1e308":
                    self.type_into("x1", "-1e308")
                self.type_into(key, text)
                message = self.start()
                expected, error = harness.render(options, self.folder)
                self.assertIsNotNone(error)
                self.assertEqual(message, error)
                self.assertEqual(self.shown_message(), error)
                if "valid number" in error:  # nothing drawn: the picture stays
                    self.assertEqual(harness.canvas_rgb(self.driver), startup)
                # The page goes on: the start-up view draws again.
                for field, value in (("x1", "-300"), ("x2", "300"), ("y1", "-300")):
                    self.type_into(field, value)
                self.assertEqual(self.start(), "")
                self.assertEqual(self.shown_message(), "")
                self.assertEqual(harness.canvas_rgb(self.driver), startup)

    def test_angle_boxes_filter_keys_and_step(self):
        box = self.driver.find_element(By.ID, "alfa")
        box.click()
        box.send_keys(Keys.END, "x,")
        self.assertEqual(box.get_attribute("value"), "20")
        box.send_keys(Keys.ARROW_UP)
        self.assertEqual(box.get_attribute("value"), "25")
        self.assert_same_picture(harness.render(["--alfa", "25"], self.folder)[0], "a step up")

    def test_palette(self):
        from selenium.webdriver.support.ui import Select
        Select(self.driver.find_element(By.ID, "palette")).select_by_visible_text("Colour-Blind Safe")
        harness.WebDriverWait(self.driver, 10).until(
            lambda d: harness.canvas_rgb(d) == harness.render(["--palette", "safe"], self.folder)[0])

    def test_bad_links_give_their_message(self):
        def fragment_of(text):
            return "figure=" + base64.urlsafe_b64encode(text.encode()).decode().rstrip("=")
        cases = [
            ("figure=***", "the link: the figure's description is not base64url text."),
            ("picture=abc", "the link: expected #figure= and a figure's description."),
            (fragment_of('{"kivotel": "figure", "version": 1'), "the link: line 1, column "),
            (fragment_of('{"kivotel": "figure", "version": 1, "<img src=x onerror=alert(1)>": 1}'),
             "<img src=x onerror=alert(1)>"),
            (fragment_of("[]"), "the link: expected a JSON object at the top level"),
        ]
        for fragment, expected in cases:
            with self.subTest(fragment=fragment):
                self.open("#" + fragment)
                message = self.shown_message()
                self.assertIn(expected, message)
                self.assertTrue(message.endswith("."))


class DoubleZoom(harness.PageTest):
    """At 200 %: every raster pixel is still one CSS pixel (two device
    pixels a side, never smoothed), and a drag still turns the view."""
    scale = 2

    def test_picture_and_drag_at_200_percent(self):
        self.open()
        canvas = self.driver.find_element(By.ID, "picture")
        self.assertEqual(self.driver.execute_script("return window.devicePixelRatio"), 2)
        self.assertEqual((canvas.size["width"], canvas.size["height"]), (502, 507))
        self.assertEqual(self.driver.execute_script(
            "return getComputedStyle(arguments[0]).imageRendering", canvas), "pixelated")
        self.assert_same_picture(harness.render([], self.folder)[0], "the start-up picture at 200 %")
        self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", canvas)
        from selenium.webdriver.common.action_chains import ActionChains
        ActionChains(self.driver).move_to_element_with_offset(canvas, -200, 200).click_and_hold() \
            .move_to_element_with_offset(canvas, -160, 180).pause(0.2).release().pause(0.2).perform()
        alfa = self.driver.find_element(By.ID, "alfa").get_attribute("value")
        beta = self.driver.find_element(By.ID, "beta").get_attribute("value")
        self.assertNotEqual((alfa, beta), ("20", "30"))
        self.assert_same_picture(harness.render(["--alfa", alfa, "--beta", beta], self.folder)[0],
                                 "after a drag at 200 %")


if __name__ == "__main__":
    unittest.main()
