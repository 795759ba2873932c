#!/usr/bin/env python3
"""Photographs the top middle of an Xvfb screen (started with -fbdir) every 50 ms and judges a toast there.

  ToastFrames.py <fbdir> <seconds> <accent #rrggbb> <text #rrggbb> <folder for pictures>
                 [<subtitle #rrggbb> <lines>] [--words <words>]

It prints "recording" once the first picture is taken (the caller presses the shortcut then), keeps taking
pictures for the given seconds, and passes (exit 0) only when
  - the page is light all over the strip before the press (else exit 2: nothing can be judged);
  - some picture shows the toast's content: pixels of its accent colour and of its text colour inside the
    toast, text counted only where the toast's own pixels lie on both sides of it in the row;
  - no picture shows a dark block where the page must stay visible: beside the toast (more than 200 pixels
    from the screen's middle) and below it (from 120 pixels down);
  - given a subtitle colour, the picture with the most content shows the subtitle whole on that many lines:
    bands of rows of that colour (the title's rows, which hold the text colour, left out), the lowest with rows
    of the toast below it, and the last ending well short of the toast's right edge, where a line cut off with
    an ellipsis would end;
  - given words, a picture of the toast reads them (with tesseract, letters and digits compared, case aside),
    and no picture shows the liquid toast's grown pill with nothing written on it (ToastWords.py judges both).
The picture with the most content goes to content.png, the first one with a dark block to dark-block.png, the
first one read with the words to words.pgm and the first empty pill to empty.pgm.
"""
import functools
import os
import sys
import time

from ScreenShot import mask, near_mask, pixel, planes, read_screen, write_png
from ToastWords import grey_inverted, letters, pill_rows, read_text, writing

LEFT, TOP, WIDTH, HEIGHT = -320, 0, 640, 220  # the strip, x relative to the screen's middle
TOAST_HALF = 190  # half the toast's width
BESIDE = 200  # farther than this from the middle lies page only
BELOW = 120  # from here down lies page only
TOLERANCE = 40
LINE_GAP = 3  # rows of a line apart by no more than this belong to one line (accents stand off its letters)
LINE_PIXELS = 4  # a row with fewer pixels of the subtitle's colour holds none of its letters
CUT_ROWS = 4  # rows of the toast a whole line has below it
LAST_LINE_SHORT = 44  # a line cut off with an ellipsis ends within a few pixels of the text's edge, 28 in


def near(colour, want, tolerance=TOLERANCE):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, want))


def page_like(colour):
    return min(colour) > 230


