#!/usr/bin/env python3
"""Tells whether a program holds a key of the X server's keyboard for itself, as a global shortcut does.

  KeyHeld.py <key> [Control] [Shift] [Alt]    exits 0 when the key with these modifiers is held by a program
                                               (a grab of it on the root window is refused), 1 when it is free

Asking takes the key for a moment and gives it back at once. Needs nothing beyond Python's standard library and
the X library.
"""
import ctypes
import ctypes.util
import sys

MODIFIERS = {"Shift": 1 << 0, "Control": 1 << 2, "Alt": 1 << 3}
BAD_ACCESS = 10
GRAB_MODE_ASYNC = 1


class XErrorEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("display", ctypes.c_void_p), ("resourceid", ctypes.c_ulong),
                ("serial", ctypes.c_ulong), ("error_code", ctypes.c_ubyte), ("request_code", ctypes.c_ubyte),
                ("minor_code", ctypes.c_ubyte)]


def main():
    key, modifiers = sys.argv[1], sum(MODIFIERS[name] for name in sys.argv[2:])
    x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XStringToKeysym.restype = ctypes.c_ulong
    x.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x.XKeysymToKeycode.restype = ctypes.c_ubyte
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XGrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_int]
    x.XUngrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_ulong]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]

    errors = []
    handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(XErrorEvent))
    handler = handler_type(lambda _display, event: errors.append(event.contents.error_code) or 0)
    x.XSetErrorHandler(handler)

    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    root = x.XDefaultRootWindow(display)
    code = x.XKeysymToKeycode(display, x.XStringToKeysym(key.encode()))
    if not code:
        sys.exit("no key " + key)
    x.XGrabKey(display, code, modifiers, root, 0, GRAB_MODE_ASYNC, GRAB_MODE_ASYNC)
    x.XSync(display, 0)
    held = BAD_ACCESS in errors
    if not held:
        x.XUngrabKey(display, code, modifiers, root)
        x.XSync(display, 0)
    x.XCloseDisplay(display)
    sys.exit(0 if held else 1)


if __name__ == "__main__":
    main()
