#!/usr/bin/env python3
"""Draw Nuvra's bitmap assets.

Writes, next to this script:
  dial.png       400 x 522 palette picture of the clock (frame, dial, numerals)
  dial.bmp       the same picture as an 8-bit Windows bitmap, for the Win32 resources
  nuvra.ico      window icon, 32x32 and 16x16 entries at 4 bits per pixel
  nuvra-32.png   the 32x32 icon as a palette PNG with transparency
  nuvra-16.png   the 16x16 icon as a palette PNG with transparency
  nuvra-256.png  the same icon drawn at 256x256, RGBA

Everything is drawn from geometry (numerals included), so the result does
not depend on installed fonts, and it is byte-identical on every run.
Requires Python 3 and Pillow (Debian: python3-pil).
"""

import math
import os
import random
import struct

from PIL import Image, ImageChops, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))

# Coordinates below are in "edge space": pixel (i, j) covers the square
# [i, i+1) x [j, j+1), so the centre of pixel (198, 261) is (198.5, 261.5).

# ---------------------------------------------------------------- dial --

DIAL_W, DIAL_H = 400, 522
SS = 3                                   # supersampling factor

FRAME_TOP, FRAME_BOTTOM = 35, 501        # wood covers rows 35 .. 500
FRAME_CUT = 110                          # size of the octagon's corner cuts
MOULDING = 12                            # width of the mitred outer moulding

FACE_CX, FACE_CY = 198.5, 261.5          # dial face centre: pixel (198, 261)
FACE_R = 175.0
BEZEL_R = 179.0                          # thin brass ring around the face
RECESS_R = 182.0                         # dark recess around the bezel

PIVOT_CX, PIVOT_CY = 197.5, 264.5        # hands pivot: pixel (197, 264)
PIVOT_R = 12.0

DOT_RING_R = 95.0                        # 60 minute dots
NUMERAL_RING_R = 135.0                   # centres of the numerals 1..12
NUMERAL_H = 30.0
NUMERAL_STROKE = 2.7

INK = (42, 33, 26)
CREAM_CENTRE = (247, 240, 222)
CREAM_EDGE = (233, 222, 194)


def S(v):
    """Edge-space length or coordinate -> supersampled canvas units."""
    return v * SS


def lerp(a, b, t):
    return a + (b - a) * t


def lerp_rgb(c1, c2, t):
    return tuple(int(round(lerp(a, b, t))) for a, b in zip(c1, c2))


def shade(rgb, f):
    return tuple(max(0, min(255, int(round(c * f)))) for c in rgb)


def octagon(left, top, right, bottom, cut):
    """Vertices of an octagon, clockwise starting at the top-left cut."""
    return [
        (left + cut, top), (right - cut, top),
        (right, top + cut), (right, bottom - cut),
        (right - cut, bottom), (left + cut, bottom),
        (left, bottom - cut), (left, top + cut),
    ]


def inset_polygon(pts, d):
    """Move every edge of a clockwise (y down) convex polygon inwards by d."""
    n = len(pts)
    lines = []
    for i in range(n):
        (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % n]
        ex, ey = x2 - x1, y2 - y1
        ln = math.hypot(ex, ey)
        nx, ny = -ey / ln, ex / ln           # inward normal for clockwise
        lines.append(((x1 + nx * d, y1 + ny * d), (ex, ey)))
    out = []
    for i in range(n):
        (p, r), (q, s) = lines[i - 1], lines[i]
        cross = r[0] * s[1] - r[1] * s[0]
        t = ((q[0] - p[0]) * s[1] - (q[1] - p[1]) * s[0]) / cross
        out.append((p[0] + r[0] * t, p[1] + r[1] * t))
    return out


def scaled(pts):
    return [(S(x), S(y)) for x, y in pts]


def polygon_mask(size, pts):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).polygon(scaled(pts), fill=255)
    return m


def circle_box(cx, cy, r):
    return [S(cx - r), S(cy - r), S(cx + r), S(cy + r)]


