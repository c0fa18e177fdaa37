#!/usr/bin/env python3
"""Build steps of the web page that are not compiling (run by the web build, cmake/app/web):

    web-package.py font --font TTF --content DIR --out TTF
        The interface font cut down to the characters the renderer draws (Latin-1, which its
        atlas bakes), after checking that every text in the content is among them.
    web-package.py page --source DIR --dir DIR
        The page next to the built program: the icons (drawn here), index.html, page.js, the
        manifest and the service worker, stamped with the build id, and a brotli and a gzip copy
        of every file the page loads, which scripts/web-serve.py sends to browsers that take them.

The build id is a hash of every file the page loads. The service worker caches the game under
it, so a new build is cached beside the old one and never mixed with it (app/web/service-worker.js).
"""
import argparse
import glob
import gzip
import hashlib
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import zlib

# What the renderer's font atlas holds (engine/render/gl/GlFont): printable Latin-1.
FONT_CODE_POINTS = list(range(0x20, 0x7F)) + list(range(0xA0, 0x100))

# The page's files: copied from the source folder as they are, or stamped with the build id.
COPIED = ["page.js", "manifest.webmanifest"]
STAMPED = ["index.html", "service-worker.js"]
PROGRAM = ["halflight.js", "halflight.wasm", "halflight.data"]
ICON_SIZES = [192, 512]
BUILD_ID_MARK = "@HALFLIGHT_BUILD_ID@"
FILES_MARK = "@HALFLIGHT_FILES@"
# Files smaller than this gain nothing from compression, nor do images (PNG is compressed).
COMPRESS_FROM_BYTES = 1024
COMPRESSED_ALREADY = (".png",)


def fail(message):
    sys.exit("web-package: " + message)


# ---- font ----

def content_texts(content_dir):
    """(file, text) for every string in the content's JSON files, keys included."""
    for path in sorted(glob.glob(os.path.join(content_dir, "**", "*.json"), recursive=True)):
        try:
            with open(path, encoding="utf-8") as f:
                document = json.load(f)
        except (OSError, ValueError) as error:
            fail("cannot read %s: %s" % (path, error))
        stack = [document]
        while stack:
            item = stack.pop()
            if isinstance(item, str):
                yield path, item
            elif isinstance(item, dict):
                stack.extend(item.keys())
                stack.extend(item.values())
            elif isinstance(item, list):
                stack.extend(item)


