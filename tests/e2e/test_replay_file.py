"""A replay file named on the command line, as a double-click in a file manager starts the
game: with both programs, a run recorded in a 1280 x 800 window plays in a 1280 x 720 one with
black bars at the sides, ends at its recorded score and gives way to the title by itself; the
path never reaches config.txt. A file the game refuses says why on the standard error and on
the title."""

import os
import shutil
import subprocess
import time
import unittest

from glintmere_e2e import E2ETestCase, Session
from test_game import GameSession
from test_replay import ENDED, header

HERE = os.path.dirname(os.path.abspath(__file__))
TALLER = os.path.join(HERE, "..", "data", "replays", "mouse-1280x800.glr")
# 1280 x 800 shown as large as fits 1280 x 720: 1152 x 720, 64 pixels in from either side.
VIEWPORT = "Drawing area set to 1280x800; setting viewport to: 64x0 : 1152x720"
BACK = "Drawing area set to 1280x720; setting viewport to: 0x0 : 1280x720"
DRAWER = {"glintmere": "GLESDrawer: ", "glintmere-immediate": "GLImmediateDrawer: "}


def brightest(path, geometry):
    """The brightest level (0 to 1) of any channel in a part of a picture."""
    out = subprocess.run(["/usr/bin/convert", path, "-crop", geometry, "+repage", "-format",
                          "%[fx:maxima]", "info:"],
                         capture_output=True, text=True, check=True, timeout=60).stdout
    return float(out)


class ReplayFileTest(E2ETestCase):
    def wait_for(self, game, expected, timeout):
        deadline = time.time() + timeout
        while game.states() != expected:
            self.assertLess(time.time(), deadline,
                            f"{game.states()} never became {expected}:\n"
                            + "\n".join(self.session.log_messages()[-20:]))
            self.assertIsNone(game.process.poll(), "the game ended")
            time.sleep(0.1)

    def quit(self, game):
        """Escape on the title: the game's own lines on its standard error (SDL's disk audio
        driver writes there too)."""
        self.session.xdotool("mousemove", "--window", game.window, "20", "20")
        self.session.xdotool("key", "Escape")
        self.assertEqual(game.process.wait(timeout=30), 0)
        return [line for line in game.process.stderr.read().decode("utf-8").splitlines()
                if line.startswith("Glintmere")]

    def watch_with(self, program):
        # Where a file manager would find it: a path with a space, outside the game's folders.
        folder = os.path.join(self.session.root, "shared runs")
        os.makedirs(folder)
        path = os.path.join(folder, "from a friend.glr")
        shutil.copy(TALLER, path)
        frames, score = header(path)
        started = time.time()
        game = GameSession(self, self.session, program, "1", more_args=(path,))
        self.wait_for(game, ["TitleScreen", "ReplayState"], 20)
        self.assertIn(DRAWER[program] + VIEWPORT, self.session.log_messages())
        time.sleep(3)
        shot = self.session.shot(f"replay-file-{program}.png")
        # The bars are black from top to bottom; the arena between them is drawn.
        self.assertEqual(brightest(shot, "64x720+0+0"), 0.0)
        self.assertEqual(brightest(shot, "64x720+1216+0"), 0.0)
        self.assertGreater(brightest(shot, "1152x720+64+0"), 0.5)

        # Game time counts frames: a busy machine slows the run down, never changes it.
        self.wait_for(game, ["TitleScreen", "ReplayState", "TitleScreen"], 150)
        ended = [m for m in self.session.log_messages() if m.startswith(ENDED)]
        self.assertEqual(ended, [f"{ENDED}{frames} frames with a score of {score}."])
        messages = self.session.log_messages()
        self.assertGreater(messages.index(DRAWER[program] + BACK),
                           messages.index(ended[0]))
        time.sleep(1.5)  # the title's fade
        title = self.session.shot(f"replay-file-{program}-title.png")
        # The title has the whole window again.
        self.assertGreater(brightest(title, "64x720+0+0"), 0.1)
        self.assertEqual(self.quit(game), [])
        print(f"{program}: {time.time() - started:.1f} s from start to exit")

        config = self.session.read_user_file("config.txt").decode("utf-8")
        self.assertNotIn("glr", config)
        self.assertNotIn("friend", config)
        with open(path, "rb") as f, open(TALLER, "rb") as original:
            self.assertEqual(f.read(), original.read())

    def test_a_replay_from_another_shape_on_the_command_line_with_each_program(self):
        for program in ("glintmere", "glintmere-immediate"):
            with self.subTest(program=program):
                if program != "glintmere":
                    self.session.close()
                    self.session = Session()
                    self.addCleanup(self.session.close)
                self.watch_with(program)

    def test_a_refused_file_says_why_on_standard_error_and_on_the_title(self):
        path = os.path.join(self.session.root, "notes.glr")
        with open(path, "w") as f:
            f.write("hello, world\n")
        game = GameSession(self, self.session, "glintmere", "1", more_args=(path,))
        self.wait_for(game, ["TitleScreen"], 20)
        time.sleep(1.5)  # the title's fade
        self.session.shot("replay-file-refused.png")
        self.assertEqual(game.states(), ["TitleScreen"])
        refused = [m for m in self.session.log_messages() if m.startswith("Replay: Refused ")]
        self.assertEqual(refused,
                         [f"Replay: Refused {path}: it does not start as a replay file does"])
        self.assertEqual(self.quit(game), [f"Glintmere: {path}: That is not a replay file."])
        self.assertNotIn("notes", self.session.read_user_file("config.txt").decode("utf-8"))


if __name__ == "__main__":
    unittest.main()
