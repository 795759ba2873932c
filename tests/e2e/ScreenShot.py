#!/usr/bin/env python3
"""Reads the screen of an Xvfb started with -fbdir (the XWD file Xvfb_screen0 it keeps up to date).

  ScreenShot.py <fbdir> png <out.png> [x y w h]   writes the screen, or a part of it, as a PNG file
  ScreenShot.py <fbdir> pixel <x> <y>             prints the colour at a point as #rrggbb
  ScreenShot.py <fbdir> sum <x> <y> <w> <h>       prints a checksum of the part's pixels, to see it change
  ScreenShot.py <fbdir> edge <x> <y> <limit>      prints how far right of x the colour at x first changes
  ScreenShot.py <fbdir> watch <x> <y> <limit> <s> prints that distance each time it changes, for s seconds
  ScreenShot.py <fbdir> count <x> <y> <w> <h> <#rrggbb> <tolerance>
                                                  prints how many pixels of the part lie within the tolerance
                                                  of the colour in each channel; "#000000" with a negative
                                                  tolerance counts those that do not
  ScreenShot.py <fbdir> await <seconds> <x> <y> <w> <h> <#rrggbb> <tolerance> <least> <out.png>
                                                  looks at the part every 50 ms until more than <least> of every
                                                  fourth pixel (every other row and column) count as above,
                                                  then writes the whole screen as a PNG file; exits 1 when the
                                                  seconds pass first. Prints "watching" once it has begun
  ScreenShot.py <fbdir> find <x> <y0> <y1> <#rrggbb>  prints the first y from y0 down to y1 where the colour at x
                                                  is that one (nothing when there is none)
  ScreenShot.py <fbdir> box <x> <y> <w> <h> <#rrggbb> <tolerance>
                                                  prints "x y w h", the smallest rectangle holding every pixel of
                                                  the part within the tolerance of the colour (nothing when none)

Needs nothing beyond Python's standard library, so the desktop tests take pictures without an image tool.
"""
import struct
import sys
import time
import zlib


def read_screen(fbdir):
    with open(fbdir + "/Xvfb_screen0", "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    if bits_per_pixel != 32:
        sys.exit("unsupported depth: %d bits per pixel" % bits_per_pixel)
    start = header_size + ncolors * 12
    return data[start:], width, height, bytes_per_line, byte_order


def edge(screen, x, y, limit):
    start = pixel(screen, x, y)
    offset = 0
    while x + offset < limit and pixel(screen, x + offset, y) == start:
        offset += 1
    return offset


def pixel(screen, x, y):
    pixels, _, _, stride, byte_order = screen
    at = y * stride + x * 4
    value = struct.unpack("<I" if byte_order == 0 else ">I", pixels[at:at + 4])[0]
    return (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF


def planes(screen, x, y, w, h, step=1):
    """The red, green and blue values of the part's pixels (every step-th row and column), row after row, as
    three byte strings."""
    pixels, _, _, stride, byte_order = screen
    part = b"".join(pixels[row * stride + x * 4:row * stride + (x + w) * 4] for row in range(y, y + h, step))
    width = len(range(x, x + w, step))
    offsets = (2, 1, 0) if byte_order == 0 else (1, 2, 3)
    if step == 1:
        return [part[i::4] for i in offsets]
    # Every step-th column of each row: rows are taken whole, so the row's own start is kept in step.
    row_bytes = w * 4
    return [b"".join(part[r + i:r + row_bytes:4 * step] for r in range(0, len(part), row_bytes)) for i in offsets]


def mask(channels, *tests):
    """One byte a pixel, 1 where its red, green and blue value each pass their test: each channel is mapped by a
    table and the three are joined bitwise as whole integers, which is far faster than pixel by pixel."""
    joined = None
    for plane, test in zip(channels, tests):
        table = bytes(1 if test(value) else 0 for value in range(256))
        bits = int.from_bytes(plane.translate(table), "big")
        joined = bits if joined is None else joined & bits
    return joined.to_bytes(len(channels[0]), "big")


def near_mask(channels, want, tolerance):
    return mask(channels, *(lambda value, w=w: abs(value - w) <= tolerance for w in want))


def count(screen, x, y, w, h, want, tolerance, step=1):
    channels = planes(screen, x, y, w, h, step)
    found = near_mask(channels, want, abs(tolerance)).count(1)
    return found if tolerance >= 0 else len(channels[0]) - found


def write_png(screen, path, x, y, w, h):
    red, green, blue = planes(screen, x, y, w, h)
    rgb = bytearray(w * h * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = red, green, blue
    rows = b"".join(b"\0" + rgb[row * w * 3:(row + 1) * w * 3] for row in range(h))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 6)))
        f.write(chunk(b"IEND", b""))


