#!/usr/bin/env python3
"""Draws the practice screens' named images as PNG files in resources/images/, with the canvas of
make_images.py: the strong and weak subject tags of the practice list header, the guide's character on
the practice list, the take-photo button of a free answer, the navigator's bar button and the marks of
its number grid, the checks and the right and wrong marks of the choice options, and the drag handle above
the composite pager.

    python3 tools/images/make_practice_images.py
"""
from make_images import ACCENT, BROWN, FAINT, PALE, PRESSED, WHITE, YELLOW, Canvas, cross, half, tick

GREEN = (105, 193, 112)
AMBER = (247, 190, 56)
SOFT = (153, 138, 135)
PEACH = (244, 160, 140)
CARD = (250, 250, 250)
CARD_PRESSED = (236, 232, 231)


def subject_tags():
    # The tags in the top left corner of a header item, 36 x 36: a corner triangle with an arrow, up on
    # green for the strongest subject, down on the accent for the weakest.
    for name, color, up in (("advantage", GREEN, True), ("disadvantage", ACCENT, False)):
        c = Canvas(36, 36)
        c.polygon([(0, 0), (36, 0), (0, 36)], color)
        if up:
            c.polyline([(11, 18), (11, 7)], 2.2, WHITE)
            c.polyline([(6.5, 11.5), (11, 7), (15.5, 11.5)], 2.2, WHITE)
        else:
            c.polyline([(11, 6), (11, 17)], 2.2, WHITE)
            c.polyline([(6.5, 12.5), (11, 17), (15.5, 12.5)], 2.2, WHITE)
        c.save("against_title_%s@2x.png" % name)


def guide_character():
    # The practice list's guide character, 110 x 120: the guide's face below and to the right of the
    # first header item, with an arrow pointing up and left at it.
    c = Canvas(110, 120)
    c.polyline([(40, 34), (14, 10)], 4, WHITE)
    c.polygon([(8, 4), (22, 8), (12, 18)], WHITE)
    c.circle(62, 72, 38, YELLOW)
    c.circle(49, 66, 4.5, BROWN)
    c.circle(75, 66, 4.5, BROWN)
    c.polyline([(52, 84), (62, 90), (72, 84)], 4, BROWN)
    c.circle(41, 80, 5, PEACH, 0.7)
    c.circle(83, 80, 5, PEACH, 0.7)
    c.save("guide_oneself_character@2x.png")


def camera(c, cx, cy, color, lens):
    c.rect(cx - 22, cy - 13, 44, 30, color, radius=5)
    c.rect(cx - 8, cy - 19, 16, 8, color, radius=2)
    c.circle(cx, cy + 2, 10, lens)
    c.circle(cx, cy + 2, 6, color)
    c.circle(cx + 15, cy - 6, 2, lens)


def takephoto_buttons():
    # The free answer's take-photo button, 320 x 120 (the button keeps this ratio across the card's
    # width): a light card with a dashed frame and a camera in its middle, a shade darker when pressed.
    for name, back, frame, mark in (("narmal", CARD, PALE, FAINT), ("press", CARD_PRESSED, FAINT, SOFT)):
        c = Canvas(320, 120)
        c.rect(0, 0, 320, 120, back, radius=6)
        for x in range(8, 312, 12):
            c.polyline([(x, 3), (x + 6, 3)], 1.5, frame)
            c.polyline([(x, 117), (x + 6, 117)], 1.5, frame)
        for y in range(10, 110, 12):
            c.polyline([(3, y), (3, y + 6)], 1.5, frame)
            c.polyline([(317, y), (317, y + 6)], 1.5, frame)
        camera(c, 160, 61, mark, back)
        c.save("content_image_takephoto_%s@2x.png" % name)


def navigation_buttons():
    # The answering screen's right bar button, 24 x 24: a grid of numbered problems, brown, pressed in
    # the pressed accent.
    for name, color in (("normal", BROWN), ("press", PRESSED)):
        c = Canvas(24, 24)
        for x in (4, 13.5):
            for y in (4, 13.5):
                c.ring(x + 3.25, y + 3.25, 3.25, 1.8, color)
        c.save("navigation_%s@2x.png" % name)


def nav_marks():
    # The marks on the rim of a number grid cell, 18 x 18: a white edge keeps them apart from the rim.
    for name, color, draw in (("correct", GREEN, tick), ("maybe", AMBER, half), ("worry", ACCENT, cross)):
        c = Canvas(18, 18)
        c.circle(9, 9, 9, WHITE)
        c.circle(9, 9, 7.8, color)
        draw(c, 18, WHITE, 1.8)
        c.save("nav_icon_%s@2x.png" % name)


def option_marks():
    # The right and wrong marks that replace an option's check, 18 x 18.
    for name, color, draw in (("right", GREEN, tick), ("wrong", ACCENT, cross)):
        c = Canvas(18, 18)
        c.circle(9, 9, 9, color)
        draw(c, 18, WHITE, 2)
        c.save("option_icon_%s@2x.png" % name)


def choice_checks():
    # An option's own check before the answer is judged, 18 x 18: an empty ring, or a filled disc with a tick.
    c = Canvas(18, 18)
    c.ring(9, 9, 8, 1.4, SOFT)
    c.save("pratice_singlechoice_uncheck@2x.png")
    c = Canvas(18, 18)
    c.circle(9, 9, 9, ACCENT)
    tick(c, 18, WHITE, 2)
    c.save("pratice_singlechoice_check@2x.png")


def pullup_handle():
    # The drag handle above the composite pager, 60 x 16: a tab with a short grip line.
    c = Canvas(60, 16)
    c.rect(0, 0, 60, 16, CARD_PRESSED, radius=8)
    c.rect(0, 8, 60, 8, CARD_PRESSED)
    c.polyline([(22, 8), (38, 8)], 2.4, SOFT)
    c.save("content_pullup_button@2x.png")


def main():
    choice_checks()
    pullup_handle()
    subject_tags()
    guide_character()
    takephoto_buttons()
    navigation_buttons()
    nav_marks()
    option_marks()


if __name__ == "__main__":
    main()
