#!/usr/bin/env python3
"""Draws Quaverly's window skin and icons and writes them into this folder.

Every picture here comes out of this script, so change the drawing below and
re-run it rather than editing the files by hand. The GIF, ICO and BMP writers
are our own. The application icon is the one exception to the drawing below:
it is drawn once, as icons/hicolor/scalable/apps/quaverly.svg, and this script
has librsvg's rsvg-convert render its PNG sizes (the program's .ico files are
made from those renders).

    python3 resources/make_artwork.py           # (re)write every picture
    python3 resources/make_artwork.py --check   # re-read them, verify headers
    python3 resources/make_artwork.py --out DIR # write somewhere else

The window skin is cut from one virtual frame (see frame_colour) so that the
title ends, the middle tile, the sides and the bottom always agree:

    tleft(6x31) | tmiddle(3x31, tiled) ... | tright(6x31)
    side(6x21, tiled down, same image both sides)   content RGB(210,236,255)
    bottom(18x6, tiled across)

The title band inside the strip is rows 6..29 (24 px); buttons are 20x20 and
look best 2 px below the band's top edge (y = 8).

Each skin picture also comes at twice its size, NAME@2x.gif, for high-density
screens: the frame's pixels doubled (its bands are whole pixels, so doubling
keeps them sharp), the buttons drawn afresh at 40x40. So do the pictures the
windows show inside the frame: the title icon (small@2x.ico, 32x32) and the
About icon (about@2x.ico, 96x96) from the icon's renders at those sizes, and the
About bitmap (about@2x.bmp) drawn afresh at 134x286. The 1x pictures stay as
they are.
"""

from __future__ import annotations

import argparse
import functools
import math
import shutil
import struct
import subprocess
import sys
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
REQUIRE_TOOL = HERE.parent / "scripts" / "require-tool.sh"

ICON_SVG = "icons/hicolor/scalable/apps/quaverly.svg"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def icon_png(size):
    return f"icons/hicolor/{size}x{size}/apps/quaverly.png"


# The icon for high-density screens: hicolor's NxN@2 folders hold it at 2N pixels.
ICON_SIZES_2X = (16, 22, 24, 32, 48, 64, 128, 256)


def icon_png_2x(size):
    return f"icons/hicolor/{size}x{size}@2/apps/quaverly.png"


def twice(name):
    """The name of a picture's high-density version: tleft.gif -> tleft@2x.gif."""
    stem, dot, ext = name.rpartition(".")
    return f"{stem}@2x{dot}{ext}"

# ---------------------------------------------------------------------------
# Colours

CONTENT = (210, 236, 255)
OUTLINE = (22, 52, 110)
HILITE = (226, 242, 255)
BORDER = (150, 196, 240)
SHADOW = (92, 140, 206)

TITLE_TOP = (84, 140, 218)
TITLE_BOTTOM = (24, 64, 148)
TITLE_BEVEL_LIGHT = (132, 182, 244)
TITLE_BEVEL_DARK = (16, 44, 108)

FRAME = 6            # border thickness, the width of tleft/tright/side
TITLE_H = 31         # height of the title strip images
BAND_TOP = FRAME     # first row of the dark title band
BAND_BOTTOM = TITLE_H - 2   # last row of the band; the row below is outline

BUTTON = 20
BUTTON_Y = BAND_TOP + 2     # where the UI is expected to put the buttons

SS = 4               # supersampling grid per axis for anti-aliasing


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def to_byte(v):
    v = int(v + 0.5)
    return 0 if v < 0 else 255 if v > 255 else v


def rgb8(c):
    return (to_byte(c[0]), to_byte(c[1]), to_byte(c[2]))


# ---------------------------------------------------------------------------
# A tiny rasteriser: shapes are point tests, painted with supersampled
# coverage onto a straight-alpha RGBA float canvas.

class Shape:
    def __init__(self, contains, bbox):
        self.contains = contains
        self.bbox = bbox  # x0, y0, x1, y1 in pixel units

    def __or__(self, other):
        a, b = self, other
        return Shape(lambda x, y: a.contains(x, y) or b.contains(x, y),
                     (min(a.bbox[0], b.bbox[0]), min(a.bbox[1], b.bbox[1]),
                      max(a.bbox[2], b.bbox[2]), max(a.bbox[3], b.bbox[3])))

    def __and__(self, other):
        a, b = self, other
        return Shape(lambda x, y: a.contains(x, y) and b.contains(x, y),
                     (max(a.bbox[0], b.bbox[0]), max(a.bbox[1], b.bbox[1]),
                      min(a.bbox[2], b.bbox[2]), min(a.bbox[3], b.bbox[3])))

    def __sub__(self, other):
        a, b = self, other
        return Shape(lambda x, y: a.contains(x, y) and not b.contains(x, y),
                     a.bbox)

    def moved(self, dx, dy):
        c = self.contains
        x0, y0, x1, y1 = self.bbox
        return Shape(lambda x, y: c(x - dx, y - dy),
                     (x0 + dx, y0 + dy, x1 + dx, y1 + dy))

    def scaled(self, k):
        c = self.contains
        x0, y0, x1, y1 = self.bbox
        return Shape(lambda x, y: c(x / k, y / k), (x0 * k, y0 * k, x1 * k, y1 * k))