def make_font(options):
    try:
        from fontTools import subset
        from fontTools.ttLib import TTFont
        import logging
        logging.getLogger("fontTools").setLevel(logging.ERROR)  # tables it drops, e.g. the editor's FFTM
    except ImportError:
        fail("cutting the font needs fontTools for %s (scripts/web-setup.sh installs python3-fonttools)" % sys.executable)
    drawn = set(FONT_CODE_POINTS)
    for path, text in content_texts(options.content):
        for character in text:
            if ord(character) >= 0x20 and ord(character) not in drawn:
                fail("%s: the text %r has %r (U+%04X), which the interface font does not draw" %
                     (path, text[:60], character, ord(character)))
    settings = subset.Options()
    settings.layout_features = []  # the renderer lays out glyph by glyph: no kerning or ligatures
    settings.hinting = False       # text is drawn from a baked atlas, scaled
    settings.notdef_outline = True
    font = TTFont(options.font)
    subsetter = subset.Subsetter(settings)
    subsetter.populate(unicodes=FONT_CODE_POINTS)
    subsetter.subset(font)
    missing = [c for c in FONT_CODE_POINTS if c not in font.getBestCmap()]
    if missing:
        fail("%s lacks %s" % (options.font, ", ".join("U+%04X" % c for c in missing[:10])))
    os.makedirs(os.path.dirname(os.path.abspath(options.out)), exist_ok=True)
    temporary = options.out + ".part"
    font.save(temporary)
    os.replace(temporary, options.out)
    print("web-package: font %s: %d KB -> %d KB" % (os.path.basename(options.font), os.path.getsize(options.font) // 1024,
                                                  os.path.getsize(options.out) // 1024))


# ---- icons ----

def write_png(path, size, pixels):
    """pixels: rows of (r, g, b) bytes, size x size."""
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path + ".part", "wb") as f:
        f.write(png)
    os.replace(path + ".part", path)


def draw_icon(size):
    """The game's icon: three coloured beams meeting in a white lamp, on the page's night blue.
    Everything bright stays within the middle 70 %, so a launcher's mask of any shape (a maskable
    icon keeps the middle 80 % circle) cuts only background."""
    background = (0x05, 0x06, 0x0F)
    beams = [  # colour, angle the beam comes from (degrees, 0 = right, counter-clockwise)
        ((255, 70, 90), 210.0),
        ((80, 255, 140), 330.0),
        ((90, 170, 255), 90.0),
    ]
    half = size / 2.0
    reach = 0.35 * size       # where the beams start, from the centre
    width = 0.022 * size      # the beams' core half-width
    glow = 0.07 * size        # how far their light spreads
    lamp = 0.085 * size       # the lamp's radius
    rows = []
    for y in range(size):
        row = bytearray()
        py = half - (y + 0.5)  # y up
        for x in range(size):
            px = (x + 0.5) - half
            distance = math.hypot(px, py)
            # The page's background, a little lighter toward the middle.
            lift = max(0.0, 1.0 - distance / (0.5 * size)) * 0.35
            r = background[0] + 14 * lift
            g = background[1] + 18 * lift
            b = background[2] + 48 * lift
            for colour, angle in beams:
                dx, dy = math.cos(math.radians(angle)), math.sin(math.radians(angle))
                along = px * dx + py * dy
                if along < 0.0 or along > reach:
                    continue
                across = abs(px * dy - py * dx)
                core = max(0.0, min(1.0, (width - across) / 1.5 + 0.5))
                light = core + 0.55 * math.exp(-(across / glow) ** 2)
                fade = min(1.0, (reach - along) / (0.08 * size))  # soft outer end
                light *= fade
                r += colour[0] * light
                g += colour[1] * light
                b += colour[2] * light
            halo = math.exp(-(distance / (2.2 * lamp)) ** 2) * 0.8
            disc = max(0.0, min(1.0, (lamp - distance) / 1.5 + 0.5))
            r += 255 * (halo + disc)
            g += 250 * (halo + disc)
            b += 235 * (halo + disc)
            row += bytes((min(255, int(r)), min(255, int(g)), min(255, int(b))))
        rows.append(row)
    return rows


def make_icons(out_dir, script_stamp):
    for size in ICON_SIZES:
        path = os.path.join(out_dir, "icon-%d.png" % size)
        # Drawing is slow in Python: only when missing or this script changed.
        if os.path.isfile(path) and os.path.getmtime(path) >= script_stamp:
            continue
        write_png(path, size, draw_icon(size))


# ---- the page ----

def compress(path):
    """path.br (when the brotli tool is there) and path.gz, unless they are newer than path."""
    made = []
    stamp = os.path.getmtime(path)
    brotli = shutil.which("brotli")
    if brotli:
        target = path + ".br"
        if not (os.path.isfile(target) and os.path.getmtime(target) >= stamp):
            subprocess.run([brotli, "--quality=11", "--force", "--output=" + target + ".part", path], check=True)
            os.utime(target + ".part")  # the tool gives it the source's time, cut to the second
            os.replace(target + ".part", target)
        made.append(target)
    elif os.path.exists(path + ".br"):
        os.remove(path + ".br")  # a stale copy must not be sent
    target = path + ".gz"
    if not (os.path.isfile(target) and os.path.getmtime(target) >= stamp):
        with open(path, "rb") as source, open(target + ".part", "wb") as raw:
            with gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as packed:
                shutil.copyfileobj(source, packed)
        os.replace(target + ".part", target)
    made.append(target)
    return made


def write_if_changed(path, data):
    """Keeps the file's time when its bytes stay, so its compressed copies stay too."""
    if os.path.isfile(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.replace(path + ".part", path)


def make_page(options):
    source, out = options.source, options.dir
    for name in PROGRAM:
        if not os.path.isfile(os.path.join(out, name)):
            fail("%s is missing from %s (the program is not built)" % (name, out))
    make_icons(out, os.path.getmtime(os.path.abspath(__file__)))
    for name in COPIED:
        with open(os.path.join(source, name), "rb") as f:
            write_if_changed(os.path.join(out, name), f.read())

    # Every file the page loads, as the service worker caches them ("./" is index.html).
    icons = ["icon-%d.png" % size for size in ICON_SIZES]
    loaded = ["index.html"] + COPIED + icons + PROGRAM
    digest = hashlib.sha256()
    for name in COPIED + icons + PROGRAM:
        with open(os.path.join(out, name), "rb") as f:
            digest.update(name.encode() + b"\0" + hashlib.sha256(f.read()).digest())
    for name in STAMPED:
        with open(os.path.join(source, name), "rb") as f:
            digest.update(name.encode() + b"\0" + hashlib.sha256(f.read()).digest())
    build_id = digest.hexdigest()[:16]
    for name in STAMPED:
        with open(os.path.join(source, name), encoding="utf-8") as f:
            text = f.read()
        text = text.replace(BUILD_ID_MARK, build_id).replace(FILES_MARK, json.dumps(loaded))
        write_if_changed(os.path.join(out, name), text.encode("utf-8"))

    sizes = {}
    for name in loaded + ["service-worker.js"]:
        path = os.path.join(out, name)
        if os.path.getsize(path) < COMPRESS_FROM_BYTES or name.endswith(COMPRESSED_ALREADY):
            for leftover in (path + ".br", path + ".gz"):
                if os.path.exists(leftover):
                    os.remove(leftover)
            continue
        for copy in compress(path):
            sizes.setdefault(os.path.splitext(copy)[1], 0)
            sizes[os.path.splitext(copy)[1]] += os.path.getsize(copy)
    print("web-package: build %s; the page's files %s" % (build_id, ", ".join(
        "%d KB as %s" % (total // 1024, kind) for kind, total in sorted(sizes.items()))))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    steps = parser.add_subparsers(dest="step", required=True)
    font = steps.add_parser("font")
    font.add_argument("--font", required=True)
    font.add_argument("--content", required=True)
    font.add_argument("--out", required=True)
    page = steps.add_parser("page")
    page.add_argument("--source", required=True)
    page.add_argument("--dir", required=True)
    options = parser.parse_args()
    if options.step == "font":
        make_font(options)
    else:
        make_page(options)


if __name__ == "__main__":
    main()
