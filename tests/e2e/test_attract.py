"""The title left alone, as a player meets it, with both programs started side by side (one
start each): after 30 s it fades into a demo of the best run, tagged as one and silent since
nobody has played yet; a key brings the title back at once. R then watches the same run with
Tab held, four frames for each one shown, and it ends with the recorded frames and score;
neither watching wrote scores or replays."""

import os
import time
import unittest

from glintmere_e2e import E2ETestCase, Session
from keyboard import Keyboard
from test_game import GameSession, lit_share, loudest_second
from test_replay import ENDED, header

HERE = os.path.dirname(os.path.abspath(__file__))
# The shortest of the bots' runs (217 frames, about 4 s, then 2.5 s of its game over): a demo
# still going when the key comes, and cheap to watch again at 4x.
REPLAY = os.path.join(HERE, "..", "data", "replays", "mouse.glr")
PROGRAMS = ("glintmere", "glintmere-immediate")
FAST = "ReplayState: Playing four frames for each one shown."


class Player:
    """One program in a session of its own, with its own display and keyboard."""

    def __init__(self, test, session, program):
        self.test = test
        self.session = session
        self.program = program
        self.best = os.path.join(session.env["XDG_DATA_HOME"], "Glintmere", "replays", "best.glr")
        os.makedirs(os.path.dirname(self.best))
        with open(REPLAY, "rb") as src, open(self.best, "wb") as dst:
            dst.write(src.read())
        self.game = GameSession(test, session, program, "1")
        self.keyboard = None

    def states(self):
        return self.game.states()

    def shot(self, name):
        path = self.session.shot(f"attract-{self.program}-{name}.png")
        self.test.assertGreater(lit_share(path), 0.05, f"{name} is black")
        return path

    def audio_peak(self):
        with open(self.session.env["SDL_DISKAUDIOFILE"], "rb") as f:
            return loudest_second(f.read())[0]

    def key(self, name):
        # Keys go to the window under the pointer; moving it there is no key for the demo.
        self.session.xdotool("mousemove", "--window", self.game.window, "20", "20")
        self.session.xdotool("key", name)


def wait_for(test, players, expected, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if all(p.states() == expected for p in players):
            return
        time.sleep(0.05)
    for p in players:
        test.assertEqual(p.states(), expected, "\n".join(p.session.log_messages()[-20:]))


class AttractTest(E2ETestCase):
    display = False

    def test_the_idle_title_shows_a_demo_and_a_watched_run_plays_at_four_times(self):
        frames, score = header(REPLAY)
        players = []
        for program in PROGRAMS:
            session = Session()
            self.addCleanup(session.close)
            players.append(Player(self, session, program))
        for p in players:
            p.game.wait_for_states(["TitleScreen"])
        started = time.time()

        # Left alone: 30 s, then the fade, then the demo.
        wait_for(self, players, ["TitleScreen", "ReplayState"], timeout=60)
        waited = time.time() - started
        print(f"the demo came after {waited:.1f} s")
        self.assertGreater(waited, 25)
        time.sleep(1)
        for p in players:
            messages = p.session.log_messages()
            self.assertIn("TitleScreen: The demo is the best run.", messages)
            self.assertIn("ReplayState: The title's demo, silent.", messages)
            p.shot("demo")
            self.assertEqual(p.states(), ["TitleScreen", "ReplayState"])
            self.assertEqual(p.audio_peak(), 0, "the demo made sound")

        # Any key: the title at once.
        for p in players:
            pressed = time.time()
            p.key("a")
            wait_for(self, [p], ["TitleScreen", "ReplayState", "TitleScreen"], timeout=5)
            print(f"{p.program}: the title was back {time.time() - pressed:.2f} s after the key "
                  f"(xdotool and the log's polling included)")
        time.sleep(1.5)  # the title's fade
        for p in players:
            p.shot("title")

        # R, with Tab held until the run ends.
        watching = ["TitleScreen", "ReplayState", "TitleScreen", "ReplayState"]
        for p in players:
            p.key("r")
        wait_for(self, players, watching, timeout=10)
        held = time.time()
        for p in players:
            p.keyboard = Keyboard(p.session.display.name)
            self.addCleanup(p.keyboard.close)
            p.keyboard.press("Tab")
        for p in players:
            p.session.wait_for_log(FAST, timeout=10)
        time.sleep(1)
        for p in players:
            p.shot("fast")
        ended = {}
        deadline = time.time() + 60
        while len(ended) < len(players) and time.time() < deadline:
            for p in players:
                lines = [m for m in p.session.log_messages() if m.startswith(ENDED)]
                if lines and p.program not in ended:
                    ended[p.program] = (lines[0], time.time() - held)
            time.sleep(0.1)
        for p in players:
            p.keyboard.release("Tab")
            self.assertIn(p.program, ended, "\n".join(p.session.log_messages()[-20:]))
            line, took = ended[p.program]
            print(f"{p.program}: {frames} recorded frames ({frames / 60:.1f} s) had ended "
                  f"{took:.1f} s after Tab was pressed (screenshots included)")
            self.assertEqual(line, f"{ENDED}{frames} frames with a score of {score}.")
            # A run the player asked for is heard.
            self.assertGreater(p.audio_peak(), 1000)

        for p in players:
            p.key("Escape")
        wait_for(self, players, watching + ["TitleScreen"], timeout=10)
        for p in players:
            p.key("Escape")
            self.assertEqual(p.game.process.wait(timeout=30), 0)
            # Neither the demo nor the watched run wrote scores or replays.
            with open(p.best, "rb") as f, open(REPLAY, "rb") as original:
                self.assertEqual(f.read(), original.read())
            self.assertEqual(os.listdir(os.path.dirname(p.best)), ["best.glr"])
            self.assertEqual(p.session.read_user_file("highScores.txt"),
                             "\ufeff0\n0\n".encode("utf-8"))


if __name__ == "__main__":
    unittest.main()
