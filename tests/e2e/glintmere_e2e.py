"""Running the real executables as a player meets them: a private Xvfb display, a private
home with its own XDG folders, real input through xdotool, screenshots, and the debug log.
"""

import contextlib
import ctypes
import ctypes.util
import glob
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

BUILD_DIR = os.environ.get(
    "GLINTMERE_BUILD_DIR",
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build"),
)


def executable(name):
    return os.path.join(BUILD_DIR, name)


class Display:
    """An Xvfb server on a free display number, chosen by Xvfb itself."""

    def __init__(self, width=1280, height=720, glx=True):
        read_fd, write_fd = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "+extension" if glx else "-extension", "GLX"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        with os.fdopen(read_fd, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.name = ":" + number.decode().strip()

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()


class Session:
    """A private home (settings, logs, fonts) and display for one test."""

    def __init__(self, display=True, width=1280, height=720):
        self.root = tempfile.mkdtemp(prefix="glintmere-e2e-")
        self.home = os.path.join(self.root, "home")
        os.makedirs(self.home)
        self.display = Display(width, height) if display else None
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_STATE_HOME": os.path.join(self.home, ".local", "state"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "LANG": "C.UTF-8",
            # No sound card here: SDL writes what it would play into a file.
            "SDL_AUDIODRIVER": "disk",
            "SDL_DISKAUDIOFILE": os.path.join(self.root, "sdl-audio.raw"),
        }
        if self.display:
            self.env["DISPLAY"] = self.display.name
        self.processes = []
        # Process groups started for this session (a window manager with its session bus).
        self.process_groups = []

    # Folders the program uses.
    @property
    def user_folder(self):
        return os.path.join(self.env["XDG_CONFIG_HOME"], "Glintmere")

    @property
    def log_folder(self):
        return os.path.join(self.env["XDG_STATE_HOME"], "Glintmere")

    def log_files(self):
        return sorted(glob.glob(os.path.join(self.log_folder, "OrliskDebugFile-*.txt")),
                      key=os.path.getmtime)

    def log_text(self):
        files = self.log_files()
        if not files:
            return ""
        with open(files[-1], "rb") as f:
            return f.read().decode("utf-8")

    def clear_logs(self):
        for path in self.log_files():
            os.remove(path)

    def log_messages(self):
        """The message lines of the newest log, without location lines."""
        text = self.log_text().lstrip("\ufeff")
        messages = []
        for entry in text.split("\n\n"):
            lines = entry.split("\n")
            if lines and lines[0]:
                messages.append(lines[0])
        return messages

    def read_user_file(self, name):
        with open(os.path.join(self.user_folder, name), "rb") as f:
            return f.read()

    def write_user_file(self, name, data):
        os.makedirs(self.user_folder, exist_ok=True)
        with open(os.path.join(self.user_folder, name), "wb") as f:
            f.write(data)

    # Running programs.
    def start(self, name, *args, env=None):
        full_env = dict(self.env)
        if env:
            full_env.update(env)
        full_env = {k: v for k, v in full_env.items() if v is not None}
        process = subprocess.Popen([executable(name), *args], env=full_env,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.processes.append(process)
        return process

    def run(self, name, *args, env=None, timeout=60):
        process = self.start(name, *args, env=env)
        out, err = process.communicate(timeout=timeout)
        return process.returncode, out, err

    def xdotool(self, *args, timeout=30):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                                text=True, timeout=timeout)
        return result.stdout.strip()

    def wait_for_window(self, title="Glintmere", timeout=30):
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = self.xdotool("search", "--name", f"^{title}$").split()
            if found:
                return found[0]
            time.sleep(0.1)
        running = [p.args[0] + (" running" if p.poll() is None else f" exited {p.returncode}")
                   for p in self.processes]
        windows = {w: self.xdotool("getwindowname", w)
                   for w in self.xdotool("search", "--name", ".*").split()}
        raise AssertionError(f"no window named {title} appeared; processes: {running}; "
                             f"windows: {windows}; log:\n" + "\n".join(self.log_messages()))

    def start_with_window(self, name, *args, env=None, title="Glintmere"):
        """Starts a program and waits for its window: (process, window id). Now and then SDL
        cannot connect to a freshly started or busy Xvfb ("Could not initialise SDL.", exit 1);
        such a start is retried once, and only for that reason."""
        for attempt in range(2):
            self.clear_logs()
            process = self.start(name, *args, env=env)
            deadline = time.time() + 30
            while process.poll() is None and time.time() < deadline:
                found = self.xdotool("search", "--name", f"^{title}$").split()
                if found:
                    return process, found[0]
                time.sleep(0.1)
            if attempt or "SDL1.2Application: Could not initialise SDL." not in self.log_messages():
                break
        return process, self.wait_for_window(title, timeout=1)

    def start_window_manager(self):
        """openbox on this display, as a desktop has one: without a window manager X has no
        full screen, focus or icons to show. Returns once it manages the screen."""
        for tool in ("openbox", "xprop"):
            if not shutil.which(tool):
                raise unittest.SkipTest(f"{tool} is not installed (scripts/setup installs it)")
        # Like SDL, openbox now and then cannot connect to a freshly started, busy Xvfb; such
        # a start is retried once.
        for attempt in range(2):
            errors = open(os.path.join(self.root, f"openbox-{attempt}.txt"), "wb")
            process = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=errors)
            errors.close()
            self.processes.append(process)
            deadline = time.time() + 30
            while "window id" not in self.xprop("-root", "_NET_SUPPORTING_WM_CHECK"):
                if process.poll() is not None or time.time() > deadline:
                    break
                time.sleep(0.1)
            else:
                return process
        with open(os.path.join(self.root, "openbox-1.txt"), errors="replace") as f:
            raise AssertionError("openbox did not start: " + f.read())

    def xprop(self, *args):
        return subprocess.run(["xprop", *args], env=self.env, capture_output=True, text=True,
                              timeout=30).stdout

    def window_position(self, window):
        text = self.xdotool("getwindowgeometry", window)
        position = text.split("Position:")[1].split()[0].split(",")
        return int(position[0]), int(position[1])

    def window_geometry(self, window):
        text = self.xdotool("getwindowgeometry", window)
        size = text.split("Geometry:")[1].strip().split("x")
        return int(size[0]), int(size[1])

    def wait_for_log(self, message, timeout=30):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if any(message in line for line in self.log_messages()):
                return
            time.sleep(0.1)
        raise AssertionError(f"the log never showed {message!r}:\n" + "\n".join(self.log_messages()))

    def screenshot(self, path):
        subprocess.run(["/usr/bin/import", "-display", self.display.name, "-window", "root", path],
                       check=True, timeout=30)
        return path

    def shot(self, name):
        """A screenshot named name in the session's folder, also kept in
        $GLINTMERE_SCREENSHOT_DIR when that is set, to look at after the run."""
        path = self.screenshot(os.path.join(self.root, name))
        keep = os.environ.get("GLINTMERE_SCREENSHOT_DIR")
        if keep:
            os.makedirs(keep, exist_ok=True)
            shutil.copy(path, os.path.join(keep, name))
        return path

    def close_window(self, window):
        """Asks the window to close, as a window manager's close button does."""
        send_delete_window(self.display.name, int(window))

    def close(self):
        for group in self.process_groups:
            try:
                os.killpg(group, signal.SIGKILL)
            except ProcessLookupError:
                pass
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait()
            for stream in (process.stdout, process.stderr):
                if stream:
                    stream.close()
        if self.display:
            self.display.close()
        shutil.rmtree(self.root, ignore_errors=True)


def send_delete_window(display_name, window):
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]

    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError("cannot open display " + display_name)
    protocols = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    delete = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event = Event()
    event.client.type = 33  # ClientMessage
    event.client.window = window
    event.client.message_type = protocols
    event.client.format = 32
    event.client.data[0] = delete
    event.client.data[1] = 0  # CurrentTime
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def process_cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks


def wait_exit(process, timeout=30):
    return process.wait(timeout=timeout)


class E2ETestCase(unittest.TestCase):
    """Gives each test a fresh Session; pass display=False for tests that need no X."""

    display = True
    screen = (1280, 720)

    def setUp(self):
        self.session = Session(display=self.display, width=self.screen[0], height=self.screen[1])
        self.addCleanup(self.session.close)
