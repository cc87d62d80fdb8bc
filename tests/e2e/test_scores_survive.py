"""The scores file when the game is stopped from outside: SIGTERM (a desktop logging out) and
SIGINT (Ctrl-C in a terminal) save like closing the window; SIGKILL, which nothing can catch,
leaves the previous file exactly as it was."""

import os
import signal
import time
import unittest

from glintmere_e2e import E2ETestCase, Session
from test_game import SEED, GameSession, parse_high_scores

PROGRAM = "glintmere-immediate"
QUITTING = "SDL1.2Main: Quitting."


def score_file(high, last):
    return b"\xef\xbb\xbf" + f"{high}\n{last}\n".encode()


class ScoresSurviveTest(E2ETestCase):
    def fresh_session(self):
        self.session.close()
        self.session = Session()
        self.addCleanup(self.session.close)
        return self.session

    def start_run(self, previous):
        session = self.fresh_session()
        session.write_user_file("highScores.txt", previous)
        game = GameSession(self, session, PROGRAM, SEED)
        game.wait_for_states(["TitleScreen"])
        game.click_until(["TitleScreen", "GamePlayState"])
        return game

    def scores_files(self):
        return sorted(name for name in os.listdir(self.session.user_folder)
                      if name.startswith("highScores"))

    def test_a_termination_signal_saves_the_finished_run(self):
        # An old best no run reaches is kept; an old best of 0 gives way to the run's score.
        # The old last score is one no run reaches, so it is seen to be replaced.
        cases = [(signal.SIGTERM, 987654, True), (signal.SIGINT, 0, False)]
        for sig, old_high, high_kept in cases:
            with self.subTest(signal=sig.name):
                game = self.start_run(score_file(old_high, 123456))
                # The first run ends; the signal comes during the next one.
                game.play_until_caught(runs_before=1)
                time.sleep(0.5)
                game.process.send_signal(sig)
                self.assertEqual(game.process.wait(timeout=30), 0)
                self.assertEqual(self.session.log_messages()[-1], QUITTING)

                high, last = parse_high_scores(self.session.read_user_file("highScores.txt"))
                self.assertNotEqual(last, 123456)
                self.assertGreaterEqual(last, 0)
                self.assertEqual(high, old_high if high_kept else last)
                self.assertEqual(self.scores_files(), ["highScores.txt"])

    def test_a_kill_during_play_leaves_the_previous_file(self):
        previous = score_file(4321, 17)
        game = self.start_run(previous)
        time.sleep(1.5)
        self.assertIsNone(game.process.poll())
        game.process.send_signal(signal.SIGKILL)
        self.assertEqual(game.process.wait(timeout=30), -signal.SIGKILL)
        self.assertEqual(self.session.read_user_file("highScores.txt"), previous)
        self.assertEqual(self.scores_files(), ["highScores.txt"])


if __name__ == "__main__":
    unittest.main()
