"""The probe section and the editor's Bezier form in the browser.

The probe's numbers are shown as the desktop's probe panel shows them: the
point, its derivatives, the normal and the curvatures, and the blend of the
sixteen vectors as a table, each number read back equal to kivotel-render
--report's; the plot of the four Hermite functions is drawn, its curves
checked against the textbook's formulas and u and v marked where they are.
The Bezier form shows the control points of the textbook's conversion of
the Hermite vectors; a control point typed changes the vectors as that
conversion says, draws the patch the renderer draws from them, and is one
step to undo; a value that cannot be drawn is refused by name; Up and Down
step it; the form chosen is kept. At a laptop's size the 48 Bezier fields
are in sight beside the picture, and on a phone the probe's table scrolls
in its own box, nothing leaving the page sideways."""

import json
import os
import re
import subprocess
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import harness
import test_page

PATCHES = os.environ.get("KIVOTEL_PATCHES", "patches")
TWISTED = os.path.join(PATCHES, "twisted.json")
CORNERS = [(0, 0), (1, 0), (0, 1), (1, 1)]
CORNER_KEYS = ["u0v0", "u1v0", "u0v1", "u1v1"]
ROLE_KEYS = ["point", "tangent_u", "tangent_v", "twist"]
ROLE_NAMES = ["point", "tangent along u", "tangent along v", "twist"]


def vector(text):
    """'(x, y, z)' read back."""
    match = re.fullmatch(r"\((\S+), (\S+), (\S+)\)", text)
    assert match, text
    return [float(part) for part in match.groups()]


def hermite_functions(t):
    """The four cubic Hermite functions at t, from the textbook: the value
    at 0 and at 1, the derivative at 0 and at 1."""
    return [2 * t ** 3 - 3 * t ** 2 + 1, -2 * t ** 3 + 3 * t ** 2, t ** 3 - 2 * t ** 2 + t, t ** 3 - t ** 2]


def bezier_net(vectors):
    """The textbook's control points of the Hermite vectors {(u, v): [point,
    tangent along u, tangent along v, twist]}: {(a, b): [x, y, z]}. Beside a
    corner along an edge a third of its tangent away, the inner point a
    ninth of its twist further, each turned where the step goes against u
    or v."""
    net = {}
    for (u, v), (p, tu, tv, twist) in vectors.items():
        su, sv = (1 if u == 0 else -1), (1 if v == 0 else -1)
        a0, b0 = 3 * u, 3 * v
        net[(a0, b0)] = p
        net[(a0 + su, b0)] = [p[k] + su * tu[k] / 3 for k in range(3)]
        net[(a0, b0 + sv)] = [p[k] + sv * tv[k] / 3 for k in range(3)]
        net[(a0 + su, b0 + sv)] = [p[k] + su * tu[k] / 3 + sv * tv[k] / 3 + su * sv * twist[k] / 9
                                   for k in range(3)]
    return net


