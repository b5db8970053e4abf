"""What the browser tests share: the built page served on 127.0.0.1 by a
server the tests start and stop, a browser driven through WebDriver, and
kivotel-render's pictures to compare with.

The browser is headless Chromium through chromedriver, or WebKitGTK's
MiniBrowser through WebKitWebDriver on an Xvfb display of its own, as
KIVOTEL_BROWSER says ("chromium", the default, or "webkit"). The tests are
the same for both; where the browsers differ (downloads, the clipboard's
permission, the device's scale, a limit on WebAssembly's memory) the
harness hides it or a test says why it runs in one only.

The paths come from the environment (set by CTest): KIVOTEL_WEB_SITE, the
folder of the built page; KIVOTEL_RENDER, the desktop renderer."""

import atexit
import base64
import functools
import glob
import hashlib
import http.server
import os
import re
import shutil
import subprocess
import tempfile
import threading
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.remote.webdriver import WebDriver as RemoteWebDriver
from selenium.webdriver.support.ui import WebDriverWait
from selenium.webdriver.webkitgtk.options import Options as WebKitOptions
from selenium.webdriver.webkitgtk.service import Service as WebKitService

SITE = os.environ.get("KIVOTEL_WEB_SITE", "build-web/site")
RENDER = os.environ.get("KIVOTEL_RENDER", "build/kivotel-render")
BROWSER = os.environ.get("KIVOTEL_BROWSER", "chromium")
BROWSERS = ("chromium", "webkit")
if BROWSER not in BROWSERS:
    raise SystemExit("KIVOTEL_BROWSER is %r; expected one of %s" % (BROWSER, ", ".join(BROWSERS)))
WIDTH, HEIGHT = 500, 505
WINDOW = (1920, 1400)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Server:
    """The page's folder on an unused port of 127.0.0.1, in a thread."""

    def __init__(self, folder=SITE):
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.base = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def chromium(download_folder=None, scale=None, arguments=()):
    options = Options()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    profile = tempfile.mkdtemp(prefix="kivotel-chromium-")
    for argument in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync",
                     "--disable-dev-shm-usage", "--window-size=1920,1400",
                     "--user-data-dir=" + profile):
        options.add_argument(argument)
    if scale:  # as a page zoom of scale x 100 %: CSS pixels of scale device pixels
        options.add_argument("--force-device-scale-factor=%s" % scale)
    for argument in arguments:  # the class's own, such as a memory limit
        options.add_argument(argument)
    if download_folder:
        options.add_experimental_option("prefs", {
            "download.default_directory": download_folder,
            "download.prompt_for_download": False})
    service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver")
    driver = webdriver.Chrome(service=service, options=options)
    driver.profile_folder = profile
    return driver


def quit_chromium(driver):
    driver.quit()
    shutil.rmtree(driver.profile_folder, ignore_errors=True)


def minibrowser():
    """The MiniBrowser that WebKitGTK ships, or None."""
    found = sorted(glob.glob("/usr/lib/*/webkit2gtk-*/MiniBrowser"))
    return found[-1] if found else None


_display = None


def display():
    """The name of an Xvfb display of this process's own, started on first
    use on a free number and stopped when the process ends: WebKitGTK draws
    into a real window, and the tests need no display of the caller's."""
    global _display
    if _display is None:
        # Large enough for the window at twice the scale.
        read, write = os.pipe()
        server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "4000x3000x24",
                                   "-nolisten", "tcp", "-noreset"],
                                  pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read)

        def stop():
            server.terminate()
            server.wait()
        atexit.register(stop)
        _display = ":" + number.decode().strip()
    return _display