def circle(cx, cy, r):
    r2 = r * r
    return Shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r2,
                 (cx - r, cy - r, cx + r, cy + r))


def ellipse(cx, cy, rx, ry, degrees=0.0):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))

    def inside(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * c + dy * s, -dx * s + dy * c
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0
    r = max(rx, ry)
    return Shape(inside, (cx - r, cy - r, cx + r, cy + r))


def rect(x0, y0, x1, y1):
    return Shape(lambda x, y: x0 <= x < x1 and y0 <= y < y1, (x0, y0, x1, y1))


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        dx = max(x0 + r - x, 0.0, x - (x1 - r))
        dy = max(y0 + r - y, 0.0, y - (y1 - r))
        return dx * dx + dy * dy <= r * r
    return Shape(inside, (x0, y0, x1, y1))


def stroke(points, widths):
    """A polyline whose width may change from point to point (round joins)."""
    if isinstance(widths, (int, float)):
        widths = [widths] * len(points)
    segs = list(zip(points, points[1:], widths, widths[1:]))

    def inside(x, y):
        for (ax, ay), (bx, by), wa, wb in segs:
            vx, vy = bx - ax, by - ay
            ll = vx * vx + vy * vy
            t = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / ll))
            px, py = ax + vx * t - x, ay + vy * t - y
            r = (wa + (wb - wa) * t) / 2
            if px * px + py * py <= r * r:
                return True
        return False
    m = max(widths) / 2
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return Shape(inside, (min(xs) - m, min(ys) - m, max(xs) + m, max(ys) + m))


def pixels(pred, bbox):
    """Whole pixels chosen by pred(column, row): crisp at any supersampling."""
    return Shape(lambda x, y: pred(math.floor(x), math.floor(y)), bbox)


def bezier(p0, p1, p2, p3, n=24):
    out = []
    for i in range(n + 1):
        t = i / n
        u = 1 - t
        out.append((u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
                    u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1]))
    return out


class Canvas:
    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        if fill is None:
            self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]
        else:
            self.px = [[float(fill[0]), float(fill[1]), float(fill[2]), 1.0] for _ in range(w * h)]

    def paint(self, shape, colour, opacity=1.0):
        """colour is an RGB triple or a function (x, y) -> RGB of the pixel centre."""
        x0, y0, x1, y1 = shape.bbox
        step = 1.0 / SS
        for py in range(max(0, int(math.floor(y0))), min(self.h, int(math.ceil(y1)) + 1)):
            for px in range(max(0, int(math.floor(x0))), min(self.w, int(math.ceil(x1)) + 1)):
                hits = 0
                for sy in range(SS):
                    yy = py + (sy + 0.5) * step
                    for sx in range(SS):
                        if shape.contains(px + (sx + 0.5) * step, yy):
                            hits += 1
                if hits:
                    c = colour(px + 0.5, py + 0.5) if callable(colour) else colour
                    self.blend(px, py, c, opacity * hits / (SS * SS))

    def blend(self, x, y, c, a):
        d = self.px[y * self.w + x]
        da = d[3]
        out = a + da * (1 - a)
        if out <= 0:
            return
        for i in range(3):
            d[i] = (c[i] * a + d[i] * da * (1 - a)) / out
        d[3] = out

    def rgba8(self):
        return [(to_byte(p[0]), to_byte(p[1]), to_byte(p[2]), to_byte(p[3] * 255)) for p in self.px]


def linear(c0, c1, x0, y0, x1, y1):
    """Linear gradient from c0 at (x0,y0) to c1 at (x1,y1)."""
    vx, vy = x1 - x0, y1 - y0
    ll = vx * vx + vy * vy

    def paint(x, y):
        t = max(0.0, min(1.0, ((x - x0) * vx + (y - y0) * vy) / ll))
        return mix(c0, c1, t)
    return paint


# ---------------------------------------------------------------------------
# Colour reduction: median cut over the colours actually used, then nearest match.

def median_cut(hist, n):
    """hist: {rgb: count}. Returns at most n colours, sorted."""
    if len(hist) <= n:
        return sorted(hist)
    boxes = [sorted(hist.items())]
    while len(boxes) < n:
        best, best_key = None, None
        for i, box in enumerate(boxes):
            if len(box) < 2:
                continue
            spans = [max(c[k] for c, _ in box) - min(c[k] for c, _ in box) for k in range(3)]
            axis = max(range(3), key=lambda k: spans[k])
            key = (spans[axis] * math.sqrt(sum(cnt for _, cnt in box)), -i)
            if best_key is None or key > best_key:
                best, best_key = (i, axis), key
        if best is None:
            break
        i, axis = best
        box = sorted(boxes[i], key=lambda e: (e[0][axis], e[0]))
        half = sum(cnt for _, cnt in box) / 2
        acc, cut = 0, 1
        for j, (_, cnt) in enumerate(box[:-1]):
            acc += cnt
            cut = j + 1
            if acc >= half:
                break
        boxes[i:i + 1] = [box[:cut], box[cut:]]
    palette = set()
    for box in boxes:
        total = sum(cnt for _, cnt in box)
        palette.add(tuple(int(sum(c[k] * cnt for c, cnt in box) / total + 0.5) for k in range(3)))
    return sorted(palette)


