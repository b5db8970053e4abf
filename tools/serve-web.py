#!/usr/bin/env python3
"""Serves the built web page on 127.0.0.1: `make serve-web` runs it.

    tools/serve-web.py PORT FOLDER

A port already taken, or a folder without the page, is said plainly, with
what to do instead, and the exit status is 1."""

import errno
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    # The types the page's files need whatever the system's tables hold:
    # WebAssembly is compiled while it arrives only as application/wasm.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".mjs": "text/javascript", ".webmanifest": "application/manifest+json"}


def main(arguments):
    if len(arguments) != 2 or not arguments[0].isdigit():
        print("usage: serve-web.py PORT FOLDER", file=sys.stderr)
        return 2
    port, folder = int(arguments[0]), arguments[1]
    if not os.path.isfile(os.path.join(folder, "index.html")):
        print("serve-web: the page is not built in %s: run `make web` first." % folder, file=sys.stderr)
        return 1
    try:
        server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", port), functools.partial(Handler, directory=folder))
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            print("serve-web: port %d of 127.0.0.1 is taken by another program. Serve the page on "
                  "another port with WEB_PORT, for example: make serve-web WEB_PORT=%d"
                  % (port, port + 1 if port < 65535 else 8001), file=sys.stderr)
        else:
            print("serve-web: cannot serve on port %d of 127.0.0.1: %s. Choose another port with "
                  "WEB_PORT, for example: make serve-web WEB_PORT=8001" % (port, error.strerror),
                  file=sys.stderr)
        return 1
    with server:
        print("Serving the page on http://127.0.0.1:%d/ (Ctrl+C to stop)" % port, flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
