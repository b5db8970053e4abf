"""The page's files: downloads named after the patch, PNG and PDF exports
deflated by the browser and valid (the PNG read with Python's zlib, the PDF
by Poppler's pdftotext), and with Smooth Lines the exported and copied PNG is
the anti-aliased picture the page shows, close to kivotel-render --smooth's
within what anti-aliasing allows."""

import base64
import hashlib
import os
import shutil
import struct
import subprocess
import unittest
import zlib

from selenium.webdriver.common.by import By

import harness

PATCHES = os.environ.get("KIVOTEL_PATCHES", "patches")

# Two anti-aliasing rasterizers (the browser's and cairo's) cover a pixel
# that an edge crosses by amounts that differ; the pixels away from edges are
# the same. The smooth picture's pixels may differ from the renderer's by
# at most EDGE_LEVELS in a channel, or more in at most FAR_SHARE of them, and
# the mean difference of a channel stays within MEAN_LEVELS.
EDGE_LEVELS = 48
FAR_SHARE = 0.002
MEAN_LEVELS = 1.0


def chunks(png):
    """A PNG's chunks as (type, data), its CRCs checked."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    at, found = 8, []
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        data = png[at + 8:at + 8 + length]
        assert struct.unpack(">I", png[at + 8 + length:at + 12 + length])[0] == zlib.crc32(kind + data)
        found.append((kind, data))
        at += 12 + length
    return found


class Exports(harness.PageTest):
    def setUp(self):
        self.open()

    def message(self):
        return self.driver.execute_script("return window.kivotel.message")

    def test_downloads_are_named_after_the_patch(self):
        self.assertTrue(os.path.exists(self.exported("export-png", "Standard Patch.png")))
        self.driver.find_element(By.ID, "open-file").send_keys(os.path.abspath(os.path.join(PATCHES, "folded.json")))
        harness.WebDriverWait(self.driver, 10).until(
            lambda d: d.find_element(By.ID, "patch-name").text == "folded.json")
        for button, name in (("save-patch", "folded.json"), ("export-png", "folded.png"),
                             ("export-svg", "folded.svg"), ("export-pdf", "folded.pdf")):
            with self.subTest(name=name):
                self.assertTrue(os.path.getsize(self.exported(button, name)) > 0)
        with open(os.path.join(self.folder, "folded.json")) as file:
            self.assertIn('"kivotel": "patch"', file.read())
        # A figure opened names the next downloads after the figure's file.
        self.driver.find_element(By.ID, "open-file").send_keys(os.path.join(self.folder, "folded.png"))
        harness.WebDriverWait(self.driver, 10).until(
            lambda d: d.find_element(By.ID, "patch-name").text == "folded.png")
        self.assertTrue(os.path.exists(self.exported("save-patch", "folded.json")))

    def test_png_and_pdf_are_deflated_and_valid(self):
        png_path = self.exported("export-png", "Standard Patch.png")
        with open(png_path, "rb") as file:
            png = file.read()
        found = dict(chunks(png))
        width, height = struct.unpack(">II", found[b"IHDR"][:8])
        raw = zlib.decompress(found[b"IDAT"])
        self.assertEqual(len(raw), height * (3 * width + 1))
        self.assertLess(len(found[b"IDAT"]) * 20, len(raw), "the pixels deflated")
        # The description compressed too (iTXt's compression flag), and read
        # back by the renderer to the same picture.
        keyword, rest = found[b"iTXt"].split(b"\0", 1)
        self.assertEqual((keyword, rest[:2]), (b"kivotel", b"\x01\x00"))
        self.assertIn(b'"kivotel"', zlib.decompress(rest[2:].split(b"\0", 2)[2]))
        self.assertEqual(harness.read_png_rgb(png_path), harness.canvas_rgb(self.driver))
        self.assert_reads_back(png_path, harness.canvas_rgb(self.driver))

        pdf_path = self.exported("export-pdf", "Standard Patch.pdf")
        with open(pdf_path, "rb") as file:
            pdf = file.read()
        self.assertIn(b"/Filter /FlateDecode", pdf)
        content = zlib.decompress(harness.pdf_stream(pdf))
        self.assertIn(b" l\n", content)
        self.assertLess(len(harness.pdf_stream(pdf)) * 2, len(content))
        if shutil.which("pdftotext"):
            run = subprocess.run(["pdftotext", pdf_path, "-"], capture_output=True)
            self.assertEqual((run.returncode, run.stderr), (0, b""))
        self.assert_reads_back(pdf_path, harness.canvas_rgb(self.driver))

    def exported_png(self):
        result = self.driver.execute_async_script(
            "window.kivotel.exportedPng().then(arguments[arguments.length - 1])")
        self.assertNotIn("error", result)
        path = os.path.join(self.folder, "exported.png")
        with open(path, "wb") as file:
            file.write(base64.b64decode(result["base64"]))
        return path

    def assert_close_to_smooth_render(self, rgb, options, what):
        expected, error = harness.render(options + ["--smooth"], self.folder)
        self.assertIsNone(error)
        self.assertEqual(len(rgb), len(expected))
        differences = [abs(a - b) for a, b in zip(rgb, expected)]
        far = sum(1 for i in range(0, len(differences), 3) if max(differences[i:i + 3]) > EDGE_LEVELS)
        total = sum(differences) / len(differences)
        pixels = len(rgb) // 3
        print("\n%s: %d of %d pixels more than %d levels from kivotel-render --smooth's, mean difference %.3f"
              % (what, far, pixels, EDGE_LEVELS, total))
        self.assertLessEqual(far, FAR_SHARE * pixels, what)
        self.assertLessEqual(total, MEAN_LEVELS, what)
        sharp, _ = harness.render(options, self.folder)
        self.assertNotEqual(rgb, sharp, "anti-aliased, not the sharp picture")

    def test_smooth_png_is_the_anti_aliased_picture(self):
        self.driver.find_element(By.ID, "smooth").click()
        harness.WebDriverWait(self.driver, 10).until(
            lambda d: d.execute_script("return !document.getElementById('smooth-picture').hidden"))
        for look in ([], ["--hidden", "dim"]):
            if look:
                self.driver.execute_script(
                    "const c = document.getElementById('hidden-lines'); c.value = 'dim';"
                    "c.dispatchEvent(new Event('change'));")
            path = self.exported_png()
            rgb = harness.read_png_rgb(path)
            self.assert_close_to_smooth_render(rgb, look, "smooth %s" % (look or "classic"))
            # The file carries its figure: the renderer draws it again, smooth.
            expected, error = harness.render(["--from", path], self.folder)
            self.assertIsNone(error)
            smooth, _ = harness.render(look + ["--smooth"], self.folder)
            self.assertEqual(expected, smooth)
        # Export PNG downloads the same, and Copy Picture copies it.
        downloaded = self.exported("export-png", "Standard Patch.png")
        self.assertEqual(harness.read_png_rgb(downloaded), rgb)
        # The clipboard is read where the driver can grant it (Chromium's).
        if harness.BROWSER == "chromium":
            harness.allow_clipboard(self.driver, self.server.base.rstrip("/"))
            self.driver.find_element(By.ID, "copy-picture").click()
            digest = hashlib.sha256(rgb).hexdigest()
            harness.WebDriverWait(self.driver, 10).until(lambda d: harness.clipboard_digest(d) == digest)
        self.assertEqual(self.message(), "")

    def test_smooth_lines_wait_for_the_picture_to_rest(self):
        """While the picture changes step after step (a drag, a held key)
        the sharp picture alone is shown, each step as cheap as without
        smooth lines; at rest the smooth one again."""
        self.driver.find_element(By.ID, "smooth").click()
        shown = "return !document.getElementById('smooth-picture').hidden"
        harness.WebDriverWait(self.driver, 10).until(lambda d: d.execute_script(shown))
        self.driver.execute_script("""
            const canvas = document.getElementById('picture');
            const box = canvas.getBoundingClientRect();
            const at = (x, y) => ({clientX: box.left + canvas.clientLeft + x, clientY: box.top + canvas.clientTop + y,
                                   button: 0, buttons: 1, pointerId: 1, pointerType: 'mouse', bubbles: true});
            canvas.dispatchEvent(new PointerEvent('pointerdown', at(470, 30)));
            canvas.dispatchEvent(new PointerEvent('pointermove', at(430, 30)));""")
        harness.WebDriverWait(self.driver, 10).until(
            lambda d: d.find_element(By.ID, "alfa").get_attribute("value") == "40")
        self.assertFalse(self.driver.execute_script(shown))
        self.driver.execute_script("""
            const canvas = document.getElementById('picture');
            const box = canvas.getBoundingClientRect();
            canvas.dispatchEvent(new PointerEvent('pointerup', {clientX: box.left + 431, clientY: box.top + 31,
                button: 0, pointerId: 1, pointerType: 'mouse', bubbles: true}));""")
        harness.WebDriverWait(self.driver, 10).until(lambda d: d.execute_script(shown))
        # Ten steps of a held key (a degree each, to the right: 40 to 30),
        # one after the other: a picture each, none of them smooth until the
        # last has rested.
        steps = self.driver.execute_script("""
            const canvas = document.getElementById('picture');
            const before = window.kivotel.pictures;
            for (let i = 0; i < 10; ++i)
                canvas.dispatchEvent(new KeyboardEvent('keydown', {key: 'ArrowRight', repeat: i > 0,
                                                                   bubbles: true, cancelable: true}));
            return [window.kivotel.pictures - before, document.getElementById('smooth-picture').hidden,
                    window.kivotel.smoothPending];""")
        self.assertEqual(steps, [10, True, True])
        harness.WebDriverWait(self.driver, 10).until(lambda d: d.execute_script(shown))
        self.assertEqual(self.driver.find_element(By.ID, "alfa").get_attribute("value"), "30")


if __name__ == "__main__":
    unittest.main()