def nearest_map(colours, palette, offset=0):
    out = {}
    for c in colours:
        best = min(range(len(palette)),
                   key=lambda i: (sum((c[k] - palette[i][k]) ** 2 for k in range(3)), i))
        out[c] = best + offset
    return out


# ---------------------------------------------------------------------------
# GIF

def lzw_encode(indices, min_code_size):
    """Variable-width LZW as GIF wants it: LSB-first codes, a clear code first,
    widths growing up to 12 bits, a fresh clear when the table is full."""
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    acc = nbits = 0

    def put(code, width):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    width = min_code_size + 1
    table = {}
    next_code = end + 1
    put(clear, width)
    prefix = indices[0]
    for k in indices[1:]:
        code = table.get((prefix, k))
        if code is not None:
            prefix = code
            continue
        put(prefix, width)
        if next_code < 4096:
            table[(prefix, k)] = next_code
            next_code += 1
            # The reader adds its entry one code later than we do, so it widens
            # when its count reaches 2**width, i.e. once ours has passed it.
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            put(clear, width)
            table.clear()
            next_code = end + 1
            width = min_code_size + 1
        prefix = k
    put(prefix, width)
    # The reader adds one more entry on that last code and may widen before
    # it reads the end code.
    if next_code == (1 << width) and width < 12 and len(indices) > 1:
        width += 1
    put(end, width)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def gif_bytes(w, h, palette, indices, transparent=None):
    """One-frame GIF. palette length must be a power of two from 2 to 256.
    A transparent index makes it a GIF89a with a Graphic Control Extension."""
    n = len(palette)
    bits = n.bit_length() - 1
    if n < 2 or n > 256 or (1 << bits) != n:
        raise ValueError(f"palette of {n} colours is not a GIF colour table size")
    if len(indices) != w * h or max(indices) >= n:
        raise ValueError("pixel data does not fit the image or palette")
    version = b"GIF89a" if transparent is not None else b"GIF87a"
    out = bytearray(version)
    out += struct.pack("<HHBBB", w, h, 0x80 | ((bits - 1) << 4) | (bits - 1), 0, 0)
    for c in palette:
        out += bytes(c)
    if transparent is not None:
        out += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, 0x01, 0, transparent, 0)
    out += struct.pack("<BHHHHB", 0x2C, 0, 0, w, h, 0)
    min_code_size = max(2, bits)
    out.append(min_code_size)
    out += sub_blocks(lzw_encode(indices, min_code_size))
    out.append(0x3B)
    return bytes(out)


def lzw_decode(data, min_code_size, count):
    """Strict reader: every code must be known and the end code must follow
    exactly `count` pixels."""
    clear = 1 << min_code_size
    end = clear + 1
    pos = acc = nbits = 0

    def get(width):
        nonlocal pos, acc, nbits
        while nbits < width:
            if pos >= len(data):
                raise ValueError("LZW data ran out")
            acc |= data[pos] << nbits
            pos += 1
            nbits += 8
        code = acc & ((1 << width) - 1)
        acc >>= width
        nbits -= width
        return code

    out = []
    width = min_code_size + 1
    table = [[i] for i in range(clear)] + [None, None]
    prev = None
    if get(width) != clear:
        raise ValueError("LZW data does not start with a clear code")
    while True:
        code = get(width)
        if code == clear:
            table = table[:end + 1]
            width = min_code_size + 1
            prev = None
            continue
        if code == end:
            break
        if len(out) >= count:
            raise ValueError("more pixels than the image holds")
        if prev is None:
            if code >= clear:
                raise ValueError(f"code {code} right after a clear")
            entry = table[code]
        else:
            if code < len(table):
                entry = table[code]
            elif code == len(table):
                entry = prev + prev[:1]
            else:
                raise ValueError(f"code {code} beyond table of {len(table)}")
            if len(table) < 4096:
                table.append(prev + entry[:1])
                if len(table) == (1 << width) and width < 12:
                    width += 1
        out.extend(entry)
        prev = entry
    if len(out) != count:
        raise ValueError(f"{len(out)} pixels decoded, {count} expected")
    return out


