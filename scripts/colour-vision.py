#!/usr/bin/env python3
"""How the game's colours look to players with a colour-vision deficiency.

  colour-vision.py palette [content/data/colours.json]
      For normal vision and each simulated deficiency, the colour difference (CIE76 delta E in
      Lab) of every pair of the six hues and of each hue against the board; pairs below 20 are
      flagged as hard to tell apart.
  colour-vision.py image IN.png OUT_PREFIX
      Writes OUT_PREFIX-protan.png, -deutan.png and -tritan.png: the screenshot as seen with
      each deficiency (full severity).

The simulation is the linear-RGB transform of Machado, Oliveira and Fernandes (2009) at
severity 1.0. Only the standard library is used: PNGs are the 8-bit, non-interlaced RGB(A)
files halflight-cli writes.
"""
import json
import math
import os
import struct
import sys
import zlib

MATRICES = {
    "protan": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216), (-0.003882, -0.048116, 1.051998)),
    "deutan": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413), (-0.011820, 0.042940, 0.968881)),
    "tritan": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602), (0.004733, 0.691367, 0.303900)),
}
BOARD = (0.05, 0.07, 0.15)
FLAG = 20.0


def to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_srgb(c):
    c = min(max(c, 0.0), 1.0)
    return c * 12.92 if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055


def simulate(rgb, kind):
    if kind == "normal":
        return tuple(min(max(c, 0.0), 1.0) for c in rgb)
    lin = [to_linear(min(max(c, 0.0), 1.0)) for c in rgb]
    m = MATRICES[kind]
    return tuple(to_srgb(sum(m[r][k] * lin[k] for k in range(3))) for r in range(3))


def lab(rgb):
    r, g, b = (to_linear(c) for c in rgb)
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883
    f = lambda t: t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116
    fx, fy, fz = f(x), f(y), f(z)
    return (116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz))


def delta_e(a, b):
    return math.dist(lab(a), lab(b))


def palette(path):
    doc = json.load(open(path))
    hues = {e["value"]: tuple(e["baseColor"][:3]) for e in doc["colours"] if 0 <= e["value"] <= 5}
    worst_all = []
    for kind in ("normal", "protan", "deutan", "tritan"):
        seen = {v: simulate(c, kind) for v, c in sorted(hues.items())}
        pairs = []
        for a in seen:
            for b in seen:
                if a < b:
                    pairs.append((delta_e(seen[a], seen[b]), a, b))
        pairs.sort()
        board = min(delta_e(c, BOARD) for c in seen.values())
        line = "  ".join(f"{a}-{b}:{d:5.1f}{'!' if d < FLAG else ''}" for d, a, b in pairs)
        print(f"{kind:7s} closest pairs {line}")
        print(f"{'':7s} lightness L* " + "  ".join(f"{v}:{lab(c)[0]:4.0f}" for v, c in seen.items()) +
              f"   least contrast with the board: {board:.0f}")
        worst_all.append(pairs[0])
    worst = min(worst_all)
    print(f"closest pair under any vision: {worst[1]}-{worst[2]} at {worst[0]:.1f}")


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or ctype not in (2, 6) or interlace:
                raise SystemExit(f"{path}: only 8-bit non-interlaced RGB/RGBA PNGs are read")
            channels = 4 if ctype == 6 else 3
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    chunk = lambda tag, body: struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def image(src, prefix):
    width, height, channels, rows = read_png(src)
    for kind in MATRICES:
        cache, out = {}, []
        for r in rows:
            line = bytearray(width * 3)
            for x in range(width):
                px = bytes(r[x * channels:x * channels + 3])
                if px not in cache:
                    cache[px] = bytes(round(255 * c) for c in simulate(tuple(v / 255 for v in px), kind))
                line[x * 3:x * 3 + 3] = cache[px]
            out.append(line)
        write_png(f"{prefix}-{kind}.png", width, height, out)
        print(f"{prefix}-{kind}.png")


if __name__ == "__main__":
    if len(sys.argv) >= 2 and sys.argv[1] == "palette":
        here = os.path.dirname(os.path.abspath(__file__))
        palette(sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "content", "data", "colours.json"))
    elif len(sys.argv) == 4 and sys.argv[1] == "image":
        image(sys.argv[2], sys.argv[3])
    else:
        print(__doc__)
        sys.exit(2)
