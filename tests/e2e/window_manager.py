"""A real window manager on the test's display (openbox, or another from Debian's packages), and
another program's window to take the focus away from the game: without a window manager X gives
no focus changes at all."""

import ctypes
import ctypes.util
import os
import shutil
import signal
import subprocess
import time
import unittest

# How each window manager is started on a test's display: without a session around it, each
# alone. xfwm4 reads its settings through xfconf, which needs a session bus of its own.
WINDOW_MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
    "xfwm4": ["dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"],
    "fluxbox": ["fluxbox"],
    "i3": ["i3", "-c", "/dev/null"],
}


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


def start_window_manager(session, name, timeout=30):
    """Starts the named window manager (a key of WINDOW_MANAGERS) on the session's display and
    returns once it manages the screen. It runs in a process group of its own, ended when the
    session closes, so that a session bus and what it started go with it. Like SDL, a window
    manager now and then cannot connect to a freshly started, busy Xvfb; such a start is
    retried."""
    command = WINDOW_MANAGERS[name]
    program = command[command.index("--") + 1] if "--" in command else command[0]
    for tool in (command[0], program, "xprop", "xwininfo"):
        if not shutil.which(tool):
            raise unittest.SkipTest(f"{tool} is not installed (scripts/setup installs it)")
    env = dict(session.env)
    # The accessibility bus is of no use here and only slows the start.
    env["NO_AT_BRIDGE"] = "1"
    errors_path = ""
    for attempt in range(3):
        errors_path = os.path.join(session.root, f"{name}-{attempt}.txt")
        with open(errors_path, "wb") as errors:
            process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=errors,
                                       start_new_session=True)
        session.processes.append(process)
        session.process_groups.append(process.pid)
        deadline = time.time() + timeout
        while "window id" not in session.xprop("-root", "_NET_SUPPORTING_WM_CHECK"):
            if process.poll() is not None or time.time() > deadline:
                break
            time.sleep(0.05)
        else:
            return process
    with open(errors_path, errors="replace") as f:
        raise AssertionError(f"{name} did not start: " + f.read()[-2000:])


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
