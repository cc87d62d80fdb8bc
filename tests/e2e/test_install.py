"""The installed game: `cmake --install` into a staging folder (DESTDIR), the tree a desktop
expects (replay files as a MIME type the desktop entry opens), and the installed command started
from the PATH, finding its own font and pitch sets.
"""

import configparser
import ctypes
import ctypes.util
import filecmp
import glob
import os
import shutil
import struct
import subprocess
import time
import unittest

from glintmere_e2e import BUILD_DIR, E2ETestCase

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PREFIX = "/usr"
APP_ID = "io.github.glintmere.Glintmere"
ICON_SIZES = (16, 32, 48, 64, 128, 256)
NEW_STATE = "SDL1_2Application: New state created: "


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


class FileOpenWatch:
    """Names of the files opened in one folder, through inotify."""

    IN_OPEN = 0x20

    def __init__(self, folder):
        self.libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK)
        if self.fd < 0 or self.libc.inotify_add_watch(self.fd, folder.encode(), self.IN_OPEN) < 0:
            raise OSError(ctypes.get_errno(), "inotify")

    def opened(self):
        names = []
        try:
            data = os.read(self.fd, 65536)
        except BlockingIOError:
            return names
        at = 0
        while at < len(data):
            _, mask, _, length = struct.unpack_from("iIII", data, at)
            name = data[at + 16:at + 16 + length].rstrip(b"\0").decode()
            if name:
                names.append(name)
            at += 16 + length
        return names

    def close(self):
        os.close(self.fd)


