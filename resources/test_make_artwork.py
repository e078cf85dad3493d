"""Tests for make_artwork.py.

    python3 -m unittest discover -s resources

ImageMagick's `convert` serves as an outside reader for the encoders, so a
misunderstanding shared by our writer and our reader still shows up. It is found
by what it is (scripts/require-tool.sh), so a stand-in of the same name is
passed over; without ImageMagick those tests fail, naming the package. The icon
renders need librsvg's rsvg-convert in the same way.
"""

import random
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import make_artwork as art  # noqa: E402

REQUIRE_TOOL = HERE.parent / "scripts" / "require-tool.sh"


def find_imagemagick():
    """Returns (path of ImageMagick's convert or None, the one-line reason when None)."""
    found = subprocess.run(["bash", str(REQUIRE_TOOL), "convert", "imagemagick", "ImageMagick"],
                           capture_output=True, text=True, check=False)
    return (found.stdout.strip() or None), found.stderr.strip()


CONVERT, CONVERT_MISSING = find_imagemagick()


def magick_rgba(data, fmt):
    """Decodes one image with ImageMagick into a list of RGBA tuples."""
    if CONVERT is None:
        raise AssertionError(CONVERT_MISSING)
    with tempfile.TemporaryDirectory() as tmp:
        src = Path(tmp) / f"in.{fmt}"
        src.write_bytes(data)
        out = subprocess.run([CONVERT, f"{fmt}:{src}", "-depth", "8", "rgba:-"],
                             check=True, capture_output=True).stdout
    return [tuple(out[i:i + 4]) for i in range(0, len(out), 4)]


def noise(n, colours, seed):
    rng = random.Random(seed)
    return [rng.randrange(colours) for _ in range(n)]