def read_gif(data):
    """Returns the facts --check compares, plus the decoded pixels."""
    if data[:6] not in (b"GIF87a", b"GIF89a"):
        raise ValueError("not a GIF")
    w, h, flags, _bg, _ratio = struct.unpack_from("<HHBBB", data, 6)
    pos = 13
    palette = []
    if flags & 0x80:
        n = 2 << (flags & 7)
        palette = [tuple(data[pos + 3 * i:pos + 3 * i + 3]) for i in range(n)]
        pos += 3 * n
    info = {"version": data[3:6].decode("ascii"), "size": (w, h),
            "palette": len(palette), "transparent": None, "frames": 0}
    while True:
        tag = data[pos]
        pos += 1
        if tag == 0x3B:
            break
        if tag == 0x21:
            label = data[pos]
            pos += 1
            blocks = bytearray()
            while data[pos]:
                blocks += data[pos + 1:pos + 1 + data[pos]]
                pos += 1 + data[pos]
            pos += 1
            if label == 0xF9 and blocks[0] & 1:
                info["transparent"] = blocks[3]
        elif tag == 0x2C:
            x, y, iw, ih, iflags = struct.unpack_from("<HHHHB", data, pos)
            pos += 9
            if (x, y, iw, ih) != (0, 0, w, h) or iflags & 0xC0:
                raise ValueError("image does not cover the screen, or is interlaced/local-palette")
            mcs = data[pos]
            pos += 1
            lzw = bytearray()
            while data[pos]:
                lzw += data[pos + 1:pos + 1 + data[pos]]
                pos += 1 + data[pos]
            pos += 1
            info["pixels"] = lzw_decode(bytes(lzw), mcs, iw * ih)
            if max(info["pixels"]) >= len(palette):
                raise ValueError("pixel index outside the palette")
            info["frames"] += 1
        else:
            raise ValueError(f"unknown GIF block 0x{tag:02x}")
    if pos != len(data):
        raise ValueError("bytes after the GIF trailer")
    info["palette_colours"] = palette
    return info


def palette_gif(canvas_rgb, w, h, size, transparent_rgb=None, transparent_mask=None):
    """Builds a GIF with a palette of exactly `size` entries from RGB pixels.
    With transparent_rgb, index 0 is the transparent colour and pixels where
    transparent_mask is true use it."""
    reserved = 1 if transparent_rgb is not None else 0
    hist = {}
    for i, c in enumerate(canvas_rgb):
        if transparent_mask and transparent_mask[i]:
            continue
        hist[c] = hist.get(c, 0) + 1
    colours = median_cut(hist, size - reserved)
    lookup = nearest_map(hist, colours, reserved)
    palette = ([transparent_rgb] if reserved else []) + colours
    palette += [(0, 0, 0)] * (size - len(palette))
    indices = [0 if transparent_mask and transparent_mask[i] else lookup[c]
               for i, c in enumerate(canvas_rgb)]
    return gif_bytes(w, h, palette, indices, 0 if reserved else None)


# ---------------------------------------------------------------------------
# ICO (DIB images), BMP and PNG

def row_stride(w, bpp):
    return ((w * bpp + 31) // 32) * 4


def and_mask(w, h, opaque):
    stride = row_stride(w, 1)
    out = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(w):
            if not opaque[y * w + x]:
                row[x >> 3] |= 0x80 >> (x & 7)
        out += row
    return bytes(out)


def dib_indexed(w, h, bpp, palette, indices, opaque):
    n = 1 << bpp
    assert len(palette) == n
    stride = row_stride(w, bpp)
    xor = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(w):
            v = indices[y * w + x]
            if bpp == 8:
                row[x] = v
            else:
                row[x >> 1] |= v << (4 if x % 2 == 0 else 0)
        xor += row
    mask = and_mask(w, h, opaque)
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, bpp, 0, len(xor) + len(mask), 0, 0, 0, 0)
    pal = b"".join(bytes((c[2], c[1], c[0], 0)) for c in palette)
    return header + pal + bytes(xor) + mask


def dib_bgra(w, h, rgba):
    xor = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b, a = rgba[y * w + x]
            xor += bytes((b, g, r, a))
    mask = and_mask(w, h, [p[3] > 0 for p in rgba])
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + mask


def ico_image(w, h, bpp, rgba):
    """One icon image at the given depth; 4 and 8 bpp get their own palette
    (index 0 is black, kept for the masked-out pixels)."""
    if bpp == 32:
        return (w, h, 32, dib_bgra(w, h, rgba))
    opaque = [p[3] > 128 for p in rgba]  # exactly half-covered pixels stick out as nubs
    hist = {}
    for p, o in zip(rgba, opaque):
        if o:
            hist[p[:3]] = hist.get(p[:3], 0) + 1
    n = 1 << bpp
    colours = median_cut(hist, n - 1)
    lookup = nearest_map(hist, colours, 1)
    palette = [(0, 0, 0)] + colours + [(0, 0, 0)] * (n - 1 - len(colours))
    indices = [lookup[p[:3]] if o else 0 for p, o in zip(rgba, opaque)]
    return (w, h, bpp, dib_indexed(w, h, bpp, palette, indices, opaque))


