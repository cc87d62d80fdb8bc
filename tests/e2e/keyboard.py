"""A keyboard on the X display: keys pressed, held and released through XTest, as a real
keyboard types, over one connection kept open. The keys go to the window with the focus
(without a window manager, the one under the pointer)."""

import ctypes
import ctypes.util


class Keyboard:
    def __init__(self, display_name):
        self.x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
        self.xtst = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display_name.encode())
        if not self.display:
            raise RuntimeError("cannot open display " + display_name)
        self.down = set()

    def _send(self, name, pressed):
        keysym = self.x11.XStringToKeysym(name.encode())
        code = self.x11.XKeysymToKeycode(self.display, keysym)
        if not code:
            raise ValueError(f"no key for {name!r}")
        self.xtst.XTestFakeKeyEvent(self.display, code, 1 if pressed else 0, 0)
        self.x11.XFlush(self.display)

    def press(self, name):
        if name not in self.down:
            self._send(name, True)
            self.down.add(name)

    def release(self, name):
        if name in self.down:
            self._send(name, False)
            self.down.discard(name)

    def hold(self, wanted):
        """Holds exactly the keys whose value in wanted is true; releases the others."""
        for name in sorted(self.down - {k for k, v in wanted.items() if v}):
            self.release(name)
        for name, want in wanted.items():
            if want:
                self.press(name)

    def tap(self, name):
        self._send(name, True)
        self._send(name, False)

    def close(self):
        if self.display:
            for name in sorted(self.down):
                self._send(name, False)
            self.down.clear()
            self.x11.XCloseDisplay(self.display)
            self.display = None