def webkit(scale=None, arguments=()):
    """WebKitGTK's MiniBrowser in automation mode on the process's Xvfb
    display, with a profile (cache, data and settings folders) of its own."""
    options = WebKitOptions()
    options.binary_location = minibrowser()
    options.add_argument("--automation")
    # The clipboard, as the page's user allows it when asked.
    options.add_argument("--javascript-can-access-clipboard=true")
    # The canvas in the processor's memory, read back as it was put.
    options.add_argument("--enable-2d-canvas-acceleration=false")
    for argument in arguments:
        options.add_argument(argument)
    profile = tempfile.mkdtemp(prefix="kivotel-webkit-")
    environment = dict(os.environ, DISPLAY=display(), HOME=profile,
                       XDG_CACHE_HOME=os.path.join(profile, "cache"),
                       XDG_CONFIG_HOME=os.path.join(profile, "config"),
                       XDG_DATA_HOME=os.path.join(profile, "data"))
    environment.pop("WAYLAND_DISPLAY", None)
    # Everything drawn by the processor, none of it through OpenGL: on Xvfb
    # OpenGL is Mesa's software renderer, in which WebKit's web process has
    # been seen to crash after some hundreds of pictures.
    environment.update(WEBKIT_DISABLE_COMPOSITING_MODE="1", WEBKIT_SKIA_ENABLE_CPU_RENDERING="1")
    if scale:  # GTK's scale: CSS pixels of scale device pixels, a whole number
        if scale != int(scale):
            raise ValueError("WebKitGTK scales by a whole number, not %s" % scale)
        environment["GDK_SCALE"] = str(int(scale))
    service = WebKitService(shutil.which("WebKitWebDriver") or "/usr/bin/WebKitWebDriver", env=environment)
    service.start()
    try:
        driver = RemoteWebDriver(command_executor=service.service_url, options=options)
    except Exception:
        service.stop()
        raise
    # The driver runs here and reads local files: a file chooser takes the
    # path typed into it, as WebKitGTK's own driver class has it.
    driver._is_remote = False
    driver.service = service
    driver.profile_folder = profile
    driver.set_window_size(*WINDOW)
    return driver


def give_keyboard_focus(driver):
    """The browser's window made the one the keyboard types into, as a
    user's window is. Chromium's headless page has it already; MiniBrowser's
    window on Xvfb, with no window manager to give it, has not: the page's
    document.hasFocus() is false, and no control matches :focus or
    :focus-visible, so no focus ring is drawn."""
    if BROWSER != "webkit":
        return
    environment = dict(os.environ, DISPLAY=display())
    windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "MiniBrowser"],
                             env=environment, capture_output=True, text=True, check=True).stdout.split()
    for window in windows:  # the tests run one browser at a time
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=environment, check=True)
    WebDriverWait(driver, 5).until(lambda d: d.execute_script("return document.hasFocus()"))


def quit_webkit(driver):
    try:
        driver.quit()
    finally:
        driver.service.stop()
        shutil.rmtree(driver.profile_folder, ignore_errors=True)


def browser(download_folder=None, scale=None, arguments=()):
    """The browser KIVOTEL_BROWSER names; arguments are its own command
    line's (each test class gives them per browser)."""
    if BROWSER == "webkit":
        return webkit(scale, arguments)
    return chromium(download_folder, scale, arguments)


def quit_browser(driver):
    if BROWSER == "webkit":
        quit_webkit(driver)
    else:
        quit_chromium(driver)


def only_in(name, why):
    """A test or class that runs in the one browser only, saying why."""
    return unittest.skipUnless(BROWSER == name, "only in %s: %s" % (name, why))


def allow_clipboard(driver, origin):
    """Lets the page at origin read and write the clipboard, as a user
    allows it when the browser asks. WebKit was started allowing it."""
    if BROWSER == "chromium":
        driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": origin, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})


# MiniBrowser keeps a download for its user to place, out of WebDriver's
# reach: in WebKit the page's downloads are taken as the page makes them, the
# file's bytes from the blob behind the link and its name from the link's
# download attribute, and written to the test's folder by wait_for_download.
CATCH_DOWNLOADS = """
    if (!window.kivotelDownloads) {
        window.kivotelDownloads = {};
        const blobs = new Map();
        const create = URL.createObjectURL;
        URL.createObjectURL = function (object) {
            const address = create.call(URL, object);
            blobs.set(address, object);
            return address;
        };
        const click = HTMLAnchorElement.prototype.click;
        HTMLAnchorElement.prototype.click = function () {
            if (!this.hasAttribute('download'))
                return click.call(this);
            const name = this.download || 'download';
            const blob = blobs.get(this.href);
            (blob ? Promise.resolve(blob) : fetch(this.href).then((response) => response.blob()))
                .then((found) => found.arrayBuffer())
                .then((buffer) => {
                    const bytes = new Uint8Array(buffer);
                    let text = '';
                    for (let i = 0; i < bytes.length; i += 32768)
                        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
                    window.kivotelDownloads[name] = btoa(text);
                });
        };
    }"""