class InstallTest(E2ETestCase):
    def setUp(self):
        super().setUp()
        self.stage = os.path.join(self.session.root, "stage")
        self.root = self.stage + PREFIX
        result = subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", PREFIX],
                                env={**os.environ, "DESTDIR": self.stage},
                                capture_output=True, text=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def path(self, relative):
        return os.path.join(self.root, relative)

    def test_the_tree(self):
        program_dir = self.path("lib/glintmere")
        for program in ("glintmere", "glintmere-immediate"):
            installed = os.path.join(program_dir, program)
            self.assertTrue(os.access(installed, os.X_OK), installed)
            command = self.path("bin/" + program)
            # Relative, so that the staged tree works where it is and once moved to the prefix.
            self.assertTrue(os.path.islink(command))
            self.assertFalse(os.readlink(command).startswith("/"), os.readlink(command))
            self.assertEqual(os.path.realpath(command), os.path.realpath(installed))

        for name in ("LeagueGothic.ttf", "LICENSE_FONT"):
            self.assertTrue(filecmp.cmp(os.path.join(SOURCE_DIR, "fonts-cache", name),
                                        os.path.join(program_dir, "fonts", name), shallow=False))
        self.assertTrue(os.path.isfile(self.path("share/doc/glintmere/LICENSE_FONT")))
        shipped = sorted(os.path.basename(p)
                         for p in glob.glob(os.path.join(SOURCE_DIR, "assets/pitches/*.txt")))
        self.assertTrue(shipped)
        self.assertEqual(sorted(os.listdir(os.path.join(program_dir, "pitches"))), shipped)
        demos = sorted(os.path.basename(p)
                       for p in glob.glob(os.path.join(SOURCE_DIR, "assets/demos/*.glr")))
        self.assertTrue(demos)
        self.assertEqual(sorted(os.listdir(os.path.join(program_dir, "demos"))), demos)

        for size in ICON_SIZES:
            icon = self.path(f"share/icons/hicolor/{size}x{size}/apps/glintmere.png")
            self.assertEqual(png_size(icon), (size, size), icon)

        desktop_file = self.path(f"share/applications/{APP_ID}.desktop")
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(desktop_file, encoding="utf-8")
        section = entry["Desktop Entry"]
        # A double-clicked replay arrives as the one plain argument.
        self.assertEqual(section["Exec"], "glintmere %f")
        self.assertEqual(section["MimeType"], "application/x-glintmere-replay;")
        self.assertEqual(section["Icon"], "glintmere")
        self.assertEqual(section["Categories"], "Game;ArcadeGame;")
        # The running window's class, so the desktop groups the window under this entry.
        self.assertEqual(section["StartupWMClass"], "Glintmere")
        metainfo = self.path(f"share/metainfo/{APP_ID}.metainfo.xml")
        self.assertTrue(os.path.isfile(metainfo))

        validators = {
            "desktop-file-validate": ["desktop-file-validate", desktop_file],
            # The whole tree: the metadata, and the desktop entry and icon it points to.
            "appstreamcli": ["appstreamcli", "validate-tree", "--no-net", self.root],
        }
        for tool, command in validators.items():
            with self.subTest(tool=tool):
                if not shutil.which(tool):
                    self.skipTest(f"{tool} is not installed (scripts/setup installs it)")
                result = subprocess.run(command, capture_output=True, text=True, timeout=60)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_replay_files_are_a_mime_type_of_their_own(self):
        if not shutil.which("update-mime-database"):
            self.skipTest("update-mime-database is not installed (scripts/setup installs it)")
        package = self.path(f"share/mime/packages/{APP_ID}.xml")
        self.assertTrue(os.path.isfile(package), package)
        # The database built from the installed package alone, as a desktop's post-install
        # step builds it.
        mime = os.path.join(self.session.root, "mime")
        os.makedirs(os.path.join(mime, "packages"))
        shutil.copy(package, os.path.join(mime, "packages"))
        result = subprocess.run(["update-mime-database", "-V", mime], capture_output=True,
                                text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with open(os.path.join(mime, "globs2")) as f:
            globs = [line.split(":", 1)[1] for line in f.read().splitlines()
                     if line and not line.startswith("#")]
        self.assertIn("application/x-glintmere-replay:*.glr", globs)
        with open(os.path.join(mime, "magic"), "rb") as f:
            magic = f.read()
        # The eight bytes every replay starts with, at offset 0.
        self.assertIn(b":application/x-glintmere-replay]\n>0=\x00\x08\x89GLR\r\n\x1a\n", magic)
        with open(os.path.join(SOURCE_DIR, "tests/data/replays/mouse.glr"), "rb") as f:
            self.assertEqual(f.read(8), b"\x89GLR\r\n\x1a\n")

    def test_the_installed_command_starts_the_game(self):
        session = self.session
        # Earlier runs' logs: starting keeps the newest 20, this run's included.
        os.makedirs(session.log_folder)
        for seconds in range(1000, 1025):
            with open(os.path.join(session.log_folder, f"OrliskDebugFile-{seconds}.txt"), "w") as f:
                f.write("old\n")
        with open(os.path.join(session.log_folder, "notes.txt"), "w") as f:
            f.write("mine\n")

        pitches = FileOpenWatch(self.path("lib/glintmere/pitches"))
        self.addCleanup(pitches.close)
        env = dict(session.env, PATH=self.path("bin") + ":" + session.env["PATH"],
                   GLINTMERE_SEED="4242")
        process = subprocess.Popen(["glintmere", "-win", "-w", "800", "-h", "600"], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        session.processes.append(process)
        window = session.wait_for_window()
        self.assertEqual(os.readlink(f"/proc/{process.pid}/exe"),
                         os.path.realpath(self.path("lib/glintmere/glintmere")))

        session.wait_for_log(NEW_STATE + "TitleScreen")
        messages = session.log_messages()
        font = os.path.realpath(self.path("lib/glintmere/fonts/LeagueGothic.ttf"))
        self.assertIn("FreetypeFontAtlas: Initialising atlas for " + font, messages)
        self.assertIn("FreetypeFontAtlas: Atlas initialised.", messages)

        # A run picks one of the installed pitch sets.
        deadline = time.time() + 20
        opened = []
        while time.time() < deadline and not any(n.endswith(".txt") for n in opened):
            session.xdotool("mousemove", "--window", window, "400", "300", "click", "1")
            time.sleep(0.5)
            opened += pitches.opened()
        self.assertIn(NEW_STATE + "GamePlayState", session.log_messages())
        self.assertTrue(any(n.endswith(".txt") for n in opened), opened)

        session.close_window(window)
        self.assertEqual(process.wait(timeout=30), 0)
        self.assertEqual(session.log_messages()[-1], "SDL1.2Main: Quitting.")

        left = os.listdir(session.log_folder)
        seconds = sorted(int(n[len("OrliskDebugFile-"):-len(".txt")])
                         for n in left if n.startswith("OrliskDebugFile-"))
        self.assertEqual(seconds[:-1], list(range(1006, 1025)), left)
        self.assertGreater(seconds[-1], 1024)
        self.assertIn("notes.txt", left)


if __name__ == "__main__":
    unittest.main()
