"""Both programs open their window, hold about 60 frames per second without spinning, and
shut down in order however they are asked to."""

import os
import re
import signal
import time
import unittest

from glintmere_e2e import E2ETestCase, process_cpu_seconds

PROGRAMS = ("glintmere", "glintmere-immediate")


class WindowLoopTest(E2ETestCase):
    def frame_rate(self):
        for message in self.session.log_messages():
            match = re.match(r"SDL1\.2Application: (\d+) frames in ([\d.e+-]+) seconds\.", message)
            if match:
                return int(match.group(1)) / float(match.group(2))
        self.fail("no frame count in the log:\n" + "\n".join(self.session.log_messages()))

    def test_runs_at_about_sixty_frames_per_second_with_little_cpu(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                # A small window keeps the software renderer's share of each frame small, so
                # the figure shows the loop's pacing rather than the machine's speed.
                process, window = self.session.start_with_window(program, "-win", "-w", "320",
                                                                 "-h", "180")
                self.session.wait_for_log("SDL1.2Application: Initialisation complete.")
                cpu_before = process_cpu_seconds(process.pid)
                time.sleep(5.0)
                cpu_used = process_cpu_seconds(process.pid) - cpu_before
                self.session.close_window(window)
                self.assertEqual(process.wait(timeout=30), 0)
                rate = self.frame_rate()
                self.assertGreater(rate, 50, f"{program} ran at {rate:.1f} frames per second")
                self.assertLess(rate, 66, f"{program} ran at {rate:.1f} frames per second")
                # A loop that waited by spinning would use a whole core.
                self.assertLess(cpu_used / 5.0, 0.7, f"{program} used {cpu_used:.2f} s of CPU in 5 s")

    def test_shutdown_writes_the_files_in_order(self):
        ways = {
            "window closed": lambda process, window: self.session.close_window(window),
            "SIGTERM": lambda process, window: process.send_signal(signal.SIGTERM),
            "SIGINT": lambda process, window: process.send_signal(signal.SIGINT),
        }
        for way, ask in ways.items():
            with self.subTest(way=way):
                keyconfig = os.path.join(self.session.user_folder, "keyconfig.txt")
                if os.path.exists(keyconfig):
                    os.remove(keyconfig)
                process, window = self.session.start_with_window("glintmere", "-win", "-w", "640",
                                                                 "-h", "360")
                self.session.wait_for_log("SDL1.2Application: Initialisation complete.")
                ask(process, window)
                self.assertEqual(process.wait(timeout=30), 0)
                messages = self.session.log_messages()
                finished = messages.index("SDL1.2Application: Event loop finished.")
                self.assertEqual(messages[-1], "SDL1.2Main: Quitting.")
                self.assertLess(finished, len(messages) - 1)
                # The key manager writes the bindings it started without.
                with open(keyconfig, "rb") as f:
                    self.assertEqual(
                        f.read().decode("utf-8"),
                        "\ufeffP1Down CursorDown\nP1Left CursorLeft\nP1Right CursorRight\n"
                        "P1Up CursorUp\nEscape Escape\nAction Space\nAction z\n")


if __name__ == "__main__":
    unittest.main()