def wait_ready(driver, timeout=30):
    WebDriverWait(driver, timeout).until(
        lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))


def canvas_rgb(driver):
    """The canvas's pixels, read back with getImageData, as RGB bytes (at
    the canvas's size: 500 x 505 unless the picture fits the window)."""
    text = driver.execute_script("""
        const canvas = document.getElementById('picture');
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const rgb = new Uint8Array(canvas.width * canvas.height * 3);
        for (let i = 0, j = 0; i < data.length; i += 4, j += 3) {
            rgb[j] = data[i]; rgb[j + 1] = data[i + 1]; rgb[j + 2] = data[i + 2];
        }
        let text = '';
        for (let i = 0; i < rgb.length; i += 32768)
            text += String.fromCharCode.apply(null, rgb.subarray(i, i + 32768));
        return btoa(text);""")
    return base64.b64decode(text)


def canvas_digest(driver):
    """The SHA-256 of the canvas's RGB bytes, worked out in the page: a
    picture's worth of bytes need not travel to compare equal pictures."""
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const canvas = document.getElementById('picture');
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const rgb = new Uint8Array(canvas.width * canvas.height * 3);
        for (let i = 0, j = 0; i < data.length; i += 4, j += 3) {
            rgb[j] = data[i]; rgb[j + 1] = data[i + 1]; rgb[j + 2] = data[i + 2];
        }
        crypto.subtle.digest('SHA-256', rgb).then((hash) =>
            done(Array.from(new Uint8Array(hash), (b) => b.toString(16).padStart(2, '0')).join('')));""")


def clipboard_digest(driver):
    """The SHA-256 of the RGB bytes of the PNG picture on the clipboard,
    decoded by the browser, or the error met reading it."""
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        (async () => {
            const items = await navigator.clipboard.read();
            const bitmap = await createImageBitmap(await items[0].getType('image/png'));
            const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
            const context = canvas.getContext('2d');
            context.drawImage(bitmap, 0, 0);
            const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
            const rgb = new Uint8Array(bitmap.width * bitmap.height * 3);
            for (let i = 0, j = 0; i < data.length; i += 4, j += 3) {
                rgb[j] = data[i]; rgb[j + 1] = data[i + 1]; rgb[j + 2] = data[i + 2];
            }
            const hash = await crypto.subtle.digest('SHA-256', rgb);
            return Array.from(new Uint8Array(hash), (b) => b.toString(16).padStart(2, '0')).join('');
        })().then(done, (error) => done('error: ' + error));""")


def pdf_stream(pdf):
    """The bytes of a PDF's one stream (as the page and kivotel-render write
    it), as long as its /Length says."""
    length = int(pdf[pdf.index(b"/Length ") + 8:].split()[0])
    start = pdf.index(b"stream\n") + 7
    return pdf[start:start + length]


def read_ppm(path):
    """The RGB bytes of a binary PPM (P6) that kivotel-render wrote."""
    with open(path, "rb") as file:
        data = file.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    assert fields[0] == b"P6", fields
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height * 3]