def ico_bytes(images):
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for w, h, bpp, dib in images:
        colours = 1 << bpp if bpp < 8 else 0
        out += struct.pack("<BBBBHHII", w % 256, h % 256, colours, 0, 1, bpp, len(dib), offset)
        offset += len(dib)
    for *_, dib in images:
        out += dib
    return bytes(out)


def read_ico(data):
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1 or count == 0:
        raise ValueError("not an icon file")
    images = []
    end_of_previous = 6 + 16 * count
    for i in range(count):
        bw, bh, colours, res, planes, bpp, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        w, h = bw or 256, bh or 256
        if res != 0 or planes != 1:
            raise ValueError(f"image {i}: reserved byte or planes wrong")
        if colours != (1 << bpp if bpp < 8 else 0):
            raise ValueError(f"image {i}: colour count {colours} does not suit {bpp} bpp")
        if offset < end_of_previous or offset + size > len(data):
            raise ValueError(f"image {i}: data outside the file or overlapping")
        end_of_previous = offset + size
        hsize, dw, dh, dplanes, dbpp, comp, _isize, _, _, used, _ = struct.unpack_from("<IiiHHIIiiII", data, offset)
        if (hsize, dw, dh, dplanes, dbpp, comp) != (40, w, 2 * h, 1, bpp, 0):
            raise ValueError(f"image {i}: DIB header disagrees with the directory")
        entries = (used or (1 << bpp)) if bpp <= 8 else 0
        expect = 40 + 4 * entries + row_stride(w, bpp) * h + row_stride(w, 1) * h
        if size != expect:
            raise ValueError(f"image {i}: {size} bytes, expected {expect}")
        images.append((w, h, bpp))
    return {"images": images}


def bmp_bytes(w, h, rgb):
    stride = row_stride(w, 24)
    pixels = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            r, g, b = rgb[y * w + x]
            row += bytes((b, g, r))
        row += bytes(stride - len(row))
        pixels += row
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + bytes(pixels)


