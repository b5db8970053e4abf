"""Touch and nothing lost, in the browser: one finger turns, two pinch and
move the world window about their centre, a finger takes a handle farther
than the pointer, the Cancel button puts a drag back; the page asks before
Open Patch, Standard Patch or a new link replace a patch with unsaved
changes, and the browser asks before the page is left; a file that cannot
be drawn is refused and the patch stays; the palette, the look and Fit are
kept over a reload; Ctrl+Y redoes. Touches are synthetic pointer events of
pointerType 'touch', which every browser's driver can send."""

import json
import os
import unittest

from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support import expected_conditions

import harness

PATCHES = os.environ.get("KIVOTEL_PATCHES", "patches")


class Input(harness.PageTest):
    def setUp(self):
        self.open()
        self.canvas = self.driver.find_element(By.ID, "picture")

    def value(self, key):
        return self.driver.find_element(By.ID, key).get_attribute("value")

    def message(self):
        return self.driver.execute_script("return window.kivotel.message")

    def touch(self, kind, finger, x, y):
        """A finger's pointer event at raster position (x, y)."""
        self.driver.execute_script("""
            const [kind, id, x, y] = arguments;
            const canvas = document.getElementById('picture');
            const box = canvas.getBoundingClientRect();
            canvas.dispatchEvent(new PointerEvent(kind, {
                pointerId: id, pointerType: 'touch', isPrimary: id === 11, bubbles: true, cancelable: true,
                clientX: box.left + canvas.clientLeft + x, clientY: box.top + canvas.clientTop + y}));""",
                                   kind, finger, x, y)

    def wait_value(self, key, expected):
        harness.WebDriverWait(self.driver, 10).until(lambda d: self.value(key) == expected)

    def cancel_shown(self):
        return self.driver.find_element(By.ID, "cancel-drag").is_displayed()

    def assert_renderers_view(self, what, extra=()):
        options = ["--alfa", self.value("alfa"), "--beta", self.value("beta"), "--x1", self.value("x1"),
                   "--x2", self.value("x2"), "--y1", self.value("y1"), *extra]
        expected, error = harness.render(options, self.folder)
        self.assertIsNone(error, what)
        self.assert_same_picture(expected, what)

    # ---- Touch ----

    def test_the_picture_is_not_scrolled_by_touch(self):
        self.assertEqual(self.driver.execute_script(
            "return getComputedStyle(document.getElementById('picture')).touchAction"), "none")

    def test_one_finger_turns(self):
        self.touch("pointerdown", 11, 470, 30)
        self.assertTrue(self.cancel_shown())
        self.touch("pointermove", 11, 450, 45)
        self.touch("pointermove", 11, 430, 60)
        self.wait_value("alfa", "40")
        self.touch("pointerup", 11, 430, 60)
        self.assertFalse(self.cancel_shown())
        self.assertEqual((self.value("alfa"), self.value("beta")), ("40", "45"))
        self.assertEqual(self.message(), "")
        self.assert_renderers_view("turned by a finger")

    def test_two_fingers_pinch_and_move_the_window(self):
        # 100 pixels apart about (250, 250), spread to 200: half the units a
        # pixel about the same world point (0, 6) (numbers worked by hand in
        # tests/test_touch_gesture.cpp).
        self.touch("pointerdown", 11, 200, 250)
        self.touch("pointerdown", 12, 300, 250)
        self.touch("pointermove", 11, 150, 250)
        self.touch("pointermove", 12, 350, 250)
        self.wait_value("x2", "150")
        self.assertEqual((self.value("x1"), self.value("x2"), self.value("y1"), self.value("y2")),
                         ("-150", "150", "-147", "156"))
        self.assert_renderers_view("pinched")
        # Moved together: the window moves with them.
        self.touch("pointermove", 11, 200, 270)
        self.touch("pointermove", 12, 400, 270)
        self.wait_value("x1", "-180")
        self.touch("pointerup", 12, 400, 270)
        self.touch("pointerup", 11, 200, 270)
        self.assertEqual((self.value("x1"), self.value("x2"), self.value("y1")), ("-180", "120", "-135"))
        self.assertEqual((self.value("alfa"), self.value("beta")), ("20", "30"))
        self.assert_renderers_view("pinched and moved")
        # Escape during a pinch puts the window back as at its start.
        self.touch("pointerdown", 11, 200, 250)
        self.touch("pointerdown", 12, 300, 250)
        self.touch("pointermove", 12, 400, 250)
        harness.WebDriverWait(self.driver, 10).until(lambda d: self.value("x1") != "-180")
        ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()
        self.wait_value("x1", "-180")
        self.assertFalse(self.cancel_shown())
        self.touch("pointerup", 12, 400, 250)
        self.touch("pointerup", 11, 200, 250)
        self.assertEqual((self.value("x1"), self.value("x2"), self.value("y1")), ("-180", "120", "-135"))

    def test_a_finger_takes_a_handle_and_cancel_puts_it_back(self):
        # (175, 175) is the corner (0, 0): 15 pixels off, out of the
        # pointer's reach, within a finger's.
        self.assertEqual(self.driver.execute_script("return window.kivotel.handleAt(190, 175)"), "")
        startup = harness.canvas_rgb(self.driver)
        self.touch("pointerdown", 11, 190, 175)
        for step in range(1, 6):
            self.touch("pointermove", 11, 190 + 4 * step, 175 + 3 * step)
        harness.WebDriverWait(self.driver, 10).until(lambda d: self.value("v00-0-x") != "-150")
        self.assertTrue(self.cancel_shown())
        self.driver.find_element(By.ID, "cancel-drag").click()
        self.assertFalse(self.cancel_shown())
        self.assertEqual(self.value("v00-0-x"), "-150")
        self.assertFalse(self.driver.find_element(By.ID, "undo").is_enabled())
        # The finger still down does nothing more until lifted.
        self.touch("pointermove", 11, 250, 250)
        self.touch("pointerup", 11, 250, 250)
        self.assertEqual(self.value("v00-0-x"), "-150")
        self.assertEqual((self.value("alfa"), self.value("beta")), ("20", "30"))
        self.assertEqual(harness.canvas_rgb(self.driver), startup)
        # Dragged to its end, the handle's move is one step to undo.
        self.touch("pointerdown", 11, 190, 175)
        self.touch("pointermove", 11, 210, 190)
        harness.WebDriverWait(self.driver, 10).until(lambda d: self.value("v00-0-x") != "-150")
        self.touch("pointerup", 11, 210, 190)
        self.assertTrue(self.driver.find_element(By.ID, "undo").is_enabled())
        self.assertEqual(self.message(), "")

    # ---- Nothing lost ----

    def modify(self):
        field = self.driver.find_element(By.ID, "v00-0-x")
        field.click()
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys("-140", Keys.ENTER)
        harness.WebDriverWait(self.driver, 10).until(
            lambda d: d.find_element(By.ID, "patch-name").text.endswith("*"))

    def answer_question(self, accept):
        alert = harness.WebDriverWait(self.driver, 10).until(expected_conditions.alert_is_present())
        self.assertIn("unsaved changes", alert.text)
        if accept:
            alert.accept()
        else:
            alert.dismiss()

    def assert_no_question(self):
        with self.assertRaises(NoAlertPresentException):
            self.driver.switch_to.alert.text

    def test_replacing_a_changed_patch_asks_first(self):
        twisted = os.path.abspath(os.path.join(PATCHES, "twisted.json"))
        folded = os.path.abspath(os.path.join(PATCHES, "folded.json"))
        link = harness.link(["--alfa", "44", "--patch", folded], self.server.base)
        replacements = [
            ("Standard Patch", lambda: self.driver.find_element(By.ID, "standard-patch").click(), "Standard Patch"),
            ("Open Patch", lambda: self.driver.find_element(By.ID, "open-file").send_keys(twisted), "twisted.json"),
            ("a new link", lambda: self.driver.execute_script("location.hash = arguments[0]", link.split("#", 1)[1]),
             None),
        ]
        for what, replace, name in replacements:
            with self.subTest(what=what):
                self.modify()
                replace()
                self.answer_question(False)
                self.assertEqual(self.value("v00-0-x"), "-140")
                self.assertTrue(self.driver.find_element(By.ID, "patch-name").text.endswith("*"))
                if what == "a new link":  # the same link again is no change of the address
                    self.driver.execute_script("history.replaceState(null, '', location.pathname)")
                replace()
                self.answer_question(True)
                harness.WebDriverWait(self.driver, 10).until(
                    lambda d: not d.find_element(By.ID, "patch-name").text.endswith("*"))
                if name:
                    self.assertEqual(self.driver.find_element(By.ID, "patch-name").text, name)
                self.assertNotEqual(self.value("v00-0-x"), "-140")
                self.assertEqual(self.message(), "")
        self.assertEqual(self.value("alfa"), "44")
        self.assert_renderers_view("the link's figure", ["--patch", folded])
        # Unchanged, nothing is asked.
        self.driver.find_element(By.ID, "standard-patch").click()
        self.assert_no_question()
        self.assertEqual(self.driver.find_element(By.ID, "patch-name").text, "Standard Patch")

    def test_leaving_a_changed_patch_asks_the_browsers_question(self):
        leave = ("const event = new Event('beforeunload', {cancelable: true});"
                 "window.dispatchEvent(event); return event.defaultPrevented;")
        self.assertFalse(self.driver.execute_script(leave))
        self.modify()
        self.assertTrue(self.driver.execute_script(leave))
        self.driver.find_element(By.ID, "undo").click()
        self.assertFalse(self.driver.execute_script(leave))

    def test_a_file_that_cannot_be_drawn_keeps_the_changed_patch(self):
        with open(os.path.join(PATCHES, "standard.json")) as file:
            patch = json.load(file)
        patch["corners"]["u1v1"]["point"][1] = 1e300
        far = os.path.join(self.folder, "far.json")
        with open(far, "w") as file:
            json.dump(patch, file)
        self.modify()
        shown = harness.canvas_rgb(self.driver)
        self.driver.execute_script("window.kivotel.message = ''")
        self.driver.find_element(By.ID, "open-file").send_keys(far)
        harness.WebDriverWait(self.driver, 10).until(lambda d: self.message())
        self.assert_no_question()
        self.assertEqual(self.message(), "far.json: P(1, 1) point y: 1e+300 is too large to draw.")
        self.assertEqual(self.value("v00-0-x"), "-140")
        self.assertEqual(self.value("v11-0-y"), "150")
        self.assertEqual(self.driver.find_element(By.ID, "patch-name").text, "Standard Patch *")
        self.assertEqual(harness.canvas_rgb(self.driver), shown)

    def test_palette_look_and_fit_are_kept_over_a_reload(self):
        chosen = {"palette": "safe", "hidden-lines": "dim", "surface": "shaded"}
        for key, value in chosen.items():
            self.driver.execute_script(
                "const c = document.getElementById(arguments[0]); c.value = arguments[1];"
                "c.dispatchEvent(new Event('change'));", key, value)
        for key in ("smooth", "fit"):
            self.driver.find_element(By.ID, key).click()
        self.driver.refresh()
        harness.wait_ready(self.driver)
        for key, value in chosen.items():
            self.assertEqual(self.value(key), value, key)
        for key in ("smooth", "fit"):
            self.assertTrue(self.driver.find_element(By.ID, key).is_selected(), key)
        self.assertEqual(self.message(), "")
        width, height = self.driver.execute_script(
            "const c = document.getElementById('picture'); return [c.width, c.height];")
        self.assertNotEqual((width, height), (500, 505))
        expected, error = harness.render(["--palette", "safe", "--hidden", "dim", "--surface", "shaded",
                                          "--size", "%dx%d" % (width, height)], self.folder, (width, height))
        self.assertIsNone(error)
        self.assert_same_picture(expected, "the kept look, fitted")
        # Back to the defaults, kept too.
        for key in ("smooth", "fit"):
            self.driver.find_element(By.ID, key).click()
        self.driver.refresh()
        harness.wait_ready(self.driver)
        self.assertFalse(self.driver.find_element(By.ID, "smooth").is_selected())
        self.assertFalse(self.driver.find_element(By.ID, "fit").is_selected())
        self.assertEqual(self.value("palette"), "safe")
        # Stored values that the controls do not offer are left out.
        self.driver.execute_script(
            "localStorage.setItem('kivotel.settings', JSON.stringify("
            "{palette: '<b>x</b>', hidden: 'dim', surface: 7, smooth: 'yes', fit: null}))")
        self.driver.refresh()
        harness.wait_ready(self.driver)
        self.assertEqual((self.value("palette"), self.value("hidden-lines"), self.value("surface")),
                         ("default", "dim", "none"))
        self.assertFalse(self.driver.find_element(By.ID, "smooth").is_selected())
        self.assertEqual(self.message(), "")
        self.driver.execute_script("localStorage.setItem('kivotel.settings', '{not json')")
        self.driver.refresh()
        harness.wait_ready(self.driver)
        self.assertEqual(self.value("hidden-lines"), "show")
        self.assertEqual(self.message(), "")

    def test_control_y_redoes(self):
        self.modify()
        body = self.driver.find_element(By.TAG_NAME, "h1")
        ActionChains(self.driver).click(body).key_down(Keys.CONTROL).send_keys("z").key_up(Keys.CONTROL).perform()
        self.wait_value("v00-0-x", "-150")
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("y").key_up(Keys.CONTROL).perform()
        self.wait_value("v00-0-x", "-140")
        # In a vector's field too.
        field = self.driver.find_element(By.ID, "v11-3-z")
        field.send_keys(Keys.CONTROL, "z")
        self.wait_value("v00-0-x", "-150")
        field.send_keys(Keys.CONTROL, "y")
        self.wait_value("v00-0-x", "-140")


if __name__ == "__main__":
    unittest.main()
