"""Pause as a player meets it, under a real window manager, with both programs: another
window takes the focus and the run stops (frames and game state frozen, the log quiet, almost
no CPU); the focus coming back does not continue it, a click on the game does; Escape still
leads to the title; the title does not pause. P pauses and continues too. (Minimising
reaches the run as the same event, see the application's unit tests.) Focus is taken with the
window manager's activation, which SDL always hears; a click-to-focus under openbox happens
during a pointer grab, and SDL ignores the focus events of a grab."""

import os
import subprocess
import time
import unittest

from glintmere_e2e import E2ETestCase, Session, process_cpu_seconds
from test_game import GameSession, NEW_STATE
from window_manager import OtherWindow, start_openbox

SEED = "4242"
WINDOW = (800, 450)
PAUSED = "GamePlayState: Paused."
CONTINUED = "GamePlayState: Continued."
# A paused run draws four frames a second; this is a generous bound for a busy machine.
CPU_SHARE_LIMIT = 0.15


def mean_brightness(path):
    out = subprocess.run(["/usr/bin/convert", path, "-colorspace", "gray", "-format",
                          "%[fx:mean]", "info:"],
                         capture_output=True, text=True, check=True, timeout=60).stdout
    return float(out)


class PauseTest(E2ETestCase):
    screen = (1280, 720)

    def shot(self, name):
        path = os.path.join(self.session.root, f"{self.program}-{name}.ppm")
        subprocess.run(["/usr/bin/import", "-display", self.session.display.name, "-window",
                        self.game.window, path], check=True, timeout=30)
        keep = os.environ.get("GLINTMERE_SCREENSHOT_DIR")
        if keep:
            os.makedirs(keep, exist_ok=True)
            subprocess.run(["/usr/bin/convert", path,
                            os.path.join(keep, f"pause-{self.program}-{name}.png")], check=True)
        with open(path, "rb") as f:
            return path, f.read()

    def count(self, message):
        return self.session.log_messages().count(message)

    def wait_for_count(self, message, count, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.count(message) >= count:
                return
            time.sleep(0.05)
        self.fail(f"expected {count} x {message!r}; the log ends:\n" +
                  "\n".join(self.session.log_messages()[-15:]))

    def assert_frozen(self, what):
        """Frames equal over a few seconds, nothing logged, and little CPU used meanwhile."""
        time.sleep(0.5)
        logged = len(self.session.log_messages())
        first_path, first = self.shot(f"{what}-1")
        cpu_before = process_cpu_seconds(self.game.process.pid)
        started = time.time()
        time.sleep(3)
        cpu = process_cpu_seconds(self.game.process.pid) - cpu_before
        elapsed = time.time() - started
        _, second = self.shot(f"{what}-2")
        self.assertEqual(first, second, f"{what}: the paused picture changed")
        self.assertEqual(self.session.log_messages()[logged:], [], f"{what}: the log went on")
        print(f"{self.program} {what}: {100 * cpu / elapsed:.1f} % of a core while paused")
        self.assertLess(cpu / elapsed, CPU_SHARE_LIMIT,
                        f"{what}: {cpu:.2f} s of CPU in {elapsed:.2f} s while paused")
        return first_path

    def assert_moving(self, what):
        _, first = self.shot(f"{what}-1")
        time.sleep(0.2)
        _, second = self.shot(f"{what}-2")
        self.assertNotEqual(first, second, f"{what}: the run did not go on")

    def focus_other(self, other_id):
        self.session.xdotool("windowactivate", "--sync", other_id)

    def press_until(self, key, message, count):
        """Presses key until the log shows message count times. SDL takes a moment to hand
        the keyboard to a window that has just got the focus, and drops keys meanwhile."""
        for _ in range(3):
            self.session.xdotool("key", key)
            deadline = time.time() + 2
            while time.time() < deadline:
                if self.count(message) >= count:
                    return
                time.sleep(0.05)
        self.fail(f"{key} never gave {message!r} {count} times")

    def escape_to_title(self, game):
        """Escape from a run, paused or not: the title, then Escape there quits."""
        title = ["TitleScreen", "GamePlayState", "TitleScreen"]
        for _ in range(3):
            self.session.xdotool("key", "Escape")
            deadline = time.time() + 2
            while time.time() < deadline and game.states() != title:
                time.sleep(0.05)
            if game.states() == title:
                break
        self.assertEqual(game.states(), title)
        self.session.xdotool("key", "Escape")
        self.assertEqual(game.process.wait(timeout=30), 0)

    def click_to_continue(self, continued):
        """Clicks the game until it continues; a click on a window that is being given the
        focus can miss, as click_until knows too. Clicks on a running run do nothing."""
        for _ in range(5):
            self.session.xdotool("mousemove", "--window", self.game.window, str(WINDOW[0] // 2),
                                 str(WINDOW[1] // 2), "click", "1")
            deadline = time.time() + 2
            while time.time() < deadline:
                if self.count(CONTINUED) >= continued:
                    return
                time.sleep(0.05)
        self.fail("no click continued the run")

    def session_with(self, program):
        self.program = program
        start_openbox(self.session)
        game = self.game = GameSession(self, self.session, program, SEED, size=WINDOW)
        game.wait_for_states(["TitleScreen"])

        # The title does not pause when another window takes the focus.
        other = OtherWindow(self.session.display.name, "Other", 1000, 560)
        try:
            self.pause_and_continue(game, other)
        finally:
            other.close()

    def pause_and_continue(self, game, other):
        other_id = self.session.wait_for_window("Other")
        self.focus_other(other_id)
        time.sleep(0.5)
        self.assertEqual(self.count(PAUSED), 0)

        # A click gives the game the focus back and starts a run.
        game.click_until(["TitleScreen", "GamePlayState"])
        time.sleep(0.3)
        self.assertEqual(self.count(PAUSED), 0, "paused without a reason")
        playing_path, _ = self.shot("playing")
        self.assert_moving("playing")

        # Another window takes the focus: the run stops, dimmed.
        self.focus_other(other_id)
        self.wait_for_count(PAUSED, 1)
        paused_path = self.assert_frozen("focus-lost")
        self.assertLess(mean_brightness(paused_path), mean_brightness(playing_path) * 0.8,
                        "the paused arena is not dimmed")

        # The focus coming back does not continue the run by itself; a click on the game does.
        self.session.xdotool("windowactivate", "--sync", game.window)
        time.sleep(1)
        self.assertEqual(self.count(CONTINUED), 0, "continued without a click")
        self.assert_frozen("focus-back")
        self.click_to_continue(1)
        self.assert_moving("continued")

        # (The ship left where the run put it is caught within seconds: later steps take a run
        # of their own.)
        self.escape_to_title(game)
        self.assertEqual(self.count(PAUSED), 1)

    def keys_with(self, program):
        """P, without a window manager: keys typed through XTest, as a keyboard does, reach
        the window under the pointer, which the run has put in the middle of it."""
        self.program = program
        game = self.game = GameSession(self, self.session, program, SEED, size=WINDOW)
        game.wait_for_states(["TitleScreen"])
        game.click_until(["TitleScreen", "GamePlayState"])
        self.assert_moving("before-p")
        self.press_until("p", PAUSED, 1)
        self.assert_frozen("p-key")
        self.press_until("p", CONTINUED, 1)
        self.assert_moving("p-continued")
        self.press_until("p", PAUSED, 2)
        self.escape_to_title(game)

    def test_p_pauses_and_continues_with_each_program(self):
        for program in ("glintmere", "glintmere-immediate"):
            with self.subTest(program=program):
                self.session.close()
                self.session = Session(width=WINDOW[0], height=WINDOW[1])
                self.addCleanup(self.session.close)
                self.keys_with(program)

    def test_pause_with_each_program(self):
        for program in ("glintmere", "glintmere-immediate"):
            with self.subTest(program=program):
                self.session.close()
                self.session = Session(width=self.screen[0], height=self.screen[1])
                self.addCleanup(self.session.close)
                self.session_with(program)


if __name__ == "__main__":
    unittest.main()
