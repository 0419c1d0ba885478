#!/usr/bin/env python3
"""Draws the notice centre's named image as a PNG file in resources/images/, with the canvas of
make_images.py: the unread dot of a notice row.

    python3 tools/images/make_message_images.py
"""
from make_images import ACCENT, Canvas


def main():
    # The unread dot: 8 x 8 points, the app's accent red.
    c = Canvas(8, 8)
    c.circle(4, 4, 4, ACCENT)
    c.save("list_message_bg_default@2x.png")


if __name__ == "__main__":
    main()
