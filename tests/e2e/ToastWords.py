#!/usr/bin/env python3
"""Photographs the top middle of a screen from a press on and reads the toast's words in the pictures.

  ToastWords.py <grim|kwin:OUTPUT|xvfb:FBDIR> <x> <y> <width> <height> <seconds> <words> <folder for pictures>

The part of the output (x, y, width, height) is photographed as fast as the desktop allows, through grim (a
wlroots compositor's screencopy), KWin's screenshot interface or the screen file of an Xvfb started with -fbdir. It prints "recording" once the first
picture is taken (the caller presses then) and keeps on for the seconds given; a picture no different from the
one before it is not kept. A picture shows the toast's pill
when one of its rows spans the grown pill's width in dark pixels, mostly dark between. Each such picture is read with
tesseract, white words on the black pill turned dark on light first. It passes (exit 0) only when
  - a picture reads the words given (letters and digits compared, case aside), and
  - no picture shows a grown pill with nothing written on it (an empty pill, a drop still waiting for its
    words): every picture of the grown pill holds the lighter pixels of writing inside it.
It prints what the pictures of the pill it read said. The first one that read the words goes to the folder as
words.pgm, the first empty one as empty.pgm.
"""
import os
import re
import subprocess
import sys
import time

# A dark run this wide in one row is the grown pill (380 points when done): it is this wide from the time its
# words are a third faded in until they are a third faded out again.
PILL = 376
DARK = 60  # every channel at most this: the pill's black and its faint rim
ROUNDED = 30  # how much shorter the dark run of a row near the pill's rounded ends is, at most, on each side
LIGHT = 70  # some channel above this, inside the pill: writing a third faded in, the icon or the accent


def ppm(data):
    """(width, height, RGB bytes) of a binary PPM."""
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        sys.exit("not an 8-bit PPM picture")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height * 3]


def shoot_grim(x, y, width, height):
    data = subprocess.run(["grim", "-t", "ppm", "-g", "%d,%d %dx%d" % (x, y, width, height), "-"],
                          check=True, capture_output=True).stdout
    return ppm(data)