def read_png_rgb(path):
    """The RGB bytes of an 8-bit RGB PNG without interlacing whose rows are
    all of filter type 0 (as the page writes them)."""
    import struct
    import zlib
    with open(path, "rb") as file:
        data = file.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat, width = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 2)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = 3 * width + 1
    assert all(raw[row * stride] == 0 for row in range(len(raw) // stride))
    return b"".join(raw[row * stride + 1:(row + 1) * stride] for row in range(len(raw) // stride))


def render(arguments, folder, size=(WIDTH, HEIGHT)):
    """kivotel-render's picture for these options, of the given size: (RGB
    bytes, None), or (None, its message) when it draws none."""
    path = os.path.join(folder, "picture.ppm")
    if os.path.exists(path):
        os.remove(path)
    if "-o" in arguments:  # a file of the caller's
        result = subprocess.run([RENDER, *arguments], capture_output=True, text=True)
        return None, (result.stderr.strip() or None)
    result = subprocess.run([RENDER, *arguments, "-o", path], capture_output=True, text=True)
    if result.returncode != 0:  # its message, without the program's name before it
        message = result.stderr.strip()
        return None, message[len("kivotel-render: "):] if message.startswith("kivotel-render: ") else message
    width, height, rgb = read_ppm(path)
    assert (width, height) == tuple(size)
    return rgb, None


def link(arguments, base):
    result = subprocess.run([RENDER, *arguments, "--link", base], capture_output=True, text=True,
                            check=True)
    return result.stdout.strip()


def differing_pixels(a, b):
    return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])


class PageTest(unittest.TestCase):
    """One server and one browser for the tests of a class."""

    scale = None
    # The browsers' own command-line arguments for the class, by browser.
    browser_arguments = {}

    @classmethod
    def setUpClass(cls):
        cls.server = Server()
        cls.folder = tempfile.mkdtemp(prefix="kivotel-web-test-")
        try:
            cls.driver = browser(cls.folder, cls.scale, cls.browser_arguments.get(BROWSER, ()))
        except Exception:
            cls.server.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        quit_browser(cls.driver)
        cls.server.stop()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def open(self, address=""):
        """The page opened afresh: without the settings an earlier test's
        page kept (the palette, the look and Fit, in localStorage)."""
        if self.driver.current_url.startswith(self.server.base):
            self.driver.execute_script("localStorage.clear()")
        self.driver.get(self.server.base + address)
        wait_ready(self.driver)
        if BROWSER == "webkit":
            self.driver.execute_script(CATCH_DOWNLOADS)

    def wait_for_download(self, name):
        path = os.path.join(self.folder, name)
        if BROWSER == "webkit":
            WebDriverWait(self.driver, 20).until(lambda d: d.execute_script(
                "return window.kivotelDownloads !== undefined && arguments[0] in window.kivotelDownloads",
                name))
            text = self.driver.execute_script(
                "const text = window.kivotelDownloads[arguments[0]];"
                "delete window.kivotelDownloads[arguments[0]]; return text;", name)
            with open(path, "wb") as file:
                file.write(base64.b64decode(text))
            return path
        WebDriverWait(self.driver, 20).until(
            lambda d: os.path.exists(path) and not os.path.exists(path + ".crdownload")
            and os.path.getsize(path) > 0)
        return path

    def exported(self, button, name):
        """The picture exported by the button, downloaded afresh as name."""
        path = os.path.join(self.folder, name)
        if os.path.exists(path):
            os.remove(path)
        self.driver.find_element("id", button).click()
        return self.wait_for_download(name)

    def assert_reads_back(self, path, shown):
        """kivotel-render --from draws the figure the file describes as shown."""
        expected, error = render(["--from", path], self.folder)
        self.assertIsNone(error)
        self.assertEqual(expected, shown)

    def assert_same_but_last_bits(self, shown, expected):
        """The same text but for the last bits of its numbers: WebAssembly
        works them out without the extended type."""
        number = re.compile(r"-?[0-9]+(?:\.[0-9]+)?(?:e[-+]?[0-9]+)?")
        self.assertEqual(number.split(shown), number.split(expected))
        pairs = list(zip(number.findall(shown), number.findall(expected)))
        self.assertEqual(len(pairs), len(number.findall(expected)))
        far = [(a, b) for a, b in pairs if abs(float(a) - float(b)) > 1e-9 * max(1.0, abs(float(b)))]
        self.assertEqual(far, [])

    def assert_same_picture(self, expected, what):
        if canvas_digest(self.driver) == hashlib.sha256(expected).hexdigest():
            return
        actual = canvas_rgb(self.driver)
        self.assertEqual(len(actual), len(expected))
        if actual != expected:
            self.fail("%s: %d pixels differ from kivotel-render's" % (what, differing_pixels(actual, expected)))
