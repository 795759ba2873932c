"""Saves a rectangle of the X screen as a PNG, with nothing but the X library and Python's own modules.

Usage: Screenshot.py <out.png> <x> <y> <width> <height>   (on the display named by $DISPLAY)
"""

import ctypes
import ctypes.util
import struct
import sys
import zlib


class XImage(ctypes.Structure):
    # The leading members of Xlib's XImage, up to the colour masks; the rest is not read.
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
        ("red_mask", ctypes.c_ulong),
        ("green_mask", ctypes.c_ulong),
        ("blue_mask", ctypes.c_ulong),
    ]


Z_PIXMAP = 2
LSB_FIRST = 0


def grab(x, y, width, height):
    """The rectangle as packed RGB rows, read from the root window (the visible screen)."""
    name = ctypes.util.find_library("X11")
    if not name:
        sys.exit("the X library is not installed")
    xlib = ctypes.cdll.LoadLibrary(name)
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XGetImage.restype = ctypes.POINTER(XImage)
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                               ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    image = xlib.XGetImage(display, xlib.XDefaultRootWindow(display), x, y, width, height,
                           ctypes.c_ulong(-1).value, Z_PIXMAP)
    if not image:
        sys.exit("the X server gave no image of that rectangle")
    img = image.contents
    # The usual true-colour layout of a 24-bit screen: four bytes a pixel, blue first.
    if (img.bits_per_pixel, img.byte_order, img.red_mask, img.green_mask, img.blue_mask) != (
            32, LSB_FIRST, 0xFF0000, 0x00FF00, 0x0000FF):
        sys.exit("unexpected pixel layout: %d bits, order %d" % (img.bits_per_pixel, img.byte_order))
    data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
    rows = []
    for row in range(img.height):
        bgrx = data[row * img.bytes_per_line:row * img.bytes_per_line + img.width * 4]
        rgb = bytearray(img.width * 3)
        rgb[0::3] = bgrx[2::4]
        rgb[1::3] = bgrx[1::4]
        rgb[2::3] = bgrx[0::4]
        rows.append(bytes(rgb))
    return img.width, img.height, rows


def png(width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    out = sys.argv[1]
    x, y, width, height = (int(v) for v in sys.argv[2:])
    with open(out, "wb") as f:
        f.write(png(*grab(x, y, width, height)))


main()
