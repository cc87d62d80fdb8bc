"""A start on a full disk: the settings files cannot be written. The log says so and why, no
truncated "config.txt" or "keyconfig.txt" is left behind, and the next start, with room on the
disk again, writes both afresh.

The settings folder is a tiny tmpfs filled to the last byte, mounted in a mount namespace of
its own (unshare), so the mount goes away with the test's processes whatever happens."""

import os
import shutil
import subprocess
import tempfile
import unittest

from glintmere_e2e import E2ETestCase, executable

PROGRAM = "glintmere-immediate"

# Runs inside the new mount namespace: the first start on the full disk, its log moved aside
# (two starts in one second would share a log name), then room is made and the game starts
# again. --help writes the settings files and ends at once, without a window.
SCRIPT = r"""
set -eu
mount -t tmpfs -o size=64k,mode=0755 glintmere-full "$XDG_CONFIG_HOME"
mkdir "$XDG_CONFIG_HOME/Glintmere"
cat /dev/zero > "$XDG_CONFIG_HOME/filler" 2>/dev/null || true
"$GAME" --help > /dev/null
ls -A "$XDG_CONFIG_HOME/Glintmere" > "$OUT/after-full"
mkdir "$OUT/full-logs"
mv "$XDG_STATE_HOME"/Glintmere/OrliskDebugFile-*.txt "$OUT/full-logs/"
rm "$XDG_CONFIG_HOME/filler"
"$GAME" --help > /dev/null
cp -a "$XDG_CONFIG_HOME/Glintmere" "$OUT/after-room"
"""


def can_mount_in_a_namespace():
    if not shutil.which("unshare") or os.geteuid() != 0:
        return False
    folder = tempfile.mkdtemp(prefix="glintmere-mount-")
    try:
        probe = subprocess.run(
            ["unshare", "--mount", "--propagation", "private", "sh", "-c",
             'mount -t tmpfs -o size=4k glintmere-probe "$1"', "sh", folder],
            capture_output=True, timeout=30)
        return probe.returncode == 0
    finally:
        os.rmdir(folder)


@unittest.skipUnless(can_mount_in_a_namespace(),
                     "needs root with the right to mount a tmpfs in a new mount namespace")
class FullDiskTest(E2ETestCase):
    display = False

    def messages_of(self, folder):
        logs = sorted(os.listdir(folder))
        self.assertEqual(len(logs), 1, logs)
        with open(os.path.join(folder, logs[0]), "rb") as f:
            text = f.read().decode("utf-8").lstrip("\ufeff")
        return [entry.split("\n")[0] for entry in text.split("\n\n") if entry]

    def test_settings_that_cannot_be_written_are_written_by_the_next_start(self):
        # The files a start on an ordinary disk writes, to compare with.
        code, _, _ = self.session.run(PROGRAM, "--help")
        self.assertEqual(code, 0)
        expected = {name: self.session.read_user_file(name)
                    for name in ("config.txt", "keyconfig.txt")}
        shutil.rmtree(self.session.user_folder)
        self.session.clear_logs()

        out = os.path.join(self.session.root, "out")
        os.makedirs(out)
        config_home = self.session.env["XDG_CONFIG_HOME"]
        os.makedirs(config_home, exist_ok=True)
        env = dict(self.session.env, GAME=executable(PROGRAM), OUT=out)
        result = subprocess.run(["unshare", "--mount", "--propagation", "private",
                                 "sh", "-c", SCRIPT], env=env, capture_output=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr.decode())

        # The full disk: each file's failure and its removal are in the log.
        messages = self.messages_of(os.path.join(out, "full-logs"))
        folder = os.path.join(config_home, "Glintmere")
        for name in ("config.txt", "keyconfig.txt"):
            path = os.path.join(folder, name)
            failures = [m for m in messages if m.startswith("UTF8File: Could not ")
                        and path + ": No space left on device" in m]
            self.assertEqual(len(failures), 1, messages)
            self.assertIn("UTF8File: Removed the incomplete file: " + path, messages)
        # The run went on to its end (and ended with 0, or the script would have stopped).
        self.assertIn("SDL1.2Main: Quitting.", messages)
        with open(os.path.join(out, "after-full")) as f:
            left = f.read().split()
        self.assertNotIn("config.txt", left)
        self.assertNotIn("keyconfig.txt", left)

        # With room again, both are written whole.
        for name, data in expected.items():
            with open(os.path.join(out, "after-room", name), "rb") as f:
                self.assertEqual(f.read(), data, name)
        self.assertFalse(any(m.startswith("UTF8File: Could not")
                             for m in self.session.log_messages()))


if __name__ == "__main__":
    unittest.main()
