#!/usr/bin/env python3
"""Draws the score screens' named images as PNG files in resources/images/, with the canvas of
make_images.py: the score tab's arrows, banner icon, shortcut icons and guide character; the rank markers;
the score detail's ribbon and share frame; the small medals; the medal wall's card background and title;
the rank tools' input icon; the publish flow chart. Flat shapes in the app's colours. Images other screens
share (the yellow header background, the avatar placeholder, the share icons, the promotion button, the
section mark and the large progress medals) are drawn once, by make_app_images.py.

    python3 tools/images/make_score_images.py
"""
import math

from make_images import ACCENT, BROWN, FAINT, GREY, WHITE, YELLOW, Canvas, star_points
from make_app_images import AMBER, PEACH, arc, gradient

GREEN = (105, 193, 112)
PALE_YELLOW = (255, 244, 200)


def arrows():
    for name, points in (("home_icon_left", [(12, 4), (6, 11), (12, 18)]),
                         ("home_icon_right", [(6, 4), (12, 11), (6, 18)])):
        c = Canvas(18, 22)
        c.polyline(points, 2.4, ACCENT)
        c.save(name + "@2x.png")
    # Rank markers: up for a better result, down for a worse one.
    c = Canvas(10, 12)
    c.polygon([(5, 1), (9.5, 7), (6.5, 7), (6.5, 11), (3.5, 11), (3.5, 7), (0.5, 7)], ACCENT)
    c.save("ranking_icon_up@2x.png")
    c = Canvas(10, 12)
    c.polygon([(5, 11), (9.5, 5), (6.5, 5), (6.5, 1), (3.5, 1), (3.5, 5), (0.5, 5)], GREEN)
    c.save("ranking_icon_down@2x.png")


def tab_icons():
    # The banner's icon until the configured one arrives: a "new" star on the accent disc.
    c = Canvas(34, 34)
    c.circle(17, 17, 16.5, ACCENT)
    c.polygon(star_points(17, 17.6, 9, 3.8), WHITE)
    c.save("home_icon_new@2x.png")
    # 成绩查询: a bar chart; 错题复习: a page with a cross; 试题解析: a page with a magnifier.
    c = Canvas(40, 40)
    c.circle(20, 20, 19.5, (253, 236, 231))
    for i, height in enumerate((10, 17, 13, 22)):
        c.rect(9 + i * 6, 30 - height, 4, height, ACCENT, 1)
    c.save("home_icon_achievement@2x.png")
    c = Canvas(40, 40)
    c.circle(20, 20, 19.5, (253, 243, 214))
    c.rect(11, 8, 18, 24, AMBER, 2)
    c.polyline([(15.5, 15.5), (24.5, 24.5)], 2.4, WHITE)
    c.polyline([(24.5, 15.5), (15.5, 24.5)], 2.4, WHITE)
    c.save("home_icon_error@2x.png")
    c = Canvas(40, 40)
    c.circle(20, 20, 19.5, (228, 244, 229))
    c.rect(10, 8, 17, 23, GREEN, 2)
    for y in (13, 17, 21):
        c.polyline([(13, y), (23, y)], 1.4, WHITE)
    c.circle(26, 25, 5.6, WHITE)
    c.ring(26, 25, 4.2, 1.6, GREEN)
    c.polyline([(29, 28), (32.5, 31.5)], 2, GREEN)
    c.save("home_icon_test@2x.png")
    # The guide's character: a friendly face pointing down at the tab bar.
    c = Canvas(110, 120)
    c.circle(55, 48, 38, YELLOW)
    c.circle(42, 42, 4.5, BROWN)
    c.circle(68, 42, 4.5, BROWN)
    c.polyline(arc(55, 52, 14, 20, 160, 16), 3, BROWN)
    c.circle(34, 56, 5, PEACH, 0.7)
    c.circle(76, 56, 5, PEACH, 0.7)
    c.polyline([(55, 88), (55, 112)], 4, WHITE)
    c.polygon([(46, 106), (64, 106), (55, 118)], WHITE)
    c.save("guide_home_character@2x.png")


