"""A machine that cannot draw 60 frames a second plays the game slowed, since game time counts
frames: the log says so once, with the rate and the drawing size. Made slow on purpose: the
default start (full screen at the desktop's size) on a 2560 x 1440 screen, with llvmpipe held to
one thread."""

import time
import unittest

from glintmere_e2e import E2ETestCase
from test_game import NEW_STATE, SEED

SLOWED = "SDL1.2Application: The game is slowed: "


class SlowMachineTest(E2ETestCase):
    screen = (2560, 1440)

    def test_a_slowed_run_is_logged_once(self):
        process, window = self.session.start_with_window(
            "glintmere", env={"GLINTMERE_SEED": SEED, "LP_NUM_THREADS": "1"})
        self.addCleanup(process.kill)
        self.session.wait_for_log(NEW_STATE + "TitleScreen", timeout=60)
        self.session.xdotool("mousemove", "--window", window, "1280", "720", "click", "1")
        self.session.wait_for_log(NEW_STATE + "GamePlayState", timeout=30)
        self.session.wait_for_log(SLOWED, timeout=60)
        line = next(m for m in self.session.log_messages() if m.startswith(SLOWED))
        self.assertRegex(line, r"slowed: \d+\.\d frames a second over 5 s while drawing "
                               r"2560x1440 pixels\. Game time counts frames, so it plays at "
                               r"0\.\d\d of its speed; a window \(-win\)")
        rate = float(line[len(SLOWED):].split()[0])
        self.assertLess(rate, 55.0)
        # Once is enough: more slow seconds add nothing.
        time.sleep(6)
        slowed = [m for m in self.session.log_messages() if m.startswith(SLOWED)]
        self.assertEqual(len(slowed), 1, slowed)
        self.assertIsNone(process.poll())


if __name__ == "__main__":
    unittest.main()