def shoot_xvfb(fbdir, x, y, width, height):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from ScreenShot import planes, read_screen
    red, green, blue = planes(read_screen(fbdir), x, y, width, height)
    rgb = bytearray(width * height * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = red, green, blue
    return width, height, bytes(rgb)


def shoot_kwin(output, x, y, width, height):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from KWinShot import capture
    pixels, _, _, stride, _ = capture(output)
    rgb = bytearray()
    for row in range(y, y + height):
        line = pixels[row * stride + x * 4:row * stride + (x + width) * 4]
        # Blue, green, red, alpha in memory.
        rgb += bytes(b for i in range(0, len(line), 4) for b in (line[i + 2], line[i + 1], line[i]))
    return width, height, bytes(rgb)


def masks(rgb):
    """One byte a pixel, 1 where it is dark (every channel at most DARK) and where it is light (some channel above
    LIGHT): each channel is mapped by a table and the three joined as whole integers, far faster than pixel by
    pixel."""
    channels = [rgb[i::3] for i in range(3)]
    size = len(channels[0])

    def each(test):
        table = bytes(1 if test(value) else 0 for value in range(256))
        return [int.from_bytes(channel.translate(table), "big") for channel in channels]

    red, green, blue = each(lambda value: value <= DARK)
    dark = (red & green & blue).to_bytes(size, "big")
    red, green, blue = each(lambda value: value > LIGHT)
    light = (red | green | blue).to_bytes(size, "big")
    return dark, light


def dark_run(width, dark, row):
    """(first, last) dark pixel of the row when most of what lies between them is dark, else None."""
    line = dark[row * width:(row + 1) * width]
    first, last = line.find(1), line.rfind(1)
    if first >= 0 and line.count(1) * 2 > last - first:
        return first, last
    return None


def pill_rows(width, height, rgb):
    """The rows of the grown pill: found by its middle rows, whose dark run spans at least PILL (its words and
    icon break the dark, the page around it is light), and taken whole, up and down to its rounded ends, where
    the run is shorter. The words lie above and below the middle rows: the title's letters stand on the middle
    and the subtitle's hang below it, so the writing is looked for in the whole pill."""
    dark, _ = masks(rgb)
    runs = {row: run for row in range(height) if (run := dark_run(width, dark, row))}
    middle = [row for row, (first, last) in runs.items() if last - first + 1 >= PILL]
    if not middle:
        return []
    body = {row for row, (first, last) in runs.items() if last - first + 1 >= PILL - 2 * ROUNDED}
    # The pill's own rows: those joined to its middle without a gap.
    top = bottom = middle[len(middle) // 2]
    while top - 1 in body:
        top -= 1
    while bottom + 1 in body:
        bottom += 1
    return [(row, *runs[row]) for row in range(top, bottom + 1)]


def writing(width, rgb, rows):
    """Light pixels inside the pill, away from its rim."""
    _, light = masks(rgb)
    return sum(light.count(1, row * width + start + 4, row * width + end - 3) for row, start, end in rows[2:-2])


def grey_inverted(width, height, rgb, rows, scale=2):
    """The pill and a margin around it (the rows across its full width are only its middle) as a PGM, light
    writing turned dark on light and scaled up, which tesseract reads best."""
    top, bottom = max(rows[0][0] - 30, 0), min(rows[-1][0] + 30, height - 1)
    left = max(min(start for _, start, _ in rows) - 10, 0)
    right = min(max(end for _, _, end in rows) + 10, width - 1)
    out = bytearray()
    for row in range(top, bottom + 1):
        line = bytearray()
        for column in range(left, right + 1):
            line += bytes([255 - max(rgb[(row * width + column) * 3:(row * width + column) * 3 + 3])]) * scale
        out += bytes(line) * scale
    return b"P5\n%d %d\n255\n" % ((right - left + 1) * scale, (bottom - top + 1) * scale) + bytes(out)


def read_text(path):
    """What tesseract reads in the picture at the path, as one block of lines. One thread: on a busy machine
    its threads wait for each other far longer than one takes alone."""
    return subprocess.run(["tesseract", path, "-", "--psm", "6"], capture_output=True, text=True,
                          env=dict(os.environ, OMP_THREAD_LIMIT="1")).stdout


def letters(text):
    return re.sub(r"[^a-z0-9]", "", text.lower())


def main():
    if len(sys.argv) != 9:
        sys.exit(__doc__)
    shooter, x, y, width, height, seconds, words, folder = sys.argv[1:]
    x, y, width, height, seconds = int(x), int(y), int(width), int(height), float(seconds)
    if shooter == "grim":
        def shoot():
            return shoot_grim(x, y, width, height)
    elif shooter.startswith("xvfb:"):
        def shoot():
            return shoot_xvfb(shooter[5:], x, y, width, height)
    elif shooter.startswith("kwin:"):
        def shoot():
            return shoot_kwin(shooter[5:], x, y, width, height)
    else:
        sys.exit("unknown shooter " + shooter)
    os.makedirs(folder, exist_ok=True)

    pictures = [shoot()]
    print("recording", flush=True)
    end = time.monotonic() + seconds
    taken = 1
    while time.monotonic() < end:
        # A picture like the one before it shows nothing new: only the changes are kept, and judged.
        picture = shoot()
        taken += 1
        if picture != pictures[-1]:
            pictures.append(picture)

    read_words = empty = False
    shown = 0
    for number, (w, h, rgb) in enumerate(pictures):
        rows = pill_rows(w, h, rgb)
        if not rows:
            continue
        shown += 1
        light = writing(w, rgb, rows)
        # Reading takes a while: pictures are read until one reads the words, and an empty one is kept.
        if read_words and (light >= 40 or empty):
            continue
        path = os.path.join(folder, "pill-%03d.pgm" % number)
        with open(path, "wb") as picture:
            picture.write(grey_inverted(w, h, rgb, rows))
        text = read_text(path)
        print("picture %d: %d light pixels, read %r" % (number, light, " ".join(text.split())))
        if letters(words) in letters(text) and not read_words:
            read_words = True
            os.replace(path, os.path.join(folder, "words.pgm"))
        elif light < 40 and not empty:
            empty = True
            os.replace(path, os.path.join(folder, "empty.pgm"))
        else:
            os.remove(path)
    print("%d pictures, %d different, %d of the grown pill" % (taken, len(pictures), shown))
    if not read_words:
        print("no picture reads %r" % words)
    if empty:
        print("a picture shows the grown pill with nothing written on it")
    return 0 if read_words and not empty else 1


if __name__ == "__main__":
    sys.exit(main())
