"""A whole session of the game as a player has it, for both programs: loading, title, a run
until the ship is caught, a new run, back to the title, quit; then the files the game keeps
and the sound it made."""

import array
import os
import subprocess
import time
import unittest

from glintmere_e2e import E2ETestCase, Session
from pointer import Pointer

# Fixed seeds make the arena the same on every run; with the pointer left where a run puts it
# (the centre) both end within a few seconds.
SEED = "4242"
SECOND_SEED = "977"

NEW_STATE = "SDL1_2Application: New state created: "

# Sorted by key name, as the key manager writes its table.
DEFAULT_KEYCONFIG = ("\ufeff"
                     "P1Down CursorDown\n"
                     "P1Left CursorLeft\n"
                     "P1Right CursorRight\n"
                     "P1Up CursorUp\n"
                     "Escape Escape\n"
                     "Action Space\n"
                     "Action z\n").encode("utf-8")

# How long a caught ship may take; the run is still bounded if the seed stops working.
RUN_LIMIT = 40


def lit_share(path):
    """Share of the picture's pixels that are not black."""
    out = subprocess.run(["/usr/bin/convert", path, "-colorspace", "gray", "-threshold", "1%",
                          "-format", "%[fx:mean]", "info:"],
                         capture_output=True, text=True, check=True, timeout=60).stdout
    return float(out)


def samples_where(pointer, size, test, skip=lambda x, y: False):
    """How many of the screen's pixels, one in 4 x 4, pass test(r, g, b), leaving out those
    where skip(x, y)."""
    rows, stride = pointer.grab(*size)
    count = 0
    for y in range(0, size[1], 4):
        base = y * stride
        for x in range(0, size[0], 4):
            i = base + 4 * x
            if test(rows[i + 2], rows[i + 1], rows[i]) and not skip(x, y):
                count += 1
    return count


def banner_or_ship(x, y):
    """The middle of a 1280 x 720 window, where the ship starts and edits are announced."""
    return abs(x - 640) < 320 and abs(y - 360) < 100


def white(r, g, b):
    """Only the finished title has pure white in it: until then the fade's colour tints it."""
    return min(r, g, b) >= 254


def pastel(r, g, b):
    """Enemies and the ship at full strength: bright but not white. Enemies still fading in
    are darker than this over the arena's background."""
    return max(r, g, b) > 215 and 110 < min(r, g, b) < 242


def parse_high_scores(data):
    """(high, last) from the file's bytes; fails unless it is exactly BOM + two decimal lines."""
    if not data.startswith(b"\xef\xbb\xbf"):
        raise ValueError(f"no byte-order mark: {data!r}")
    lines = data[3:].decode("utf-8").split("\n")
    if len(lines) != 3 or lines[2] != "":
        raise ValueError(f"not two lines: {data!r}")
    for line in lines[:2]:
        if not (line == "0" or (line.isdigit() and line[0] != "0")):
            raise ValueError(f"not a plain decimal number: {line!r}")
    return int(lines[0]), int(lines[1])


def loudest_second(raw):
    """Peak and RMS of the loudest one-second stretch of S16 stereo 44100 Hz samples."""
    samples = array.array("h")
    samples.frombytes(raw[:len(raw) - len(raw) % 2])
    window = 44100 * 2
    best = (0, 0.0)
    for start in range(0, max(len(samples), 1), window):
        chunk = samples[start:start + window]
        if not chunk:
            break
        peak = max(abs(s) for s in chunk)
        rms = (sum(s * s for s in chunk) / len(chunk)) ** 0.5
        best = max(best, (peak, rms), key=lambda b: b[1])
    return best


