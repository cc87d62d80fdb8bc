"""The notes of a run come from the pitch set that run loaded: the ship is steered in circles
so that its shots sweep through all eight entries, and every clear note of the captured sound
must sit on a pitch of that set (in any octave), and not on the set moved by a semitone."""

import array
import cmath
import math
import os
import time
import unittest

from glintmere_e2e import E2ETestCase
from pointer import Pointer
from test_game import GameSession

RATE = 44100
WINDOW = 4096
PITCHES_FROM = "GlintmereSounder: Pitches from "


def fft(values):
    """Radix-2 FFT of a list whose length is a power of two."""
    n = len(values)
    bits = n.bit_length() - 1
    out = [0j] * n
    for i, v in enumerate(values):
        out[int(format(i, f"0{bits}b")[::-1], 2)] = v
    size = 2
    while size <= n:
        step = cmath.exp(-2j * math.pi / size)
        half = size // 2
        twiddles = [step ** k for k in range(half)]
        for start in range(0, n, size):
            for k in range(half):
                a = out[start + k]
                b = out[start + k + half] * twiddles[k]
                out[start + k] = a + b
                out[start + k + half] = a - b
        size *= 2
    return out


def strongest_pitches(raw, low=250.0, high=2500.0):
    """The strongest frequency of every loud stretch of S16 stereo samples (left channel),
    refined between neighbouring bins."""
    samples = array.array("h")
    samples.frombytes(raw[:len(raw) - len(raw) % 4])
    left = samples[0::2]
    hann = [0.5 - 0.5 * math.cos(2 * math.pi * i / WINDOW) for i in range(WINDOW)]
    first, last = int(low * WINDOW / RATE), int(high * WINDOW / RATE)
    found = []
    for start in range(0, len(left) - WINDOW, WINDOW):
        chunk = left[start:start + WINDOW]
        if max(abs(v) for v in chunk) < 1000:
            continue
        spectrum = fft([v * w for v, w in zip(chunk, hann)])
        magnitude = [abs(c) + 1e-9 for c in spectrum[:last + 2]]
        peak = max(range(first, last + 1), key=magnitude.__getitem__)
        below, at, above = (math.log(magnitude[peak + k]) for k in (-1, 0, 1))
        bend = below - 2 * at + above
        offset = 0.5 * (below - above) / bend if bend else 0.0
        found.append((peak + offset) * RATE / WINDOW)
    return found


def cents_off(frequency, pitch_set):
    """Distance in cents from the frequency to the nearest pitch of the set, octaves apart."""
    best = 1200.0
    for pitch in pitch_set:
        c = (1200 * math.log2(frequency / pitch)) % 1200
        best = min(best, c, 1200 - c)
    return best


def share_on(frequencies, pitch_set, tolerance=35):
    return sum(cents_off(f, pitch_set) <= tolerance for f in frequencies) / len(frequencies)


class GameNotesTest(E2ETestCase):
    def test_a_run_plays_the_notes_of_its_pitch_set(self):
        game = GameSession(self, self.session, "glintmere", "4242")
        game.wait_for_states(["TitleScreen"])
        game.click_until(["TitleScreen", "GamePlayState"])
        pointer = Pointer(self.session.display.name)
        self.addCleanup(pointer.close)
        # One turn every 0.6 s: the heading, and with it the shots' notes, sweeps the set.
        until = time.time() + 6
        while time.time() < until:
            angle = 2 * math.pi * (time.time() % 0.6) / 0.6
            pointer.move(640 + 30 * math.sin(angle), 360 - 30 * math.cos(angle))
            time.sleep(0.02)
        game.key("Escape")
        game.wait_for_states(["TitleScreen", "GamePlayState", "TitleScreen"])
        game.key("Escape")
        self.assertEqual(game.process.wait(timeout=30), 0)

        loaded = [m[len(PITCHES_FROM):-1] for m in self.session.log_messages()
                  if m.startswith(PITCHES_FROM)]
        self.assertEqual(len(loaded), 1, "\n".join(self.session.log_messages()))
        self.assertEqual(os.path.basename(os.path.dirname(loaded[0])), "pitches")
        with open(loaded[0], encoding="utf-8-sig") as f:
            pitch_set = [float(line) for line in f if line.strip()]
        self.assertEqual(len(pitch_set), 8)

        with open(self.session.env["SDL_DISKAUDIOFILE"], "rb") as f:
            heard = strongest_pitches(f.read())
        self.assertGreater(len(heard), 20, "too few loud stretches in the run")
        on_set = share_on(heard, pitch_set)
        detail = f"{os.path.basename(loaded[0])}: " + ", ".join(f"{f:.0f}" for f in heard)
        self.assertGreater(on_set, 0.85, detail)
        # A neighbouring scale shares few of its notes: the match is not just any tuning.
        for shift in (-1, 1):
            moved = [p * 2 ** (shift / 12) for p in pitch_set]
            self.assertLess(share_on(heard, moved), on_set - 0.3, detail)


class AnalysisTest(unittest.TestCase):
    def test_a_pure_tone_is_found_and_placed(self):
        tone = array.array("h", [0] * (2 * WINDOW * 3))
        for i in range(WINDOW * 3):
            v = int(8000 * math.sin(2 * math.pi * 523.25 * i / RATE))
            tone[2 * i] = tone[2 * i + 1] = v
        heard = strongest_pitches(tone.tobytes())
        self.assertEqual(len(heard), 2)
        for f in heard:
            self.assertAlmostEqual(f, 523.25, delta=1.5)
        self.assertLess(cents_off(261.63, [523.25]), 1)
        self.assertAlmostEqual(cents_off(554.37, [523.25]), 100, delta=1)


if __name__ == "__main__":
    unittest.main()
