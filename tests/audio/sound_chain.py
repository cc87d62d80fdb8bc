"""Running the probe with the game's sounder on a real audio device, and measuring what the
device wrote: raw sample files from SDL's disk driver (signed 16-bit) or from an ALSA file
device behind PortAudio (32-bit float), both stereo at 44100 Hz."""

import os
import struct
import subprocess
import tempfile
import time

from glintmere_e2e import E2ETestCase

RATE = 44100


class RawFormat:
    def __init__(self, sox_args, struct_code, size, full_scale):
        self.sox_args = sox_args
        self.struct_code = struct_code
        self.frame_bytes = 2 * size
        self.full_scale = full_scale

    def samples(self, data):
        """Interleaved samples as floats of -1 to 1."""
        count = len(data) // (self.frame_bytes // 2)
        values = struct.unpack(f"<{count}{self.struct_code}", data[: count * self.frame_bytes // 2])
        return [v / self.full_scale for v in values]


S16 = RawFormat(["-e", "signed", "-b", "16"], "h", 2, 32768.0)
FLOAT = RawFormat(["-e", "floating-point", "-b", "32"], "f", 4, 1.0)


def dominant_frequency(data, fmt):
    """The strongest frequency of a stereo raw clip (left channel), from sox's 4096-point
    spectra summed over the clip and refined between neighbouring bins."""
    with tempfile.NamedTemporaryFile(suffix=".raw") as clip:
        clip.write(data)
        clip.flush()
        result = subprocess.run(
            ["sox", "-t", "raw", "-r", str(RATE), *fmt.sox_args, "-c", "2", clip.name, "-n",
             "remix", "1", "stat", "-freq"],
            capture_output=True, text=True, timeout=60)
    spectrum = {}
    for line in result.stderr.splitlines():
        parts = line.split()
        if len(parts) != 2:
            continue
        try:
            frequency, magnitude = float(parts[0]), float(parts[1])
        except ValueError:
            continue
        spectrum[frequency] = spectrum.get(frequency, 0.0) + magnitude
    if not spectrum:
        raise AssertionError("sox gave no spectrum: " + result.stderr[-500:])
    bins = sorted(spectrum)
    peak = max(range(1, len(bins) - 1), key=lambda i: spectrum[bins[i]])
    below, at, above = (spectrum[bins[peak + k]] for k in (-1, 0, 1))
    step = bins[1] - bins[0]
    bend = below - 2 * at + above
    offset = 0.5 * (below - above) / bend if bend else 0.0
    return bins[peak] + offset * step


def wait_for_stable_size(path, timeout=10):
    """Waits until a file that a paced writer fills stops growing."""
    deadline = time.time() + timeout
    last = -1
    while time.time() < deadline:
        size = os.path.getsize(path) if os.path.exists(path) else 0
        if size == last:
            return size
        last = size
        time.sleep(0.5)
    return last


class SoundChainTestCase(E2ETestCase):
    """A probe run whose pitch folder holds one set starting at 440 Hz."""

    PITCHES = "440\n494\n523\n587\n659\n698\n784\n880\n"

    def setUp(self):
        super().setUp()
        self.pitch_folder = os.path.join(self.session.root, "pitches")
        os.makedirs(self.pitch_folder)
        with open(os.path.join(self.pitch_folder, "a_major.txt"), "wb") as f:
            f.write(b"\xef\xbb\xbf" + self.PITCHES.encode())
        self.disk_file = self.session.env["SDL_DISKAUDIOFILE"]

    def start_probe(self, *args, env=None):
        full_env = {"QUELLKIT_PROBE_PITCHES": self.pitch_folder, "GLINTMERE_SEED": "7"}
        full_env.update(env or {})
        self.process = self.session.start("quellkit-probe", "-win", "-w", "320", "-h", "180",
                                          *args, env=full_env)
        self.window = self.session.wait_for_window("QuellkitProbe")
        self.session.wait_for_log("SDL1_2Application: New state created: ProbeState")
        return self.process

    def key(self, name):
        self.session.xdotool("key", "--window", self.window, name)

    def quit_probe(self):
        self.key("Escape")
        self.assertEqual(self.process.wait(timeout=30), 0)
        self.assertEqual(self.session.log_messages()[-1], "SDL1.2Main: Quitting.")

    def write_alsa_config(self, text):
        path = os.path.join(self.session.root, "asound.conf")
        with open(path, "w") as f:
            f.write(text)
        return path
