"""The whole sound chain, from a key press to samples on a device: the state starts the
player's shot on the game's sounder, the application hands every block to it from the
device's thread, and the device delivers the block. A pitch set starting with 440 makes the
shot at x = 0 sound at 440 Hz, and nothing sounds before it."""

import os
import time
import unittest

from sound_chain import FLOAT, RATE, S16, SoundChainTestCase, dominant_frequency, wait_for_stable_size


def file_device_config(output_path):
    # PortAudio's ALSA default device: a file writer paced by pv at 44100 Hz x 2 x float.
    return ("pcm.!default {\n"
            "    type file\n"
            "    slave.pcm {\n"
            "        type null\n"
            "    }\n"
            f"    file \"|pv -q -L 352800 > {output_path}\"\n"
            "    format \"raw\"\n"
            "}\n")


class SoundChainTest(SoundChainTestCase):
    def play_one_shot(self, output_path, fmt, *args, env=None):
        """Plays the shot after about a second of silence and returns (silent prefix, rest)."""
        self.start_probe(*args, env=env)
        self.assertIn("Probe: first pitch=110", self.session.log_messages())
        self.session.wait_for_log("SDL1.2Application: Audio device started.")
        time.sleep(1.5)
        before = os.path.getsize(output_path)
        self.assertGreater(before, RATE * fmt.frame_bytes // 2,
                           "the device wrote less than half a second in 1.5 s")
        self.key("p")
        self.session.wait_for_log("Probe: playerShot(0)")
        time.sleep(1.5)
        self.quit_probe()
        wait_for_stable_size(output_path)
        with open(output_path, "rb") as f:
            data = f.read()
        before -= before % fmt.frame_bytes
        return data[:before], data[before:]

    def check_note(self, prefix, rest, fmt):
        self.assertEqual(max(abs(v) for v in fmt.samples(prefix)), 0.0,
                         "the device played something before the key")
        samples = fmt.samples(rest)
        onset = next((i for i, v in enumerate(samples) if abs(v) > 0.01), None)
        self.assertIsNotNone(onset, "nothing sounded after the key")
        peak = max(abs(v) for v in samples[onset:onset + RATE])
        self.assertGreater(peak, 0.02, "the note is barely audible")
        # 4096 frames from 10 ms into the note: over before its first echo (0.125 s) returns.
        start = (onset // 2 + RATE // 100) * fmt.frame_bytes
        clip = rest[start:start + 4096 * fmt.frame_bytes]
        self.assertEqual(len(clip), 4096 * fmt.frame_bytes, "the recording stops inside the note")
        frequency = dominant_frequency(clip, fmt)
        self.assertAlmostEqual(frequency, 440.0, delta=8.0,
                               msg=f"the shot sounded at {frequency:.1f} Hz")

    def test_sdl_device_plays_the_shot_at_its_pitch(self):
        prefix, rest = self.play_one_shot(self.disk_file, S16)
        self.check_note(prefix, rest, S16)
        messages = self.session.log_messages()
        self.assertIn("SDL1.2Application: Using SDL1.2AudioDevice for sound.", messages)
        self.assertIn("SDL1.2Application: Audio device samplerate: 44100", messages)

    def test_portaudio_alsa_device_plays_the_shot_at_its_pitch(self):
        output = os.path.join(self.session.root, "portaudio.raw")
        config = self.write_alsa_config(file_device_config(output))
        prefix, rest = self.play_one_shot(output, FLOAT, "-a", "ALSA",
                                          env={"ALSA_CONFIG_PATH": config})
        self.check_note(prefix, rest, FLOAT)
        messages = self.session.log_messages()
        self.assertIn("SDL1.2Application: Using PortAudioDevice for sound.", messages)
        self.assertIn("PortAudioDevice: Using ALSA API.", messages)
        # SDL's audio is not started for another API: nothing reaches its disk file.
        self.assertFalse(os.path.exists(self.disk_file) and os.path.getsize(self.disk_file))


if __name__ == "__main__":
    unittest.main()
