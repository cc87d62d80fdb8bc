"""Watching the best run as a player does, with both programs: a bot's replay put where the
game keeps the best run, R on the title, the run played to its end with the recorded score on
screen and in the log, Escape back to the title. Broken best runs (cut short, another format
version, garbage) are refused with a log line and a note, and the title still starts a run;
one damaged within its calls is offered (the title reads only the header) and refused when R
reads it.
A run played in the real game is kept, and plays back headless to the same frames and score.
Under a window manager, another window taking the focus holds the playback, which goes on
when the game has the focus again and still ends exactly as recorded."""

import os
import shutil
import struct
import subprocess
import time
import unittest

from glintmere_e2e import BUILD_DIR, E2ETestCase, Session
from test_game import RUN_LIMIT, GameSession, parse_high_scores
from window_manager import OtherWindow, start_openbox

HERE = os.path.dirname(os.path.abspath(__file__))
# The shortest of the bots' runs: it ends in game over within a few hundred frames.
REPLAY = os.path.join(HERE, "..", "data", "replays", "mouse.glr")
ENDED = "ReplayState: The replay ended after "
HELD = "ReplayState: Held while the window is in the background."
GOING_ON = "ReplayState: Going on."
# The longest of the bots' runs, about 25 s of play: long enough to be held halfway.
LONG_REPLAY = os.path.join(HERE, "..", "data", "replays", "pickups.glr")
REFUSED = "Replay: Refused "


def header(path):
    """(frames, score) from a replay file's header."""
    with open(path, "rb") as f:
        data = f.read(34)
    return struct.unpack_from("<I", data, 26)[0], struct.unpack_from("<i", data, 30)[0]


