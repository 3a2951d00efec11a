#!/usr/bin/env python3
"""Draws the team's built-in logo and writes it as an XPM array for the coach to compile in.

The image is 200 x 56 pixels in four colours: a ring with a star on the left and the team's
name in block letters with a shadow and an underline. Run it from the repository root:

    python3 tools/make_team_logo.py > src/team_logo.xpm
    python3 tools/make_team_logo.py --png /tmp/logo.png   # a preview, scaled up 4 times
"""

import argparse
import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 200, 56

BACKGROUND, MID, DARK, LIGHT = " ", ".", "*", "/"
COLOR_LINES = [
    "     c #fbfbfdfdfbfb",
    ".    c #3d3d5252aeae",
    "*    c #060608083d3d",
    "/    c #ababb8b8dddd",
]
RGB = {" ": (0xFB, 0xFD, 0xFB), ".": (0x3D, 0x52, 0xAE), "*": (0x06, 0x08, 0x3D), "/": (0xAB, 0xB8, 0xDD)}

# Letters are drawn in a box of this size; strokes have this width.
GLYPH_W, GLYPH_H, STROKE = 22, 36, 6
R = STROKE / 2.0


def near_segment(x, y, a, b, radius=R):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    px, py = ax + t * dx - x, ay + t * dy - y
    return px * px + py * py <= radius * radius


def in_rounded_rect(x, y, x0, y0, x1, y1, r):
    """Whether pixel centre (x, y) lies in the rectangle [x0, x1) x [y0, y1) with round corners."""
    if not (x0 <= x < x1 and y0 <= y < y1):
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(x, y, x0, y0, x1, y1, r):
    return in_rounded_rect(x, y, x0, y0, x1, y1, r) and not in_rounded_rect(
        x, y, x0 + STROKE, y0 + STROKE, x1 - STROKE, y1 - STROKE, max(r - STROKE, 1))


def bar(x, y, x0, y0, x1, y1):
    return x0 <= x < x1 and y0 <= y < y1


def glyph_v(x, y):
    return near_segment(x, y, (3, 3), (11, 32.5)) or near_segment(x, y, (19, 3), (11, 32.5))


def glyph_o(x, y):
    return ring(x, y, 0, 0, GLYPH_W, GLYPH_H, 9)


def glyph_r(x, y):
    return (bar(x, y, 0, 0, STROKE, GLYPH_H)
            or (ring(x, y, -8, 0, GLYPH_W, 21, 8) and x >= 0)
            or near_segment(x, y, (11, 19), (19, 33)))


def glyph_s(x, y):
    mid = (GLYPH_H - STROKE) // 2
    return ((ring(x, y, 0, 0, GLYPH_W, mid + STROKE, 8) and not (x >= GLYPH_W - STROKE and mid * 0.55 < y < mid + 1))
            or (ring(x, y, 0, mid, GLYPH_W, GLYPH_H, 8) and not (x < STROKE and mid + STROKE - 1 < y < GLYPH_H - mid * 0.55)))


def glyph_k(x, y):
    return (bar(x, y, 0, 0, STROKE, GLYPH_H)
            or near_segment(x, y, (19, 3), (6, 19))
            or near_segment(x, y, (10, 16), (19, 33)))


NAME = [glyph_v, glyph_o, glyph_r, glyph_s, glyph_k]
TEXT_X, TEXT_Y, GAP = 64, 6, 5


def star(x, y, cx, cy, outer, inner):
    """Whether (x, y) lies in a five-pointed star with one point straight up."""
    angle = math.atan2(x - cx, cy - y)  # 0 up, clockwise
    dist = math.hypot(x - cx, y - cy)
    sector = (angle % (2 * math.pi / 5)) / (2 * math.pi / 5)  # 0 at a point, 0.5 between
    s = abs(sector - 0.5) * 2  # 1 at a point, 0 between points
    # Straight edges between a point and the next inner corner, in polar form.
    a = math.pi / 5
    p_out = (0.0, outer)
    p_in = (outer * 0 + inner * math.sin(a), inner * math.cos(a))
    t = 1 - s
    phi = t * a
    # Intersection of the ray at angle phi from the centre with the edge p_out - p_in.
    ex, ey = p_in[0] - p_out[0], p_in[1] - p_out[1]
    dxr, dyr = math.sin(phi), math.cos(phi)
    det = dxr * (-ey) - dyr * (-ex)
    limit = (p_out[0] * (-ey) - p_out[1] * (-ex)) / det
    return dist <= limit


def draw():
    img = [[BACKGROUND] * WIDTH for _ in range(HEIGHT)]

    # The emblem: a dark ring around a light disc carrying a star.
    cx, cy = 29.5, 27.5
    for y in range(HEIGHT):
        for x in range(WIDTH):
            d = math.hypot(x - cx, y - cy)
            if d <= 22.5:
                img[y][x] = LIGHT
            elif d <= 26.5:
                img[y][x] = DARK
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if star(x, y, cx, cy + 1, 19, 8):
                img[y][x] = DARK if not star(x, y, cx, cy + 1, 16.5, 6.5) else MID

    # The name: a mid-blue shadow, then the letters.
    for shadow, colour in ((2, MID), (0, DARK)):
        for k, glyph in enumerate(NAME):
            left = TEXT_X + k * (GLYPH_W + GAP)
            for gy in range(GLYPH_H):
                for gx in range(GLYPH_W):
                    if glyph(gx + 0.5, gy + 0.5):
                        img[TEXT_Y + gy + shadow][left + gx + shadow] = colour

    # Two stripes under the name.
    right = TEXT_X + len(NAME) * (GLYPH_W + GAP) - GAP + 2
    for y in range(46, 49):
        for x in range(TEXT_X, right):
            img[y][x] = MID
    for y in range(51, 53):
        for x in range(TEXT_X + 10, right):
            img[y][x] = LIGHT
    return ["".join(row) for row in img]


def write_xpm(rows, out):
    out.write("/* XPM */\n")
    out.write("/* The team's built-in logo, drawn by tools/make_team_logo.py. */\n")
    out.write("const char * const team_logo_xpm[] = {\n")
    lines = ["%d %d %d 1" % (WIDTH, HEIGHT, len(COLOR_LINES))] + COLOR_LINES + rows
    for i, line in enumerate(lines):
        out.write('"%s"%s\n' % (line, "," if i + 1 < len(lines) else ""))
    out.write("};\n")


def write_png(rows, path, scale=4):
    raw = b""
    for row in rows:
        line = b"".join(bytes(RGB[c]) * scale for c in row)
        raw += (b"\x00" + line) * scale
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH * scale, HEIGHT * scale, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--png", help="write a scaled-up preview PNG here instead of the XPM")
    args = parser.parse_args()
    rows = draw()
    assert len(rows) == HEIGHT and all(len(r) == WIDTH for r in rows)
    if args.png:
        write_png(rows, args.png)
    else:
        write_xpm(rows, sys.stdout)


if __name__ == "__main__":
    main()
