"""A window far wider than the game's widest arena (1280 x 360, as wide as a 32:9 screen): the
arena keeps 12:5 and shows between black bars. (Where the title's texts lie on each screen shape
is checked by the title screen's unit test.)"""

import time
import unittest

from glintmere_e2e import E2ETestCase
from test_full_screen import lit_share
from test_game import NEW_STATE, SEED


class VeryWideWindowTest(E2ETestCase):
    def test_the_title_shows_between_bars_in_a_32_to_9_window(self):
        process, window = self.session.start_with_window(
            "glintmere", "-win", "-w", "1280", "-h", "360", env={"GLINTMERE_SEED": SEED})
        self.session.wait_for_log(NEW_STATE + "TitleScreen")
        # The title fades in over 50 frames.
        time.sleep(1.5)
        self.assertEqual(self.session.window_geometry(window), (1280, 360))
        x, y = self.session.window_position(window)
        path = self.session.shot("title-1280x360.png")
        # 360 pixels high at 12:5 is 864 wide: bars of 208 pixels at each side.
        self.assertLess(lit_share(path, (x, y, 200, 360)), 0.01, f"left bar of {path}")
        self.assertLess(lit_share(path, (x + 1080, y, 200, 360)), 0.01, f"right bar of {path}")
        self.assertGreater(lit_share(path, (x + 216, y, 848, 360)), 0.99, f"picture of {path}")
        self.assertIsNone(process.poll())


if __name__ == "__main__":
    unittest.main()
