"""F11 round trips under the window managers players have: full screen covers the whole screen
with no title bar, and the window comes back where it was, with its size, however the window
manager frames it. One game start per window manager, on a 1280 x 720 screen (llvmpipe's full
screen costs by the pixel)."""

import subprocess
import time
import unittest

from glintmere_e2e import E2ETestCase
from test_full_screen import lit_share, standout_pixels
from test_game import NEW_STATE, SEED
from window_manager import WINDOW_MANAGERS, start_window_manager

SCREEN = (1280, 720)
STORED = "\ufeff-a SDL\n-h 360\n-help 0\n-m 0\n-w 640\n-win 1\n".encode("utf-8")
FULL = "SDL1.2Application: Switched to full screen."
WINDOW = "SDL1.2Application: Switched to a window of 640x360."
# Each trip moved the window down by its title bar under xfwm4 and fluxbox: after four, the
# prompt at the bottom of the picture was off the screen.
ROUND_TRIPS = 4
# The frames these window managers draw: xfwm4's title bar is 29 pixels high, fluxbox's and
# openbox's 20; i3 floats the game's fixed-size window without a frame.
FRAMED = {"openbox": True, "xfwm4": True, "fluxbox": True, "i3": False}


class RoundTripTest(E2ETestCase):
    screen = SCREEN

    def geometry(self, window):
        """The window's own top-left corner on the screen and its size: (x, y, width, height)."""
        text = subprocess.run(["xwininfo", "-id", window], env=self.session.env,
                              capture_output=True, text=True, timeout=30).stdout
        fields = {}
        for line in text.splitlines():
            if ":" in line:
                key, value = line.split(":", 1)
                fields[key.strip()] = value.strip()
        return tuple(int(fields[key]) for key in ("Absolute upper-left X", "Absolute upper-left Y",
                                                   "Width", "Height"))

    def frame_top(self, window):
        """The height of the frame above the window (0 when the window manager draws none)."""
        text = self.session.xprop("-id", window, "_NET_FRAME_EXTENTS")
        return int(text.split("=")[1].split(",")[2]) if "=" in text else 0

    def full_screen_state(self, window):
        return "_NET_WM_STATE_FULLSCREEN" in self.session.xprop("-id", window, "_NET_WM_STATE")

    def wait_until(self, condition, what, timeout=10):
        deadline = time.time() + timeout
        while not condition():
            if time.time() > deadline:
                self.fail(what)
            time.sleep(0.05)

    def switch(self, window, expect):
        count = self.session.log_messages().count(expect)
        # Keys go to the focused window; fluxbox does not focus a new window by itself here.
        self.session.xdotool("windowactivate", "--sync", window)
        self.session.xdotool("key", "F11")
        self.wait_until(lambda: self.session.log_messages().count(expect) > count,
                        "F11 did not switch; the log ends:\n" +
                        "\n".join(self.session.log_messages()[-10:]))

    def round_trips(self, manager):
        start_window_manager(self.session, manager)
        self.session.write_user_file("config.txt", STORED)
        process, window = self.session.start_with_window("glintmere", env={"GLINTMERE_SEED": SEED})
        self.session.wait_for_log(NEW_STATE + "TitleScreen")
        # The title fades in over 50 frames; the first picture is taken after that.
        faded_in = time.time() + 1.5
        placed = self.geometry(window)
        self.assertEqual(placed[2:], (640, 360))
        if FRAMED[manager]:
            self.assertGreater(self.frame_top(window), 0, "the window manager drew no frame")

        screen = (0, 0) + SCREEN
        for trip in range(ROUND_TRIPS):
            self.switch(window, FULL)
            self.wait_until(lambda: self.full_screen_state(window) and
                            self.geometry(window) == screen,
                            f"trip {trip}: full screen at {self.geometry(window)}, not {screen}")
            if trip == 0:
                time.sleep(max(0.5, faded_in - time.time()))
                path = self.session.shot(f"{manager}-full-screen.png")
                # A title bar over the picture's top, or a black band, stands out from the
                # title screen's background; its triangles there are few and faint.
                strip = (0, 0, SCREEN[0], 20)
                self.assertLess(standout_pixels(path, strip), strip[2] * strip[3] // 20,
                                f"something covers the top of the picture: {path}")
                self.assertGreater(lit_share(path, (0, SCREEN[1] - 40, SCREEN[0], 40)), 0.9,
                                   f"the picture's bottom is not on the screen: {path}")
            self.switch(window, WINDOW)
            self.wait_until(lambda: not self.full_screen_state(window) and
                            self.geometry(window) == placed,
                            f"trip {trip}: the window came back at {self.geometry(window)}, "
                            f"not {placed}")

        time.sleep(0.5)
        path = self.session.shot(f"{manager}-window-after-{ROUND_TRIPS}-trips.png")
        self.assertGreater(lit_share(path, placed), 0.9, path)
        self.assertIsNone(process.poll())


def round_trip_test(manager):
    def test(self):
        self.round_trips(manager)
    test.__doc__ = f"Under {manager}: {ROUND_TRIPS} F11 round trips from a 640 x 360 window."
    return test


for name in WINDOW_MANAGERS:
    setattr(RoundTripTest, f"test_f11_round_trips_under_{name}", round_trip_test(name))


if __name__ == "__main__":
    unittest.main()
