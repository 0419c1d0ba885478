#!/usr/bin/env python3
"""Draws the college forecast's named images as PNG files in resources/images/, with the canvas of
make_images.py: the "测分" pencil, the region chooser's arrow, the exam step arrows, the add-target
plus, the badge placeholder, the "985" and "211" tags, the unfold arrow, the share icons and the help
button.

    python3 tools/images/make_college_images.py
"""
from make_images import ACCENT, FAINT, GREY, WHITE, Canvas

BODY = (84, 66, 61)
TAG = (247, 190, 56)

# Seven-segment digits: a, b, c, d, e, f, g as in the usual order.
SEGMENTS = {"1": "bc", "2": "abged", "5": "afgcd", "8": "abcdefg", "9": "abcdfg"}


def digit(c, ch, x, y, w, h, width, color):
    points = {
        "a": [(x, y), (x + w, y)],
        "b": [(x + w, y), (x + w, y + h / 2)],
        "c": [(x + w, y + h / 2), (x + w, y + h)],
        "d": [(x, y + h), (x + w, y + h)],
        "e": [(x, y + h / 2), (x, y + h)],
        "f": [(x, y), (x, y + h / 2)],
        "g": [(x, y + h / 2), (x + w, y + h / 2)],
    }
    for segment in SEGMENTS[ch]:
        c.polyline(points[segment], width, color)


def tag(name, number):
    c = Canvas(26, 14)
    c.rect(0, 0, 26, 14, TAG, 3)
    x = 4.5
    for ch in number:
        digit(c, ch, x, 3, 4, 8, 1.2, WHITE)
        x += 6.5
    c.save(name + "@2x.png")


def main():
    # "测分": a pencil.
    c = Canvas(14, 14)
    c.polyline([(3, 11), (10.5, 3.5)], 2.4, WHITE)
    c.polygon([(1.5, 12.5), (2.2, 9.8), (4.2, 11.8)], WHITE)
    c.save("mine_button_edit_default@2x.png")
    # The region chooser's arrow.
    c = Canvas(10, 6)
    c.polygon([(1, 1), (9, 1), (5, 5.5)], WHITE)
    c.save("putdown@2x.png")
    c = Canvas(10, 6)
    c.polyline([(1, 1), (5, 5), (9, 1)], 1.3, FAINT)
    c.save("result_icon_unfold_default@2x.png")
    # The exam step arrows.
    for name, points in (("change_icon_left", [(29, 15), (21, 25), (29, 35)]),
                         ("change_icon_right", [(21, 15), (29, 25), (21, 35)])):
        c = Canvas(50, 50)
        c.polyline(points, 2.5, WHITE)
        c.save(name + "@2x.png")
    # The add-target plus, light and pressed.
    for name, color in (("icon_add", ACCENT), ("icon_add_pre", GREY)):
        c = Canvas(45, 45)
        c.ring(22.5, 22.5, 21.5, 1, color)
        c.polyline([(22.5, 13), (22.5, 32)], 1.6, color)
        c.polyline([(13, 22.5), (32, 22.5)], 1.6, color)
        c.save(name + "@2x.png")
    # The badge placeholder: a grey shield.
    c = Canvas(45, 45, background=(245, 243, 242))
    c.polygon([(22.5, 8), (34, 12), (33, 26), (22.5, 37), (12, 26), (11, 12)], GREY)
    c.save("bitmap_badge@2x.png")
    tag("icon_985", "985")
    tag("icon_211", "211")
    # The forecast's share button.
    c = Canvas(16, 16)
    c.circle(4, 8, 2.2, BODY)
    c.circle(12, 3.5, 2.2, BODY)
    c.circle(12, 12.5, 2.2, BODY)
    c.polyline([(4, 8), (12, 3.5)], 1.2, BODY)
    c.polyline([(4, 8), (12, 12.5)], 1.2, BODY)
    c.save("share_icon_default@2x.png")
    # The help button of the navigation bar.
    for name, alpha in (("nav_button_help_default", 1.0), ("nav_button_help_pressed", 0.5)):
        c = Canvas(24, 24)
        c.ring(12, 12, 9, 1.5, BODY, alpha)
        c.polyline([(9.2, 9.5), (9.8, 7.6), (12, 7), (14.4, 7.8), (14.8, 10), (12, 12.3), (12, 14.2)], 1.5, BODY, alpha)
        c.circle(12, 17, 1, BODY, alpha)
        c.save(name + "@2x.png")
    # The college page's share button of the navigation bar.
    for name, alpha in (("bar_share_default", 1.0), ("bar_share_pressed", 0.5)):
        c = Canvas(24, 24)
        c.circle(7, 12, 2.6, BODY, alpha)
        c.circle(17, 6.5, 2.6, BODY, alpha)
        c.circle(17, 17.5, 2.6, BODY, alpha)
        c.polyline([(7, 12), (17, 6.5)], 1.4, BODY, alpha)
        c.polyline([(7, 12), (17, 17.5)], 1.4, BODY, alpha)
        c.save(name + "@2x.png")


if __name__ == "__main__":
    main()
