"""The window follows the command line and "config.txt" across runs."""

import signal
import unittest

from glintmere_e2e import E2ETestCase


class SettingsTest(E2ETestCase):
    def start_and_measure(self, *args):
        """Starts the game, returns its window size, and ends it the way a desktop would."""
        self.session.clear_logs()
        process = self.session.start("glintmere-immediate", *args)
        window = self.session.wait_for_window()
        self.session.wait_for_log("SDL1.2Application: Initialisation complete.")
        size = self.session.window_geometry(window)
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=30), 0)
        return size

    def test_first_run_writes_the_settings_and_later_runs_use_them(self):
        width, height = self.start_and_measure("-win", "-w", "800")
        self.assertEqual((width, height), (800, 720))
        self.assertEqual(self.session.read_user_file("config.txt"),
                         b"\xef\xbb\xbf-a SDL\n-h -1\n-help 0\n-m 0\n-w 800\n-win 1\n")

        self.assertEqual(self.start_and_measure()[0], 800)
        self.assertIn("SDL1.2Application: Screen width = 800; Screen height = 720",
                      self.session.log_messages())

        # Any argument makes the command line decide the flags alone: full screen, muted. Full
        # screen fills the screen, the stored width still sets the picture's proportions.
        self.assertEqual(self.start_and_measure("-m"), (1280, 720))
        messages = self.session.log_messages()
        self.assertIn("SDL1.2Application: Full screen at the desktop's size, 1280x720 "
                      "(800x720 asked for).", messages)
        self.assertIn("SDL1.2Application: Mute is on; the audio device is not started.", messages)

    def test_a_command_line_width_beats_the_stored_one_and_leaves_the_file(self):
        stored = "\ufeff-a SDL\n-h 600\n-help 0\n-m 0\n-w 1024\n-win 1\n".encode("utf-8")
        self.session.write_user_file("config.txt", stored)
        self.assertEqual(self.start_and_measure("--width", "640", "-win"), (640, 600))
        self.assertEqual(self.session.read_user_file("config.txt"), stored)


if __name__ == "__main__":
    unittest.main()
