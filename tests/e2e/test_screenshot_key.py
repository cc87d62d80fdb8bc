"""F12 saves the frame on screen as a PNG in the per-user "Screenshots" folder, on the title
and during a run, never replacing an earlier shot; a folder that cannot be made is logged and
the game goes on."""

import os
import shutil
import subprocess
import time
import unittest

from glintmere_e2e import E2ETestCase

SAVED = "ScreenshotFile: Saved a screenshot to "
NEW_STATE = "SDL1_2Application: New state created: "
WIDTH, HEIGHT = 800, 600


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG")
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def convert(*args):
    return subprocess.run(["/usr/bin/convert", *args], capture_output=True, check=True,
                          timeout=60).stdout


def colour_count(path):
    return int(convert(path, "-format", "%k", "info:"))


def difference(a, b):
    """Root-mean-square difference of two pictures of the same size, 0 to 1."""
    result = subprocess.run(["/usr/bin/compare", "-metric", "RMSE", a, b, "null:"],
                            capture_output=True, text=True, timeout=60)
    return float(result.stderr.split("(")[1].split(")")[0])


class ScreenshotKeyTest(E2ETestCase):
    def saved(self):
        return [m[len(SAVED):] for m in self.session.log_messages() if m.startswith(SAVED)]

    def wait_for_saved(self, count, timeout=15):
        deadline = time.time() + timeout
        while time.time() < deadline and len(self.saved()) < count:
            time.sleep(0.1)
        self.assertEqual(len(self.saved()), count, "\n".join(self.session.log_messages()))
        return self.saved()

    def states(self):
        return [m[len(NEW_STATE):] for m in self.session.log_messages()
                if m.startswith(NEW_STATE)]

    def start_game(self):
        return self.session.start_with_window("glintmere", "-win", "-w", str(WIDTH), "-h",
                                              str(HEIGHT), env={"GLINTMERE_SEED": "4242"})

    def check_picture(self, path):
        self.assertEqual(png_size(path), (WIDTH, HEIGHT))
        # Not a blank or single-colour frame: the title and the arena have many colours.
        self.assertGreater(colour_count(path), 50, path)

    def test_f12_on_the_title_and_in_a_run(self):
        session = self.session
        process, window = self.start_game()
        session.wait_for_log(NEW_STATE + "TitleScreen")
        time.sleep(1.5)  # the title fades in

        # Two shots in quick succession (usually within one second): two files. The presses
        # are apart: a release followed at once by a press reads as the key's auto-repeat.
        session.xdotool("key", "--window", window, "F12")
        time.sleep(0.2)
        session.xdotool("key", "--window", window, "F12")
        title_shots = self.wait_for_saved(2)
        view = os.path.join(session.root, "view.png")
        subprocess.run(["/usr/bin/import", "-display", session.display.name, "-window", window,
                        view], check=True, timeout=30)

        for _ in range(10):
            session.xdotool("mousemove", "--window", window, "400", "300", "click", "1")
            time.sleep(0.5)
            if "GamePlayState" in self.states():
                break
        self.assertEqual(self.states(), ["TitleScreen", "GamePlayState"])
        time.sleep(2)  # the arena fades in
        session.xdotool("key", "--window", window, "F12")
        shots = self.wait_for_saved(3)

        folder = os.path.join(session.user_folder, "Screenshots")
        self.assertEqual(sorted(os.listdir(folder)), sorted(os.path.basename(p) for p in shots))
        for path in shots:
            self.assertEqual(os.path.dirname(path), folder)
            self.assertRegex(os.path.basename(path),
                             r"^Glintmere \d{4}-\d\d-\d\d \d\d-\d\d-\d\d( \(\d+\))?\.png$")
            self.check_picture(path)
        self.assertGreater(difference(shots[0], shots[2]), 0.02, "the run shot shows the title")

        # The right way up: the shot matches the window far better than its mirror image does.
        flipped = os.path.join(session.root, "flipped.png")
        convert(title_shots[0], "-flip", flipped)
        self.assertLess(difference(title_shots[0], view) * 2, difference(flipped, view))

        keep = os.environ.get("GLINTMERE_SCREENSHOT_DIR")
        if keep:
            os.makedirs(keep, exist_ok=True)
            for path in shots:
                shutil.copy(path, keep)

        # A file where the folder should be: the shot is refused, the game goes on.
        shutil.move(folder, folder + "-kept")
        with open(folder, "w") as f:
            f.write("in the way\n")
        session.xdotool("key", "--window", window, "F12")
        session.wait_for_log("ScreenshotFile: Could not create folder " + folder + ": ")
        session.xdotool("key", "--window", window, "Escape")
        deadline = time.time() + 10
        while time.time() < deadline and self.states()[-1] != "TitleScreen":
            time.sleep(0.1)
        self.assertEqual(self.states(), ["TitleScreen", "GamePlayState", "TitleScreen"])
        self.assertIsNone(process.poll())

        session.close_window(window)
        self.assertEqual(process.wait(timeout=30), 0)
        self.assertEqual(len(self.saved()), 3)


if __name__ == "__main__":
    unittest.main()
