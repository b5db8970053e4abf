#!/usr/bin/env python3
"""The web page's transfer size: each file of the built page as it is and
gzip-compressed as a static server sends it (level 6, the usual setting),
and the totals of a first visit.

    tools/page-size.py [build-web/site]"""

import gzip
import os
import sys

# What a first visit fetches: the page, then what the service worker keeps.
FILES = ["index.html", "page.css", "opened-from-file.js", "page.js", "kivotel.js", "kivotel.wasm",
         "manifest.webmanifest", "sw.js", "icon-192.png", "icon-512.png"]


def main(folder):
    total = packed_total = 0
    print("%-22s %10s %10s" % ("file", "bytes", "gzip -6"))
    for name in FILES:
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            print("page-size: %s is missing: run `make web` first." % path, file=sys.stderr)
            return 1
        with open(path, "rb") as file:
            data = file.read()
        # Pictures are sent as they are: compressing them again gains nothing.
        packed = len(data) if name.endswith(".png") else len(gzip.compress(data, 6, mtime=0))
        total += len(data)
        packed_total += packed
        print("%-22s %10d %10d" % (name, len(data), packed))
    print("%-22s %10d %10d" % ("total", total, packed_total))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build-web/site"))
