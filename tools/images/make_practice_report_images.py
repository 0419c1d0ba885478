#!/usr/bin/env python3
"""Draws the practice report's named images as PNG files in resources/images/, with the canvas of
make_images.py: the result marks of the count line and the self-evaluation label, the kind icons of the
practice records, the grading buttons of the self-evaluation and their full-screen overlay pictures.

    python3 tools/images/make_practice_report_images.py
"""
from make_images import WHITE, Canvas, cross, half, tick

GREEN = (105, 193, 112)
ACCENT = (238, 107, 82)
YELLOW = (247, 190, 56)
PURPLE = (155, 131, 213)
BLUE = (88, 189, 229)
DARKEN = 0.8


MARKS = {"right": (GREEN, tick), "halfright": (YELLOW, half), "fault": (ACCENT, cross)}


def result_marks():
    # The small round marks of the count line and the self-evaluation result: 12 x 12 points.
    for name, (color, draw) in MARKS.items():
        c = Canvas(12, 12)
        c.circle(6, 6, 6, color)
        draw(c, 12, WHITE, 1.4)
        c.save("title_%s_normal@2x.png" % name)


def kind_icons():
    # The records' kind icons, 16 x 16: a target for a self practice, a person for a tutoring.
    c = Canvas(16, 16)
    c.ring(8, 8, 7, 1.5, ACCENT)
    c.ring(8, 8, 4, 1.5, ACCENT)
    c.circle(8, 8, 1.5, ACCENT)
    c.save("target_icon_small_default@2x.png")
    c = Canvas(16, 16)
    c.circle(8, 5, 3.5, BLUE)
    c.rect(2, 10, 12, 6, BLUE, radius=3)
    c.save("teacher_icon_small_default@2x.png")


def dim(color):
    return tuple(int(v * DARKEN) for v in color)


def grading_buttons():
    # The grading buttons' icons, 18 x 18, and their pressed look a shade darker.
    for name, (color, draw) in (("correct", MARKS["right"]), ("maybe", MARKS["halfright"]),
                                ("worry", MARKS["fault"])):
        for suffix, shade in (("", color), ("_pressed", dim(color))):
            c = Canvas(18, 18)
            c.circle(9, 9, 9, shade)
            draw(c, 18, WHITE, 2)
            c.save("against_icon_%s%s@2x.png" % (name, suffix))


def overlays():
    # The pictures of the grading overlay, 60 x 60.
    for name, key in (("right", "right"), ("halfright", "halfright"), ("wrong", "fault")):
        color, draw = MARKS[key]
        c = Canvas(60, 60)
        c.circle(30, 30, 30, color)
        draw(c, 60, WHITE, 5)
        c.save("%s@2x.png" % name)


def main():
    result_marks()
    kind_icons()
    grading_buttons()
    overlays()


if __name__ == "__main__":
    main()