class Frame:
    """The strip of one picture, kept alone: a whole screen a picture would not fit in memory for long. It is
    judged through masks of its pixels (ScreenShot.mask), not pixel by pixel."""

    def __init__(self, screen, middle):
        pixels, _, _, stride, byte_order = screen
        start = (middle + LEFT) * 4
        strip = b"".join(pixels[y * stride + start:y * stride + start + WIDTH * 4] for y in range(TOP, TOP + HEIGHT))
        self.strip = (strip, WIDTH, HEIGHT, WIDTH * 4, byte_order)

    def at(self, x, y):
        return pixel(self.strip, x - LEFT, y - TOP)

    @functools.cached_property
    def channels(self):
        # Taken when judging, not while the pictures are taken 50 ms apart.
        return planes(self.strip, 0, 0, WIDTH, HEIGHT)

    def mask(self, *tests):
        return mask(self.channels, *tests)

    def near_mask(self, want):
        return near_mask(self.channels, want, TOLERANCE)

    @staticmethod
    def count(mask, y, x0, x1):
        row = (y - TOP) * WIDTH
        return mask.count(1, row + x0 - LEFT, row + x1 - LEFT)

    def page_zone_count(self, mask):
        """How many pixels of the page zone the mask holds."""
        found = 0
        for y in range(TOP, TOP + HEIGHT):
            if y >= BELOW:
                found += self.count(mask, y, LEFT, LEFT + WIDTH)
            else:
                found += self.count(mask, y, LEFT, -BESIDE) + self.count(mask, y, BESIDE, LEFT + WIDTH)
        return found


    def dark_in_page_zone(self):
        below = lambda value: value < 80
        return self.page_zone_count(self.mask(below, below, below))

    def light_page(self):
        above = lambda value: value > 230
        return self.page_zone_count(self.mask(above, above, above)) == self.page_zone_count(b"\1" * WIDTH * HEIGHT)

    def toast_row(self, y):
        """The row's pixels that lie inside the toast, between its first and last, as (x, colour)."""
        row = [(x, self.at(x, y)) for x in range(-TOAST_HALF, TOAST_HALF)]
        toast = [i for i, (_, colour) in enumerate(row) if not page_like(colour)]
        return row[toast[0] + 1:toast[-1]] if toast else []

    def content(self, accent, text):
        above = lambda value: value > 230
        page, accents_mask = self.mask(above, above, above), self.near_mask(accent)
        # Text pixels are those near the text colour and not near the accent.
        ones = int.from_bytes(b"\1" * WIDTH * HEIGHT, "big")
        texts_mask = (int.from_bytes(self.near_mask(text), "big") & (int.from_bytes(accents_mask, "big") ^ ones)).to_bytes(
            WIDTH * HEIGHT, "big")
        accents = texts = 0
        for y in range(TOP, BELOW):
            accents += self.count(accents_mask, y, -TOAST_HALF, TOAST_HALF)
            # Inside the toast: between its first and last pixel that is not page.
            row = (y - TOP) * WIDTH - LEFT
            first = page.find(0, row - TOAST_HALF, row + TOAST_HALF)
            if first < 0:
                continue
            last = page.rfind(0, row - TOAST_HALF, row + TOAST_HALF)
            texts += texts_mask.count(1, first + 1, last)
        return accents, texts

    def subtitle(self, subtitle, text, lines):
        """Why the subtitle does not show whole on that many lines, or None when it does."""
        found = []  # [top, bottom, right end] of each line
        bottom = right = None
        for y in range(TOP, BELOW):
            row = self.toast_row(y)
            if row:
                bottom, right = y, max(right or 0, row[-1][0] + 1)
            if any(near(colour, text) for _, colour in row):
                continue
            letters = [x for x, colour in row if near(colour, subtitle, 24)]
            if len(letters) < LINE_PIXELS:
                continue
            if found and y - found[-1][1] <= LINE_GAP + 1:
                found[-1][1:] = [y, max(found[-1][2], letters[-1])]
            else:
                found.append([y, y, letters[-1]])
        print("subtitle: %d lines (rows %s), ending %s pixels short of the toast's right edge; the toast ends at row %s"
              % (len(found), ", ".join("%d-%d" % (t, b) for t, b, _ in found),
                 "/".join(str(right - r) for _, _, r in found), bottom))
        if len(found) != lines:
            return "the subtitle shows on %d lines, not %d" % (len(found), lines)
        if bottom - found[-1][1] < CUT_ROWS:
            return "the subtitle's last line is cut off at the toast's bottom"
        if right - found[-1][2] < LAST_LINE_SHORT:
            return "the subtitle's last line runs to the toast's right edge, as a line cut off with an ellipsis does"
        return None

    def save(self, path):
        write_png(self.strip, path, 0, 0, WIDTH, HEIGHT)

    def rgb(self):
        red, green, blue = self.channels
        out = bytearray(WIDTH * HEIGHT * 3)
        out[0::3], out[1::3], out[2::3] = red, green, blue
        return bytes(out)

    def grown_pill(self):
        """The rows of the liquid toast's grown pill (ToastWords.pill_rows)."""
        return pill_rows(WIDTH, HEIGHT, self.rgb())

    def read(self, path):
        """What tesseract reads in the toast's part of the picture: grey, scaled up, and dark on light (a dark
        toast's light writing turned over)."""
        red, green, blue = self.channels
        left, right = -TOAST_HALF - 10 - LEFT, TOAST_HALF + 10 - LEFT
        grey = [[max(red[i], green[i], blue[i]) for i in range(y * WIDTH + left, y * WIDTH + right)]
                for y in range(0, BELOW - TOP)]
        values = sorted(value for row in grey for value in row)
        turn = values[len(values) // 2] < 128
        scale = 2
        out = bytearray()
        for row in grey:
            line = bytes((255 - value if turn else value) for value in row for _ in range(scale))
            out += line * scale
        with open(path, "wb") as picture:
            picture.write(b"P5\n%d %d\n255\n" % ((right - left) * scale, len(grey) * scale) + bytes(out))
        return read_text(path)


def colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def main():
    arguments = sys.argv[1:]
    words = None
    if "--words" in arguments:
        at = arguments.index("--words")
        words = arguments[at + 1]
        del arguments[at:at + 2]
    fbdir, seconds, accent, text, shots = arguments[:5]
    accent, text = colour(accent), colour(text)
    subtitle, lines = (colour(arguments[5]), int(arguments[6])) if len(arguments) > 6 else (None, 0)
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
    scores = []
    for index, frame in enumerate(frames):
        if dark_frame is None and frame.dark_in_page_zone() > 20:
            dark_frame = index
        accents, texts = frame.content(accent, text)
        scores.append(min(accents, texts))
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
    elif subtitle and (problem := best.subtitle(subtitle, text, lines)):
        print(problem)
        failed = True
    if words is not None and not read_words(frames, scores, words, shots):
        failed = True
    sys.exit(1 if failed else 0)


def read_words(frames, scores, words, shots):
    """Whether a picture of the toast reads the words, and no picture shows its grown pill empty; says which."""
    empty = None
    for index, frame in enumerate(frames):
        rows = frame.grown_pill()
        if rows and writing(WIDTH, frame.rgb(), rows) < 40:
            empty = index
            with open(os.path.join(shots, "empty.pgm"), "wb") as picture:
                picture.write(grey_inverted(WIDTH, HEIGHT, frame.rgb(), rows))
            break
    # The pictures with the most content are read first; reading takes a while, so a few at most.
    ranked = sorted(range(len(frames)), key=lambda i: -scores[i])
    found = None
    for index in ranked[:6]:
        said = " ".join(frames[index].read(os.path.join(shots, "words.pgm")).split())
        print("picture %d (%d ms after the press) reads %r" % (index, index * 50, said))
        if letters(words) in letters(said):
            found = index
            break
    if found is None:
        if os.path.exists(os.path.join(shots, "words.pgm")):
            os.remove(os.path.join(shots, "words.pgm"))
        print("no picture reads %r" % words)
    if empty is not None:
        print("picture %d (%d ms after the press) shows the grown pill with nothing written on it"
              % (empty, empty * 50))
    return found is not None and empty is None


if __name__ == "__main__":
    main()
