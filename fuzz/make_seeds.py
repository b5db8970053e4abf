#!/usr/bin/env python3
"""Writes the seed corpora in seeds/: a few inputs per fuzz target, each a
case the tests name. Run it again after changing an input format; the files
it writes are kept in the repository."""
import json
import math
import os
import shutil
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DBL_MAX = sys.float_info.max
TINY = 5e-324


def write(target, seeds):
    folder = os.path.join(HERE, "seeds", target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for index, data in enumerate(seeds):
        with open(os.path.join(folder, "seed-%02d" % index), "wb") as out:
            out.write(data)


texts = ["-300", "300", "  -300  ", "+7", "2.5E-1", ".5", "5.", "-0", "1e400", "-1e5000",
         "1e-400", "1.7976931348623157e308", "1.7976931348623159e308",
         "4.9406564584124654e-324",
         "1.00000000000000011102230246251565404236316680908203126",
         "", "   ", "1.5x", "3,5", "e5", "1e+", ".", "\t1", "0x10", "inf", "1 2"]
write("fuzz_text_to_float", [t.encode() for t in texts])

# A locale (0 C, 1 German, 2 Arabic, 3 Persian, 4 English), then UTF-16LE.
angles = [(0, "20"), (0, "  -30"), (0, "+7"), (0, "007"), (0, "2147483647"),
          (0, "-2147483648"), (0, "2147483648"), (0, "99999999999999999999"), (0, ""),
          (0, "- 5"), (0, "1.5"), (1, "1,5"), (2, "1\u066b5"), (0, "12a\r"),
          (0, "\u0663\u00a0"), (3, "-\U0001d7d9")]
write("fuzz_spin_edit", [bytes([locale]) + text.encode("utf-16-le") for locale, text in angles])

# Choices (1: whole-number angles, 2: right edge = left edge, 4 and 8: the
# hidden lines, 0 shown, 1 dimmed, 2 removed, 16: the shaded surface), then
# the angles and the left, right and bottom edges as 64-bit reals;
# whole-number angles sit in the first four bytes of their eight. A patch's
# 48 coordinates may follow, in the table's order. (A patch whose picture
# may be more than 2000 pixels across is drawn in the classic look: the
# windows below keep each seed's look.)
DIM, REMOVE, SHADED = 4, 8, 16


def redraw(choices, alfa, beta, x1, x2, y1, patch=b""):
    if choices & 1:
        angles = struct.pack("<i4xi4x", alfa, beta)
    else:
        angles = struct.pack("<dd", alfa, beta)
    return bytes([choices]) + angles + struct.pack("<ddd", x1, x2, y1) + patch


# A patch collapsed onto the line at + s way: its corners at s = 0, 1, 2 and
# 3, its tangents and twists multiples of way (with way 0, to one point).
def collapsed(at, way=(0, 0, 0)):
    along = [[0.3, 1.5, -2, 0.7], [-1, 0, 2, 4], [2.5, 1, 3, -1.5], [-0.2, -3, 0.5, 0.1]]
    table = []
    for i in range(4):
        for j in range(4):
            point = i in (1, 2) and j in (1, 2)
            table += [(at[k] if point else 0) + along[i][j] * way[k] for k in range(3)]
    return struct.pack("<48d", *table)


# The way towards the viewer at the angles alfa and beta, roughly: a line
# along it collapses to about one point of the picture.
def towards(alfa, beta, length):
    a, b = math.radians(alfa), math.radians(beta)
    return (length * math.cos(a) * math.cos(b), length * math.sin(a) * math.cos(b), length * math.sin(b))

write("fuzz_redraw", [
    redraw(0, 20, 30, -300, 300, -300),
    redraw(1, 20, 30, -300, 300, -300),
    redraw(1, 90, 0, -300, 300, -300),
    redraw(1, 270, 45, -300, 300, -300),
    redraw(1, -180, 30, -300, 300, -300),
    redraw(0, 1e308, -1e308, -300, 300, -300),
    redraw(0, 20, 30, -1e308, 1e308, -1e308),
    redraw(0, 20, 30, -DBL_MAX, DBL_MAX, -DBL_MAX),
    redraw(0, 20, 30, -DBL_MAX / 2, DBL_MAX / 2, -DBL_MAX / 2),
    redraw(0, 20, 30, 0, TINY, 0),
    redraw(2, 20, 30, 5, 5, -300),
    redraw(0, 20, 30, -5e-5, 5e-5, -5e-5),
    redraw(0, 20, 30, 300, -300, -300),
    redraw(0, 20, 30, -300, 300, DBL_MAX),
    redraw(0, 20, 30, -300, 300, 1e15),
    redraw(0, 20, 30, -1e15, 1e15, 0),  # everything on the row just below the raster
    redraw(0, 45.5, 89.999, -3, 3, -3),
    # The looks, and patches collapsed to a point or a line.
    redraw(1 | REMOVE, 134, 7, -300, 300, -300),
    redraw(1 | DIM | SHADED, 78, 61, -300, 300, -300),
    redraw(1 | REMOVE, 20, 30, -300, 300, -300, collapsed((40, -25, 60))),
    redraw(1 | DIM | SHADED, 134, 7, -300, 300, -300, collapsed((0, 0, 0))),
    redraw(1 | DIM, 78, 61, -300, 300, -300, collapsed((1.4e29, -3e28, 7e29))),
    redraw(1 | REMOVE | SHADED, 20, 30, -300, 300, -300, collapsed((1e200, -1e200, 1e200))),
    redraw(1 | REMOVE, 359, 1, -300, 300, -300, collapsed((TINY, -TINY, 3 * TINY))),
    redraw(1 | DIM, 20, 30, -300, 300, -300, collapsed((-150, 150, 0), (1e-9, -2e-9, 3e-9))),
    redraw(1 | REMOVE | SHADED, 134, 7, -300, 300, -300, collapsed((-150, -150, 0), (100, 40, 30))),
    redraw(1 | DIM, 1, 89, -1e29, 1e29, -1e29, collapsed((1e28, 2e28, -1e28), (3e27, -1e27, 2e27))),
    redraw(1 | REMOVE, 20, 30, -300, 300, -300, collapsed((10, -20, 30), towards(20, 30, 100))),
    redraw(0 | DIM, 20, 30, -5e6, 5e6, -5e6, collapsed((1e6, 3e5, -2e6), towards(20, 30, 1e6))),
])

# Figure descriptions: the start-up figure as the writer lays it out and on
# one line, odd numbers and titles, and broken ones the tests name.
CORNERS = {
    "u0v0": {"point": [-150, -150, 0], "tangent_u": [100, 100, 200], "tangent_v": [-100, 100, 200], "twist": [0, 0, 0]},
    "u1v0": {"point": [150, -150, 0], "tangent_u": [100, -100, 200], "tangent_v": [100, 100, -200], "twist": [0, 0, 0]},
    "u0v1": {"point": [-150, 150, 0], "tangent_u": [50, -100, 200], "tangent_v": [-100, 50, -200], "twist": [0, 0, 0]},
    "u1v1": {"point": [150, 150, 0], "tangent_u": [50, 100, 200], "tangent_v": [100, 50, 200], "twist": [0, 0, 0]},
}


def figure(view=(20, 30, -300, 300, -300), palette="default", title=None, indent=2, **replace):
    patch = {"kivotel": "patch", "version": 1}
    if title is not None:
        patch["title"] = title
    patch["corners"] = CORNERS
    document = {"kivotel": "figure", "version": 1,
                "view": dict(zip(["alfa", "beta", "x1", "x2", "y1"], view)),
                "palette": palette, "patch": patch}
    document.update(replace)
    return json.dumps(document, indent=indent, ensure_ascii=False).encode()


startup = figure()
write("fuzz_figure", [
    startup,
    figure(indent=None),
    figure(view=(33.3, -12.25, -280.5, 310.125, -290), palette="safe",
           title="Tr\u00e4ger (gebogen) \"x\" \\ y \u2013 5\u00b0"),
    figure(view=(-0.0, TINY, -DBL_MAX, 9007199254740993, 0.30000000000000004)),
    figure(title="a\tb\nc\x01\x7f"),
    startup[:40],
    figure(palette="sepia"),
    figure(version=2),
    figure(kivotel="patch"),
    figure(view={"alfa": "20", "beta": 30, "x1": -300, "x2": 300, "y1": -300}),
    startup.replace(b'"palette"', b'"palette": "safe", "palette"'),
    startup.replace(b'"beta": 30', b'"beta": 1e999'),
    startup.replace(b'"u1v1"', b'"u1v2"'),
    b"[" * 200 + b"]" * 200,
    b"[" + b"{}," * 20000 + b"{}]",
])


# Inputs crafted to make the figure-file readers slow or greedy, each cut to
# at most 64 KiB (tests/test_file_safety.cpp has them at full size): a PNG
# chunk whose length says 2^31 - 1, text chunks of compressed zeros, Kivotel's
# own chunk inflating beyond its limit or failing its CRC or to a description
# of millions of empty objects or nested arrays, SVG tags that never end, PDF
# keys and objects the scanner once searched for from every place, and
# descriptions far beyond their limit in an SVG's metadata and a PDF's
# Subject. They are kept beside the seeds above, by name.
def write_named(target, seeds):
    folder = os.path.join(HERE, "seeds", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


def chunk(kind, data, damaged=False):
    crc = zlib.crc32(kind + data) ^ (1 if damaged else 0)
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)


PNG_HEADER = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">II", 1, 1) + b"\x08\x00\x00\x00\x00")
ZEROS = zlib.compress(bytes(16 << 20), 9)
SEED_SIZE = 65536


