"""The page's pictures against the desktop renderer's, pixel for pixel: the
start-up picture, and random views (fractional angles, world windows from a
millionth to a billion units wide) opened through links that kivotel-render
made."""

import os
import random
import unittest

import harness

VIEWS = int(os.environ.get("KIVOTEL_WEB_VIEWS", "300"))


class Pictures(harness.PageTest):
    def test_startup_picture_is_the_renderers(self):
        self.open()
        expected, error = harness.render([], self.folder)
        self.assertIsNone(error)
        self.assert_same_picture(expected, "the start-up picture")
        self.assertEqual(self.driver.execute_script("return window.kivotel.message"), "")

    def test_random_views_through_links_are_the_renderers(self):
        generator = random.Random(2126)
        self.open()
        drawn = faults = 0
        for number in range(VIEWS):
            width = 10 ** generator.uniform(-6, 9)
            centre_x = generator.uniform(-400, 400)
            bottom = generator.uniform(-400, 400) - width / 2
            options = ["--alfa", repr(generator.uniform(-180, 540)),
                       "--beta", repr(generator.uniform(-180, 540)),
                       "--x1", repr(centre_x - width / 2), "--x2", repr(centre_x + width / 2),
                       "--y1", repr(bottom)]
            if number % 5 == 4:
                options += ["--palette", "safe"]
            if number % 7 == 3:
                options += ["--patch", os.path.join(os.environ.get("KIVOTEL_PATCHES", "patches"),
                                                    generator.choice(["twisted.json", "folded.json", "flat.json"]))]
            expected, error = harness.render(options, self.folder)
            address = harness.link(options, self.server.base)
            fragment = address.split("#", 1)[1]
            if number % 50 == 0:  # the link opened as a teacher's link is, in a fresh page
                self.driver.get("about:blank")
                self.open(address[len(self.server.base):])
            else:  # the next link in the same page, quicker
                before = self.driver.execute_script("return window.kivotel.pictures")
                self.driver.execute_script("location.hash = arguments[0]", fragment)
                harness.WebDriverWait(self.driver, 10).until(
                    lambda d: d.execute_script("return window.kivotel.pictures") > before)
            message = self.driver.execute_script("return window.kivotel.message")
            if error is not None:
                self.assertEqual(message, error, options)
                faults += 1
                continue
            self.assertEqual(message, "", options)
            self.assert_same_picture(expected, "view %s" % options)
            drawn += 1
        print("\n%d random views through links: %d pictures equal to kivotel-render's pixel for pixel,"
              " %d with the same fault message" % (VIEWS, drawn, faults))
        self.assertGreater(drawn, VIEWS * 3 // 4)


if __name__ == "__main__":
    unittest.main()
