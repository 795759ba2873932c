#!/usr/bin/env python3
"""Photographs an output of KWin through its screenshot interface (org.kde.KWin.ScreenShot2 on the session
bus; the compositor must run with KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 to take the call from a script).

  KWinShot.py png <output> <out.png>              writes the output's picture as a PNG file
  KWinShot.py count <output> <x> <y> <w> <h> <#rrggbb> <tolerance>
                                                  prints how many pixels of the part (relative to the output)
                                                  lie within the tolerance of the colour in each channel
  KWinShot.py await <output> <seconds> <x> <y> <w> <h> <#rrggbb> <tolerance> <least> <out.png>
                                                  photographs the output until more than <least> of the part's
                                                  pixels count as above and the part holds still between two
                                                  pictures (while the colour shows, within the seconds counted
                                                  from the first picture, after which it prints "watching"), then
                                                  writes that picture as a PNG file and prints how many of
                                                  the part's pixels are dark and how many are white between
                                                  dark ones (text on a dark ground); exits 1 when the seconds
                                                  pass before the colour shows
  KWinShot.py keep <output> <file>                keeps the output's picture in the file, for `changed`
  KWinShot.py changed <output> <file> <x> <y> <w> <h>
                                                  prints how many pixels of the part differ (by more than 24 in
                                                  a channel) from the picture kept in the file

Pictures are judged with ScreenShot.py's helpers.
"""
import os
import pickle
import sys
import time

from gi.repository import Gio, GLib

from ScreenShot import count, pixel, write_png


def capture(output):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reader, writer = os.pipe()
    fds = Gio.UnixFDList.new()
    index = fds.append(writer)
    os.close(writer)
    options = {"native-resolution": GLib.Variant("b", True)}
    answer, _ = bus.call_with_unix_fd_list_sync(
        "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureScreen",
        GLib.Variant("(sa{sv}h)", (output, options, index)), GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE,
        10000, fds, None)
    # The call returns before the picture is written; the compositor closes its end of the pipe once it is.
    fds = None
    results = answer.unpack()[0]
    data = bytearray()
    with os.fdopen(reader, "rb") as pipe:
        while chunk := pipe.read(1 << 20):
            data += chunk
    width, height, stride = results["width"], results["height"], results["stride"]
    if len(data) < stride * height:
        sys.exit("the compositor sent %d bytes for a %dx%d picture" % (len(data), width, height))
    # QImage's 32-bit formats, little-endian: blue, green, red, alpha in memory, as an XWD file with LSB first.
    return bytes(data), width, height, stride, 0


def colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def dark_and_text(screen, x, y, w, h):
    """The part's dark pixels, and its white ones with dark pixels a few columns to their left and right."""
    def dark(colour):
        return max(colour) < 30

    dark_pixels = text = 0
    for row in range(y, y + h):
        for column in range(x, x + w):
            colour = pixel(screen, column, row)
            if dark(colour):
                dark_pixels += 1
            elif min(colour) > 225 and x + 4 <= column < x + w - 4 and \
                    dark(pixel(screen, column - 4, row)) and dark(pixel(screen, column + 4, row)):
                text += 1
    return dark_pixels, text


def changed(before, after, x, y, w, h):
    return sum(1 for row in range(y, y + h) for column in range(x, x + w)
               if max(abs(a - b) for a, b in zip(pixel(before, column, row), pixel(after, column, row))) > 24)


def main():
    command, output = sys.argv[1], sys.argv[2]
    if command == "png":
        screen = capture(output)
        write_png(screen, sys.argv[3], 0, 0, screen[1], screen[2])
    elif command == "count":
        x, y, w, h = (int(v) for v in sys.argv[3:7])
        print(count(capture(output), x, y, w, h, colour(sys.argv[7]), int(sys.argv[8])))
    elif command == "await":
        x, y, w, h = (int(v) for v in sys.argv[4:8])
        want, tolerance, least = colour(sys.argv[8]), int(sys.argv[9]), int(sys.argv[10])
        # The caller acts once it is told the watching has begun: on a busy machine starting up and the first
        # picture can take longer than what is watched for lasts.
        screen = capture(output)
        print("watching", flush=True)
        end = time.monotonic() + float(sys.argv[3])
        while True:
            if count(screen, x, y, w, h, want, tolerance) > least:
                break
            if time.monotonic() > end:
                write_png(screen, sys.argv[11], 0, 0, screen[1], screen[2])
                sys.exit(1)
            time.sleep(0.05)
            screen = capture(output)
        # What came in may still be on its way (sliding or fading in, slower on a busy machine): the picture
        # judged is the first that matches the one before it, while the colour still shows.
        judged = dark_and_text(screen, x, y, w, h)
        while time.monotonic() < end:
            time.sleep(0.05)
            later = capture(output)
            if count(later, x, y, w, h, want, tolerance) <= least:
                break
            settled = dark_and_text(later, x, y, w, h)
            screen, judged, same = later, settled, settled == judged
            if same:
                break
        write_png(screen, sys.argv[11], 0, 0, screen[1], screen[2])
        print("dark %d text %d" % judged)
    elif command == "keep":
        with open(sys.argv[3], "wb") as kept:
            pickle.dump(capture(output), kept)
    elif command == "changed":
        with open(sys.argv[3], "rb") as kept:
            before = pickle.load(kept)
        x, y, w, h = (int(v) for v in sys.argv[4:8])
        print(changed(before, capture(output), x, y, w, h))
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