def repeated(piece, size):
    return piece * (size // len(piece))


many_texts = PNG_HEADER
while len(many_texts) + len(ZEROS) + 40 < SEED_SIZE:
    many_texts += chunk(b"zTXt", b"Comment\0\0" + ZEROS)
write_named("fuzz_figure_file", {
    "crafted-huge-chunk.png": PNG_HEADER + struct.pack(">I", 0x7FFFFFFF) + b"zTXt" + b"kivotel\0",
    "crafted-many-texts.png": many_texts + chunk(b"IEND", b""),
    "crafted-inflating.png": PNG_HEADER + chunk(b"zTXt", b"kivotel\0\0" + ZEROS) + chunk(b"IEND", b""),
    "crafted-damaged.png": PNG_HEADER + chunk(b"iTXt", b"kivotel\0\0\0\0\0" + startup, True) + chunk(b"IEND", b""),
    "crafted-metadata.svg": b"<svg>" + repeated(b"<metadata", SEED_SIZE - 6) + b">",
    "crafted-metadata-id.svg": b"<svg>" + repeated(b"<metadata id=\"kivotel-figure\">&", SEED_SIZE - 6) + b"<",
    "crafted-attributes.svg": b"<svg><metadata" + repeated(b" a=\"\"", SEED_SIZE - 40) + b">x</metadata></svg>",
    "crafted-info.pdf": b"%PDF-1.4\n" + repeated(b"/Info%", SEED_SIZE - 9),
    "crafted-objects.pdf": b"%PDF-1.4\n" + repeated(b" 1", SEED_SIZE - 30) + b"\n/Info 1 0 R\n",
    "crafted-strings.pdf": b"%PDF-1.4\n" + repeated(b"(", SEED_SIZE - 30) + b"\n/Info 1 0 R\n",
    "crafted-empty-objects.png": PNG_HEADER + chunk(b"zTXt", b"kivotel\0\0" + zlib.compress(
        b"[" + repeated(b"{},", (4 << 20) - 4) + b"{}]", 9)) + chunk(b"IEND", b""),
    "crafted-nested-arrays.png": PNG_HEADER + chunk(b"zTXt", b"kivotel\0\0" + zlib.compress(
        b"[" * 2000000 + b"]" * 2000000, 9)) + chunk(b"IEND", b""),
    "crafted-long-metadata.svg": b"<svg><metadata id=\"kivotel-figure\">" + repeated(b"{}", SEED_SIZE - 60)
                                 + b"</metadata></svg>",
    "crafted-long-subject.pdf": b"%PDF-1.4\n1 0 obj << /Subject (" + repeated(b"{}", SEED_SIZE - 80)
                                + b") >> endobj\ntrailer << /Info 1 0 R >>\n",
    "crafted-long-hex-subject.pdf": b"%PDF-1.4\n1 0 obj << /Subject <FEFF" + repeated(b"007B", SEED_SIZE - 80)
                                    + b"> >> endobj\ntrailer << /Info 1 0 R >>\n",
})