def read_bmp(data):
    magic, fsize, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
    hsize, w, h, planes, bpp, comp, isize = struct.unpack_from("<IiiHHII", data, 14)
    if magic != b"BM" or fsize != len(data) or hsize != 40 or planes != 1 or comp != 0:
        raise ValueError("not a plain BMP, or sizes disagree")
    if offset + row_stride(w, bpp) * abs(h) != len(data):
        raise ValueError("pixel data size does not match rows padded to 4 bytes")
    return {"size": (w, h), "bpp": bpp}


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(data):
    """Reads an 8-bit RGBA PNG, as rsvg-convert writes them: its facts and its
    pixels (straight alpha). Raises ValueError on anything else or on damage."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, info, idat = 8, None, bytearray()
    while pos < len(data):
        n, = struct.unpack_from(">I", data, pos)
        tag, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        crc, = struct.unpack_from(">I", data, pos + 8 + n)
        if crc != zlib.crc32(tag + body):
            raise ValueError(f"bad CRC on {tag!r}")
        if tag == b"IHDR":
            w, h, depth, ctype, _comp, _filter, interlace = struct.unpack(">IIBBBBB", body)
            info = {"size": (w, h), "depth": depth, "colour_type": ctype}
            if (depth, ctype, interlace) != (8, 6, 0):
                return info
        elif tag == b"IDAT":
            idat += body
        pos += 12 + n
    if info is None:
        raise ValueError("no IHDR chunk")
    w, h = info["size"]
    raw = zlib.decompress(bytes(idat))
    stride = 4 * w
    if len(raw) != h * (1 + stride):
        raise ValueError("image data has the wrong length")
    rows, above = [], bytearray(stride)
    for y in range(h):
        kind = raw[y * (1 + stride)]
        row = bytearray(raw[y * (1 + stride) + 1:(y + 1) * (1 + stride)])
        for i in range(stride):
            left = row[i - 4] if i >= 4 else 0
            up_left = above[i - 4] if i >= 4 else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + above[i]) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + above[i]) // 2) & 0xFF
            elif kind == 4:
                row[i] = (row[i] + paeth(left, above[i], up_left)) & 0xFF
            elif kind != 0:
                raise ValueError(f"unknown filter {kind} on row {y}")
        rows.append(row)
        above = row
    info["pixels"] = [tuple(row[x:x + 4]) for row in rows for x in range(0, stride, 4)]
    return info


# ---------------------------------------------------------------------------
# The application icon: rendered from its SVG by librsvg

@functools.cache
def find_rsvg_convert():
    found = subprocess.run(["bash", str(REQUIRE_TOOL), "rsvg-convert", "librsvg2-bin", "rsvg-convert"],
                           capture_output=True, text=True, check=False)
    if found.returncode != 0:
        raise SystemExit(found.stderr.strip())
    return found.stdout.strip()


def render_icon(svg, size, png):
    """Renders the SVG file `svg` into the PNG file `png`, size x size pixels."""
    png.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run([find_rsvg_convert(), "--width", str(size), "--height", str(size),
                    "--output", str(png), str(svg)], check=True)


def render_icons(root, svg=HERE / ICON_SVG):
    for size in ICON_SIZES:
        render_icon(svg, size, root / icon_png(size))
    for size in ICON_SIZES_2X:
        render_icon(svg, 2 * size, root / icon_png_2x(size))


def premultiplied(p):
    return (p[0] * p[3] / 255, p[1] * p[3] / 255, p[2] * p[3] / 255, p[3])


def render_difference(a, b):
    """The largest difference of one premultiplied channel between two renders
    of one size. Another librsvg may anti-alias an edge a few levels apart; a
    changed drawing moves whole edges and colours."""
    if len(a) != len(b):
        return 255
    return max((abs(x - y) for p, q in zip(a, b)
                for x, y in zip(premultiplied(p), premultiplied(q))), default=0)


RENDER_TOLERANCE = 8


# ---------------------------------------------------------------------------
# The window skin

def frame_colour(x, y, w, h):
    """Colour of pixel (x, y) of a virtual w x h window: a raised 6 px frame
    lit from the top left, a dark title band under the top edge, content
    below. Horizontal edges win the mitred corners."""
    depths = [(y, "top"), (h - 1 - y, "bottom"), (x, "left"), (w - 1 - x, "right")]
    d, edge = min(depths, key=lambda e: (e[0], e[1] not in ("top", "bottom")))
    if d < FRAME:
        if edge in ("top", "left"):
            return (OUTLINE, HILITE, BORDER, BORDER, SHADOW, OUTLINE)[d]
        return (OUTLINE, SHADOW, BORDER, BORDER, HILITE, OUTLINE)[d]
    if y > BAND_BOTTOM + 1:
        return CONTENT
    return title_band(y)


def title_band(y):
    if y == BAND_TOP:
        return TITLE_BEVEL_LIGHT
    if y == BAND_BOTTOM:
        return TITLE_BEVEL_DARK
    if y == BAND_BOTTOM + 1:
        return OUTLINE
    t = (y - BAND_TOP - 1) / (BAND_BOTTOM - BAND_TOP - 2)
    # a touch of ease so the lower half darkens faster, like a lit tube
    return rgb8(mix(TITLE_TOP, TITLE_BOTTOM, t ** 1.15))


def doubled(rgb, w, h):
    """The pixels of a w x h picture at twice the size, each pixel made four."""
    return [rgb[(y // 2) * w + x // 2] for y in range(2 * h) for x in range(2 * w)]


def skin():
    w, h = FRAME + 18 + FRAME, TITLE_H + 21 + FRAME
    full = [[frame_colour(x, y, w, h) for x in range(w)] for y in range(h)]

    def crop(x0, y0, cw, ch):
        return [full[y][x] for y in range(y0, y0 + ch) for x in range(x0, x0 + cw)]

    left_side = crop(0, TITLE_H, FRAME, 21)
    assert left_side == crop(w - FRAME, TITLE_H, FRAME, 21), "side image must suit both sides"
    pieces = {  # name: pixels, width, height, palette size
        "tleft.gif": (crop(0, 0, FRAME, TITLE_H), FRAME, TITLE_H, 4),
        "tmiddle.gif": (crop(FRAME, 0, 3, TITLE_H), 3, TITLE_H, 32),
        "tright.gif": (crop(w - FRAME, 0, FRAME, TITLE_H), FRAME, TITLE_H, 4),
        "side.gif": (left_side, FRAME, 21, 4),
        "bottom.gif": (crop(FRAME, h - FRAME, 18, FRAME), 18, FRAME, 4),
    }
    files = {}
    for name, (rgb, pw, ph, size) in pieces.items():
        files[name] = palette_gif(rgb, pw, ph, size)
        files[twice(name)] = palette_gif(doubled(rgb, pw, ph), 2 * pw, 2 * ph, size)
    return files


def button(glyph, k=1):
    """A title button drawn at k times its size: the same shapes, k pixels to each of its."""
    s = BUTTON
    c = Canvas(s * k, s * k)
    body = rounded_rect(0.5, 0.5, s - 0.5, s - 0.5, 4.5)
    inner = rounded_rect(1.5, 1.5, s - 1.5, s - 1.5, 3.5)
    c.paint(body.scaled(k), (14, 40, 98))
    c.paint(inner.scaled(k), linear((132, 186, 248), (34, 86, 178), 0, 2 * k, 0, (s - 2) * k))
    # a glassy upper half and a lit inner edge along the top
    c.paint((inner & rect(0, 0, s, s * 0.48)).scaled(k), (255, 255, 255), 0.16)
    c.paint((inner - inner.moved(0, 1)).scaled(k), (255, 255, 255), 0.55)
    c.paint(glyph.moved(0, 1).scaled(k), (10, 30, 80), 0.45)
    c.paint(glyph.scaled(k), (255, 255, 255))
    rgb, mask = [], []
    for i, p in enumerate(c.px):
        y = i // (s * k) // k
        # partial edge pixels are blended with the title band they sit on
        behind = title_band(min(BAND_BOTTOM - 1, BUTTON_Y + y))
        mask.append(p[3] < 0.3)
        rgb.append(rgb8(mix(behind, p, p[3])))
    return palette_gif(rgb, s * k, s * k, 256, rgb8(title_band(BUTTON_Y + s // 2)), mask)


def close_glyph():
    # Two 45 degree bands of whole pixels, symmetric about the button centre;
    # anti-aliased strokes looked soft at this size.
    lo, hi = 5, BUTTON - 6
    return pixels(lambda i, j: lo <= i <= hi and lo <= j <= hi
                  and (abs(i - j) <= 1 or abs(i + j - (BUTTON - 1)) <= 1),
                  (lo, lo, hi + 1, hi + 1))


def minimize_glyph():
    return rect(5, 12, 15, 14)


# ---------------------------------------------------------------------------
# The quaver motif

def quaver(s, ox=0.0, oy=0.0, scale=1.0):
    """An eighth note in a unit box mapped to s pixels, offset (ox, oy) in pixels."""
    def P(u, v):
        return (ox + u * s * scale, oy + v * s * scale)
    k = s * scale
    # whole-pixel stem so it stays sharp at 16 and 32 px
    stem_w = max(1, round(0.07 * k))
    hx, hy = P(0.40, 0.70)
    head = ellipse(hx, hy, 0.155 * k, 0.108 * k, -24)
    sx0 = round(hx + 0.155 * k * 0.86 - stem_w)
    top = P(0, 0.18)[1]
    stem = rect(sx0, top, sx0 + stem_w, hy)
    fx = sx0 + stem_w / 2
    curve = bezier((fx, top), (fx + 0.02 * k, top + 0.16 * k),
                   (fx + 0.24 * k, top + 0.18 * k), (fx + 0.16 * k, top + 0.42 * k))
    widths = [max(0.12 * k * (1 - 0.65 * i / (len(curve) - 1)), 1.3) for i in range(len(curve))]
    flag = stroke(curve, widths)
    return head | stem | flag


ABOUT_BMP = (67, 143)


def draw_about_bmp(k=1):
    """The About panel drawn at k times its size: the same shapes, k pixels to
    each of its, so that twice the size is the same drawing with finer edges."""
    w, h = ABOUT_BMP
    c = Canvas(w * k, h * k, (0, 0, 0))

    def paint(shape, colour, opacity=1.0):
        c.paint(shape.scaled(k), colour, opacity)

    paint(rect(0, 0, w, h), linear((112, 170, 236), (16, 50, 124), 0, 0, 0, h * k))
    # sound rings spreading from the note
    cx, cy = 30.0, 62.0
    for i, rad in enumerate((22, 31, 40, 49)):
        ring = circle(cx, cy, rad + 0.8) - circle(cx, cy, rad - 0.8)
        paint(ring, (255, 255, 255), 0.16 - 0.03 * i)
    note = quaver(56, 6.0, 26.0)
    paint(note.moved(1.5, 2.0), (8, 28, 80), 0.45)
    paint(note, (255, 255, 255))
    # a short burst of waveform near the foot
    pts = []
    for i in range(121):
        x = 6 + (w - 12) * i / 120
        t = i / 120
        env = math.sin(math.pi * t) ** 1.5
        pts.append((x, 112 + 9 * env * math.sin(t * 2 * math.pi * 6.5) * (0.6 + 0.4 * math.cos(t * 23))))
    paint(stroke(pts, 1.4), (220, 238, 255), 0.9)
    paint(rect(6, 127, w - 6, 128), (220, 238, 255), 0.35)
    # a bevel on the right edge where the panel meets the window
    paint(rect(w - 2, 0, w - 1, h), (255, 255, 255), 0.25)
    paint(rect(w - 1, 0, w, h), OUTLINE)
    return [rgb8(p) for p in c.px]


# ---------------------------------------------------------------------------
# What gets written, and the facts --check holds each file to

def icon_renders(root):
    """The rendered icon sizes the .ico files are made from, read from root; 96
    is the 48 of a high-density screen."""
    renders = {n: read_png((root / icon_png(n)).read_bytes())["pixels"] for n in (48, 32, 16)}
    renders[96] = read_png((root / icon_png_2x(48)).read_bytes())["pixels"]
    return renders


def build(icons):
    """The pictures drawn by this script; icons maps 16, 32, 48 and 96 to the
    icon's renders at those sizes (see icon_renders)."""
    files = skin()
    for name, glyph in (("close.gif", close_glyph()), ("minimize.gif", minimize_glyph())):
        files[name] = button(glyph)
        files[twice(name)] = button(glyph, 2)

    app = [ico_image(n, n, bpp, icons[n]) for bpp in (32, 8, 4) for n in (48, 32, 16)]
    files["app.ico"] = ico_bytes(app)
    files["small.ico"] = ico_bytes([ico_image(16, 16, 4, icons[16])])
    files["about.ico"] = ico_bytes([ico_image(48, 48, 8, icons[48])])
    files["about.bmp"] = bmp_bytes(*ABOUT_BMP, draw_about_bmp())
    # At twice the pixels, full colour with its alpha: a 1-bit mask would leave the
    # round edge jagged where the larger picture can draw it smooth.
    files[twice("small.ico")] = ico_bytes([ico_image(32, 32, 32, icons[32])])
    files[twice("about.ico")] = ico_bytes([ico_image(96, 96, 32, icons[96])])
    files[twice("about.bmp")] = bmp_bytes(2 * ABOUT_BMP[0], 2 * ABOUT_BMP[1], draw_about_bmp(2))
    return files


