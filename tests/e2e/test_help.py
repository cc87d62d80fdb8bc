"""--help prints the usage text, opens no window and leaves a log that tells the story."""

import os
import signal
import unittest

from glintmere_e2e import E2ETestCase

USAGE = (
    "\n"
    "Glintmere\n"
    "\n"
    "Usage:\n"
    "Glintmere.exe -help -w [val] -h [val] -win -m -a [val] -help [file.glr]\n"
    "\n"
    "Flags:\n"
    "--width [val] | -w [val]:\tSet the width of the window.\n"
    "--height [val] | -h [val]:\tSet the height of the window.\n"
    "--window | -win:\t\tSets whether to start the game in a window rather than fullscreen.\n"
    "--mute | -m:\t\tSwitches off the sound output.\n"
    "--audio-api [name] | -a [name]:\t\tSets the audio API to use.  Can be SDL, DirectSound,"
    " ASIO, MME, ALSA, JACK, OSS, CoreAudio.\n"
    "[file.glr]:\t\tWatches the replay in that file, then shows the title.\n"
)


class HelpTest(E2ETestCase):
    # No X server at all: a program that tried to open a window could not.
    display = False

    def test_help_prints_the_usage_and_quits(self):
        for program in ("glintmere", "glintmere-immediate"):
            with self.subTest(program=program):
                self.session.clear_logs()
                code, out, err = self.session.run(program, "--help")
                self.assertEqual(code, 0)
                self.assertEqual(out.decode("utf-8"), USAGE)

                with open(self.session.log_files()[-1], "rb") as f:
                    raw = f.read()
                self.assertTrue(raw.startswith(b"\xef\xbb\xbf"))
                messages = self.session.log_messages()
                self.assertEqual(messages[0], "SDL1.2Main: App started.")
                expected_order = [
                    "SDL1.2Main: App started.",
                    "SDL1.2Main: CmdLineParams initialised.",
                    "SDL1.2Application: Initialised AppSettings.",
                    "SDL1.2Application: quit() called.",
                    "SDL1.2Main: Application initialised.",
                    "SDL1.2Application: Event loop started.",
                    "SDL1.2Application: Event loop finished.",
                    "SDL1.2Main: Quitting.",
                ]
                positions = [messages.index(m) for m in expected_order]
                self.assertEqual(positions, sorted(positions), messages)
                for m in messages:
                    self.assertNotIn("Window constructed", m)
                    self.assertNotIn("SDL Initialised", m)

    def test_log_entries_have_the_location_form(self):
        self.session.run("glintmere", "--help")
        text = self.session.log_text().lstrip("\ufeff")
        first = text.split("\n\n")[0].split("\n")
        self.assertEqual(first[0], "SDL1.2Main: App started.")
        self.assertRegex(first[1],
                         r"^\t{10}\(engine/SDL1\.2Backend/SDL1\.2Main\.cpp  line:\d+\)$")

    def test_a_start_that_cannot_open_a_window_fails_visibly(self):
        code, out, err = self.session.run("glintmere", "-w", "640", "-h", "360",
                                          env={"SDL_VIDEODRIVER": "nosuchdriver"})
        self.assertEqual(code, 1)
        messages = self.session.log_messages()
        self.assertIn("SDL1.2Application: Could not initialise SDL.", messages)
        self.assertIn("SDL1.2Application: SDL says: nosuchdriver not available", messages)
        self.assertEqual(messages[-1], "SDL1.2Main: Quitting.")

    def test_a_screen_size_sdl_cannot_tell_is_logged_as_a_fallback(self):
        fallback = ("SDL1.2Application: SDL could not tell the screen size (nosuchdriver not "
                    "available); a size the options did not set is a fallback (1280 x 720).")
        cases = [((), "Screen width = 1280; Screen height = 720", True),
                 (("-w", "640"), "Screen width = 640; Screen height = 720", True),
                 (("-w", "640", "-h", "360"), "Screen width = 640; Screen height = 360", False)]
        for args, size, is_fallback in cases:
            with self.subTest(args=args):
                self.session.clear_logs()
                code, out, err = self.session.run("glintmere", *args,
                                                  env={"SDL_VIDEODRIVER": "nosuchdriver"})
                self.assertEqual(code, 1)
                messages = self.session.log_messages()
                at = messages.index("SDL1.2Application: " + size)
                if is_fallback:
                    self.assertEqual(messages[at + 1], fallback)
                else:
                    self.assertNotIn("screen size", messages[at + 1])
                # config.txt would otherwise carry the sizes of the first case into the next.
                os.remove(os.path.join(self.session.user_folder, "config.txt"))

    def test_a_first_run_with_help_does_not_store_it(self):
        self.session.run("glintmere", "--help")
        config = self.session.read_user_file("config.txt").decode("utf-8")
        self.assertIn("-help 0\n", config)


class HelpIsNotStoredTest(E2ETestCase):
    def test_the_next_start_plays_instead_of_printing_the_usage(self):
        self.session.run("glintmere", "--help")
        process = self.session.start("glintmere", env={"SDL_VIDEO_CENTERED": None})
        self.session.wait_for_window()
        self.session.wait_for_log("SDL1.2Application: Initialisation complete.")
        process.send_signal(signal.SIGTERM)
        out, err = process.communicate(timeout=30)
        self.assertEqual(process.returncode, 0)
        self.assertEqual(out, b"")


if __name__ == "__main__":
    unittest.main()