def grey_palette(n):
    return [(i * 255 // max(1, n - 1), (i * 37) % 256, 255 - i * 255 // max(1, n - 1)) for i in range(n)]


# (name, palette size, pixels): runs, noise that overflows the 4096-entry
# table (forcing a fresh clear code), tiny images, and every palette width.
LZW_CASES = [
    ("one pixel", 4, [3]),
    ("two colours need min code size 2", 2, [0, 1, 1, 0, 1]),
    ("long single-colour run", 4, [2] * 5000),
    ("noise over 4 colours fills the table", 4, noise(20000, 4, 1)),
    ("noise over 32 colours", 32, noise(6000, 32, 2)),
    ("noise over 256 colours", 256, noise(9000, 256, 3)),
    ("gradient-like rows", 32, [(i // 3) % 32 for i in range(93)]),
]


class GifEncoding(unittest.TestCase):
    def test_round_trip(self):
        for name, size, pixels in LZW_CASES:
            with self.subTest(name):
                data = art.gif_bytes(len(pixels), 1, grey_palette(size), pixels)
                info = art.read_gif(data)
                self.assertEqual(info["pixels"], pixels)
                self.assertEqual(info["palette"], size)
                self.assertEqual(data[13 + 3 * size + 10], max(2, size.bit_length() - 1),
                                 "LZW minimum code size")

    def test_every_length_ends_cleanly(self):
        # The end code has to be written at the width the reader has grown to;
        # which lengths put it on a width boundary depends on the data, so try
        # them all.
        source = noise(700, 4, 4)
        for n in range(1, 700):
            pixels = source[:n]
            data = art.lzw_encode(pixels, 2)
            self.assertEqual(art.lzw_decode(data, 2, n), pixels, f"length {n}")

    def test_outside_reader_agrees(self):
        cases = LZW_CASES + [(f"noise length {n}", 4, noise(n, 4, 4)) for n in range(5, 700, 37)]
        for name, size, pixels in cases:
            with self.subTest(name):
                palette = grey_palette(size)
                w = len(pixels) if len(pixels) < 200 else 100
                pixels = pixels[:w * (len(pixels) // w)]
                got = magick_rgba(art.gif_bytes(w, len(pixels) // w, palette, pixels), "gif")
                self.assertEqual([p[:3] for p in got], [palette[i] for i in pixels])

    def test_transparency_makes_89a_with_control_extension(self):
        data = art.gif_bytes(2, 2, grey_palette(4), [0, 1, 2, 3], transparent=2)
        info = art.read_gif(data)
        self.assertEqual((info["version"], info["transparent"]), ("89a", 2))
        plain = art.read_gif(art.gif_bytes(2, 2, grey_palette(4), [0, 1, 2, 3]))
        self.assertEqual((plain["version"], plain["transparent"]), ("87a", None))

    def test_rejects_bad_input(self):
        for name, palette, pixels in [
            ("palette not a power of two", grey_palette(5), [0, 1, 2, 3]),
            ("palette of one", grey_palette(1), [0, 0, 0, 0]),
            ("index outside palette", grey_palette(4), [0, 1, 2, 4]),
            ("too few pixels", grey_palette(4), [0, 1, 2]),
        ]:
            with self.subTest(name), self.assertRaises(ValueError):
                art.gif_bytes(2, 2, palette, pixels)

    def test_strict_reader_refuses_damage(self):
        good = art.lzw_encode(noise(300, 4, 5), 2)
        for name, data, count in [
            ("truncated", good[:len(good) // 2], 300),
            ("fewer pixels than the image", good, 301),
            ("more pixels than the image", good, 299),
        ]:
            with self.subTest(name), self.assertRaises(ValueError):
                art.lzw_decode(data, 2, count)


# A 5x3 picture: odd width exercises row padding, no symmetry so flips and
# nibble order show, one fully transparent pixel for the masks.
W, H = 5, 3
PICTURE = [
    (255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 0, 255), (0, 0, 0, 0),
    (10, 20, 30, 255), (200, 100, 50, 255), (255, 255, 255, 255), (0, 128, 255, 255), (90, 90, 90, 255),
    (1, 2, 3, 255), (40, 60, 140, 255), (120, 170, 240, 255), (16, 48, 116, 255), (250, 240, 230, 255),
]


class OtherEncoders(unittest.TestCase):
    def test_icon_depths(self):
        for bpp in (4, 8, 32):
            with self.subTest(bpp=bpp):
                data = art.ico_bytes([art.ico_image(W, H, bpp, PICTURE)])
                self.assertEqual(art.read_ico(data)["images"], [(W, H, bpp)])
                got = magick_rgba(data, "ico")
                for i, (want, have) in enumerate(zip(PICTURE, got)):
                    if want[3] == 0:
                        self.assertEqual(have[3], 0, f"pixel {i} should be masked out")
                    else:
                        self.assertEqual(have, want, f"pixel {i}")

    def test_bmp(self):
        got = magick_rgba(art.bmp_bytes(W, H, [p[:3] for p in PICTURE]), "bmp")
        self.assertEqual([p[:3] for p in got], [p[:3] for p in PICTURE])

    def test_png_reader_agrees(self):
        # Every committed render, so each of the PNG row filters rsvg-convert chose is read.
        for size in art.ICON_SIZES:
            with self.subTest(size=size):
                data = (HERE / art.icon_png(size)).read_bytes()
                self.assertEqual(art.read_png(data)["pixels"], magick_rgba(data, "png"))


class Palettes(unittest.TestCase):
    def test_median_cut_keeps_few_colours_exact(self):
        hist = {(1, 2, 3): 5, (200, 0, 0): 1}
        self.assertEqual(art.median_cut(hist, 16), [(1, 2, 3), (200, 0, 0)])

    def test_median_cut_limits_and_spreads(self):
        hist = {(i, i, 255 - i): 1 for i in range(256)}
        palette = art.median_cut(hist, 15)
        self.assertLessEqual(len(palette), 15)
        # a ramp reduced to 15 colours should still cover its ends
        self.assertLess(min(p[0] for p in palette), 20)
        self.assertGreater(max(p[0] for p in palette), 235)


class Artwork(unittest.TestCase):
    """The icon is rendered afresh; the pictures drawn by the script are drawn
    from the committed renders, so that another librsvg's anti-aliasing, which
    the renders are allowed, does not reach the byte comparison."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.root = Path(cls.tmp.name)
        art.render_icons(cls.root)
        for name, data in art.build(art.icon_renders(HERE)).items():
            (cls.root / name).write_bytes(data)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_fresh_output_passes_check(self):
        self.assertEqual(art.check(self.root), [])
        self.assertEqual(art.check(HERE), [])

    def test_committed_files_match_the_script(self):
        stale = [name for name in art.EXPECTED
                 if not (HERE / name).is_file()
                 or (HERE / name).read_bytes() != (self.root / name).read_bytes()]
        self.assertEqual(stale, [], "re-run make_artwork.py and commit its output")

    def test_committed_renders_match_the_svg(self):
        for name in art.RENDERED:
            with self.subTest(name):
                committed = art.read_png((HERE / name).read_bytes())["pixels"]
                fresh = art.read_png((self.root / name).read_bytes())["pixels"]
                self.assertLessEqual(art.render_difference(committed, fresh), art.RENDER_TOLERANCE,
                                     "re-run make_artwork.py and commit its output")

    def test_a_changed_drawing_is_told_from_the_committed_renders(self):
        svg = (HERE / art.ICON_SVG).read_text()
        cases = [
            ("unchanged", svg, False),
            ("note turned cream", svg.replace('<use xlink:href="#quaver" fill="#ffffff"/>',
                                              '<use xlink:href="#quaver" fill="#fff0c0"/>'), True),
            ("note moved by a 256th", svg.replace('<use xlink:href="#quaver" fill="#ffffff"/>',
                                                  '<use xlink:href="#quaver" fill="#ffffff" x="1"/>'),
             True),
            ("rim a unit thinner", svg.replace('r="119"', 'r="118"'), True),
        ]
        committed = art.read_png((HERE / art.icon_png(48)).read_bytes())["pixels"]
        for name, drawing, differs in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                self.assertEqual(drawing != svg, differs, "the case no longer changes the drawing")
                source, render = Path(tmp) / "icon.svg", Path(tmp) / "icon.png"
                source.write_text(drawing)
                art.render_icon(source, 48, render)
                difference = art.render_difference(committed, art.read_png(render.read_bytes())["pixels"])
                self.assertEqual(difference > art.RENDER_TOLERANCE, differs, difference)

    def test_check_catches_damage(self):
        def patch(name, offset, value):
            def apply(root):
                data = bytearray((root / name).read_bytes())
                data[offset:offset + len(value)] = value
                (root / name).write_bytes(bytes(data))
            return apply

        def clear_transparency(root):
            data = bytearray((root / "close.gif").read_bytes())
            gce = data.index(b"\x21\xf9\x04")
            data[gce + 3] &= ~1
            (root / "close.gif").write_bytes(bytes(data))

        cases = [
            ("tleft.gif", "version", patch("tleft.gif", 3, b"89a")),
            ("tmiddle.gif", "palette size", patch("tmiddle.gif", 10, bytes([0x80 | 0x33]))),
            ("side.gif", "screen size", patch("side.gif", 6, b"\x07\x00")),
            ("close.gif", "no transparency", clear_transparency),
            ("tright.gif", "copy of the left end",
             lambda r: (r / "tright.gif").write_bytes((r / "tleft.gif").read_bytes())),
            ("app.ico", "image count", patch("app.ico", 4, b"\x08\x00")),
            ("app.ico", "directory bit count", patch("app.ico", 6 + 16 * 8 + 6, b"\x08\x00")),
            ("small.ico", "colour count", patch("small.ico", 8, b"\x00")),
            ("about.bmp", "width", patch("about.bmp", 18, b"\x44\x00\x00\x00")),
            ("about.bmp", "truncated", lambda r: (r / "about.bmp").write_bytes((r / "about.bmp").read_bytes()[:-3])),
            ("bottom.gif", "missing", lambda r: (r / "bottom.gif").unlink()),
            ("icons/hicolor/32x32/apps/quaverly.png", "bad CRC",
             patch("icons/hicolor/32x32/apps/quaverly.png", 29, b"\x00\x00\x00\x00")),
            ("icons/hicolor/64x64/apps/quaverly.png", "rendered at 48 px",
             lambda r: (r / "icons/hicolor/64x64/apps/quaverly.png").write_bytes(
                 (r / "icons/hicolor/48x48/apps/quaverly.png").read_bytes())),
            ("icons/hicolor/256x256/apps/quaverly.png", "missing",
             lambda r: (r / "icons/hicolor/256x256/apps/quaverly.png").unlink()),
        ]
        for name, what, damage in cases:
            with self.subTest(f"{name}: {what}"), tempfile.TemporaryDirectory() as tmp:
                root = Path(tmp)
                for f in [*art.RENDERED, *art.EXPECTED]:
                    (root / f).parent.mkdir(parents=True, exist_ok=True)
                    shutil.copyfile(self.root / f, root / f)
                damage(root)
                problems = art.check(root)
                self.assertTrue(problems and all(p.startswith(name) for p in problems), problems)

    def test_buttons_are_see_through_at_the_corners_only(self):
        # name, scale, a pixel of the white glyph at that scale
        for name, k, glyph_pixel in [("close.gif", 1, (9, 9)), ("minimize.gif", 1, (9, 12)),
                                     ("close@2x.gif", 2, (19, 19)),
                                     ("minimize@2x.gif", 2, (19, 25))]:
            with self.subTest(name):
                info = art.read_gif((self.root / name).read_bytes())
                px, t, s = info["pixels"], info["transparent"], 20 * k
                self.assertEqual(px[0], t)
                self.assertEqual(px[s * s - 1], t)
                # The body's edge lies half a 1x pixel in: at 2x that half is a whole pixel.
                for y in range(5 * k, 15 * k):
                    self.assertNotIn(t, px[y * s + k - 1:(y + 1) * s - k + 1],
                                     f"straight sides must be solid (row {y})")
                x, y = glyph_pixel
                self.assertEqual(info["palette_colours"][px[y * s + x]], (255, 255, 255))

    def test_high_density_frame_is_the_frame_with_each_pixel_doubled(self):
        def colours(name):
            info = art.read_gif((self.root / name).read_bytes())
            return [info["palette_colours"][i] for i in info["pixels"]], info["size"]

        for name in ("tleft.gif", "tmiddle.gif", "tright.gif", "side.gif", "bottom.gif"):
            with self.subTest(name):
                (small, (w, h)), (large, size) = colours(name), colours(art.twice(name))
                self.assertEqual(size, (2 * w, 2 * h))
                self.assertEqual(large, art.doubled(small, w, h))

    def test_skin_tiles_line_up(self):
        def rows(name):
            info = art.read_gif((self.root / name).read_bytes())
            w, h = info["size"]
            pal = info["palette_colours"]
            return [[pal[i] for i in info["pixels"][y * w:(y + 1) * w]] for y in range(h)]

        left, middle, right = rows("tleft.gif"), rows("tmiddle.gif"), rows("tright.gif")
        side, bottom = rows("side.gif"), rows("bottom.gif")
        # the title middle tiles sideways and the side tiles downwards seamlessly
        self.assertTrue(all(len(set(r)) == 1 for r in middle))
        self.assertTrue(all(r == side[0] for r in side))
        self.assertTrue(all(len(set(r)) == 1 for r in bottom))
        # the title ends continue into the side border below them
        self.assertEqual(left[-1], side[0])
        self.assertEqual(right[-1], side[0])
        # the top edge runs straight through ends and middle
        for y in range(art.FRAME):
            self.assertEqual(left[y][-1], middle[y][0], f"row {y} left join")
            self.assertEqual(right[y][0], middle[y][0], f"row {y} right join")


if __name__ == "__main__":
    unittest.main()
