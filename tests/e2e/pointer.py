"""A player's hand and eyes on the X display, fast enough to steer with (starting xdotool or
import for every step is not): the pointer moved and clicked through XTest, and the screen
read back with XGetImage, over one connection kept open, through ctypes."""

import ctypes
import ctypes.util


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class Pointer:
    def __init__(self, display_name):
        self.x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
        self.xtst = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.c_void_p
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(display_name.encode())
        if not self.display:
            raise RuntimeError("cannot open display " + display_name)

    def move(self, x, y):
        """Moves to (x, y) on the screen; the game's window covers it from (0, 0)."""
        self.xtst.XTestFakeMotionEvent(self.display, -1, int(round(x)), int(round(y)), 0)
        self.x11.XFlush(self.display)

    def click(self, button=1):
        for pressed in (1, 0):
            self.xtst.XTestFakeButtonEvent(self.display, button, pressed, 0)
        self.x11.XFlush(self.display)

    def grab(self, width, height):
        """The screen's top-left width x height pixels as rows of 4-byte B, G, R, X pixels."""
        image = self.x11.XGetImage(self.display, self.x11.XDefaultRootWindow(self.display), 0, 0,
                                   width, height, ctypes.c_ulong(-1).value, 2)  # ZPixmap
        if not image:
            raise RuntimeError("XGetImage failed")
        try:
            fields = ctypes.cast(image, ctypes.POINTER(XImage)).contents
            if fields.bits_per_pixel != 32:
                raise RuntimeError(f"{fields.bits_per_pixel} bits per pixel")
            rows = ctypes.string_at(fields.data, fields.bytes_per_line * height)
            return rows, fields.bytes_per_line
        finally:
            self.x11.XDestroyImage(image)

    def close(self):
        if self.display:
            self.x11.XCloseDisplay(self.display)
            self.display = None
