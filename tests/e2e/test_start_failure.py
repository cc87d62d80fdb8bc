"""A start that cannot open its window tells a player who started it from a terminal: one line
on standard error with the reason and where the debug log is, and exit code 1."""

import os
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
        }
        for name, (env, logged, said) in cases.items():
            for program in ("glintmere", "glintmere-immediate"):
                with self.subTest(failure=name, program=program):
                    self.session.clear_logs()
                    code, out, err = self.session.run(program, "-win", "-w", "640", "-h", "360",
                                                      env=env)
                    self.assertEqual(code, 1)
                    self.assertEqual(out, b"")
                    lines = err.decode("utf-8").splitlines()
                    self.assertEqual(len(lines), 1, lines)
                    log = self.session.log_files()[-1]
                    reason = [m[len(logged):] for m in self.session.log_messages()
                              if m.startswith(logged)]
                    self.assertEqual(len(reason), 1, self.session.log_messages())
                    self.assertTrue(reason[0])
                    self.assertEqual(lines[0],
                                     f"Glintmere: {said}{reason[0]} (details in {log})")
                    self.assertTrue(os.path.isfile(log))


if __name__ == "__main__":
    unittest.main()