def main():
    fbdir, command = sys.argv[1], sys.argv[2]
    screen = read_screen(fbdir)
    if command == "pixel":
        print("#%02x%02x%02x" % pixel(screen, int(sys.argv[3]), int(sys.argv[4])))
    elif command == "sum":
        x, y, w, h = (int(v) for v in sys.argv[3:7])
        print("%08x" % zlib.crc32(b"".join(planes(screen, x, y, w, h))))
    elif command == "edge":
        print(edge(screen, *(int(v) for v in sys.argv[3:6])))
    elif command == "watch":
        x, y, limit = (int(v) for v in sys.argv[3:6])
        end = time.monotonic() + float(sys.argv[6])
        seen = None
        while time.monotonic() < end:
            now = edge(read_screen(fbdir), x, y, limit)
            if now != seen:
                print(now, flush=True)
                seen = now
            time.sleep(0.005)
    elif command == "count":
        x, y, w, h = (int(v) for v in sys.argv[3:7])
        want = tuple(int(sys.argv[7][i:i + 2], 16) for i in (1, 3, 5))
        print(count(screen, x, y, w, h, want, int(sys.argv[8])))
    elif command == "await":
        end = time.monotonic() + float(sys.argv[3])
        x, y, w, h = (int(v) for v in sys.argv[4:8])
        want = tuple(int(sys.argv[8][i:i + 2], 16) for i in (1, 3, 5))
        tolerance, least = int(sys.argv[9]), int(sys.argv[10])
        print("watching", flush=True)
        while count(screen, x, y, w, h, want, tolerance, 2) <= least:
            if time.monotonic() > end:
                sys.exit(1)
            time.sleep(0.05)
            screen = read_screen(fbdir)
        write_png(screen, sys.argv[11], 0, 0, screen[1], screen[2])
    elif command == "find":
        x, top, bottom = (int(v) for v in sys.argv[3:6])
        wanted = sys.argv[6].lower()
        for y in range(top, bottom + 1):
            if "#%02x%02x%02x" % pixel(screen, x, y) == wanted:
                print(y)
                break
    elif command == "box":
        x, y, w, h = (int(v) for v in sys.argv[3:7])
        want = tuple(int(sys.argv[7][i:i + 2], 16) for i in (1, 3, 5))
        tolerance = int(sys.argv[8])
        found = near_mask(planes(screen, x, y, w, h), want, tolerance)
        left, top, right, bottom = None, None, None, None
        for row in range(h):
            first = found.find(1, row * w, (row + 1) * w)
            if first >= 0:
                last = found.rfind(1, row * w, (row + 1) * w)
                left = x + first - row * w if left is None else min(left, x + first - row * w)
                right = x + last - row * w if right is None else max(right, x + last - row * w)
                top = y + row if top is None else top
                bottom = y + row
        if left is not None:
            print(left, top, right - left + 1, bottom - top + 1)
    elif command == "png":
        x, y, w, h = (int(v) for v in sys.argv[4:8]) if len(sys.argv) >= 8 else (0, 0, screen[1], screen[2])
        write_png(screen, sys.argv[3], x, y, w, h)
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
