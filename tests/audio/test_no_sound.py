"""Without a working audio device, or with sound switched off, the program runs silently:
it logs why, still answers input (the shot key included) and quits cleanly."""

import os
import time
import unittest

from sound_chain import SoundChainTestCase

# An ALSA whose default device names a card that does not exist.
NO_CARD_CONFIG = ("pcm.!default {\n"
                  "    type hw\n"
                  "    card 99\n"
                  "}\n"
                  "ctl.!default {\n"
                  "    type hw\n"
                  "    card 99\n"
                  "}\n")


class NoSoundTest(SoundChainTestCase):
    def runs_silently(self, *args, env=None):
        """Starts the probe, plays a shot, checks input still arrives, quits; the log."""
        self.start_probe(*args, env=env)
        self.key("p")
        self.session.wait_for_log("Probe: playerShot(0)")
        self.key("x")
        self.session.wait_for_log("Probe: keyUp action= key=x modifier=0")
        time.sleep(0.5)
        self.assertIsNone(self.process.poll(), "the probe stopped by itself")
        self.quit_probe()
        return self.session.log_messages()

    def assert_in_order(self, messages, *expected):
        positions = []
        for line in expected:
            self.assertIn(line, messages)
            positions.append(messages.index(line))
        self.assertEqual(positions, sorted(positions), "\n".join(messages))

    def assert_disk_file_empty(self):
        size = os.path.getsize(self.disk_file) if os.path.exists(self.disk_file) else 0
        self.assertEqual(size, 0, "SDL's disk device received samples")

    def test_a_missing_or_misspelt_api_says_why_and_tries_alsa(self):
        # No JACK server runs here, and no API is called Pulse: the log says so with the APIs
        # that are here, and the default one (ALSA) is tried instead. A name in another case
        # is taken for the API it names. Kept in config.txt, none of these may silence every
        # later start without a word.
        config = self.write_alsa_config(NO_CARD_CONFIG)
        cases = [
            ("JACK", "PortAudioDevice: The JACK API is not available here; the APIs here: ALSA ("),
            ("Pulse", 'PortAudioDevice: There is no audio API called "Pulse"; the APIs here: ALSA ('),
            ("alsa", 'SDL1.2Application: Audio API "alsa" taken as "ALSA".'),
        ]
        for api, reason in cases:
            with self.subTest(api=api):
                self.session.clear_logs()
                messages = self.runs_silently("-a", api, env={"ALSA_CONFIG_PATH": config})
                found = [m for m in messages if m.startswith(reason)]
                self.assertEqual(len(found), 1, "\n".join(messages))
                self.assertLess(messages.index(found[0]),
                                messages.index("PortAudioDevice: Using ALSA API."))
                self.assert_in_order(messages,
                                     "SDL1.2Application: Using PortAudioDevice for sound.",
                                     "PortAudioDevice: Using ALSA API.",
                                     "PortAudioDevice Error: Could not open stream.",
                                     "SDL1.2Application: Could not start audio device.",
                                     "SDL1.2Application: Initialisation complete.")
                self.assertTrue(any(m.startswith("PortAudioDevice: The APIs here: ALSA (")
                                    for m in messages), "\n".join(messages))
                self.assert_disk_file_empty()

    def test_machine_without_a_sound_card(self):
        config = self.write_alsa_config(NO_CARD_CONFIG)
        cases = [
            # arguments, environment, lines in order, a line that starts with this
            ((), {"SDL_AUDIODRIVER": "alsa"},
             ["SDL1.2Application: Using SDL1.2AudioDevice for sound.",
              "SDL1.2AudioDevice: Desired audioSpec: 0(in) 2(out); samplerate: 44100"],
             "SDL1.2AudioDevice: Could not open audio device: "),
            (("-a", "ALSA"), {},
             ["SDL1.2Application: Using PortAudioDevice for sound.",
              "PortAudioDevice: Using ALSA API.", "PortAudioDevice Error: Could not open stream."],
             "PortAudioDevice Error: Could not open stream."),
        ]
        for args, env, lines, reason in cases:
            with self.subTest(args=args, env=env):
                self.session.clear_logs()
                messages = self.runs_silently(*args, env=dict(env, ALSA_CONFIG_PATH=config))
                self.assert_in_order(messages, *lines,
                                     "SDL1.2Application: Could not start audio device.",
                                     "SDL1.2Application: Initialisation complete.")
                self.assertTrue(any(m.startswith(reason) for m in messages), "\n".join(messages))
                self.assert_disk_file_empty()

    def test_mute_does_not_start_the_device(self):
        messages = self.runs_silently("--mute")
        self.assert_in_order(messages,
                             "SDL1.2Application: Sounder initialised.",
                             "SDL1.2Application: Mute is on; the audio device is not started.",
                             "SDL1.2Application: Initialisation complete.")
        self.assertNotIn("SDL1.2Application: Audio device started.", messages)
        self.assertNotIn("SDL1.2Application: Could not start audio device.", messages)
        self.assertFalse(any(m.startswith("SDL1.2AudioDevice: Desired") for m in messages))
        self.assert_disk_file_empty()


if __name__ == "__main__":
    unittest.main()
