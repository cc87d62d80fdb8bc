"""A sound server that goes away mid-run and comes back: the game says once that its sound is
gone, opens its device again on its own, and is heard again. A real PulseAudio with a null
sink runs in the test's own runtime folder; its monitor is recorded with parec before the
server is killed and after a fresh one has started."""

import os
import shutil
import signal
import subprocess
import time
import unittest

from glintmere_e2e import E2ETestCase
from test_game import GameSession

LOST = "AudioKeeper: The audio output is gone"
STALLED = "AudioKeeper: The audio device stopped calling back"
REOPENING = "AudioKeeper: Opening the audio device again."
REOPENED = "AudioKeeper: The audio device is open again (in "
PULSE_DRIVER = "SDL1.2AudioDevice: Playing through SDL's pulseaudio driver"


class PulseServer:
    """PulseAudio with one null sink, "game", reachable only through the runtime folder."""

    def __init__(self, session):
        self.session = session
        self.runtime = os.path.join(session.root, "run")
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        self.env = dict(session.env, XDG_RUNTIME_DIR=self.runtime)
        self.process = None

    def start(self, name):
        log = open(os.path.join(self.session.root, f"pulseaudio-{name}.txt"), "wb")
        self.process = subprocess.Popen(
            ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-n",
             "--load=module-native-protocol-unix", "--load=module-null-sink sink_name=game",
             "--log-target=stderr"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=log)
        log.close()
        self.session.processes.append(self.process)
        deadline = time.time() + 20
        while subprocess.run(["pactl", "info"], env=self.env, capture_output=True,
                             timeout=10).returncode != 0:
            if self.process.poll() is not None or time.time() > deadline:
                raise AssertionError(f"pulseaudio did not start (see {log.name})")
            time.sleep(0.1)

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait(timeout=10)

    def record(self, path):
        """parec on the sink's monitor, writing S16 stereo at 44100 Hz into path."""
        out = open(path, "wb")
        process = subprocess.Popen(
            ["parec", "-d", "game.monitor", "--raw", "--format=s16le", "--rate=44100",
             "--channels=2"], env=self.env, stdout=out, stderr=subprocess.DEVNULL)
        out.close()
        self.session.processes.append(process)
        return process


def rms(path):
    """sox's RMS amplitude of a raw S16 stereo recording (0 to 1)."""
    result = subprocess.run(["sox", "-t", "raw", "-r", "44100", "-e", "signed", "-b", "16",
                             "-c", "2", path, "-n", "stat"],
                            capture_output=True, text=True, timeout=60)
    for line in result.stderr.splitlines():
        if line.startswith("RMS     amplitude:"):
            return float(line.split(":")[1])
    raise AssertionError("sox gave no RMS: " + result.stderr[-500:])


class SoundServerRestartTest(E2ETestCase):
    def setUp(self):
        for tool in ("pulseaudio", "parec", "pactl", "sox"):
            if not shutil.which(tool):
                self.skipTest(f"{tool} is not installed (scripts/setup installs it)")
        super().setUp()
        self.server = PulseServer(self.session)

    def wait_for(self, ready, what, timeout=20):
        deadline = time.time() + timeout
        while not ready():
            if time.time() > deadline:
                self.fail(f"{what} never happened:\n" + "\n".join(self.session.log_messages()))
            time.sleep(0.05)

    def record_for(self, name, seconds):
        path = os.path.join(self.session.root, name)
        recorder = self.server.record(path)
        time.sleep(seconds)
        recorder.terminate()
        recorder.wait(timeout=10)
        return path

    def test_sound_comes_back_after_the_server_restarts(self):
        self.server.start("first")
        self.session.env.update(XDG_RUNTIME_DIR=self.server.runtime, SDL_AUDIODRIVER="pulseaudio")
        game = GameSession(self, self.session, "glintmere", "4242")
        game.wait_for_states(["TitleScreen"])
        game.click_until(["TitleScreen", "GamePlayState"])
        # A run fires a shot every eighth frame: its notes are on the sink from the start.
        before = self.record_for("before.raw", 1.5)

        self.server.kill()
        self.wait_for(lambda: any(m.startswith((LOST, STALLED))
                                  for m in self.session.log_messages()), "the loss's log line")
        self.server.start("second")
        self.wait_for(lambda: any(m.startswith(REOPENED) for m in self.session.log_messages()),
                      "the reopen", timeout=30)
        # The first run may have ended meanwhile; a click then starts another, which fires.
        runs = len(game.states())
        game.session.xdotool("mousemove", "--window", game.window, "640", "360", "click", "1")
        after = self.record_for("after.raw", 1.5)
        game.key("Escape")
        self.wait_for(lambda: game.states()[-1] == "TitleScreen", "the title")
        game.key("Escape")
        self.assertEqual(game.process.wait(timeout=30), 0)

        messages = self.session.log_messages()
        detail = "\n".join(messages)
        self.assertGreater(rms(before), 0.003, "nothing was heard before the kill")
        self.assertGreater(rms(after), 0.003,
                           f"nothing was heard after the restart ({runs} states)\n" + detail)
        self.assertEqual(sum(m.startswith((LOST, STALLED)) for m in messages), 1, detail)
        self.assertIn(REOPENING, messages)
        loss = next(i for i, m in enumerate(messages) if m.startswith((LOST, STALLED)))
        reopened = next(i for i, m in enumerate(messages) if m.startswith(REOPENED))
        self.assertLess(loss, reopened, detail)
        # The driver is named when the audio opens, and again when it opens anew.
        self.assertEqual(sum(m.startswith(PULSE_DRIVER) for m in messages), 2, detail)


if __name__ == "__main__":
    unittest.main()