def gif(version, w, h, palette, transparent=False):
    return {"kind": "gif", "version": version, "size": (w, h), "palette": palette,
            "transparent": transparent}


EXPECTED = {
    "tleft.gif": gif("87a", 6, 31, 4),
    "tright.gif": dict(gif("87a", 6, 31, 4), differs_from="tleft.gif"),
    "tmiddle.gif": gif("87a", 3, 31, 32),
    "side.gif": gif("87a", 6, 21, 4),
    "bottom.gif": gif("87a", 18, 6, 4),
    "close.gif": gif("89a", 20, 20, 256, True),
    "minimize.gif": gif("89a", 20, 20, 256, True),
    "small.ico": {"kind": "ico", "images": [(16, 16, 4)]},
    "app.ico": {"kind": "ico", "images": [(n, n, bpp) for bpp in (32, 8, 4) for n in (48, 32, 16)]},
    "about.ico": {"kind": "ico", "images": [(48, 48, 8)]},
    "about.bmp": {"kind": "bmp", "size": (67, 143), "bpp": 24},
}


def expected_twice(want):
    """What the high-density version of a skin picture must be: the same, at twice the size."""
    want = dict(want, size=(2 * want["size"][0], 2 * want["size"][1]))
    if "differs_from" in want:
        want["differs_from"] = twice(want["differs_from"])
    return want


