#!/usr/bin/env python3
"""Draws the demo service's exam pictures as PNG files in tools/demo-service/pictures/: question prints
(print bars on white), scanned answer sheets (ruled paper with handwriting strokes, about 1200 x 900),
top students' answers, a note photo and the answer banner. The service serves them under the seeded
"/pic/..." addresses, one file per kind of picture.

    python3 tools/images/make_demo_pictures.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo-service", "pictures")


class Raster:
    def __init__(self, w, h, color):
        self.w, self.h = w, h
        self.px = bytearray(bytes(color) * (w * h))

    def rect(self, x, y, w, h, color):
        x0, y0, x1, y1 = max(0, int(x)), max(0, int(y)), min(self.w, int(x + w)), min(self.h, int(y + h))
        if x1 <= x0:
            return
        row = bytes(color) * (x1 - x0)
        for yy in range(y0, y1):
            start = (yy * self.w + x0) * 3
            self.px[start:start + len(row)] = row

    def dot(self, x, y, r, color):
        for yy in range(int(y - r), int(y + r) + 1):
            for xx in range(int(x - r), int(x + r) + 1):
                if 0 <= xx < self.w and 0 <= yy < self.h and (xx - x) ** 2 + (yy - y) ** 2 <= r * r:
                    i = (yy * self.w + xx) * 3
                    self.px[i:i + 3] = bytes(color)

    def stroke(self, points, r, color):
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            steps = max(1, int(math.hypot(bx - ax, by - ay) / max(1, r * 0.6)))
            for s in range(steps + 1):
                t = s / steps
                self.dot(ax + (bx - ax) * t, ay + (by - ay) * t, r, color)

    def save(self, name):
        raw = b"".join(b"\x00" + bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3]) for y in range(self.h))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(png)


INK = (40, 48, 72)
PRINT = (60, 60, 60)
RULE = (190, 205, 225)
PAPER = (252, 250, 244)


def handwriting(r, x, y, width, seed, lines):
    """Wavy pen strokes, `lines` rows of them from (x, y)."""
    for line in range(lines):
        cx, cy = x, y + line * 60
        while cx < x + width:
            word = 40 + (seed * 37 + int(cx)) % 90
            pts = [(cx + t * 4, cy + 14 * math.sin((t + seed) * 0.9) * math.cos(t * 0.31)) for t in range(word // 4)]
            r.stroke(pts, 2, INK)
            cx += word + 22
            seed += 1


def question(name, bars):
    r = Raster(1200, 300 + 70 * bars, (255, 255, 255))
    r.rect(60, 50, 160, 34, PRINT)
    for k in range(bars):
        r.rect(60, 120 + 70 * k, 1080 - (k * 97) % 400, 22, PRINT)
    r.save(name)


def sheet(name, seed, lines):
    r = Raster(1200, 900, PAPER)
    for y in range(90, 900, 60):
        r.rect(0, y, 1200, 2, RULE)
    r.rect(100, 0, 2, 900, (230, 170, 170))
    handwriting(r, 140, 130, 980, seed, lines)
    r.save(name)


def main():
    os.makedirs(OUT, exist_ok=True)
    question("question.png", 3)
    question("question-2.png", 5)
    sheet("answer-1.png", 3, 11)
    sheet("answer-2.png", 11, 7)
    for k in (1, 2, 3):
        sheet("top-%d.png" % k, 20 + 7 * k, 9 + k)
    r = Raster(800, 600, (246, 242, 232))
    handwriting(r, 60, 80, 680, 41, 8)
    r.save("note.png")
    banner = Raster(1200, 300, (255, 246, 240))
    banner.rect(0, 0, 1200, 12, (238, 107, 82))
    banner.rect(0, 288, 1200, 12, (238, 107, 82))
    for k in range(4):
        banner.rect(120 + 260 * k, 120, 180, 60, (238, 107, 82))
    banner.save("answer_banner.png")


if __name__ == "__main__":
    main()
