"""A real window manager on the test's display (openbox), and another program's window to take
the focus away from the game: without a window manager X gives no focus changes at all."""

import ctypes
import ctypes.util
import os
import subprocess
import time


def start_openbox(session, timeout=20):
    """Starts openbox on the session's display and waits until it manages windows."""
    ready = os.path.join(session.root, "openbox-ready")
    process = subprocess.Popen(["openbox", "--startup", f"touch {ready}"], env=session.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    session.processes.append(process)
    deadline = time.time() + timeout
    while not os.path.exists(ready):
        if process.poll() is not None or time.time() > deadline:
            raise RuntimeError("openbox did not start")
        time.sleep(0.1)
    return process


class OtherWindow:
    """A plain window of another client, named title, mapped where asked."""

    def __init__(self, display_name, title="Other", x=0, y=0, width=200, height=120):
        self.x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
        x11 = self.x11
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XCreateSimpleWindow.restype = ctypes.c_ulong
        x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                            ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
        x11.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
        x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = x11.XOpenDisplay(display_name.encode())
        if not self.display:
            raise RuntimeError("cannot open display " + display_name)
        root = x11.XDefaultRootWindow(self.display)
        self.window = x11.XCreateSimpleWindow(self.display, root, x, y, width, height, 0, 0,
                                              0x808080)
        x11.XStoreName(self.display, self.window, title.encode())
        x11.XMapWindow(self.display, self.window)
        x11.XFlush(self.display)

    def close(self):
        if self.display:
            self.x11.XDestroyWindow(self.display, self.window)
            self.x11.XCloseDisplay(self.display)
            self.display = None
