"""A start that cannot open its window tells a player who started it from a terminal: one line
on standard error with the reason and where the debug log is, and exit code 1. A game that
cannot save says so there too."""

import os
import time
import unittest

from glintmere_e2e import Display, E2ETestCase


class StartFailureTest(E2ETestCase):
    def test_each_failure_prints_one_line_with_the_reason_and_the_log(self):
        no_glx = Display(glx=False)
        self.addCleanup(no_glx.close)
        cases = {
            # (environment, the log entry that holds SDL's reason, what the line says first)
            "no display": ({"DISPLAY": None}, "SDL1.2Application: SDL says: ",
                           "Could not initialise SDL: "),
            "no video driver": ({"SDL_VIDEODRIVER": "nosuchdriver"},
                                "SDL1.2Application: SDL says: ", "Could not initialise SDL: "),
            "no OpenGL": ({"DISPLAY": no_glx.name},
                          "SDL1.2Application: Could not set video mode: ",
                          "Could not open the window: "),
            # The driver raises an X error while the context is made, which Xlib would
            # answer by ending the program with its own words.
            "driver fails in the context": ({"GALLIUM_DRIVER": "zink"},
                                            "SDL1.2Application: Could not set video mode: ",
                                            "Could not open the window: "),
        }
        for name, (env, logged, said) in cases.items():
            for program in ("glintmere", "glintmere-immediate"):
                with self.subTest(failure=name, program=program):
                    self.session.clear_logs()
                    code, out, err = self.session.run(program, "-win", "-w", "640", "-h", "360",
                                                      env=env)
                    self.assertEqual(code, 1)
                    self.assertEqual(out, b"")
                    # Mesa may say its own piece first; ours is one line, the last.
                    lines = [line for line in err.decode("utf-8").splitlines()
                             if not line.startswith("libGL error:")]
                    self.assertEqual(len(lines), 1, err)
                    log = self.session.log_files()[-1]
                    reason = [m[len(logged):] for m in self.session.log_messages()
                              if m.startswith(logged)]
                    self.assertEqual(len(reason), 1, self.session.log_messages())
                    self.assertTrue(reason[0])
                    self.assertEqual(lines[0],
                                     f"Glintmere: {said}{reason[0]} (details in {log})")
                    self.assertTrue(os.path.isfile(log))

    def test_a_missing_home_is_not_made_and_nothing_claims_a_log(self):
        missing = os.path.join(self.session.root, "gone", "home")
        env = {"HOME": missing, "XDG_CONFIG_HOME": None, "XDG_STATE_HOME": None,
               "XDG_DATA_HOME": None, "DISPLAY": None}
        for program in ("glintmere", "glintmere-immediate"):
            with self.subTest(program=program):
                code, _, err = self.session.run(program, "-win", env=env)
                self.assertEqual(code, 1)
                folder = os.path.join(missing, ".config", "Glintmere")
                lines = err.decode("utf-8").splitlines()
                self.assertEqual(len(lines), 2, lines)
                self.assertEqual(lines[0],
                                 f"Glintmere: Scores and settings will not be kept: {folder} "
                                 "cannot be written (No such file or directory).")
                self.assertRegex(lines[1], r"^Glintmere: Could not .+ "
                                           r"\(no debug log could be written\)$")
                self.assertFalse(os.path.exists(os.path.dirname(missing)))

    def test_an_unwritable_home_plays_and_says_once_that_nothing_is_kept(self):
        # Even root cannot make a folder inside a file.
        home = os.path.join(self.session.root, "home-is-a-file")
        with open(home, "w") as f:
            f.write("not a folder")
        env = {"HOME": home, "XDG_CONFIG_HOME": None, "XDG_STATE_HOME": None,
               "XDG_DATA_HOME": None}
        process = self.session.start("glintmere", "-win", "-w", "1280", "-h", "720", env=env)
        window = self.session.wait_for_window()
        # No log to wait on: the title's fade is over within a second.
        time.sleep(1.5)
        self.session.shot("unwritable-home-title.png")
        self.session.close_window(window)
        _, err = process.communicate(timeout=30)
        self.assertEqual(process.returncode, 0)
        # Other libraries (PulseAudio, Mesa) may complain of the home in their own words.
        ours = [line for line in err.decode("utf-8").splitlines()
                if line.startswith("Glintmere:")]
        self.assertEqual(ours, [
            f"Glintmere: Scores and settings will not be kept: {home}/.config/Glintmere cannot "
            "be written (Not a directory)."])


if __name__ == "__main__":
    unittest.main()
