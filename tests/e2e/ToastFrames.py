#!/usr/bin/env python3
"""Photographs the top middle of an Xvfb screen (started with -fbdir) every 50 ms and judges a toast there.

  ToastFrames.py <fbdir> <seconds> <accent #rrggbb> <text #rrggbb> <folder for pictures>

It prints "recording" once the first picture is taken (the caller presses the shortcut then), keeps taking
pictures for the given seconds, and passes (exit 0) only when
  - the page is light all over the strip before the press (else exit 2: nothing can be judged);
  - some picture shows the toast's content: pixels of its accent colour and of its text colour inside the
    toast, text counted only where the toast's own pixels lie on both sides of it in the row;
  - no picture shows a dark block where the page must stay visible: beside the toast (more than 200 pixels
    from the screen's middle) and below it (from 120 pixels down).
The picture with the most content goes to content.png, the first one with a dark block to dark-block.png.
"""
import os
import sys
import time

from ScreenShot import pixel, read_screen, write_png

LEFT, TOP, WIDTH, HEIGHT = -320, 0, 640, 220  # the strip, x relative to the screen's middle
TOAST_HALF = 190  # half the toast's width
BESIDE = 200  # farther than this from the middle lies page only
BELOW = 120  # from here down lies page only
TOLERANCE = 40


def near(colour, want, tolerance=TOLERANCE):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, want))


def dark(colour):
    return max(colour) < 80


def page_like(colour):
    return min(colour) > 230


class Frame:
    """The strip of one picture, kept alone: a whole screen a picture would not fit in memory for long."""

    def __init__(self, screen, middle):
        pixels, _, _, stride, byte_order = screen
        start = (middle + LEFT) * 4
        strip = b"".join(pixels[y * stride + start:y * stride + start + WIDTH * 4] for y in range(TOP, TOP + HEIGHT))
        self.strip = (strip, WIDTH, HEIGHT, WIDTH * 4, byte_order)

    def at(self, x, y):
        return pixel(self.strip, x - LEFT, y - TOP)

    def page_zone(self):
        for y in range(TOP, TOP + HEIGHT):
            xs = range(LEFT, LEFT + WIDTH) if y >= BELOW else [*range(LEFT, -BESIDE), *range(BESIDE, LEFT + WIDTH)]
            for x in xs:
                yield x, y

    def dark_in_page_zone(self):
        return sum(1 for x, y in self.page_zone() if dark(self.at(x, y)))

    def light_page(self):
        return all(page_like(self.at(x, y)) for x, y in self.page_zone())

    def content(self, accent, text):
        accents = texts = 0
        for y in range(TOP, BELOW):
            row = [self.at(x, y) for x in range(-TOAST_HALF, TOAST_HALF)]
            toast = [not page_like(c) for c in row]
            first = toast.index(True) if True in toast else len(row)
            last = len(row) - 1 - toast[::-1].index(True) if True in toast else -1
            for i, colour in enumerate(row):
                if near(colour, accent):
                    accents += 1
                elif near(colour, text) and first < i < last:
                    texts += 1
        return accents, texts

    def save(self, path):
        write_png(self.strip, path, 0, 0, WIDTH, HEIGHT)


def colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def main():
    fbdir, seconds, accent, text, shots = sys.argv[1:6]
    accent, text = colour(accent), colour(text)
    os.makedirs(shots, exist_ok=True)
    first = read_screen(fbdir)
    middle = first[1] // 2
    if not Frame(first, middle).light_page():
        Frame(first, middle).save(os.path.join(shots, "before.png"))
        print("the page is not light all over the top of the screen before the press")
        sys.exit(2)
    print("recording", flush=True)

    frames = []
    end = time.monotonic() + float(seconds)
    next_at = time.monotonic()
    while time.monotonic() < end:
        frames.append(Frame(read_screen(fbdir), middle))
        next_at += 0.05
        time.sleep(max(next_at - time.monotonic(), 0))

    best, best_score, dark_frame = None, (0, 0), None
    for index, frame in enumerate(frames):
        if dark_frame is None and frame.dark_in_page_zone() > 20:
            dark_frame = index
        accents, texts = frame.content(accent, text)
        if min(accents, texts) > min(best_score):
            best, best_score = frame, (accents, texts)
    if best:
        best.save(os.path.join(shots, "content.png"))
    print("%d pictures; most content: %d accent and %d text pixels" % (len(frames), *best_score))
    failed = False
    if dark_frame is not None:
        frames[dark_frame].save(os.path.join(shots, "dark-block.png"))
        print("picture %d (%d ms after the press) is dark where the page must show" % (dark_frame, dark_frame * 50))
        failed = True
    if min(best_score) < 25:
        print("no picture shows the toast's text and accent")
        failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
