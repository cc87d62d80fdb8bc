"""The game with files missing or broken, as a player's machine may have them: it still
starts, plays and quits cleanly, says in its log what it could not use, and keeps scores."""

import os
import shutil
import time
import unittest

from glintmere_e2e import BUILD_DIR, E2ETestCase
from test_game import GameSession, lit_share, loudest_second, parse_high_scores


class BadGameFilesTest(E2ETestCase):
    def play_one_caught_run(self, game):
        """Title, a run left to be caught in the middle, back to the title, quit."""
        game.wait_for_states(["TitleScreen"])
        game.click_until(["TitleScreen", "GamePlayState"])
        game.play_until_caught(runs_before=1)
        game.key("Escape")
        game.wait_for_states(["TitleScreen", "GamePlayState", "GamePlayState", "TitleScreen"])
        game.key("Escape")
        self.assertEqual(game.process.wait(timeout=30), 0)
        self.assertEqual(self.session.log_messages()[-1], "SDL1.2Main: Quitting.")

    def test_without_pitches_or_font_the_game_plays_silently_and_without_text(self):
        # The program looks for both beside itself: a copy in a folder of its own has neither.
        bare = os.path.join(self.session.root, "bare")
        os.makedirs(bare)
        shutil.copy(os.path.join(BUILD_DIR, "glintmere"), bare)
        game = GameSession(self, self.session, os.path.join(bare, "glintmere"), "4242")
        game.wait_for_states(["TitleScreen"])
        game.click_until(["TitleScreen", "GamePlayState"])
        time.sleep(1.5)
        shot = self.session.screenshot(os.path.join(self.session.root, "bare.png"))
        self.assertGreater(lit_share(shot), 0.5, "the arena is not drawn")
        game.play_until_caught(runs_before=1)
        game.key("Escape")
        game.wait_for_states(["TitleScreen", "GamePlayState", "GamePlayState", "TitleScreen"])
        game.key("Escape")
        self.assertEqual(game.process.wait(timeout=30), 0)

        messages = self.session.log_messages()
        pitches = os.path.join(bare, "pitches")
        self.assertIn(f"GlintmereSounder: No pitch files in {pitches}; notes keep their last "
                      "pitches, silent if none were loaded.", messages)
        self.assertTrue(any(m.startswith("GLESDrawer: Font file ") and
                            m.endswith("LeagueGothic doesn't exist.") for m in messages),
                        "\n".join(messages))
        # Two runs were played, with shots and kills, and not a sound came of them.
        with open(self.session.env["SDL_DISKAUDIOFILE"], "rb") as f:
            raw = f.read()
        self.assertGreater(len(raw), 44100 * 4, "the audio device did not run")
        self.assertEqual(loudest_second(raw)[0], 0)
        # The scores are still kept.
        high, last = parse_high_scores(self.session.read_user_file("highScores.txt"))
        self.assertEqual(high, last)

    def test_a_corrupt_score_file_starts_from_zero_and_is_written_back_whole(self):
        self.session.write_user_file("highScores.txt", b"\xef\xbb\xbf\x00\xff garbage\n\x80\x81\n")
        game = GameSession(self, self.session, "glintmere", "4242")
        self.play_one_caught_run(game)
        messages = self.session.log_messages()
        for what in ("high score", "last score"):
            self.assertIn(f"GlintmereGlobalData: The {what} in highScores.txt is not a number; "
                          "it starts at 0.", messages)
        # The scores started at 0, so the caught run is both the last and the high score.
        high, last = parse_high_scores(self.session.read_user_file("highScores.txt"))
        self.assertEqual(high, last)


if __name__ == "__main__":
    unittest.main()
