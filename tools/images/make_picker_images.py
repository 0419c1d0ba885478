#!/usr/bin/env python3
"""Draws the images of the photo picker, the picture row and the image viewers as PNG files in
resources/images/ (the picker's check and count icons also in its bundle QPPickerIcon.bundle), with the
canvas of make_images.py:

    python3 tools/images/make_picker_images.py
"""
from make_images import ACCENT, FAINT, GREY, PALE, PRESSED, WHITE, Canvas


def check_circle(name, fill, ring, mark):
    c = Canvas(24, 24)
    if fill:
        c.circle(12, 12, 10.5, fill)
    c.ring(12, 12, 10.5, 1.5, ring)
    c.polyline([(7, 12.5), (10.5, 16), (17, 8.5)], 2, mark)
    c.save(name)


def add_button(name, border, plus, background):
    c = Canvas(80, 80)
    c.rect(0, 0, 80, 80, background, 3)
    # A dashed square border around a plus sign.
    for i in range(0, 80, 8):
        for points in ([(i + 1, 1), (i + 5, 1)], [(i + 1, 79), (i + 5, 79)], [(1, i + 1), (1, i + 5)],
                       [(79, i + 1), (79, i + 5)]):
            c.polyline(points, 1.2, border)
    c.polyline([(40, 26), (40, 54)], 3, plus)
    c.polyline([(26, 40), (54, 40)], 3, plus)
    c.save(name)


def main():
    # The picture row: the delete badge and the add button.
    c = Canvas(25, 25)
    c.circle(15, 10, 8, PRESSED)
    c.polyline([(12, 7), (18, 13)], 1.8, WHITE)
    c.polyline([(18, 7), (12, 13)], 1.8, WHITE)
    c.save("common_photo_delete@2x.png")
    add_button("add_normal@2x.png", FAINT, FAINT, WHITE)
    add_button("add_pressed@2x.png", ACCENT, ACCENT, (250, 245, 244))

    # The viewer's placeholder: a picture outline in a 1.42 : 1 grey box.
    c = Canvas(142, 100, background=(240, 240, 240))
    c.rect(46, 30, 50, 40, PALE, 4)
    c.circle(58, 42, 5, WHITE)
    c.polygon([(50, 66), (66, 48), (78, 60), (84, 54), (92, 66)], WHITE)
    c.save("error_placeholder_picture_default_full@2x.png")

    # The picker: check button off and on, the count badge, the preview icon.
    for folder in ("QPPickerIcon.bundle/", ""):
        c = Canvas(22, 22)
        c.circle(11, 11, 11, ACCENT)
        c.save(folder + "icon_number@2x.png")
    check_circle("QPPickerIcon.bundle/icon_select_d@2x.png", (0, 0, 0), WHITE, GREY)
    check_circle("list_select_selected@2x.png", ACCENT, WHITE, WHITE)
    c = Canvas(20, 20)
    c.ring(8.5, 8.5, 6, 1.8, ACCENT)
    c.polyline([(13, 13), (18, 18)], 2.2, ACCENT)
    c.save("photo_preview@2x.png")


if __name__ == "__main__":
    main()