def draw_grain(img, origin, u, length, width, base, rng, spacing=2.2):
    """Paint wood grain running along unit vector u.

    The grain covers the band origin + t*u + s*n, t in [0, length],
    s in [0, width], where n is u turned a quarter clockwise.  Lengths are
    edge-space units.
    """
    d = ImageDraw.Draw(img)
    ux, uy = u
    nx, ny = -uy, ux
    ox, oy = origin

    def pt(t, s):
        return (S(ox + ux * t + nx * s), S(oy + uy * t + ny * s))

    # Broad, soft bands of slightly different tone (the figure of the wood).
    s = -6.0
    while s < width + 6:
        bw = rng.uniform(3.0, 9.0)
        f = rng.uniform(0.90, 1.08)
        col = shade(base, f)
        a1, p1 = rng.uniform(0.6, 2.2), rng.uniform(0, 6.283)
        k1 = rng.uniform(0.008, 0.02)
        pts = [pt(t, s + a1 * math.sin(k1 * t + p1))
               for t in range(-10, int(length) + 11, 4)]
        d.line(pts, fill=col, width=max(1, int(S(bw))), joint="curve")
        s += bw * 0.7

    # Fine grain lines.
    s = -4.0
    while s < width + 4:
        dark = rng.random() < 0.72
        f = rng.uniform(0.70, 0.86) if dark else rng.uniform(1.07, 1.16)
        col = shade(base, f)
        a1, p1 = rng.uniform(0.3, 1.6), rng.uniform(0, 6.283)
        a2, p2 = rng.uniform(0.0, 0.6), rng.uniform(0, 6.283)
        k1 = rng.uniform(0.01, 0.035)
        k2 = rng.uniform(0.05, 0.12)
        t0 = rng.uniform(-20, length * 0.4)
        t1 = rng.uniform(length * 0.6, length + 20)
        pts = [pt(t, s + a1 * math.sin(k1 * t + p1) + a2 * math.sin(k2 * t + p2))
               for t in range(int(t0), int(t1) + 1, 2)]
        w = 1 if rng.random() < 0.6 else 2
        d.line(pts, fill=col, width=w, joint="curve")
        s += rng.uniform(0.6, spacing * 1.6)


def stroke_glyphs():
    """Numeral strokes as polylines in a 1 x 1 box (y down)."""

    def arc(cx, cy, rx, ry, a0, a1, n=40):
        return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
                 cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n)))
                for i in range(n + 1)]

    def bezier(p0, p1, p2, n=30):
        return [((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0],
                 (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1])
                for t in (i / n for i in range(n + 1))]

    six = [arc(0.5, 0.69, 0.45, 0.31, 0, 360, 60),
           bezier((0.84, 0.04), (0.10, 0.10), (0.05, 0.69))]
    nine = [[(1 - x, 1 - y) for x, y in s] for s in six]
    return {
        # (strokes, advance width relative to the glyph height)
        "0": ([arc(0.5, 0.5, 0.47, 0.5, 0, 360, 60)], 0.58),
        "1": ([[(0.62, 0.0), (0.62, 1.0)],
               [(0.20, 0.24), (0.62, 0.0)]], 0.40),
        "2": ([arc(0.5, 0.27, 0.44, 0.27, 195, 385) +
               [(0.05, 1.0), (0.98, 1.0)]], 0.58),
        "3": ([arc(0.5, 0.25, 0.40, 0.25, 200, 450) +
               arc(0.5, 0.75, 0.46, 0.25, 270, 520)[1:]], 0.58),
        "4": ([[(0.72, 1.0), (0.72, 0.0), (0.02, 0.70), (0.98, 0.70)]], 0.60),
        "5": ([[(0.88, 0.0), (0.20, 0.0), (0.13, 0.46)] +
               arc(0.5, 0.67, 0.46, 0.33, 218, 510)], 0.58),
        "6": (six, 0.58),
        "7": ([[(0.02, 0.0), (0.98, 0.0), (0.38, 1.0)]], 0.58),
        "8": ([arc(0.5, 0.245, 0.38, 0.245, 0, 360, 50),
               arc(0.5, 0.735, 0.46, 0.265, 0, 360, 50)], 0.58),
        "9": (nine, 0.58),
    }


GLYPHS = stroke_glyphs()
NUMERAL_GAP = 0.16                       # between digits, x glyph height


def text_width(text, h):
    return h * (sum(GLYPHS[c][1] for c in text) + NUMERAL_GAP * (len(text) - 1))


