"""Mouse, wheel and keys sent to the window reach the current state as the game sees them:
positions in drawing-area units, key names, bound actions and modifier codes."""

import time
import unittest

from glintmere_e2e import E2ETestCase


class InputTest(E2ETestCase):
    def setUp(self):
        super().setUp()
        # A 640 x 360 window shows the 1280 x 720 drawing area at half size.
        self.process = self.session.start("quellkit-probe", "-win", "-w", "640", "-h", "360")
        self.window = self.session.wait_for_window("QuellkitProbe")
        self.session.wait_for_log("SDL1_2Application: New state created: ProbeState")
        # Pointer events reach a window only once it is fully mapped; nudge the pointer
        # until the first motion arrives.
        for attempt in range(50):
            self.session.xdotool("mousemove", "--window", self.window, str(1 + attempt % 2), "1")
            if any(m.startswith("Probe: mouseMove") for m in self.session.log_messages()):
                break
            time.sleep(0.2)
        else:
            self.fail("no pointer motion ever reached the window")

    def sent(self, *xdotool_args, expect):
        self.session.xdotool(*xdotool_args)
        self.session.wait_for_log(expect)

    def wait_for_count(self, line, count, timeout=30):
        deadline = time.time() + timeout
        while self.probe_lines().count(line) < count:
            if time.time() > deadline:
                self.fail(f"{line!r} did not arrive {count} times:\n" + "\n".join(self.probe_lines()))
            time.sleep(0.1)

    def probe_lines(self):
        return [m for m in self.session.log_messages() if m.startswith("Probe: ")]

    def test_mouse_positions_are_in_drawing_area_units(self):
        w = self.window
        self.sent("mousemove", "--window", w, "320", "180", expect="Probe: mouseMove x=640 y=360")
        self.sent("mousemove", "--window", w, "160", "90", expect="Probe: mouseMove x=320 y=180")
        self.sent("click", "1", expect="Probe: mouseUp button=1 x=320 y=180")
        self.assertIn("Probe: mouseDown button=1 x=320 y=180", self.probe_lines())
        self.sent("click", "3", expect="Probe: mouseUp button=3 x=320 y=180")

    def test_wheel_steps(self):
        w = self.window
        self.sent("mousemove", "--window", w, "10", "10", expect="Probe: mouseMove x=20 y=20")
        self.sent("click", "5", expect="Probe: mouseUp button=5 x=20 y=20")
        self.sent("click", "4", expect="Probe: mouseUp button=4 x=20 y=20")
        lines = self.probe_lines()
        self.assertLess(lines.index("Probe: mouseWheel down=1"),
                        lines.index("Probe: mouseWheel down=0"))
        self.assertFalse(any(l.startswith("Probe: mouseDown button=4") for l in lines))

    def test_keys_with_modifiers_reach_their_bindings(self):
        w = self.window
        self.sent("key", "--window", w, "ctrl+c", expect="Probe: keyDown action=Copy key=c modifier=1")
        # One key bound to two actions: two calls in binding order.
        self.sent("key", "--window", w, "shift+a", expect="Probe: keyDown action=Fire2 key=a modifier=2")
        lines = self.probe_lines()
        self.assertLess(lines.index("Probe: keyDown action=Fire key=a modifier=2"),
                        lines.index("Probe: keyDown action=Fire2 key=a modifier=2"))
        # Shift outranks Ctrl: Ctrl+Shift+a looks up "Shift-a".
        self.session.xdotool("key", "--window", w, "ctrl+shift+a")
        self.wait_for_count("Probe: keyDown action=Fire2 key=a modifier=2", 2)
        # An unbound key is reported once with the empty action.
        self.sent("key", "--window", w, "x", expect="Probe: keyUp action= key=x modifier=0")
        self.assertIn("Probe: keyDown action= key=x modifier=0", self.probe_lines())

    def test_the_game_moves_the_pointer_only_within_the_window(self):
        # The window is 640 x 360 pixels at the screen's centre; the probe's keys 1 to 3 ask
        # for the centre, a point far beyond the bottom-right corner and one far beyond the
        # top-left corner.
        w = self.window
        left, top = [int(v) for v in
                     self.session.xdotool("getwindowgeometry", w).split("Position:")[1]
                     .split()[0].split(",")]
        for key, pixel, position in [("2", (639, 359), "x=1278 y=718"),
                                     ("1", (320, 180), "x=640 y=360"),
                                     ("3", (0, 0), "x=0 y=0")]:
            with self.subTest(key=key):
                self.sent("key", "--window", w, key, expect="Probe: mouseMove " + position)
                shell = dict(line.split("=", 1) for line in
                             self.session.xdotool("getmouselocation", "--shell").split())
                self.assertEqual((int(shell["X"]) - left, int(shell["Y"]) - top), pixel)

    def test_escape_bound_to_quit_ends_the_program(self):
        self.session.xdotool("key", "--window", self.window, "Escape")
        self.assertEqual(self.process.wait(timeout=30), 0)
        self.assertIn("SDL1.2Application: quit() called.", self.session.log_messages())


if __name__ == "__main__":
    unittest.main()
