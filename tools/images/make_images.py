#!/usr/bin/env python3
"""Draws the app's small named images (icons, placeholders, stars, the promotion card) as PNG files in
resources/images/. Simple shapes in the app's colours; run it again after changing a shape:

    python3 tools/images/make_images.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "images")

ACCENT = (238, 107, 82)
PRESSED = (241, 85, 67)
BROWN = (78, 63, 60)
FAINT = (191, 178, 176)
PALE = (214, 205, 203)
YELLOW = (251, 214, 39)
GREY = (217, 217, 217)
WHITE = (255, 255, 255)


class Canvas:
    """An RGBA canvas in pixels; shapes are given in points and scaled by `scale`."""

    def __init__(self, width, height, scale=2, background=None):
        self.scale = scale
        self.w, self.h = int(round(width * scale)), int(round(height * scale))
        fill = background + (255,) if background else (0, 0, 0, 0)
        self.px = [[fill for _ in range(self.w)] for _ in range(self.h)]

    def _each(self, inside, color, box=None, alpha=1.0):
        """Paints `color` where `inside` holds; `box` (x0, y0, x1, y1 in points) bounds the pixels tried,
        `alpha` makes the paint translucent."""
        s = self.scale
        xs, ys = range(self.w), range(self.h)
        if box:
            x0, y0, x1, y1 = box
            xs = range(max(0, int(x0 * s) - 1), min(self.w, int(x1 * s) + 2))
            ys = range(max(0, int(y0 * s) - 1), min(self.h, int(y1 * s) + 2))
        for y in ys:
            for x in xs:
                # Four samples per pixel give smooth enough edges.
                hits = sum(inside((x + dx) / s, (y + dy) / s) for dx in (0.25, 0.75) for dy in (0.25, 0.75))
                if hits:
                    self.blend(x, y, color, alpha * hits / 4)

    def blend(self, x, y, color, coverage):
        r, g, b = color
        a = coverage
        pr, pg, pb, pa = self.px[y][x]
        pa /= 255
        out = a + pa * (1 - a)
        if out <= 0:
            return
        mix = lambda c, p: int(round((c * a + p * pa * (1 - a)) / out))
        self.px[y][x] = (mix(r, pr), mix(g, pg), mix(b, pb), int(round(out * 255)))

    def rect(self, x, y, w, h, color, radius=0, alpha=1.0):
        def inside(px, py):
            if not (x <= px <= x + w and y <= py <= y + h):
                return False
            cx = min(max(px, x + radius), x + w - radius)
            cy = min(max(py, y + radius), y + h - radius)
            return (px - cx) ** 2 + (py - cy) ** 2 <= radius ** 2
        self._each(inside, color, (x, y, x + w, y + h), alpha)

    def circle(self, cx, cy, r, color, alpha=1.0):
        self._each(lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r * r, color,
                   (cx - r, cy - r, cx + r, cy + r), alpha)

    def ring(self, cx, cy, r, width, color, alpha=1.0):
        e = r + width / 2
        self._each(lambda px, py: abs(math.hypot(px - cx, py - cy) - r) <= width / 2, color,
                   (cx - e, cy - e, cx + e, cy + e), alpha)

    def polyline(self, points, width, color, alpha=1.0):
        def near(px, py):
            for (ax, ay), (bx, by) in zip(points, points[1:]):
                dx, dy = bx - ax, by - ay
                t = max(0, min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
                if math.hypot(px - ax - t * dx, py - ay - t * dy) <= width / 2:
                    return True
            return False
        self._each(near, color, _bounds(points, width / 2), alpha)

    def polygon(self, points, color, clip=None, alpha=1.0):
        def inside(px, py):
            if clip and not clip(px, py):
                return False
            result = False
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                if (ay > py) != (by > py) and px < (bx - ax) * (py - ay) / (by - ay) + ax:
                    result = not result
            return result
        self._each(inside, color, _bounds(points, 0), alpha)

    def save(self, name):
        path = os.path.join(ROOT, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *p) for p in row) for row in self.px)
        chunk = lambda tag, data: struct.pack(">I", len(data)) + tag + data + struct.pack(
            ">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
               chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        with open(path, "wb") as f:
            f.write(png)


def _bounds(points, pad):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad)


def star_points(cx, cy, outer, inner):
    return [(cx + (outer if i % 2 == 0 else inner) * math.sin(i * math.pi / 5),
             cy - (outer if i % 2 == 0 else inner) * math.cos(i * math.pi / 5)) for i in range(10)]


# The marks of a right, a wrong and a half-right answer, drawn over a square of this size.
def tick(c, size, color, width):
    c.polyline([(size * 0.25, size * 0.52), (size * 0.43, size * 0.7), (size * 0.76, size * 0.32)], width, color)


def cross(c, size, color, width):
    lo, hi = size * 0.3, size * 0.7
    c.polyline([(lo, lo), (hi, hi)], width, color)
    c.polyline([(hi, lo), (lo, hi)], width, color)


def half(c, size, color, width):
    c.polyline([(size * 0.28, size * 0.5), (size * 0.72, size * 0.5)], width, color)


def back(name, color):
    c = Canvas(24, 24)
    c.polyline([(15, 5), (8, 12), (15, 19)], 2.2, color)
    c.save(name)


def star(name, left, right):
    c = Canvas(14, 14)
    points = star_points(7, 7.4, 6.8, 2.9)
    c.polygon(points, left, clip=lambda x, y: x <= 7)
    c.polygon(points, right, clip=lambda x, y: x > 7)
    c.save(name)


def main():
    back("nav_button_back1_default@2x.png", BROWN)
    back("nav_button_back1_pressed@2x.png", PRESSED)

    c = Canvas(8, 13)
    c.polyline([(1.5, 1.5), (6.5, 6.5), (1.5, 11.5)], 1.5, FAINT)
    c.save("list_icon_more_default@2x.png")

    # The empty states: a cloud with a broken link (no network), an empty tray (no data).
    c = Canvas(150, 110)
    for cx, cy, r in ((52, 58, 24), (80, 46, 30), (106, 62, 20)):
        c.circle(cx, cy, r, PALE)
    c.rect(40, 58, 80, 24, PALE, 8)
    c.polyline([(62, 92), (74, 100)], 4, FAINT)
    c.polyline([(86, 100), (98, 92)], 4, FAINT)
    c.save("illustration_network_none_default@2x.png")
    c = Canvas(150, 110)
    c.rect(25, 30, 100, 64, PALE, 8)
    c.rect(35, 20, 80, 44, WHITE, 4)
    c.polyline([(45, 34), (105, 34)], 3, FAINT)
    c.polyline([(45, 46), (90, 46)], 3, FAINT)
    c.rect(25, 60, 100, 34, FAINT, 8)
    c.save("illustration_data_none_default@2x.png")

    # The progress HUD's own icons, white on its dark panel.
    c = Canvas(37, 37)
    c.ring(18.5, 18.5, 16, 2.5, WHITE)
    c.polyline([(12, 12), (25, 25)], 3, WHITE)
    c.polyline([(25, 12), (12, 25)], 3, WHITE)
    c.save("MBProgressHUD.bundle/error@2x.png")
    c = Canvas(37, 37)
    c.ring(18.5, 18.5, 16, 2.5, WHITE)
    c.polyline([(10.5, 19), (16, 24.5), (26.5, 13)], 3, WHITE)
    c.save("MBProgressHUD.bundle/success@2x.png")

    star("analytic_star_icon_yellow@2x.png", YELLOW, YELLOW)
    star("analytic_star_icon_gray@2x.png", GREY, GREY)
    star("leavel_halfstar_icon@2x.png", YELLOW, GREY)

    c = Canvas(120, 120)
    c.circle(60, 60, 56, ACCENT)
    c.polyline([(34, 62), (52, 80), (86, 44)], 9, WHITE)
    c.save("submission_success_pic@2x.png")

    # The promotion card, its apply button and its close button.
    c = Canvas(280, 360)
    c.rect(0, 0, 280, 360, ACCENT, 12)
    c.rect(20, 24, 240, 220, WHITE, 10)
    c.circle(140, 120, 60, YELLOW)
    c.polyline([(60, 272), (220, 272)], 6, WHITE)
    c.save("daoliu_bg@2x.png")
    c = Canvas(180, 44)
    c.rect(0, 0, 180, 44, YELLOW, 22)
    c.polyline([(70, 22), (110, 22)], 4, BROWN)
    c.save("daoliu_button_applyfor@2x.png")
    c = Canvas(30, 30)
    c.circle(15, 15, 14, WHITE)
    c.ring(15, 15, 13, 2, FAINT)
    c.polyline([(10, 10), (20, 20)], 2.4, BROWN)
    c.polyline([(20, 10), (10, 20)], 2.4, BROWN)
    c.save("daoliu_button_close@2x.png")


if __name__ == "__main__":
    main()
