#!/usr/bin/env python3
"""Draws the improve screens' named images as PNG files in resources/images/, with the canvas of
make_images.py: the practice entries' big icons, the plan's link and help icons, the guide's second-step
character, the tutor list's sample-report banner and its arrow, and the comment block's title picture
and thank icon.

    python3 tools/images/make_improve_images.py
"""
from make_images import ACCENT, BROWN, WHITE, YELLOW, Canvas

BLUE = (88, 189, 229)
SOFT = (153, 138, 135)
PEACH = (250, 170, 150)


def practice_icons():
    # The practice entries, 46 x 46: a teacher on a blue disc, a target on an accent disc.
    c = Canvas(46, 46)
    c.circle(23, 23, 23, BLUE)
    c.circle(23, 17, 7, WHITE)
    c.rect(11, 27, 24, 11, WHITE, radius=5)
    c.save("teacher_icon_big_default@2x.png")
    c = Canvas(46, 46)
    c.circle(23, 23, 23, ACCENT)
    c.ring(23, 23, 14, 3, WHITE)
    c.ring(23, 23, 7.5, 3, WHITE)
    c.circle(23, 23, 2.5, WHITE)
    c.save("target_icon_big_default@2x.png")


def link_icons():
    # "详情" and "帮助", 14 x 14 in the secondary text colour: an eye-like arrow and a question mark ring.
    c = Canvas(14, 14)
    c.polyline([(5, 3), (9.5, 7), (5, 11)], 1.6, SOFT)
    c.save("raise_icon_preview@2x.png")
    c = Canvas(14, 14)
    c.ring(7, 7, 6, 1.2, SOFT)
    c.polyline([(5, 5.5), (6, 4), (8, 4), (9, 5.5), (7, 7.5), (7, 8.5)], 1.2, SOFT)
    c.circle(7, 10.6, 0.9, SOFT)
    c.save("raise_icon_help@2x.png")


def guide_character():
    # The second step's character: the guide's face pointing down at the self-practice row.
    c = Canvas(110, 120)
    c.circle(55, 48, 38, YELLOW)
    c.circle(42, 42, 4.5, BROWN)
    c.circle(68, 42, 4.5, BROWN)
    c.rect(45, 58, 20, 5, BROWN, radius=2.5)
    c.circle(34, 56, 5, PEACH, 0.7)
    c.circle(76, 56, 5, PEACH, 0.7)
    c.polyline([(55, 88), (55, 112)], 4, WHITE)
    c.polygon([(46, 106), (64, 106), (55, 118)], WHITE)
    c.save("guide_raise_character@2x.png")


def banner():
    # The sample-report banner, 375 x 90, and its small arrow, 12 x 12.
    c = Canvas(375, 90, background=BLUE)
    for x, r in ((40, 26), (330, 34), (300, 12)):
        c.circle(x, 45, r, WHITE, 0.15)
    c.save("raise_bg_banner@2x.png")
    c = Canvas(12, 12)
    c.ring(6, 6, 5.5, 1, WHITE)
    c.polyline([(5, 3.5), (7.5, 6), (5, 8.5)], 1.2, WHITE)
    c.save("raise_icon_banner@2x.png")


def comment_images():
    # The comment block's title picture: a ribbon, 150 x 30; the thank icon: a heart, 14 x 14.
    c = Canvas(150, 30)
    c.polygon([(0, 4), (14, 4), (14, 26), (0, 26), (6, 15)], (214, 80, 70))
    c.polygon([(150, 4), (136, 4), (136, 26), (150, 26), (144, 15)], (214, 80, 70))
    c.rect(10, 0, 130, 26, ACCENT, radius=3)
    c.save("score_query_detail_teacher_commet@2x.png")
    c = Canvas(14, 14)
    c.circle(4.6, 5.2, 3.3, ACCENT)
    c.circle(9.4, 5.2, 3.3, ACCENT)
    c.polygon([(1.5, 6.2), (12.5, 6.2), (7, 12.5)], ACCENT)
    c.save("score_query_detail_thank_icon@2x.png")


def main():
    practice_icons()
    link_icons()
    guide_character()
    banner()
    comment_images()


if __name__ == "__main__":
    main()
