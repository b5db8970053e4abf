"""The overlays in the browser: the Twists and Bezier Control Net boxes draw
what kivotel-render draws with --twists and --control-net, pixel for pixel;
Copy Link carries them, and a link with them opens with them drawn and their
boxes checked. The probe is drawn as the renderer's --probe draws it, and
its numbers are kivotel-render --report's."""

import json
import os
import subprocess
import unittest

from selenium.webdriver.common.by import By

import harness

PATCHES = os.environ.get("KIVOTEL_PATCHES", "patches")


class Overlays(harness.PageTest):
    def checked(self):
        return tuple(self.driver.find_element(By.ID, key).is_selected() for key in ("twists", "control-net"))

    def click(self, key):
        before = self.driver.execute_script("return window.kivotel.pictures")
        self.driver.find_element(By.ID, key).click()
        harness.WebDriverWait(self.driver, 10).until(
            lambda d: d.execute_script("return window.kivotel.pictures") > before)
        self.assertEqual(self.driver.execute_script("return window.kivotel.message"), "")

    def test_each_box_draws_as_the_renderer(self):
        self.open()
        self.assertEqual(self.checked(), (False, False))
        for key, options in [("twists", ["--twists"]), ("control-net", ["--twists", "--control-net"])]:
            with self.subTest(key=key):
                self.click(key)
                expected, error = harness.render(options, self.folder)
                self.assertIsNone(error)
                self.assert_same_picture(expected, " ".join(options))
        self.driver.find_element(By.ID, "copy-link").click()
        address = self.driver.find_element(By.ID, "link").get_attribute("value")
        self.assertEqual(address, harness.link(["--twists", "--control-net"], self.server.base))
        self.click("twists")
        self.click("control-net")
        expected, _ = harness.render([], self.folder)
        self.assert_same_picture(expected, "the classic picture again")

    def test_a_link_with_the_overlays_draws_the_renderers_picture(self):
        options = ["--patch", os.path.join(PATCHES, "twisted.json"), "--twists", "--control-net",
                   "--hidden", "dim", "--alfa", "40"]
        self.open(harness.link(options, self.server.base)[len(self.server.base):])
        self.assertEqual(self.checked(), (True, True))
        expected, error = harness.render(options, self.folder)
        self.assertIsNone(error)
        self.assert_same_picture(expected, "the link's overlays")

    def test_the_probe_is_the_renderers_and_reports_its_numbers(self):
        self.open()
        self.click("probe-shown")
        for id_, value in (("probe-u", "0.3"), ("probe-v", "0.6")):
            field = self.driver.find_element(By.ID, id_)
            field.clear()
            field.send_keys(value)
            self.driver.execute_script("arguments[0].dispatchEvent(new Event('change'))", field)
        numbers = lambda d: d.find_element(By.ID, "probe-numbers").get_attribute("textContent")
        harness.WebDriverWait(self.driver, 10).until(
            lambda d: '"u": 0.3' in numbers(d) and '"v": 0.6' in numbers(d))
        expected, error = harness.render(["--probe", "0.3,0.6"], self.folder)
        self.assertIsNone(error)
        self.assert_same_picture(expected, "the probe at (0.3, 0.6)")
        shown = json.loads(numbers(self.driver))
        report = subprocess.run([os.environ.get("KIVOTEL_RENDER", "build/kivotel-render"), "--report", "0.3,0.6"],
                                check=True, capture_output=True, text=True).stdout
        self.assertEqual(shown, json.loads(report))


if __name__ == "__main__":
    unittest.main()