class ProbeAndBezierForm(harness.PageTest):
    def message(self):
        return self.driver.execute_script("return window.kivotel.message")

    def value(self, key):
        return self.driver.find_element(By.ID, key).get_attribute("value")

    def hermite_vectors(self):
        return {(u, v): [[float(self.value("v%d%d-%d-%s" % (u, v, role, axis))) for axis in "xyz"]
                         for role in range(4)] for u, v in CORNERS}

    def control_points(self):
        return {(a, b): [float(self.value("b%d%d-%s" % (a, b, axis))) for axis in "xyz"]
                for a in range(4) for b in range(4)}

    def choose(self, form):
        radio = self.driver.find_element(By.ID, "form-" + form)
        radio.click()
        self.assertTrue(radio.is_selected())

    def type_into(self, key, text, end=Keys.ENTER):
        field = self.driver.find_element(By.ID, key)
        field.click()
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(text, end)
        return field

    def assert_close(self, got, want, what):
        for g, w in zip(got, want):
            self.assertAlmostEqual(g, w, delta=1e-9 * max(1.0, abs(w)), msg=what)

    def page_report(self):
        """The page's own --report text, under the table."""
        return self.driver.find_element(By.ID, "probe-numbers").get_attribute("textContent")

    def assert_renderers_report(self, u, v):
        """The page's report is the renderer's but for the last bits of its
        numbers (WebAssembly works them out without the extended type: on
        the twisted patch at (0.3, 0.6) Pu's y is 0 there, 3.5e-18 here).
        Returns the page's, with which the table agrees to the bit."""
        result = subprocess.run([harness.RENDER, "--report", "%s,%s" % (u, v), "--patch", TWISTED],
                                check=True, capture_output=True, text=True)
        shown = self.page_report()
        self.assert_same_but_last_bits(shown, result.stdout)
        return json.loads(shown)

    def test_the_probe_table_shows_the_reports_numbers(self):
        self.open(harness.link(["--patch", TWISTED, "--probe", "0.3,0.6"], self.server.base)[len(self.server.base):])
        expected = self.assert_renderers_report(0.3, 0.6)
        self.assertEqual((expected["u"], expected["v"]), (0.3, 0.6))
        rows = self.driver.execute_script("""
            return [...document.querySelectorAll('#probe-values tr')].map(
                (row) => [row.cells[0].textContent, row.cells[1].textContent]);""")
        self.assertEqual([name for name, _ in rows],
                         ["P(u, v)", "Pu", "Pv", "normal", "Gaussian curvature K", "mean curvature H"])
        shown = dict(rows)
        self.assertEqual(vector(shown["P(u, v)"]), expected["point"])
        self.assertEqual(vector(shown["Pu"]), expected["pu"])
        self.assertEqual(vector(shown["Pv"]), expected["pv"])
        self.assertEqual(vector(shown["normal"]), expected["normal"])
        self.assertEqual(float(shown["Gaussian curvature K"]), expected["gaussian_curvature"])
        self.assertEqual(float(shown["mean curvature H"]), expected["mean_curvature"])

        headings = self.driver.execute_script(
            "return [...document.querySelectorAll('#blend thead th')].map((cell) => cell.textContent);")
        self.assertEqual(headings, ["Corner", "Vector", "Weight", "Value", "Contribution"])
        blend = self.driver.execute_script("""
            return [...document.querySelectorAll('#blend tbody tr')].map(
                (row) => [...row.cells].map((cell) => cell.textContent));""")
        self.assertEqual(len(blend), 16)
        for row, term in zip(blend, expected["blend"]):
            with self.subTest(corner=term["corner"], role=term["role"]):
                u, v = CORNERS[CORNER_KEYS.index(term["corner"])]
                self.assertEqual(row[0], "(%d, %d)" % (u, v))
                self.assertEqual(row[1], ROLE_NAMES[ROLE_KEYS.index(term["role"])])
                self.assertEqual(float(row[2]), term["weight"])
                self.assertEqual(vector(row[3]), term["vector"])
                self.assertEqual(vector(row[4]), term["contribution"])
        # The sixteen contributions add up to the point.
        for axis in range(3):
            self.assertAlmostEqual(sum(vector(row[4])[axis] for row in blend), expected["point"][axis], places=9)

        # The probe moved by its fields: the table follows, and the report
        # under it is the renderer's still.
        for id_, value in (("probe-u", "0.85"), ("probe-v", "0.1")):
            field = self.driver.find_element(By.ID, id_)
            field.clear()
            field.send_keys(value)
            self.driver.execute_script("arguments[0].dispatchEvent(new Event('change'))", field)
        harness.WebDriverWait(self.driver, 10).until(lambda d: d.execute_script(
            "return document.querySelector('#probe-values td').textContent") != shown["P(u, v)"])
        expected = self.assert_renderers_report(0.85, 0.1)
        self.assertEqual((expected["u"], expected["v"]), (0.85, 0.1))
        point = self.driver.execute_script("return document.querySelector('#probe-values td').textContent")
        self.assertEqual(vector(point), expected["point"])

    def test_the_plot_draws_the_four_hermite_functions_with_u_and_v_marked(self):
        self.open(harness.link(["--probe", "0.3,0.6"], self.server.base)[len(self.server.base):])
        plot = self.driver.execute_script("""
            const svg = document.getElementById('hermite-plot'), box = svg.getBoundingClientRect();
            const frame = svg.querySelector('rect');
            const marks = {};
            for (const mark of svg.querySelectorAll('.parameter-mark'))
                marks[mark.dataset.parameter] = [Number(mark.querySelector('line').getAttribute('x1')),
                                                 mark.querySelector('text').textContent];
            return {width: box.width, height: box.height,
                    frame: ['x', 'y', 'width', 'height'].map((k) => Number(frame.getAttribute(k))),
                    curves: [...svg.querySelectorAll('polyline')].map((line) => line.getAttribute('points')),
                    marks};""")
        self.assertGreater(plot["width"], 150)
        self.assertGreater(plot["height"], 80)
        left, top, width, height = plot["frame"]
        # The frame spans t from 0 to 1 and the values from -0.15 to 1.
        low, high = -0.15, 1.0
        self.assertEqual(len(plot["curves"]), 4)
        for index, points in enumerate(plot["curves"]):
            pairs = [tuple(map(float, point.split(","))) for point in points.split()]
            self.assertEqual(len(pairs), 101)
            for x, y in pairs:
                t = (x - left) / width
                value = high - (y - top) / height * (high - low)
                self.assertAlmostEqual(value, hermite_functions(t)[index], places=9, msg="curve %d at %g" % (index, t))
            self.assertAlmostEqual(pairs[0][0], left)
            self.assertAlmostEqual(pairs[-1][0], left + width)
        self.assertEqual(plot["marks"]["u"][1], "u")
        self.assertAlmostEqual(plot["marks"]["u"][0], left + 0.3 * width)
        self.assertAlmostEqual(plot["marks"]["v"][0], left + 0.6 * width)
        # Moved, the marks follow.
        field = self.driver.find_element(By.ID, "probe-v")
        field.clear()
        field.send_keys("0.25")
        self.driver.execute_script("arguments[0].dispatchEvent(new Event('change'))", field)
        x = self.driver.execute_script(
            "return Number(document.querySelector('.parameter-mark[data-parameter=v] line').getAttribute('x1'))")
        self.assertAlmostEqual(x, left + 0.25 * width)

    def test_a_control_point_typed_changes_the_vectors_as_the_conversion_says(self):
        self.open(harness.link(["--patch", TWISTED], self.server.base)[len(self.server.base):])
        self.assertFalse(self.driver.find_element(By.ID, "control-points").is_displayed())
        before = self.hermite_vectors()
        self.choose("bezier")
        self.assertTrue(self.driver.find_element(By.ID, "control-points").is_displayed())
        self.assertFalse(self.driver.find_element(By.ID, "vectors").is_displayed())
        shown = self.control_points()
        for place, point in bezier_net(before).items():
            self.assert_close(shown[place], point, "b%d%d" % place)
        # Each point is named as the desktop's editor names it, in its corner's
        # rows: b(1, 0), a step along u from the corner (0, 0).
        names = self.driver.execute_script("""
            return [...document.querySelectorAll('#control-points tbody tr')].map(
                (row) => [row.cells[1].textContent, row.cells[1].title]);""")
        self.assertEqual(names[:4], [["b(0, 0)", "Corner (0, 0)"], ["b(1, 0)", "Beside along u (1, 0)"],
                                     ["b(0, 1)", "Beside along v (0, 1)"], ["b(1, 1)", "Inner (1, 1)"]])
        self.assertEqual(names[4], ["b(3, 0)", "Corner (3, 0)"])

        # b(1, 0) moved along x, from -50 to -20: the tangent along u at (0, 0)
        # is three times the step from the corner, its twist nine times the
        # cell's difference; the other corners' vectors keep theirs.
        self.type_into("b10-x", "-20")
        self.assertEqual(self.message(), "")
        after = self.hermite_vectors()
        net = self.control_points()
        self.assertEqual(net[(1, 0)][0], -20)
        point, tangent_u, tangent_v, twist = after[(0, 0)]
        self.assertEqual(point, before[(0, 0)][0])
        self.assert_close(tangent_u, [3 * (net[(1, 0)][k] - net[(0, 0)][k]) for k in range(3)], "tangent along u")
        self.assertEqual(tangent_v, before[(0, 0)][2])
        self.assert_close(twist, [9 * (net[(1, 1)][k] - net[(1, 0)][k] - net[(0, 1)][k] + net[(0, 0)][k])
                                  for k in range(3)], "twist")
        self.assertEqual(tangent_u[0], 390)
        self.assertEqual(twist[0], -270)
        for corner in CORNERS[1:]:
            self.assertEqual(after[corner], before[corner])

        # The picture is the renderer's of the vectors the Hermite fields show.
        with open(TWISTED) as file:
            patch = json.load(file)
        for (u, v), key in zip(CORNERS, CORNER_KEYS):
            for role, role_key in enumerate(ROLE_KEYS):
                patch["corners"][key][role_key] = [float(self.value("v%d%d-%d-%s" % (u, v, role, axis)))
                                                   for axis in "xyz"]
        path = os.path.join(self.folder, "typed.json")
        with open(path, "w") as file:
            json.dump(patch, file)
        expected, error = harness.render(["--patch", path], self.folder)
        self.assertIsNone(error)
        self.assert_same_picture(expected, "a control point typed")

        # One step to undo, named for the point; Ctrl+Z in the field undoes it.
        self.assertEqual(self.driver.find_element(By.ID, "undo").get_attribute("title"),
                         "Undo control point (1, 0) x")
        self.driver.find_element(By.ID, "b10-x").send_keys(Keys.CONTROL, "z")
        self.assertEqual(self.hermite_vectors(), before)
        self.assertEqual(self.value("b10-x"), "-50")
        self.assertFalse(self.driver.find_element(By.ID, "undo").is_enabled())

    def test_a_control_point_that_cannot_be_drawn_is_refused_by_name(self):
        self.open()
        self.choose("bezier")
        start = self.control_points()
        cases = [("b00-x", "1e300", "-150", "control point (0, 0) x: 1e+300 is too large to draw; kept -150."),
                 ("b21-z", "-1e300", self.value("b21-z"),
                  "control point (2, 1) z: -1e+300 is too large to draw; kept %s." % self.value("b21-z")),
                 ("b33-y", "ten", "150", "'ten' is not a valid number.")]
        for key, typed, kept, error in cases:
            with self.subTest(key=key):
                field = self.type_into(key, typed)
                self.assertEqual(self.message(), error)
                self.assertEqual(self.driver.find_element(By.ID, "message").get_attribute("textContent"), error)
                self.assertEqual(field.get_attribute("value"), kept)
        self.assertEqual(self.control_points(), start)
        self.assertFalse(self.driver.find_element(By.ID, "undo").is_enabled())
        expected, _ = harness.render([], self.folder)
        self.assert_same_picture(expected, "the start-up picture, nothing taken")
        # The Hermite field says a bad text in the same words.
        self.choose("hermite")
        self.type_into("v00-0-x", "ten")
        self.assertEqual(self.message(), "'ten' is not a valid number.")

    def test_up_and_down_step_a_control_point_and_the_form_is_kept(self):
        self.open()
        self.choose("bezier")
        field = self.driver.find_element(By.ID, "b00-z")
        field.click()
        field.send_keys(Keys.ARROW_UP, Keys.ARROW_UP, Keys.ARROW_DOWN)
        self.assertEqual(field.get_attribute("value"), "10")
        # The corner point moved, the points beside it kept: the corner's
        # point, and its tangent along u three times the step to b(1, 0).
        self.assertEqual(self.value("v00-0-z"), "10")
        self.assertEqual(float(self.value("v00-1-z")), 3 * (float(self.value("b10-z")) - 10))
        for _ in range(3):
            self.driver.find_element(By.ID, "undo").click()
        self.assertEqual(field.get_attribute("value"), "0")
        self.assertFalse(self.driver.find_element(By.ID, "undo").is_enabled())

        # The form chosen is there again on the next visit.
        self.driver.refresh()
        harness.wait_ready(self.driver)
        self.assertTrue(self.driver.find_element(By.ID, "form-bezier").is_selected())
        self.assertTrue(self.driver.find_element(By.ID, "control-points").is_displayed())
        self.assertFalse(self.driver.find_element(By.ID, "vectors").is_displayed())
        self.choose("hermite")
        self.driver.refresh()
        harness.wait_ready(self.driver)
        self.assertTrue(self.driver.find_element(By.ID, "form-hermite").is_selected())
        self.assertTrue(self.driver.find_element(By.ID, "vectors").is_displayed())

    def test_the_bezier_fields_fit_a_laptop_and_the_probe_fits_a_phone(self):
        test_page.set_viewport(self.driver, 1366, 768)
        self.open()
        self.choose("bezier")
        ids = ["b%d%d-%s" % (a, b, axis) for a in range(4) for b in range(4) for axis in "xyz"]
        test_page.assert_in_sight_beside_the_picture(self, test_page.rectangles(self.driver, ids + ["picture"]),
                                                     1366, 768)

        for width, height in test_page.reachable(self.driver, ((390, 844), (320, 640))):
            with self.subTest(width=width):
                test_page.set_viewport(self.driver, width, height)
                self.open()
                client = self.driver.execute_script("return document.documentElement.clientWidth")
                boxes = test_page.rectangles(self.driver, ["probe", "probe-values", "hermite-plot"])
                for key, box in boxes.items():
                    self.assertGreaterEqual(box[0], 0, key)
                    self.assertLessEqual(box[2], client, key)
                scroller = self.driver.execute_script("""
                    const box = document.querySelector('#probe .scroll-box'), r = box.getBoundingClientRect();
                    return [r.left, r.right, box.scrollWidth, box.clientWidth];""")
                self.assertGreaterEqual(scroller[0], 0)
                self.assertLessEqual(scroller[1], client)
                scroll, inner = self.driver.execute_script(
                    "return [document.documentElement.scrollWidth, document.documentElement.clientWidth]")
                self.assertLessEqual(scroll, inner, "%d wide" % width)


if __name__ == "__main__":
    unittest.main()