EXPECTED.update({twice(name): expected_twice(want)
                 for name, want in list(EXPECTED.items()) if want["kind"] == "gif"})
EXPECTED.update({
    twice("small.ico"): {"kind": "ico", "images": [(32, 32, 32)]},
    twice("about.ico"): {"kind": "ico", "images": [(96, 96, 32)]},
    twice("about.bmp"): {"kind": "bmp", "size": (134, 286), "bpp": 24},
})
RENDERED = {icon_png(n): {"kind": "png", "size": (n, n)} for n in ICON_SIZES}
RENDERED.update({icon_png_2x(n): {"kind": "png", "size": (2 * n, 2 * n)} for n in ICON_SIZES_2X})


def check_file(root, name, want):
    """Returns a list of problems with one written file (empty when it is fine)."""
    path = root / name
    if not path.is_file():
        return [f"{name}: missing"]
    data = path.read_bytes()
    try:
        if want["kind"] == "gif":
            info = read_gif(data)
            got = {"version": info["version"], "size": info["size"], "palette": info["palette"],
                   "transparent": info["transparent"] is not None}
            if info["frames"] != 1:
                return [f"{name}: {info['frames']} images, expected 1"]
        elif want["kind"] == "ico":
            got = read_ico(data)
        elif want["kind"] == "bmp":
            got = read_bmp(data)
        else:
            info = read_png(data)
            got = {"size": info["size"]}
            if (info["depth"], info["colour_type"]) != (8, 6):
                return [f"{name}: not 8-bit RGBA"]
    except (ValueError, IndexError, struct.error, zlib.error) as e:
        return [f"{name}: unreadable: {e}"]
    problems = [f"{name}: {key} is {got[key]!r}, expected {value!r}"
                for key, value in want.items()
                if key in got and got[key] != value]
    other = want.get("differs_from")
    if other and (root / other).is_file() and (root / other).read_bytes() == data:
        problems.append(f"{name}: same bytes as {other}")
    return problems


def check(root):
    problems = []
    for name, want in {**RENDERED, **EXPECTED}.items():
        problems += check_file(root, name, want)
    return problems


def write(root):
    if root != HERE:
        (root / ICON_SVG).parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(HERE / ICON_SVG, root / ICON_SVG)
    render_icons(root)
    files = build(icon_renders(root))
    missing = set(EXPECTED) ^ set(files)
    assert not missing, f"EXPECTED and build() disagree about {sorted(missing)}"
    for name, data in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="verify the files instead of writing them")
    parser.add_argument("--out", type=Path, default=HERE, help="folder to write into (default: beside this script)")
    args = parser.parse_args(argv)
    if args.check:
        problems = check(args.out)
        for p in problems:
            print(p, file=sys.stderr)
        if problems:
            return 1
        print(f"{len(RENDERED) + len(EXPECTED)} files match")
        return 0
    write(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
