"""The overlays in the browser: the Twists and Bezier Control Net boxes draw
what kivotel-render draws with --twists and --control-net, pixel for pixel;
Copy Link carries them, and a link with them opens with them drawn and their
boxes checked."""

import os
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


if __name__ == "__main__":
    unittest.main()
