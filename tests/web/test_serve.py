"""`make serve-web`'s server, without a browser: a port that is taken is
said plainly, naming WEB_PORT, and the server ends at once; on a free port
it serves the page's files with the types the browser needs of them."""

import os
import shutil
import signal
import socket
import subprocess
import tempfile
import unittest
import urllib.request

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


class ServeWeb(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="kivotel-serve-")
        for name, text in (("index.html", "<!DOCTYPE html><title>t</title>"), ("kivotel.wasm", "\0asm"),
                           ("manifest.webmanifest", "{}"), ("page.js", "")):
            with open(os.path.join(self.folder, name), "w") as file:
                file.write(text)

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def serve(self, port):
        # serve-built-web: serve-web's server without building the page first.
        return subprocess.Popen(["make", "--no-print-directory", "-C", SOURCE, "serve-built-web",
                                 "WEB_PORT=%d" % port, "WEB_SITE=%s" % self.folder],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                start_new_session=True)

    def test_a_port_taken_is_said_with_WEB_PORT(self):
        taken = socket.socket()
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        port = taken.getsockname()[1]
        try:
            server = self.serve(port)
            out, err = server.communicate(timeout=60)
        finally:
            taken.close()
        self.assertNotEqual(server.returncode, 0)
        self.assertIn("port %d of 127.0.0.1 is taken" % port, err)
        self.assertIn("make serve-web WEB_PORT=%d" % (port + 1), err)
        self.assertNotIn("Traceback", err)

    def test_a_folder_without_the_page_is_said(self):
        os.remove(os.path.join(self.folder, "index.html"))
        server = self.serve(0)
        _, err = server.communicate(timeout=60)
        self.assertNotEqual(server.returncode, 0)
        self.assertIn("the page is not built in %s: run `make web` first" % self.folder, err)

    def test_a_free_port_serves_the_files_with_their_types(self):
        probe = socket.socket()
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
        probe.close()
        server = self.serve(port)
        try:
            self.assertIn("http://127.0.0.1:%d/" % port, server.stdout.readline())
            for name, kind in (("kivotel.wasm", "application/wasm"), ("page.js", "text/javascript"),
                               ("manifest.webmanifest", "application/manifest+json"), ("", "text/html")):
                with urllib.request.urlopen("http://127.0.0.1:%d/%s" % (port, name), timeout=10) as answer:
                    self.assertEqual(answer.headers.get_content_type(), kind, name)
        finally:
            os.killpg(server.pid, signal.SIGTERM)  # make and the server it runs
            server.communicate(timeout=30)


if __name__ == "__main__":
    unittest.main()