class ReplayTest(E2ETestCase):
    def best_path(self):
        return os.path.join(self.session.env["XDG_DATA_HOME"], "Glintmere", "replays", "best.glr")

    def put_best(self, data):
        os.makedirs(os.path.dirname(self.best_path()), exist_ok=True)
        with open(self.best_path(), "wb") as f:
            f.write(data)

    def shot(self, name):
        return self.session.shot(name)

    def press_until(self, game, key, expected):
        """Presses key over the window until the states read expected: keys typed through
        XTest reach the window under the pointer, and a newly mapped one can miss a few."""
        for _ in range(5):
            self.session.xdotool("mousemove", "--window", game.window, "20", "20")
            self.session.xdotool("key", key)
            deadline = time.time() + 2
            while time.time() < deadline:
                if game.states() == expected:
                    return
                time.sleep(0.1)
        self.assertEqual(game.states(), expected, "\n".join(self.session.log_messages()))

    def wait_for_end(self, timeout=120):
        deadline = time.time() + timeout
        while time.time() < deadline:
            for message in self.session.log_messages():
                if message.startswith(ENDED):
                    return message
            time.sleep(0.2)
        self.fail("the replay never ended:\n" + "\n".join(self.session.log_messages()[-20:]))

    def watch_with(self, program):
        with open(REPLAY, "rb") as f:
            self.put_best(f.read())
        frames, score = header(REPLAY)
        game = GameSession(self, self.session, program, "1")
        game.wait_for_states(["TitleScreen"])
        self.assertFalse([m for m in self.session.log_messages() if m.startswith(REFUSED)])
        time.sleep(1.5)  # the title's fade
        self.shot(f"replay-{program}-title.png")
        self.press_until(game, "r", ["TitleScreen", "ReplayState"])
        time.sleep(2)
        self.shot(f"replay-{program}-playing.png")
        ended = self.wait_for_end()
        self.assertEqual(ended, f"{ENDED}{frames} frames with a score of {score}.")
        time.sleep(1)
        self.shot(f"replay-{program}-end.png")
        self.press_until(game, "Escape", ["TitleScreen", "ReplayState", "TitleScreen"])
        # Watching wrote neither scores nor replays.
        with open(self.best_path(), "rb") as f, open(REPLAY, "rb") as original:
            self.assertEqual(f.read(), original.read())
        self.assertEqual(sorted(os.listdir(os.path.dirname(self.best_path()))), ["best.glr"])
        self.press_until(game, "Escape", ["TitleScreen", "ReplayState", "TitleScreen"])
        self.assertEqual(game.process.wait(timeout=30), 0)
        with open(os.path.join(self.session.user_folder, "highScores.txt"), "rb") as f:
            self.assertEqual(f.read(), "\ufeff0\n0\n".encode("utf-8"))

    def test_the_best_run_is_watched_to_its_end_with_each_program(self):
        for program in ("glintmere", "glintmere-immediate"):
            with self.subTest(program=program):
                self.session.close()
                self.session = Session()
                self.addCleanup(self.session.close)
                self.watch_with(program)

    def window_shot(self, game, name):
        path = os.path.join(self.session.root, name)
        subprocess.run(["/usr/bin/import", "-display", self.session.display.name, "-window",
                        game.window, path], check=True, timeout=30)
        with open(path, "rb") as f:
            return f.read()

    def wait_for_message(self, message, timeout=10):
        deadline = time.time() + timeout
        while message not in self.session.log_messages():
            self.assertLess(time.time(), deadline, f"the log never showed {message!r}")
            time.sleep(0.05)

    def test_another_window_holds_the_playback_until_the_game_has_the_focus_again(self):
        with open(LONG_REPLAY, "rb") as f:
            self.put_best(f.read())
        frames, score = header(LONG_REPLAY)
        start_openbox(self.session)
        game = GameSession(self, self.session, "glintmere", "1", size=(800, 450))
        game.wait_for_states(["TitleScreen"])
        other = OtherWindow(self.session.display.name, "Other", 1000, 560)
        try:
            other_id = self.session.wait_for_window("Other")
            self.session.xdotool("windowactivate", "--sync", game.window)
            self.press_until(game, "r", ["TitleScreen", "ReplayState"])
            time.sleep(3)
            self.session.xdotool("windowactivate", "--sync", other_id)
            self.wait_for_message(HELD)
            time.sleep(0.5)
            first = self.window_shot(game, "held-1.ppm")
            time.sleep(2)
            self.assertEqual(self.window_shot(game, "held-2.ppm"), first, "the held replay moved")
            self.assertFalse([m for m in self.session.log_messages() if m.startswith(ENDED)])

            self.session.xdotool("windowactivate", "--sync", game.window)
            self.wait_for_message(GOING_ON)
            time.sleep(0.5)
            self.assertNotEqual(self.window_shot(game, "going-on.ppm"), first)
            self.assertEqual(self.wait_for_end(),
                             f"{ENDED}{frames} frames with a score of {score}.")
        finally:
            other.close()

    def test_a_run_played_in_the_game_plays_back_headless_exactly(self):
        game = GameSession(self, self.session, "glintmere", "4242")
        game.wait_for_states(["TitleScreen"])
        game.click_until(["TitleScreen", "GamePlayState"])
        # With the pointer left where the run put it the ship is caught within seconds; the
        # replay is written as the ship is caught.
        last = os.path.join(os.path.dirname(self.best_path()), "last.glr")
        deadline = time.time() + RUN_LIMIT
        while not os.path.exists(last):
            self.assertLess(time.time(), deadline, "no last.glr")
            time.sleep(0.2)
        time.sleep(0.5)
        kept = os.path.join(self.session.root, "kept.glr")
        shutil.copy(last, kept)
        self.press_until(game, "Escape", ["TitleScreen", "GamePlayState", "TitleScreen"])
        self.session.xdotool("key", "Escape")
        self.assertEqual(game.process.wait(timeout=30), 0)

        frames, score = header(kept)
        high, last_score = parse_high_scores(self.session.read_user_file("highScores.txt"))
        self.assertEqual(score, last_score)
        if score > 0:
            with open(self.best_path(), "rb") as best, open(kept, "rb") as f:
                self.assertEqual(best.read(), f.read())
        else:
            self.assertFalse(os.path.exists(self.best_path()))
        check = subprocess.run([os.path.join(BUILD_DIR, "tests", "glintmere-replay-check"), kept],
                               capture_output=True, text=True, timeout=120)
        print(check.stdout.strip())
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertIn(f"played {frames} frames, score {score}: same", check.stdout)

    def test_a_broken_best_run_is_refused_and_the_title_still_works(self):
        with open(REPLAY, "rb") as f:
            good = f.read()
        other_version = bytearray(good)
        other_version[8:10] = struct.pack("<H", 2)
        # A byte of the calls changed: the title reads only the header, so the damage shows
        # when R reads the whole file.
        damaged = bytearray(good)
        damaged[60] ^= 0x40
        cases = {
            "truncated": (good[:len(good) // 2], "it ends after", True),
            "version": (bytes(other_version), "its format version is 2", True),
            "garbage": (os.urandom(3000), "it does not start as a replay file does", True),
            "damaged": (bytes(damaged), "its checksum is", False),
        }
        for name, (data, why, at_open) in cases.items():
            with self.subTest(case=name):
                self.session.close()
                self.session = Session()
                self.addCleanup(self.session.close)
                self.put_best(data)
                game = GameSession(self, self.session, "glintmere", "1")
                game.wait_for_states(["TitleScreen"])
                refusals = [m for m in self.session.log_messages() if m.startswith(REFUSED)]
                self.assertEqual(len(refusals), 1 if at_open else 0,
                                 "\n".join(self.session.log_messages()))
                # R does nothing but refuse a damaged run (a key can miss a newly mapped
                # window, so it is pressed again until one is refused); a click still starts
                # a run.
                for _ in range(5):
                    self.session.xdotool("mousemove", "--window", game.window, "20", "20")
                    self.session.xdotool("key", "r")
                    time.sleep(1.5)
                    refusals = [m for m in self.session.log_messages() if m.startswith(REFUSED)]
                    if refusals:
                        break
                self.assertEqual(len(refusals), 1, "\n".join(self.session.log_messages()))
                self.assertIn("best.glr: " + why, refusals[0])
                self.shot(f"replay-refused-{name}.png")
                self.assertEqual(game.states(), ["TitleScreen"])
                game.click_until(["TitleScreen", "GamePlayState"])
                game.process.kill()
                game.process.wait()


if __name__ == "__main__":
    unittest.main()
