"""The game's window on a desktop with a window manager (openbox on a 1920 x 1080 screen): its
icon and class, full screen that fills the screen whatever size was asked for, F11 and
Alt+Enter switching at run time, and an absolute pointer steering in full screen."""

import configparser
import os
import re
import subprocess
import time
import unittest

from glintmere_e2e import BUILD_DIR, E2ETestCase
from test_game import NEW_STATE, SEED

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PROGRAMS = ("glintmere", "glintmere-immediate")
SCREEN = (1920, 1080)


def startup_wm_class():
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(os.path.join(SOURCE_DIR, "packaging", "io.github.glintmere.Glintmere.desktop"),
               encoding="utf-8")
    return entry["Desktop Entry"]["StartupWMClass"]


def lit_share(path, box):
    """Share of the pixels of box (x, y, width, height) that are not black."""
    x, y, w, h = box
    out = subprocess.run(["/usr/bin/convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                          "-colorspace", "gray", "-threshold", "1%", "-format", "%[fx:mean]",
                          "info:"], capture_output=True, text=True, check=True, timeout=60).stdout
    return float(out)


def standout_pixels(path, box):
    """How many pixels of box (x, y, width, height) stand out from the picture's background,
    the median colour of the whole screen."""
    def rgb(*operators):
        data = subprocess.run(["/usr/bin/convert", path, *operators, "-depth", "8", "rgb:-"],
                              capture_output=True, check=True, timeout=60).stdout
        return [data[i:i + 3] for i in range(0, len(data), 3)]
    everything = rgb("-sample", "25%")
    background = [sorted(p[k] for p in everything)[len(everything) // 2] for k in range(3)]
    x, y, w, h = box
    return sum(1 for p in rgb("-crop", f"{w}x{h}+{x}+{y}")
               if max(abs(p[k] - background[k]) for k in range(3)) > 60)


class WindowManagerTest(E2ETestCase):
    screen = SCREEN

    def setUp(self):
        super().setUp()
        self.session.start_window_manager()

    def start(self, program, *args, title="Glintmere"):
        process, window = self.session.start_with_window(program, *args, title=title,
                                                         env={"GLINTMERE_SEED": SEED})
        self.addCleanup(self.stop, process)
        return process, window

    def stop(self, process):
        if process.poll() is None:
            process.terminate()
            process.wait(timeout=30)

    def wait_for_title(self, process):
        self.session.wait_for_log(NEW_STATE + "TitleScreen")
        # The title fades in over 50 frames.
        time.sleep(1.5)
        self.assertIsNone(process.poll())

    def shot(self, name):
        return self.session.shot(name)

    def assert_fills_the_screen(self, path):
        # A picture drawn at another size than the screen's leaves the top or the right black.
        w, h = SCREEN
        for edge, box in (("top", (0, 0, w, 40)), ("bottom", (0, h - 40, w, 40)),
                          ("left", (0, 0, 40, h)), ("right", (w - 40, 0, 40, h))):
            self.assertGreater(lit_share(path, box), 0.9, f"{edge} edge of {path}")

    def assert_window_shows_the_picture(self, window, path):
        x, y = self.session.window_position(window)
        self.assertEqual(self.session.window_geometry(window), (1280, 720))
        self.assertGreater(lit_share(path, (x, y, 1280, 720)), 0.9, path)
        self.assertFalse(self.full_screen_state(window))

    def full_screen_state(self, window):
        return "_NET_WM_STATE_FULLSCREEN" in self.session.xprop("-id", window, "_NET_WM_STATE")

    def wait_until(self, condition, what, timeout=15):
        deadline = time.time() + timeout
        while not condition():
            if time.time() > deadline:
                self.fail(f"{what}; the log ends:\n" + "\n".join(self.session.log_messages()[-15:]))
            time.sleep(0.1)


class IconAndClassTest(WindowManagerTest):
    def test_the_window_shows_the_game_icon_and_the_launcher_class(self):
        icon = subprocess.run(["/usr/bin/convert",
                               os.path.join(BUILD_DIR, "artwork", "WindowIcon.png"), "-depth",
                               "8", "rgba:-"], capture_output=True, check=True).stdout
        # _NET_WM_ICON holds the width, the height and then one ARGB number per pixel.
        expected = [64, 64] + [icon[i + 3] << 24 | icon[i] << 16 | icon[i + 1] << 8 | icon[i + 2]
                               for i in range(0, len(icon), 4)]
        for program in PROGRAMS:
            with self.subTest(program=program):
                process, window = self.start(program, "-win", "-w", "640", "-h", "360")
                self.session.wait_for_log("SDL1.2Application: Initialisation complete.")
                self.assertIn("SDL1.2Application: Window icon set.", self.session.log_messages())
                wm_class = self.session.xprop("-id", window, "WM_CLASS")
                self.assertEqual(wm_class.split("=", 1)[1].strip(),
                                 f'"{startup_wm_class()}", "{startup_wm_class()}"')
                raw = self.session.xprop("-notype", "-id", window, "32c", "_NET_WM_ICON")
                numbers = [int(n) for n in raw.split("=", 1)[1].split(",")]
                self.assertEqual(numbers[:2], [64, 64])
                self.assertEqual(numbers, expected)
                self.stop(process)


class FullScreenTest(WindowManagerTest):
    def test_full_screen_fills_the_screen_at_the_asked_size_and_by_default(self):
        for program in PROGRAMS:
            for args, asked in ((("-w", "1280", "-h", "720"), "1280x720"), ((), "1920x1080")):
                with self.subTest(program=program, asked=asked):
                    # Each start on its own: a stored size would count as asked for.
                    if os.path.exists(os.path.join(self.session.user_folder, "config.txt")):
                        os.remove(os.path.join(self.session.user_folder, "config.txt"))
                    process, window = self.start(program, *args)
                    self.wait_for_title(process)
                    self.assertIn("SDL1.2Application: Full screen at the desktop's size, "
                                  f"1920x1080 ({asked} asked for).",
                                  self.session.log_messages())
                    self.assertTrue(self.full_screen_state(window))
                    self.assert_fills_the_screen(
                        self.shot(f"{program}-full-screen-{asked}.png"))
                    self.stop(process)

    def test_f11_and_alt_enter_switch_without_losing_anything(self):
        stored = "\ufeff-a SDL\n-h 720\n-help 0\n-m 0\n-w 1280\n-win 1\n".encode("utf-8")
        for program in PROGRAMS:
            with self.subTest(program=program):
                self.session.write_user_file("config.txt", stored)
                process, window = self.start(program)
                self.wait_for_title(process)
                self.assert_window_shows_the_picture(window, self.shot(f"{program}-window.png"))

                for key, full, expect in (
                        ("F11", True, "SDL1.2Application: Switched to full screen."),
                        ("alt+Return", False,
                         "SDL1.2Application: Switched to a window of 1280x720."),
                        ("alt+KP_Enter", True, "SDL1.2Application: Switched to full screen."),
                        ("F11", False, "SDL1.2Application: Switched to a window of 1280x720.")):
                    count = self.session.log_messages().count(expect)
                    self.session.xdotool("key", key)
                    self.wait_until(lambda: self.session.log_messages().count(expect) > count,
                                    f"{key} did not switch")
                    self.wait_until(lambda: self.full_screen_state(window) == full,
                                    f"the window manager never saw the {key} switch")
                    time.sleep(1)
                    path = self.shot(f"{program}-after-{key}-{'full' if full else 'window'}.png")
                    if full:
                        self.assert_fills_the_screen(path)
                    else:
                        self.assert_window_shows_the_picture(window, path)

                # The run goes on with everything it had loaded: a click still starts a run.
                self.session.xdotool("key", "F11")
                self.session.wait_for_log("SDL1.2Application: Switched to full screen.")
                for _ in range(10):
                    self.session.xdotool("mousemove", "960", "540", "click", "1")
                    time.sleep(0.5)
                    if NEW_STATE + "GamePlayState" in self.session.log_messages():
                        break
                messages = self.session.log_messages()
                self.assertIn(NEW_STATE + "GamePlayState", messages)
                self.assertEqual(sum("Font Font1 loaded" in m for m in messages), 1)
                self.assertNotIn("SDL1.2Application: The OpenGL context was lost; reloading "
                                 "every resource.", messages)
                self.stop(process)
                self.assertEqual(process.returncode, 0)
                # The switch is the player's for this run only: the settings stay as they were.
                self.assertEqual(self.session.read_user_file("config.txt"), stored)


class AbsolutePointerTest(WindowManagerTest):
    def test_absolute_motion_reaches_the_state_in_full_screen(self):
        process, window = self.start("quellkit-probe", title="QuellkitProbe")
        self.session.wait_for_log("SDL1_2Application: New state created: ProbeState")
        self.assertTrue(self.full_screen_state(window))
        # Pointer events reach a window only once the window manager has it on the screen;
        # nudge the pointer until the first motion arrives.
        for attempt in range(50):
            self.session.xdotool("mousemove", str(100 + attempt % 2), "100")
            if any(m.startswith("Probe: mouseMove") for m in self.session.log_messages()):
                break
            time.sleep(0.2)
        # Absolute positions, as a tablet, a virtual machine or a remote desktop sends them.
        for (x, y), expect in (((960, 540), "x=640 y=360"), ((480, 270), "x=320 y=180"),
                               ((1919, 0), "x=1279.33 y=0"), ((960, 540), "x=640 y=360")):
            count = self.session.log_messages().count("Probe: mouseMove " + expect)
            self.session.xdotool("mousemove", str(x), str(y))
            self.wait_until(
                lambda: self.session.log_messages().count("Probe: mouseMove " + expect) > count,
                f"moving to {x}, {y} never reported {expect}", timeout=10)

    def test_absolute_motion_steers_the_ship_in_full_screen(self):
        # A run starts with the ship in the middle; each program's ship is sent elsewhere.
        for program, (x, y) in (("glintmere", (480, 810)), ("glintmere-immediate", (1440, 810))):
            with self.subTest(program=program):
                process, window = self.start(program)
                self.wait_for_title(process)
                for _ in range(10):
                    self.session.xdotool("mousemove", "960", "540", "click", "1")
                    time.sleep(0.5)
                    if NEW_STATE + "GamePlayState" in self.session.log_messages():
                        break
                self.session.xdotool("mousemove", str(x), str(y))
                # The ship eases towards the pointer, at the pace of the frames llvmpipe draws.
                deadline = time.time() + 15
                while True:
                    path = self.shot(f"{program}-ship.png")
                    if standout_pixels(path, (x - 80, y - 80, 160, 160)) > 150:
                        break
                    self.assertLess(time.time(), deadline, f"no ship near {x}, {y}: {path}")
                    time.sleep(0.5)
                self.stop(process)

if __name__ == "__main__":
    unittest.main()
