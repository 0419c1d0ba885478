#!/usr/bin/env python3
"""Draws the app screens' own named images as PNG files in resources/images/, with the canvas of
make_images.py: the sign-in header and its field icons, the logo, the "me" tab's avatar and row icons, the
share sheet's icons, the white back button, the intro pages, the feedback player's sound waves, and the
subject and medal icons, and the analysis reports' section titles, trend arrows, header banner, placeholder
avatar and sample logo. Flat shapes in the app's colours; the share icons are plain generic glyphs.

    python3 tools/images/make_app_images.py
"""
import math

from make_images import ACCENT, BROWN, FAINT, PALE, WHITE, Canvas, star_points

ORANGE = (239, 108, 84)
DARK = (84, 66, 61)
LIGHT = (242, 242, 242)
SOFT = (250, 236, 232)
PEACH = (245, 150, 124)
AMBER = (247, 190, 56)
CREAM = (255, 232, 180)
ICON = (166, 150, 147)


def arc(cx, cy, r, start, end, steps=24):
    """Points along a circle from angle `start` to `end` (degrees, 0 = right, 90 = down)."""
    return [(cx + r * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + r * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]


def gradient(c, top, bottom):
    """Fills the whole canvas with a vertical gradient."""
    for y in range(c.h):
        t = y / max(1, c.h - 1)
        color = tuple(int(round(a + (b - a) * t)) for a, b in zip(top, bottom)) + (255,)
        c.px[y] = [color] * c.w


# A few letters drawn as strokes, for the wordmark and the badge: each letter is (advance, strokes) in a
# box 10 units high (baseline at 10, lower case from 3 to 10); a stroke is a list of points or a dot.
def _letters():
    return {
        "Q": (10.5, [arc(5, 5, 5, 0, 360, 40), [(6.5, 7.5), (10, 11)]]),
        "u": (6.5, [[(0.5, 3)] + arc(3, 7.5, 2.5, 180, 0, 12), [(5.5, 3), (5.5, 10)]]),
        "i": (2.5, [[(0.5, 4.5), (0.5, 10)], ("dot", 0.5, 1.6)]),
        "l": (2.5, [[(0.5, 0), (0.5, 10)]]),
        "o": (7.5, [arc(3.3, 6.5, 3.3, 0, 360, 32)]),
        "n": (6, [[(0.5, 3), (0.5, 10)], arc(3, 6, 2.5, 180, 360, 12) + [(5.5, 10)]]),
        "N": (5.5, [[(0, 10), (0, 0), (4, 10), (4, 0)]]),
        "E": (4.5, [[(3.3, 0), (0, 0), (0, 10), (3.3, 10)], [(0, 5), (2.8, 5)]]),
        "W": (6, [[(0, 0), (1.3, 10), (2.6, 3), (3.9, 10), (5.2, 0)]]),
    }


def text(c, word, x, y, height, width, color, spacing=0.6, alpha=1.0):
    """Draws `word` with its top-left at (x, y), 10 units being `height` points."""
    k = height / 10
    letters = _letters()
    for ch in word:
        advance, strokes = letters[ch]
        for stroke in strokes:
            if stroke[0] == "dot":
                c.circle(x + stroke[1] * k, y + stroke[2] * k, width * 0.75, color, alpha)
            else:
                c.polyline([(x + px * k, y + py * k) for px, py in stroke], width, color, alpha)
        x += (advance + spacing) * k
    return x


def text_width(word, height, spacing=0.6):
    letters = _letters()
    return sum(letters[ch][0] + spacing for ch in word) * height / 10 - spacing * height / 10


def feather(c, ax, ay, bx, by, breadth, color, vein):
    """A quill: a vane from (ax, ay) (the nib end) to (bx, by) (the tip), its shaft in `vein`."""
    dx, dy = bx - ax, by - ay
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    nx, ny = -uy, ux
    left, right = [], []
    for i in range(21):
        t = 0.18 + 0.82 * i / 20
        w = breadth * max(0.0, math.sin(math.pi * (t - 0.18) / 0.82)) ** 0.7
        px, py = ax + dx * t, ay + dy * t
        left.append((px + nx * w * 1.15, py + ny * w * 1.15))
        right.append((px - nx * w * 0.85, py - ny * w * 0.85))
    c.polygon(left + right[::-1], color)
    # The shaft runs through the vane and out to the nib, with two notches cut in the vane.
    c.polyline([(ax + dx * 0.3, ay + dy * 0.3), (ax + dx * 0.92, ay + dy * 0.92)], breadth * 0.12, vein)
    for t, side, reach in ((0.55, 1, 0.85), (0.7, -1, 0.55)):
        px, py = ax + dx * t, ay + dy * t
        c.polyline([(px, py), (px + (nx * side + ux * 0.45) * reach * breadth, py + (ny * side + uy * 0.45) * reach * breadth)],
                   breadth * 0.12, vein)
    c.polyline([(ax, ay), (ax + dx * 0.2, ay + dy * 0.2)], breadth * 0.16, color)


def person(c, cx, cy, size, color, width=None):
    """A head and shoulders centred on (cx, cy), `size` points tall; outlined when `width` is given."""
    head = size * 0.22
    if width:
        c.ring(cx, cy - size * 0.22, head, width, color)
        c.polyline(arc(cx, cy + size * 0.5, size * 0.4, 200, 340, 16), width, color)
    else:
        c.circle(cx, cy - size * 0.2, head * 1.05, color)
        c.polygon(arc(cx, cy + size * 0.5, size * 0.42, 180, 360, 24), color)


# -- Sign-in ---------------------------------------------------------------------------------------------

def login_images():
    # The header: a warm gradient with soft rings and the wordmark's quill (the logo sits on top).
    c = Canvas(375, 220)
    gradient(c, (236, 98, 76), (245, 146, 118))
    for cx, cy, r, a in ((40, 30, 70, 0.07), (330, 180, 95, 0.08), (300, 20, 40, 0.06), (90, 200, 45, 0.06)):
        c.circle(cx, cy, r, WHITE, a)
    for cx, cy, r in ((330, 180, 120), (40, 30, 90)):
        c.ring(cx, cy, r, 1, WHITE, 0.12)
    c.polygon([(0, 220)] + [(x, 204 + 6 * math.sin(x / 40)) for x in range(0, 376, 5)] + [(375, 220)], WHITE, alpha=0.18)
    c.save("login_bg@2x.png")

    # The logo: a white quill and the app's name.
    c = Canvas(170, 56)
    feather(c, 6, 50, 40, 6, 7.5, WHITE, (241, 128, 104))
    text(c, "Quillon", 48, 14, 26, 3, WHITE)
    c.save("login_veltrasco_logo@2x.png")

    c = Canvas(24, 24)
    person(c, 12, 11, 16, ICON, 1.6)
    c.save("login_icon_user_default@2x.png")

    c = Canvas(24, 24)
    c.polyline(arc(12, 10, 4.2, 180, 360, 16) + [(16.2, 11)], 1.6, ICON)
    c.polyline([(7.8, 10), (7.8, 11)], 1.6, ICON)
    c.rect(5.5, 11, 13, 9.5, ICON, 2)
    c.circle(12, 15, 1.5, WHITE)
    c.polyline([(12, 15), (12, 17.5)], 1.3, WHITE)
    c.save("login_icon_pressword_default@2x.png")

    # Clear buttons: a grey disc with a cross (the field's), a bare cross (the account list's).
    c = Canvas(16, 16)
    c.circle(8, 8, 7.5, PALE)
    c.polyline([(5.3, 5.3), (10.7, 10.7)], 1.4, WHITE)
    c.polyline([(10.7, 5.3), (5.3, 10.7)], 1.4, WHITE)
    c.save("delete_icon@2x.png")
    c = Canvas(24, 24)
    c.polyline([(7.5, 7.5), (16.5, 16.5)], 1.5, FAINT)
    c.polyline([(16.5, 7.5), (7.5, 16.5)], 1.5, FAINT)
    c.save("eidt_button_clear_default@2x.png")

    c = Canvas(16, 16)
    c.polyline([(3.5, 6), (8, 10.5), (12.5, 6)], 1.6, FAINT)
    c.save("login_button_pull_default@2x.png")

    c = Canvas(24, 24)
    c.ring(12, 12, 10.5, 1.5, PALE)
    c.save("list_select_default@2x.png")

    c = Canvas(14, 14)
    c.circle(7, 7, 7, ACCENT)
    c.polyline([(7, 3.2), (7, 8.2)], 1.7, WHITE)
    c.circle(7, 10.6, 1, WHITE)
    c.save("attention_icon_default@2x.png")


# -- The "me" tab, about, navigation -------------------------------------------------------------------

def me_images():
    c = Canvas(89, 89, background=(235, 229, 228))
    c.circle(44.5, 36, 16, WHITE)
    # The body stays inside the grey disc, so that on a white cell the round avatar keeps a whole grey edge.
    c.polygon(arc(44.5, 89, 31, 180, 360, 32), WHITE,
              clip=lambda px, py: (px - 44.5) ** 2 + (py - 44.5) ** 2 <= 41.5 ** 2)
    c.save("default_avatar@2x.png")

    c = Canvas(115, 115)
    c.rect(4, 4, 107, 107, WHITE, 26)
    feather(c, 30, 88, 86, 24, 12, ACCENT, WHITE)
    c.polyline([(26, 92), (60, 92)], 3, (241, 170, 152))
    c.save("mine_logo_default@2x.png")

    w = 1.6
    # Basic exam information: a card with lines.
    c = Canvas(22, 22)
    c.rect(3, 4, 16, 14, ACCENT, 2.5)
    c.rect(4.6, 5.6, 12.8, 10.8, WHITE, 1.2)
    c.circle(8, 9.5, 1.8, ACCENT)
    c.polyline([(5.8, 14), (10.2, 14)], 1.5, ACCENT)
    c.polyline([(12, 9), (15.5, 9)], 1.3, ACCENT)
    c.polyline([(12, 12.5), (15.5, 12.5)], 1.3, ACCENT)
    c.save("mine_jichuxinxi_icon@2x.png")
    # Medal wall: a ribbon and a medal with a star.
    c = Canvas(22, 22)
    c.polygon([(6, 2), (10, 2), (12.5, 9), (9.5, 10)], (244, 160, 140))
    c.polygon([(16, 2), (12, 2), (9.5, 9), (12.5, 10)], ACCENT)
    c.circle(11, 14, 6.5, ACCENT)
    c.polygon(star_points(11, 14.3, 3.8, 1.6), WHITE)
    c.save("mine_xunzhangqiang_icon@2x.png")
    # Practice record: a clock.
    c = Canvas(22, 22)
    c.ring(11, 11, 7.8, w, ACCENT)
    c.polyline([(11, 6.5), (11, 11), (14.5, 13)], w, ACCENT)
    c.save("mine_icon_record@2x.png")
    # Notice centre: a bell.
    c = Canvas(22, 22)
    c.polygon(arc(11, 9.5, 5.5, 180, 360, 16) + [(16.5, 14.5), (18, 16.5), (4, 16.5), (5.5, 14.5)], ACCENT)
    c.circle(11, 18.3, 1.8, ACCENT)
    c.circle(11, 3.6, 1.1, ACCENT)
    c.save("mine_icon_icon5_default@2x.png")
    # Target university: a graduation cap.
    c = Canvas(22, 22)
    c.polygon([(11, 4), (21, 9), (11, 14), (1, 9)], ACCENT)
    c.polygon([(5.5, 11.5), (11, 14.3), (16.5, 11.5), (16.5, 16), (11, 18.5), (5.5, 16)], ACCENT)
    c.polyline([(19, 10), (19, 15.5)], 1.2, ACCENT)
    c.save("mine_icon_collegeforecast@2x.png")
    # Settings: a gear.
    c = Canvas(22, 22)
    for i in range(8):
        a = math.radians(i * 45)
        c.polyline([(11 + 5 * math.cos(a), 11 + 5 * math.sin(a)), (11 + 8.3 * math.cos(a), 11 + 8.3 * math.sin(a))],
                   3, ACCENT)
    c.circle(11, 11, 6.4, ACCENT)
    c.circle(11, 11, 2.8, WHITE)
    c.save("mine_icon_icon6_default@2x.png")

    # The white back button of the orange headers.
    for name, alpha in (("nav_button_back2_default@2x.png", 1.0), ("nav_button_back2_pressed@2x.png", 0.5)):
        c = Canvas(24, 24)
        c.polyline([(15, 5), (8, 12), (15, 19)], 2.2, WHITE, alpha)
        c.save(name)

    # The tab bar's "new version" badge.
    c = Canvas(24, 12)
    c.rect(0, 0, 24, 12, (241, 85, 67), 6)
    x = (24 - text_width("NEW", 5.6, 1.2)) / 2
    text(c, "NEW", x, 3.2, 5.6, 1.05, WHITE, 1.2)
    c.save("new2@2x.png")


# -- Share sheet ------------------------------------------------------------------------------------------

def share_images():
    size, r = 50, 25

    def disc(color):
        c = Canvas(size, size)
        c.circle(r, r, r, color)
        return c

    # Friends: a person.
    c = disc(ORANGE)
    person(c, 25, 25, 26, WHITE)
    c.save("share_icon_qq@2x.png")
    # Space: a house.
    c = disc(AMBER)
    c.polygon([(25, 12), (38, 24), (34, 24), (34, 37), (16, 37), (16, 24), (12, 24)], WHITE)
    c.rect(22, 28, 6, 9, AMBER, 1)
    c.save("share_icon_qqzone@2x.png")
    # Chat friends: a speech bubble with three dots.
    c = disc((104, 168, 120))
    c.rect(12, 14, 26, 18, WHITE, 7)
    c.polygon([(17, 29), (24, 31), (15, 37)], WHITE)
    for x in (19, 25, 31):
        c.circle(x, 23, 1.8, (104, 168, 120))
    c.save("share_icon_wechat@2x.png")
    # Moments: a small picture with hills and a sun.
    c = disc((98, 140, 196))
    c.rect(13, 15, 24, 20, WHITE, 3)
    c.polygon([(15, 33), (22, 24), (27, 29), (30, 26), (35, 33)], (98, 140, 196))
    c.circle(30.5, 20, 2.4, (98, 140, 196))
    c.save("share_icon_moments@2x.png")
    # Microblog: a broadcast mark (a dot and two waves).
    c = disc(DARK)
    c.circle(18, 32, 3.2, WHITE)
    c.polyline(arc(18, 32, 9, 270, 360, 14), 2.6, WHITE)
    c.polyline(arc(18, 32, 16, 270, 360, 18), 2.6, WHITE)
    c.save("share_icon_Sina@2x.png")


# -- Feedback player --------------------------------------------------------------------------------------

def feedback_images():
    for name, waves in (("feedback_play_default", 3), ("feedback_play_1", 1), ("feedback_play_2", 2),
                        ("feedback_play_3", 3)):
        c = Canvas(14, 18)
        c.circle(3, 9, 1.8, DARK)
        for k in range(1, waves + 1):
            c.polyline(arc(3, 9, 3.3 * k + 1, -45, 45, 10), 1.5, DARK)
        c.save(name + "@2x.png")


# -- Intro pages ------------------------------------------------------------------------------------------

def guide_page(kind, number, width, height):
    c = Canvas(width, height)
    gradient(c, (255, 248, 244), (253, 232, 224))
    s = width / 375
    cx, cy = width / 2, height * 0.4
    for k, a in ((150, 0.35), (118, 0.6)):
        c.circle(cx, cy, k * s, WHITE, a)
    c.circle(cx, cy, 95 * s, (251, 212, 200))
    if number == "one":
        # An open book with a quill over it.
        c.polygon([(cx - 70 * s, cy - 30 * s), (cx - 4 * s, cy - 20 * s), (cx - 4 * s, cy + 50 * s),
                   (cx - 70 * s, cy + 40 * s)], WHITE)
        c.polygon([(cx + 70 * s, cy - 30 * s), (cx + 4 * s, cy - 20 * s), (cx + 4 * s, cy + 50 * s),
                   (cx + 70 * s, cy + 40 * s)], WHITE)
        for i in range(4):
            y = cy - 8 * s + i * 12 * s
            c.polyline([(cx - 58 * s, y - 6 * s), (cx - 16 * s, y)], 3 * s, PALE)
            c.polyline([(cx + 16 * s, y), (cx + 58 * s, y - 6 * s)], 3 * s, PALE)
        feather(c, cx + 10 * s, cy + 20 * s, cx + 70 * s, cy - 75 * s, 14 * s, ACCENT, WHITE)
    elif number == "two":
        # A rising bar chart with a trend line.
        base = cy + 50 * s
        for i, h in enumerate((40, 62, 84, 112)):
            x = cx - 62 * s + i * 33 * s
            c.rect(x, base - h * s, 24 * s, h * s, ACCENT if i == 3 else PEACH, 4 * s)
        c.polyline([(cx - 72 * s, base + 4 * s), (cx + 72 * s, base + 4 * s)], 3 * s, BROWN)
        c.polyline([(cx - 50 * s, cy - 5 * s), (cx - 17 * s, cy - 25 * s), (cx + 16 * s, cy - 40 * s),
                    (cx + 50 * s, cy - 72 * s)], 3.5 * s, DARK)
        c.polygon([(cx + 58 * s, cy - 80 * s), (cx + 40 * s, cy - 76 * s), (cx + 54 * s, cy - 62 * s)], DARK)
    else:
        # A medal with a star.
        c.polygon([(cx - 40 * s, cy - 85 * s), (cx - 12 * s, cy - 85 * s), (cx + 8 * s, cy - 20 * s),
                   (cx - 18 * s, cy - 15 * s)], PEACH)
        c.polygon([(cx + 40 * s, cy - 85 * s), (cx + 12 * s, cy - 85 * s), (cx - 8 * s, cy - 20 * s),
                   (cx + 18 * s, cy - 15 * s)], ACCENT)
        c.circle(cx, cy + 18 * s, 50 * s, AMBER)
        c.ring(cx, cy + 18 * s, 40 * s, 3 * s, WHITE, 0.7)
        c.polygon(star_points(cx, cy + 20 * s, 28 * s, 12 * s), WHITE)
    # The app's name under the picture.
    tw = text_width("Quillon", 22 * s)
    text(c, "Quillon", cx - tw / 2, cy + 172 * s, 22 * s, 2.6 * s, DARK)
    c.save("Guide_iOS_%s_%s@2x.png" % (kind, number))


def guide_images():
    # Phones of 4.7 inches and up, the small ones, and large screens (the iPad's portrait points).
    for kind, width, height in (("big", 375, 667), ("small", 320, 480), ("iPad", 768, 1024)):
        for number in ("one", "two", "three"):
            guide_page(kind, number, width, height)
    c = Canvas(120, 40)
    c.rect(1, 1, 118, 38, ACCENT, 19)
    c.polyline([(46, 20), (74, 20)], 2.6, WHITE)
    c.polyline([(66, 12.5), (74, 20), (66, 27.5)], 2.6, WHITE)
    c.save("Guide_iOS_btn@2x.png")


# -- Subjects and medals ----------------------------------------------------------------------------------

SUBJECTS = {
    # file-name part in each family, colour, glyph
    "yuwen": ("chinese", "yuwen", (239, 108, 84), "book"),
    "shuxue": ("match", "shuxue", (98, 140, 196), "plus"),
    "yingyu": ("english", "yingyu", (104, 168, 120), "a"),
    "wuli": ("physics", "wuli", (126, 110, 190), "atom"),
    "huaxue": ("chemistry", "huaxue", (70, 168, 170), "flask"),
    "shengwu": ("biology", "shengwu", (120, 176, 80), "leaf"),
    "dili": ("geography", "dili", (80, 150, 200), "globe"),
    "like": ("li", None, (90, 120, 170), "ruler"),
    "lishi": ("history", "lishi", (190, 140, 70), "hourglass"),
    "wenke": ("wen", None, (214, 120, 110), "quill"),
    "zhengzhi": ("politics", "zhengzhi", (214, 80, 70), "flag"),
    "weizhi": ("others", "qita", (150, 140, 138), "dots"),
}


def glyph(c, kind, cx, cy, k, color, back):
    """A subject glyph about 20k points wide centred on (cx, cy)."""
    w = 1.8 * k
    if kind == "book":
        c.polygon([(cx - 9 * k, cy - 6 * k), (cx - 0.8 * k, cy - 4 * k), (cx - 0.8 * k, cy + 8 * k), (cx - 9 * k, cy + 6 * k)], color)
        c.polygon([(cx + 9 * k, cy - 6 * k), (cx + 0.8 * k, cy - 4 * k), (cx + 0.8 * k, cy + 8 * k), (cx + 9 * k, cy + 6 * k)], color)
    elif kind == "plus":
        c.polyline([(cx - 7 * k, cy), (cx + 7 * k, cy)], 2.4 * k, color)
        c.polyline([(cx, cy - 7 * k), (cx, cy + 7 * k)], 2.4 * k, color)
    elif kind == "a":
        c.polyline([(cx - 6.5 * k, cy + 8 * k), (cx, cy - 8 * k), (cx + 6.5 * k, cy + 8 * k)], 2.4 * k, color)
        c.polyline([(cx - 3.6 * k, cy + 2.5 * k), (cx + 3.6 * k, cy + 2.5 * k)], 2.2 * k, color)
    elif kind == "atom":
        for a in (0, 60, 120):
            pts = []
            for i in range(41):
                t = 2 * math.pi * i / 40
                x, y = 9 * k * math.cos(t), 3.4 * k * math.sin(t)
                r = math.radians(a)
                pts.append((cx + x * math.cos(r) - y * math.sin(r), cy + x * math.sin(r) + y * math.cos(r)))
            c.polyline(pts, 1.3 * k, color)
        c.circle(cx, cy, 2 * k, color)
    elif kind == "flask":
        c.polygon([(cx - 2.5 * k, cy - 8 * k), (cx + 2.5 * k, cy - 8 * k), (cx + 2.5 * k, cy - 2 * k), (cx + 8 * k, cy + 8 * k),
                   (cx - 8 * k, cy + 8 * k), (cx - 2.5 * k, cy - 2 * k)], color)
        c.polygon([(cx - 4.5 * k, cy + 2 * k), (cx + 4.5 * k, cy + 2 * k), (cx + 6 * k, cy + 6.5 * k), (cx - 6 * k, cy + 6.5 * k)], back)
    elif kind == "leaf":
        # An almond-shaped leaf along the diagonal, with its vein and stem.
        ax, ay, bx, by = cx - 6 * k, cy + 6 * k, cx + 8 * k, cy - 8 * k
        side = [(ax + (bx - ax) * i / 16, ay + (by - ay) * i / 16, 5 * k * math.sin(math.pi * i / 16)) for i in range(17)]
        c.polygon([(x + w * 0.707, y + w * 0.707) for x, y, w in side] +
                  [(x - w * 0.707, y - w * 0.707) for x, y, w in side[::-1]], color)
        c.polyline([(ax + 2 * k, ay - 2 * k), (bx - 3 * k, by + 3 * k)], 1.2 * k, back)
        c.polyline([(ax - 3 * k, ay + 3 * k), (ax + 1 * k, ay - 1 * k)], 1.6 * k, color)
    elif kind == "globe":
        c.ring(cx, cy, 8 * k, w, color)
        c.polyline([(cx - 8 * k, cy), (cx + 8 * k, cy)], 1.3 * k, color)
        pts = [(cx + 3.6 * k * math.cos(t / 20 * 2 * math.pi), cy + 8 * k * math.sin(t / 20 * 2 * math.pi)) for t in range(21)]
        c.polyline(pts, 1.3 * k, color)
    elif kind == "ruler":
        c.polygon([(cx - 8 * k, cy + 7 * k), (cx - 8 * k, cy - 8 * k), (cx + 8 * k, cy + 7 * k)], color)
        c.polygon([(cx - 4.5 * k, cy + 3.8 * k), (cx - 4.5 * k, cy - 0.5 * k), (cx - 0.2 * k, cy + 3.8 * k)], back)
    elif kind == "hourglass":
        c.polyline([(cx - 6 * k, cy - 8 * k), (cx + 6 * k, cy - 8 * k)], w, color)
        c.polyline([(cx - 6 * k, cy + 8 * k), (cx + 6 * k, cy + 8 * k)], w, color)
        c.polygon([(cx - 5 * k, cy - 7 * k), (cx + 5 * k, cy - 7 * k), (cx, cy), (cx + 5 * k, cy + 7 * k), (cx - 5 * k, cy + 7 * k),
                   (cx, cy)], color)
    elif kind == "quill":
        feather(c, cx - 8 * k, cy + 8 * k, cx + 8 * k, cy - 8 * k, 4.5 * k, color, back)
    elif kind == "flag":
        c.polyline([(cx - 7 * k, cy - 8.5 * k), (cx - 7 * k, cy + 9 * k)], w, color)
        c.polygon([(cx - 6 * k, cy - 8 * k), (cx + 8 * k, cy - 4 * k), (cx - 6 * k, cy + 1 * k)], color)
    else:
        for dx in (-6, 0, 6):
            c.circle(cx + dx * k, cy, 2 * k, color)


def subject_images():
    for key, (practice, mistake, color, kind) in SUBJECTS.items():
        # The analysis list: a coloured disc with a white glyph.
        c = Canvas(30, 30)
        c.circle(15, 15, 15, color)
        glyph(c, kind, 15, 15, 0.85, WHITE, color)
        c.save("analytic_%s_icon@2x.png" % key)
        # The practice grid: a rounded square with a white glyph.
        c = Canvas(50, 50)
        c.rect(0, 0, 50, 50, color, 12)
        glyph(c, kind, 25, 25, 1.4, WHITE, color)
        c.save("raise_icon_%s@2x.png" % practice)
        # The mistakes collection: a pale tile with a coloured glyph.
        if mistake:
            c = Canvas(60, 60)
            c.rect(0, 0, 60, 60, tuple(int(v + (255 - v) * 0.85) for v in color), 10)
            glyph(c, kind, 30, 30, 1.6, color, tuple(int(v + (255 - v) * 0.85) for v in color))
            c.save("mistake_icon_%s_normal@2x.png" % mistake)


def medal_images():
    # Progress medals: a ribboned medal in copper, silver or gold.
    for name, metal, edge in (("copper_icon", (205, 127, 80), (170, 98, 58)), ("silver_icon", (196, 200, 206), (150, 156, 164)),
                              ("gold_icon", (247, 190, 56), (214, 150, 30))):
        c = Canvas(30, 30)
        c.polygon([(8, 0), (13, 0), (17, 12), (12, 13)], PEACH)
        c.polygon([(22, 0), (17, 0), (13, 12), (18, 13)], ACCENT)
        c.circle(15, 19.5, 10, edge)
        c.circle(15, 19.5, 8.2, metal)
        c.polygon(star_points(15, 19.8, 5, 2.1), WHITE)
        c.save(name + "@2x.png")
    # Score medals: a badge with one to four stars for the rank band.
    for name, stars, color in (("shen_big_icon", 4, (214, 80, 70)), ("ba_big_icon", 3, ACCENT),
                               ("you_big_icon", 2, AMBER), ("liang_big_icon", 1, (120, 176, 80))):
        c = Canvas(60, 60)
        hexagon = [(30 + 29 * math.cos(math.radians(a)), 30 + 29 * math.sin(math.radians(a))) for a in range(-90, 270, 60)]
        c.polygon(hexagon, color)
        c.ring(30, 30, 21, 2, WHITE, 0.6)
        offsets = {1: [0], 2: [-6.5, 6.5], 3: [-11, 0, 11], 4: [-15, -5, 5, 15]}[stars]
        for dx in offsets:
            c.polygon(star_points(30 + dx, 30.5, 5.8 if stars < 4 else 5, 2.4 if stars < 4 else 2.1), WHITE)
        c.save(name + "@2x.png")


def question_images():
    # Teacher ticks drawn on answer sheets (natural size, red strokes).
    c = Canvas(40, 40)
    c.polyline([(6, 20), (16, 31), (35, 8)], 4, ACCENT)
    c.save("rightTag@2x.png")
    c = Canvas(40, 40)
    c.polyline([(8, 8), (32, 32)], 4, ACCENT)
    c.polyline([(32, 8), (8, 32)], 4, ACCENT)
    c.save("wrongTag@2x.png")
    c = Canvas(40, 40)
    c.polyline([(6, 20), (16, 31), (35, 8)], 4, ACCENT)
    c.polyline([(20, 14), (30, 24)], 3, ACCENT)
    c.save("hrightTag@2x.png")
    # The mark-mastered and "other answer" button icons.
    c = Canvas(14, 14)
    c.ring(7, 7, 6, 1.5, ACCENT)
    c.polyline([(4, 7), (6.3, 9.5), (10.5, 4.5)], 1.5, ACCENT)
    c.save("grasp@2x.png")
    c = Canvas(14, 14)
    c.polyline(arc(7, 7, 5, 200, 480, 20), 1.5, AMBER)
    c.polygon([(10.5, 1.5), (13, 5.5), (8.5, 5.5)], AMBER)
    c.save("wrong_question_other_answer@2x.png")
    # The note area's add button (a camera over a dashed card) and the delete icon.
    for name, fill in (("note_image_takephoto_narmal", WHITE), ("note_image_takephoto_press", LIGHT)):
        c = Canvas(347, 120)
        c.rect(0, 0, 347, 120, (230, 230, 230), 4)
        c.rect(1, 1, 345, 118, fill, 4)
        c.rect(153, 40, 41, 30, ICON, 5)
        c.circle(173.5, 55, 9, fill)
        c.circle(173.5, 55, 6, ICON)
        c.rect(162, 35, 14, 6, ICON, 2)
        c.save(name + "@2x.png")
    c = Canvas(20, 20)
    c.rect(5, 6, 10, 11, ICON, 1.5)
    c.rect(3.5, 4, 13, 1.6, ICON)
    c.rect(8, 2, 4, 2, ICON)
    c.save("tab_icon_delete_normal@2x.png")
    # The previous/next arrows of the bottom bar, and the row mark of list headers.
    for name, color in (("default", BROWN), ("disabled", FAINT)):
        c = Canvas(8, 13)
        c.polyline([(6.5, 1.5), (1.5, 6.5), (6.5, 11.5)], 1.6, color)
        c.save("analytic_next_icon_left_%s@2x.png" % name)
        c = Canvas(8, 13)
        c.polyline([(1.5, 1.5), (6.5, 6.5), (1.5, 11.5)], 1.6, color)
        c.save("analytic_next_icon_right_%s@2x.png" % name)
    c = Canvas(4, 15)
    c.rect(0, 0, 4, 15, ACCENT, 2)
    c.save("mark_icon_default@2x.png")


# -- Analysis reports -------------------------------------------------------------------------------------

def report_images():
    # Section title ribbons, 180 x 40: a ribbon in the accent with folded ends and a white sign of the section.
    def ribbon(name, sign):
        c = Canvas(180, 40)
        c.polygon([(0, 12), (22, 12), (22, 36), (0, 36), (8, 24)], (214, 88, 66))
        c.polygon([(180, 12), (158, 12), (158, 36), (180, 36), (172, 24)], (214, 88, 66))
        c.rect(16, 4, 148, 28, ACCENT, 6)
        c.rect(20, 7, 140, 22, (243, 133, 110), 4, 0.5)
        sign(c)
        c.save(name + "@2x.png")
    ribbon("analytic_title_contrast", lambda c: [c.rect(72 + 10 * i, 24 - h, 7, h, WHITE, 1)
                                                  for i, h in enumerate((8, 14, 11, 17))])
    ribbon("analytic_title_types", lambda c: [c.rect(74 + 11 * (i % 3), 9 + 8 * (i // 3), 9, 6, WHITE, 1)
                                               for i in range(6)])
    ribbon("analytic_title_science", lambda c: c.polyline([(72, 24), (82, 16), (92, 20), (106, 9)], 2.4, WHITE))
    ribbon("analytic_title_analytic", lambda c: (c.ring(86, 16, 6.5, 2.4, WHITE),
                                                 c.polyline([(91, 21), (97, 27)], 2.8, WHITE)))

    # Progress medals in the big size of the score medals: a ribboned disc in gold, silver or copper.
    for name, metal, edge in (("gold_big_icon", (247, 190, 56), (214, 150, 30)),
                              ("silver_big_icon", (196, 200, 206), (150, 156, 164)),
                              ("copper_big_icon", (205, 127, 80), (170, 98, 58))):
        c = Canvas(60, 60)
        c.polygon([(16, 0), (26, 0), (34, 24), (24, 26)], PEACH)
        c.polygon([(44, 0), (34, 0), (26, 24), (36, 26)], ACCENT)
        c.circle(30, 39, 20, edge)
        c.circle(30, 39, 16.5, metal)
        c.polygon(star_points(30, 39.5, 10, 4.2), WHITE)
        c.save(name + "@2x.png")

    # Competence trend arrows, 30 x 30: an accent chevron in a ring, grey when there is nothing to page to.
    for direction, points in (("left", [(17.5, 9), (11.5, 15), (17.5, 21)]),
                              ("right", [(12.5, 9), (18.5, 15), (12.5, 21)])):
        for state, color in (("default", ACCENT), ("disabled", PALE)):
            c = Canvas(30, 30)
            c.ring(15, 15, 13, 1.6, color)
            c.polyline(points, 2.4, color)
            c.save("analytic_icon_%s_%s@2x.png" % (direction, state))

    # The custom-teacher promotion, 90 x 30: a red pill with a white pencil stroke.
    c = Canvas(90, 30)
    c.rect(0, 0, 90, 30, (232, 72, 58), 15)
    c.polyline([(30, 20), (44, 10)], 3, WHITE)
    c.polyline([(48, 15), (62, 15)], 2, WHITE)
    c.polyline([(48, 20), (58, 20)], 2, WHITE)
    c.save("daoliu_button_applyfor_red@2x.png")

    # The report header's banner, 375 x 170: the report yellow with soft light circles.
    c = Canvas(375, 170, background=AMBER)
    for cx, cy, r, alpha in ((40, 30, 60, 0.18), (330, 40, 80, 0.15), (190, 190, 120, 0.12), (300, 150, 40, 0.2)):
        c.circle(cx, cy, r, CREAM, alpha)
    c.save("pic_bg_yellow@2x.png")

    # The placeholder avatar, 70 x 70: a boy's head and shoulders on a pale disc.
    c = Canvas(70, 70)
    c.circle(35, 35, 35, (255, 236, 200))
    c.polygon(arc(35, 72, 25, 180, 360, 32), (120, 176, 230),
              clip=lambda px, py: (px - 35) ** 2 + (py - 35) ** 2 <= 35 ** 2)
    c.circle(35, 29, 13, (255, 214, 170))
    c.polygon(arc(35, 27, 14, 180, 360, 24), DARK)
    c.save("score_avatar_boy@2x.png")

    # The app's logo for sample reports, 70 x 70: the feather of the sign-in logo on white.
    c = Canvas(70, 70)
    c.circle(35, 35, 35, WHITE)
    feather(c, 20, 52, 52, 16, 8, ACCENT, WHITE)
    c.polyline([(17, 55), (38, 55)], 2.2, (241, 170, 152))
    c.save("veltrasco_app_logo@2x.png")


def main():
    question_images()
    login_images()
    me_images()
    share_images()
    feedback_images()
    guide_images()
    subject_images()
    medal_images()
    report_images()


if __name__ == "__main__":
    main()