def detail_images():
    # The ribbon over the card.
    c = Canvas(60, 26)
    c.polygon([(30, 13), (4, 2), (8, 13), (4, 24)], ACCENT)
    c.polygon([(30, 13), (56, 2), (52, 13), (56, 24)], ACCENT)
    c.circle(30, 13, 6, (214, 80, 70))
    c.save("bowknot_icon_top@2x.png")
    # The frame of a shared score card.
    c = Canvas(375, 70)
    gradient(c, YELLOW, AMBER)
    c.rect(20, 24, 120, 10, WHITE, 5)
    c.rect(20, 42, 200, 6, WHITE, 3, 0.6)
    c.save("score_pic_header@2x.png")
    c = Canvas(375, 50)
    gradient(c, AMBER, YELLOW)
    c.rect(127, 20, 120, 8, WHITE, 4, 0.8)
    c.save("score_pic_footer@2x.png")


def medal(c, cx, cy, r, color, stars):
    hexagon = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in range(-90, 270, 60)]
    c.polygon(hexagon, color)
    offsets = {1: [0], 2: [-0.22], 3: [-0.36, 0, 0.36], 4: [-0.5, -0.17, 0.17, 0.5]}[stars]
    if stars == 2:
        offsets = [-0.22, 0.22]
    for dx in offsets:
        c.polygon(star_points(cx + dx * r, cy + 0.02 * r, r * (0.2 if stars < 4 else 0.17), r * 0.08), WHITE)


def medal_images():
    for name, stars, color in (("shen_icon", 4, (214, 80, 70)), ("ba_icon", 3, ACCENT),
                               ("you_icon", 2, AMBER), ("liang_icon", 1, (120, 176, 80))):
        c = Canvas(24, 24)
        medal(c, 12, 12, 11.5, color, stars)
        c.save(name + "@2x.png")


def wall_and_tools():
    c = Canvas(355, 180)
    c.rect(0, 0, 355, 180, PALE_YELLOW, 10)
    c.save("backpage_yellow@2x.png")
    # The card's title ribbon, 180 x 30: the white title is centred on it.
    c = Canvas(180, 30)
    tail = (201, 84, 62)
    c.polygon([(0, 8), (24, 8), (24, 30), (0, 30), (7, 19)], tail)
    c.polygon([(180, 8), (156, 8), (156, 30), (180, 30), (173, 19)], tail)
    c.rect(14, 3, 152, 24, ACCENT, 2)
    c.save("title_icon@2x.png")
    c = Canvas(20, 20)
    c.polyline([(4, 16), (14.5, 5.5)], 2.4, BROWN)
    c.polygon([(2.5, 17.5), (3.3, 14), (6, 16.7)], BROWN)
    c.polyline([(3, 19), (17, 19)], 1, FAINT)
    c.save("input_icon_default@2x.png")


def publish_flow():
    # How scores reach the app: four steps from the exam to the student, joined by arrows.
    c = Canvas(375, 520, background=WHITE)
    steps = [(ACCENT, 4), (AMBER, 3), (GREEN, 2), ((99, 160, 230), 1)]
    for i, (color, lines) in enumerate(steps):
        top = 30 + i * 125
        c.rect(40, top, 295, 80, color, 12)
        c.circle(80, top + 40, 22, WHITE)
        c.rect(72, top + 32, 16, 16, color, 3)
        for j in range(lines):
            c.rect(122, top + 20 + j * 12, 180 - j * 30, 6, WHITE, 3, 0.85)
        if i < len(steps) - 1:
            c.polyline([(187.5, top + 86), (187.5, top + 115)], 3, GREY)
            c.polygon([(180, top + 110), (195, top + 110), (187.5, top + 121)], GREY)
    c.save("publish_flow@2x.png")


def main():
    arrows()
    tab_icons()
    detail_images()
    medal_images()
    wall_and_tools()
    publish_flow()


if __name__ == "__main__":
    main()
