"""Broken settings, a bad width, an unusable settings folder or no HOME: the game starts
with defaults, says in the log what it could not use, and ends normally."""

import os
import random
import signal
import unittest

from glintmere_e2e import E2ETestCase


class BadInputTest(E2ETestCase):
    def run_briefly(self, *args, env=None):
        self.session.clear_logs()
        process = self.session.start("glintmere-immediate", "-win", *args, env=env)
        window = self.session.wait_for_window()
        self.session.wait_for_log("SDL1.2Application: Initialisation complete.")
        size = self.session.window_geometry(window)
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=30), 0)
        self.assertIn("SDL1.2Main: Quitting.", self.session.log_messages())
        return size

    def test_garbage_settings_files(self):
        rng = random.Random(7)
        garbage = {
            "binary": bytes(rng.randrange(256) for _ in range(4096)),
            "nul bytes": b"\xef\xbb\xbf-w \x00\x00800\n\x00\n",
            "invalid utf-8": b"\xef\xbb\xbf-w \xff\xfe\xc0\n-h \xed\xa0\x80\n",
            "huge line": b"\xef\xbb\xbf-w " + b"9" * 200000 + b"\n-h 300\n",
            "two bytes": b"-w",
        }
        for name, data in garbage.items():
            with self.subTest(file=name):
                self.session.write_user_file("config.txt", data)
                self.session.write_user_file("keyconfig.txt", data)
                width, height = self.run_briefly()
                self.assertGreater(width, 0)
                self.assertGreater(height, 0)

    def test_a_width_that_is_not_a_number_is_ignored(self):
        self.assertEqual(self.run_briefly("-w", "wide", "-h", "300")[0], 1280)
        self.assertIn('SDL1.2Application: Ignoring width "wide": not a usable window size.',
                      self.session.log_messages())

    def test_unusable_settings_folder(self):
        # A file where the per-user folder should be: nothing can be written there, even by root.
        os.makedirs(self.session.env["XDG_CONFIG_HOME"], exist_ok=True)
        with open(self.session.user_folder, "w") as f:
            f.write("not a folder")
        self.run_briefly("-w", "640", "-h", "360")
        messages = self.session.log_messages()
        self.assertTrue(any(m.startswith("UTF8File: Could not open file: ") and
                            m.endswith("config.txt") for m in messages), messages)

    def test_no_home(self):
        size = self.run_briefly("-w", "640", "-h", "360", env={"HOME": None})
        self.assertEqual(size, (640, 360))
        self.assertTrue(os.path.exists(os.path.join(self.session.user_folder, "config.txt")))


if __name__ == "__main__":
    unittest.main()