def draw_text(draw, text, cx, cy, h, stroke, fill):
    """Draw stroke numerals centred on (cx, cy), edge space."""
    x = cx - text_width(text, h) / 2
    top = cy - h / 2
    r = stroke / 2
    for ch in text:
        strokes, adv = GLYPHS[ch]
        w = adv * h
        # Glyph boxes are 1 x 1; keep the stroke inside the advance width.
        sx = w - stroke
        sy = h - stroke
        for poly in strokes:
            pts = [(S(x + r + px * sx), S(top + r + py * sy)) for px, py in poly]
            draw.line(pts, fill=fill, width=int(round(S(stroke))), joint="curve")
            for px, py in (pts[0], pts[-1]):
                draw.ellipse([px - S(r), py - S(r), px + S(r), py + S(r)], fill=fill)
        x += w + NUMERAL_GAP * h


def make_dial():
    size = (S(DIAL_W), S(DIAL_H))
    canvas = Image.new("RGB", size, (0, 0, 0))
    rng = random.Random(20240611)

    outer = octagon(0, FRAME_TOP, DIAL_W, FRAME_BOTTOM, FRAME_CUT)
    inner = inset_polygon(outer, MOULDING)
    mid = inset_polygon(outer, MOULDING * 0.42)

    # Board: walnut with horizontal grain, a touch lighter towards the top.
    board_base = (104, 60, 32)
    board = Image.new("RGB", size, board_base)
    draw_grain(board, (-10, FRAME_TOP - 4), (1.0, 0.0), DIAL_W + 20,
               FRAME_BOTTOM - FRAME_TOP + 8, board_base, rng, spacing=2.6)
    board = board.filter(ImageFilter.GaussianBlur(S(0.35)))
    light = Image.linear_gradient("L").resize(size).point(lambda v: 255 - v // 3)
    board = ImageChops.multiply(board, Image.merge("RGB", (light,) * 3))
    canvas.paste(board, (0, 0), polygon_mask(size, inner))

    # Moulding: eight mitred pieces, grain along each piece, lit from the
    # upper left.
    light_dir = (-math.sqrt(0.5), -math.sqrt(0.5))
    moulding_base = (128, 76, 40)
    for i in range(8):
        p0, p1 = outer[i], outer[(i + 1) % 8]
        q0, q1 = inner[i], inner[(i + 1) % 8]
        ex, ey = p1[0] - p0[0], p1[1] - p0[1]
        ln = math.hypot(ex, ey)
        u = (ex / ln, ey / ln)
        out_n = (u[1], -u[0])
        f = 1.0 + 0.28 * (out_n[0] * light_dir[0] + out_n[1] * light_dir[1])
        piece = Image.new("RGB", size, shade(moulding_base, f))
        draw_grain(piece, p0, u, ln, MOULDING, shade(moulding_base, f), rng,
                   spacing=1.8)
        piece = piece.filter(ImageFilter.GaussianBlur(S(0.3)))
        canvas.paste(piece, (0, 0), polygon_mask(size, [p0, p1, q1, q0]))

    d = ImageDraw.Draw(canvas)
    # Rounded profile: a soft highlight along the moulding, dark edges.
    hl = Image.new("L", size, 0)
    ImageDraw.Draw(hl).line(scaled(mid + mid[:1]), fill=70, width=int(S(2.2)),
                            joint="curve")
    hl = hl.filter(ImageFilter.GaussianBlur(S(1.0)))
    canvas.paste((236, 190, 140), (0, 0), hl)
    for i in range(8):
        d.line([S(outer[i][0]), S(outer[i][1]), S(inner[i][0]), S(inner[i][1])],
               fill=(62, 34, 16), width=max(1, int(S(0.6))))
    d.line(scaled(outer + outer[:1]), fill=(48, 26, 12), width=int(S(1.6)),
           joint="curve")
    # Shadow cast by the moulding onto the board.
    sh = Image.new("L", size, 0)
    sd = ImageDraw.Draw(sh)
    sd.line(scaled(inner + inner[:1]), fill=200, width=int(S(2.5)), joint="curve")
    sh = sh.filter(ImageFilter.GaussianBlur(S(1.2)))
    sh = ImageChops.multiply(sh, polygon_mask(size, inner))
    canvas.paste((30, 16, 8), (0, 0), sh)

    # Recess around the bezel.
    rec = Image.new("L", size, 0)
    ImageDraw.Draw(rec).ellipse(circle_box(FACE_CX + 0.8, FACE_CY + 1.2,
                                           RECESS_R), fill=210)
    rec = rec.filter(ImageFilter.GaussianBlur(S(1.6)))
    canvas.paste((26, 14, 6), (0, 0), rec)

    # Brass bezel: a ring lit from the upper left.
    bez_layer = Image.new("RGB", size, (0, 0, 0))
    bd = ImageDraw.Draw(bez_layer)
    steps = 36
    for k in range(steps):
        a0 = k * 360.0 / steps - 90
        mid_a = math.radians(a0 + 180.0 / steps)
        # Brighter where the outward normal faces the light.
        lit = math.cos(mid_a) * light_dir[0] + math.sin(mid_a) * light_dir[1]
        col = lerp_rgb((120, 92, 48), (222, 192, 128), 0.5 + 0.5 * lit)
        bd.pieslice(circle_box(FACE_CX, FACE_CY, BEZEL_R), a0 - 0.6,
                    a0 + 360.0 / steps + 0.6, fill=col)
    bez_layer = bez_layer.filter(ImageFilter.GaussianBlur(S(2.5)))
    ring = Image.new("L", size, 0)
    rd = ImageDraw.Draw(ring)
    rd.ellipse(circle_box(FACE_CX, FACE_CY, BEZEL_R), fill=255)
    canvas.paste(bez_layer, (0, 0), ring)
    d.ellipse(circle_box(FACE_CX, FACE_CY, BEZEL_R), outline=(70, 50, 24),
              width=max(1, int(S(0.7))))

    # Cream face with a gentle radial falloff.
    face = Image.new("RGB", size, CREAM_EDGE)
    fd = ImageDraw.Draw(face)
    n = int(S(FACE_R))
    for k in range(n, 0, -1):
        t = (k / n) ** 2.2
        r = k / SS
        fd.ellipse(circle_box(FACE_CX - 6 * (1 - k / n), FACE_CY - 8 * (1 - k / n), r),
                   fill=lerp_rgb(CREAM_CENTRE, CREAM_EDGE, t))
    face_mask = Image.new("L", size, 0)
    ImageDraw.Draw(face_mask).ellipse(circle_box(FACE_CX, FACE_CY, FACE_R), fill=255)
    # Inner shadow from the bezel, heavier at the upper left.
    shadow = Image.new("L", size, 255)
    ImageDraw.Draw(shadow).ellipse(circle_box(FACE_CX + 2.0, FACE_CY + 2.5,
                                              FACE_R - 2.5), fill=0)
    shadow = shadow.filter(ImageFilter.GaussianBlur(S(2.6)))
    shadow = shadow.point(lambda v: v * 150 // 255)
    face.paste((112, 92, 62), (0, 0), shadow)
    canvas.paste(face, (0, 0), face_mask)

    d = ImageDraw.Draw(canvas)
    # A fine chapter line near the rim.
    d.ellipse(circle_box(FACE_CX, FACE_CY, 166.0), outline=(170, 150, 118),
              width=max(1, int(S(0.8))))

    # Minute dots; the hour positions get larger ones.
    for m in range(60):
        a = math.radians(m * 6)
        x = FACE_CX + DOT_RING_R * math.sin(a)
        y = FACE_CY - DOT_RING_R * math.cos(a)
        r = 3.0 if m % 5 == 0 else 1.5
        d.ellipse(circle_box(x, y, r), fill=INK)

    # Numerals 1..12, upright, on their ring.
    for h in range(1, 13):
        a = math.radians(h * 30)
        x = FACE_CX + NUMERAL_RING_R * math.sin(a)
        y = FACE_CY - NUMERAL_RING_R * math.cos(a)
        draw_text(d, str(h), x, y, NUMERAL_H, NUMERAL_STROKE, INK)

    # Pivot: dark disc with a soft shadow and a faint turned edge.
    ps = Image.new("L", size, 0)
    ImageDraw.Draw(ps).ellipse(circle_box(PIVOT_CX + 1.2, PIVOT_CY + 1.6,
                                          PIVOT_R + 0.5), fill=120)
    ps = ps.filter(ImageFilter.GaussianBlur(S(1.4)))
    canvas.paste((90, 70, 45), (0, 0), ps)
    d.ellipse(circle_box(PIVOT_CX, PIVOT_CY, PIVOT_R), fill=(36, 28, 22))
    d.ellipse(circle_box(PIVOT_CX, PIVOT_CY, PIVOT_R - 2.2), outline=(58, 46, 36),
              width=max(1, int(S(0.8))))

    img = canvas.resize((DIAL_W, DIAL_H), Image.Resampling.BOX)
    # Keep the bands above and below the frame exactly black.
    px = img.load()
    for y in list(range(0, FRAME_TOP)) + list(range(FRAME_BOTTOM, DIAL_H)):
        for x in range(DIAL_W):
            px[x, y] = (0, 0, 0)
    return img


def to_palette(img):
    """Quantise to 255 colours plus an exact black at index 255."""
    q = img.quantize(colors=255, method=Image.Quantize.MEDIANCUT,
                     dither=Image.Dither.NONE)
    pal = q.getpalette()[:255 * 3]
    pal += [0] * (255 * 3 - len(pal)) + [0, 0, 0]
    q.putpalette(pal)
    r, g, b = img.split()
    black = ImageChops.lighter(ImageChops.lighter(r, g), b).point(
        lambda v: 255 if v == 0 else 0)
    q.paste(255, (0, 0), black)
    return q


# ---------------------------------------------------------------- icon --

# 16-colour palette shared by every small icon.  Index 0 is the transparent
# entry (black under the ICO AND mask).
ICON_PALETTE = [
    (0, 0, 0),        # 0 transparent
    (0, 0, 0),        # 1 black
    (36, 36, 36),
    (73, 73, 73),
    (109, 109, 109),
    (146, 146, 146),
    (182, 182, 182),
    (219, 219, 219),
    (240, 240, 240),
    (255, 255, 255),  # 9 white
    (214, 24, 24),    # 10 red
    (232, 128, 128),
    (245, 196, 196),
    (150, 40, 40),
    (110, 18, 18),
    (180, 120, 120),
]


def icon_rgba(size):
    """The clock icon at `size` pixels, drawn supersampled, RGBA."""
    ss = 16 if size <= 32 else 4
    n = size * ss
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = n / 2.0
    R = n / 2.0
    u = n / 32.0                        # one pixel of the 32 px design

    rim, tick_w, tick_l = 1.4 * u, 2.0 * u, 5.0 * u
    hour_w, min_w, sec_w = 2.6 * u, 2.0 * u, 1.0 * u

    # Face with a thin dark rim.
    d.ellipse([0, 0, n - 1, n - 1], fill=(40, 40, 40, 255))
    d.ellipse([rim, rim, n - 1 - rim, n - 1 - rim], fill=(255, 255, 255, 255))

    # Ticks at 12, 3, 6, 9.
    r_out = R - rim - 0.8 * u
    r_in = r_out - tick_l
    for k in range(4):
        a = math.radians(k * 90)
        sx, sy = math.sin(a), -math.cos(a)
        px, py = -sy, sx
        hw = tick_w / 2
        pts = [(c + sx * r_in + px * hw, c + sy * r_in + py * hw),
               (c + sx * r_out + px * hw, c + sy * r_out + py * hw),
               (c + sx * r_out - px * hw, c + sy * r_out - py * hw),
               (c + sx * r_in - px * hw, c + sy * r_in - py * hw)]
        d.polygon(pts, fill=(0, 0, 0, 255))

    def hand(angle_deg, length, width, tail, colour):
        a = math.radians(angle_deg)
        sx, sy = math.sin(a), -math.cos(a)
        x0, y0 = c - sx * tail, c - sy * tail
        x1, y1 = c + sx * length, c + sy * length
        d.line([(x0, y0), (x1, y1)], fill=colour, width=int(round(width)))
        for x, y in ((x0, y0), (x1, y1)):
            d.ellipse([x - width / 2, y - width / 2, x + width / 2, y + width / 2],
                      fill=colour)

    # 10:10:40
    hand(305, R * 0.50, hour_w, 0, (0, 0, 0, 255))
    hand(60, R * 0.74, min_w, 0, (0, 0, 0, 255))
    hand(240, R * 0.78, sec_w, R * 0.16, (214, 24, 24, 255))
    dot = 2.4 * u
    d.ellipse([c - dot / 2, c - dot / 2, c + dot / 2, c + dot / 2],
              fill=(214, 24, 24, 255))

    return img.resize((size, size), Image.Resampling.BOX)


# At 16 pixels a smooth drawing turns to mush, so the small icon is laid out
# pixel by pixel: the same face, ticks and 10:10:40 hands.
ICON16 = [
    ".....GGGGGG.....",
    "...GGWWKKWWGG...",
    "..GWWWWKKWWWWG..",
    ".GWWWWWKKWWWWWG.",
    ".GWWWWWWWWWWWWG.",
    "GWWWKKWWWWWWKWWG",
    "GWWWWKKWWWKKWWWG",
    "GKKKWWKKKKWWKKKG",
    "GKKKWWWRKWWWKKKG",
    "GWWWWRRWWWWWWWWG",
    "GWWRRWWWWWWWWWWG",
    ".GWWWWWWWWWWWWG.",
    ".GWWWWWKKWWWWWG.",
    "..GWWWWKKWWWWG..",
    "...GGWWKKWWGG...",
    ".....GGGGGG.....",
]
ICON16_KEY = {".": 0, "K": 1, "G": 2, "W": 9, "R": 10}


def icon_indexed(size):
    """The icon on the 16-colour palette; returns (w, h, indices)."""
    if size == 16:
        return 16, 16, [ICON16_KEY[ch] for row in ICON16 for ch in row]
    rgba = icon_rgba(size)
    idx = []
    for r, g, b, a in rgba.getdata():
        if a < 128:
            idx.append(0)
            continue
        best, bd = 1, None
        for i in range(1, 16):
            pr, pg, pb = ICON_PALETTE[i]
            dist = 3 * (r - pr) ** 2 + 4 * (g - pg) ** 2 + 2 * (b - pb) ** 2
            if bd is None or dist < bd:
                best, bd = i, dist
        idx.append(best)
    return size, size, idx


def save_icon_png(path, w, h, idx):
    img = Image.new("P", (w, h), 0)
    img.putdata(idx)
    flat = [v for rgb in ICON_PALETTE for v in rgb]
    img.putpalette(flat)
    img.info.pop("transparency", None)
    img.save(path, format="PNG", transparency=bytes([0] + [255] * 15),
             bits=4, optimize=False)


def ico_entry(w, h, idx):
    """BITMAPINFOHEADER + palette + 4 bpp XOR bitmap + 1 bpp AND mask."""
    xor_row = ((w * 4 + 31) // 32) * 4
    and_row = ((w + 31) // 32) * 4
    xor = bytearray()
    andm = bytearray()
    for y in range(h - 1, -1, -1):           # bottom-up
        row = idx[y * w:(y + 1) * w]
        line = bytearray()
        for x in range(0, w, 2):
            hi = row[x]
            lo = row[x + 1] if x + 1 < w else 0
            line.append((hi << 4) | lo)
        line += b"\0" * (xor_row - len(line))
        xor += line
        bits = bytearray(and_row)
        for x, v in enumerate(row):
            if v == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        andm += bits
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 4, 0,
                         len(xor) + len(andm), 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in ICON_PALETTE)
    return header + palette + bytes(xor) + bytes(andm)


def write_ico(path, entries):
    blobs = [ico_entry(*e) for e in entries]
    out = bytearray(struct.pack("<HHH", 0, 1, len(blobs)))
    offset = 6 + 16 * len(blobs)
    for (w, h, _), blob in zip(entries, blobs):
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 16, 0, 1, 4,
                           len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    with open(path, "wb") as f:
        f.write(out)


# ---------------------------------------------------------------- main --

def main():
    dial = to_palette(make_dial())
    # PNG rather than GIF: Qt reads PNG itself, with no image-format plugin to look for and load
    # while the clock starts.
    dial.save(os.path.join(HERE, "dial.png"), format="PNG", optimize=False)
    dial.save(os.path.join(HERE, "dial.bmp"), format="BMP")

    i32 = icon_indexed(32)
    i16 = icon_indexed(16)
    write_ico(os.path.join(HERE, "nuvra.ico"), [i32, i16])
    save_icon_png(os.path.join(HERE, "nuvra-32.png"), *i32)
    save_icon_png(os.path.join(HERE, "nuvra-16.png"), *i16)
    icon_rgba(256).save(os.path.join(HERE, "nuvra-256.png"), format="PNG",
                        optimize=False)


if __name__ == "__main__":
    main()