class GameSession:
    """One launch of a program, driven through its states."""

    def __init__(self, test, session, program, seed, size=(1280, 720), more_args=()):
        self.test = test
        self.session = session
        self.size = size
        self.process, self.window = session.start_with_window(
            program, "-win", "-w", str(size[0]), "-h", str(size[1]), *more_args,
            env={"GLINTMERE_SEED": seed})

    def states(self):
        return [m[len(NEW_STATE):] for m in self.session.log_messages()
                if m.startswith(NEW_STATE)]

    def wait_for_states(self, expected, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.states() == expected:
                return
            if self.process.poll() is not None:
                break
            time.sleep(0.1)
        self.test.assertEqual(self.states(), expected, "\n".join(self.session.log_messages()))

    def click_until(self, expected, attempts=10):
        """Clicks until the state list reads expected; a pointer event can miss a window that
        has only just been mapped."""
        for _ in range(attempts):
            self.session.xdotool("mousemove", "--window", self.window, str(self.size[0] // 2),
                                 str(self.size[1] // 2), "click", "1")
            deadline = time.time() + 2
            while time.time() < deadline:
                if self.states() == expected:
                    return
                time.sleep(0.1)
        self.test.assertEqual(self.states(), expected)

    def play_until_caught(self, runs_before):
        """Leaves the pointer where the run put it and clicks now and then: a click starts a
        new run only once the ship is dead, so the first click that does so ends the wait."""
        expected = ["TitleScreen"] + ["GamePlayState"] * (runs_before + 1)
        deadline = time.time() + RUN_LIMIT
        while time.time() < deadline:
            self.session.xdotool("click", "1")
            time.sleep(0.5)
            if self.states() == expected:
                return
            self.test.assertEqual(self.states(), expected[:-1])
        self.test.fail(f"the ship was never caught within {RUN_LIMIT} s")

    def key(self, name):
        self.session.xdotool("key", "--window", self.window, name)


class GameTest(E2ETestCase):
    def shot(self, name):
        path = self.session.shot(name)
        self.assertGreater(lit_share(path), 0.5, f"{name} is mostly black")
        return path

    def wait_until(self, ready, what, timeout=20):
        deadline = time.time() + timeout
        while not ready():
            self.assertLess(time.time(), deadline, f"{what} never finished")
            time.sleep(0.02)

    def first_session(self, program):
        game = GameSession(self, self.session, program, SEED)
        game.wait_for_states(["TitleScreen"])
        # The loading screen is made directly, not through the registry: what shows it is
        # the pictures and fonts loading frame by frame once the loop runs, before the title.
        messages = self.session.log_messages()
        order = [messages.index(m) for m in ("SDL1.2Application: Event loop started.",
                                             "GLImmediateDrawer: Font Font1 loaded."
                                             if program == "glintmere-immediate" else
                                             "GLESDrawer: Font Font1 loaded.",
                                             NEW_STATE + "TitleScreen")]
        self.assertEqual(order, sorted(order), "\n".join(messages))
        # The title fades in over 50 frames, however long they take on a busy machine.
        eyes = Pointer(self.session.display.name)
        self.wait_until(lambda: samples_where(eyes, game.size, white) > 20, "the title fade")
        self.shot(f"{program}-title.png")

        game.click_until(["TitleScreen", "GamePlayState"])
        # Early in a run the ship is alive, and a click then changes nothing.
        game.session.xdotool("click", "1")
        time.sleep(0.5)
        self.assertEqual(game.states(), ["TitleScreen", "GamePlayState"])
        # Enemies take 100 frames to fade in; around the middle they show at full strength.
        self.wait_until(lambda: samples_where(eyes, game.size, pastel, banner_or_ship) > 60,
                        "the enemies' fade")
        self.shot(f"{program}-run.png")
        eyes.close()

        game.play_until_caught(runs_before=1)
        time.sleep(0.5)
        game.key("Escape")
        playing = ["TitleScreen", "GamePlayState", "GamePlayState"]
        game.wait_for_states(playing + ["TitleScreen"])
        game.key("Escape")
        self.assertEqual(game.process.wait(timeout=30), 0)
        self.assertEqual(game.states(), playing + ["TitleScreen"])
        self.assertEqual(self.session.log_messages()[-1], "SDL1.2Main: Quitting.")

    def second_session(self, program):
        """A start with the files of the first: one caught run, then quit from the title."""
        game = GameSession(self, self.session, program, SECOND_SEED)
        game.wait_for_states(["TitleScreen"])
        game.click_until(["TitleScreen", "GamePlayState"])
        game.play_until_caught(runs_before=1)
        game.key("Escape")
        game.wait_for_states(["TitleScreen", "GamePlayState", "GamePlayState",
                              "TitleScreen"])
        game.key("Escape")
        self.assertEqual(game.process.wait(timeout=30), 0)

    def test_a_session_with_each_program(self):
        for program in ("glintmere", "glintmere-immediate"):
            with self.subTest(program=program):
                # Each program starts from a home of its own, without any settings.
                self.session.close()
                self.session = Session()
                self.addCleanup(self.session.close)
                self.first_session(program)

                # The second run was left from the title, so only the caught one counts:
                # it is both the last score and, from a first start, the high score.
                high, last = parse_high_scores(self.session.read_user_file("highScores.txt"))
                self.assertEqual(high, last)
                self.assertGreaterEqual(last, 0)
                self.assertEqual(self.session.read_user_file("keyconfig.txt"), DEFAULT_KEYCONFIG)

                with open(self.session.env["SDL_DISKAUDIOFILE"], "rb") as f:
                    peak, rms = loudest_second(f.read())
                self.assertGreater(peak, 1000, "the run made no sound")
                self.assertGreater(rms, 30, "the run made no sound")

                self.second_session(program)
                high2, last2 = parse_high_scores(self.session.read_user_file("highScores.txt"))
                self.assertEqual(high2, max(high, last2))
                self.assertGreaterEqual(last2, 0)
                # A file that existed at start-up is left as it was.
                self.assertEqual(self.session.read_user_file("keyconfig.txt"), DEFAULT_KEYCONFIG)


class HighScoreFileTest(unittest.TestCase):
    def test_the_parser_rejects_what_the_game_must_not_write(self):
        cases = [
            (b"\xef\xbb\xbf12\n7\n", (12, 7)),
            (b"\xef\xbb\xbf0\n0\n", (0, 0)),
            (b"12\n7\n", None),
            (b"\xef\xbb\xbf12\n", None),
            (b"\xef\xbb\xbf12\n7", None),
            (b"\xef\xbb\xbf12\n7\n\n", None),
            (b"\xef\xbb\xbf012\n7\n", None),
            (b"\xef\xbb\xbf-1\n7\n", None),
            (b"\xef\xbb\xbf12 \n7\n", None),
        ]
        for data, expected in cases:
            with self.subTest(data=data):
                if expected is None:
                    self.assertRaises(ValueError, parse_high_scores, data)
                else:
                    self.assertEqual(parse_high_scores(data), expected)


if __name__ == "__main__":
    unittest.main()
