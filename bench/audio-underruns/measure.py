#!/usr/bin/env python3
"""Counts the dropouts of AudioUnderrunBench through a running sound server: records the null
sink "game" (parec for PulseAudio, pw-record for PipeWire) while the bench plays the sounder
and its steady tone, then finds every hole in the tone (1 ms or longer below 1/16000 of full
scale) between the first and the last sound.

    measure.py BUILD_DIR DRIVER FRAMES [SECONDS] [VOICES]

DRIVER is SDL's audio driver (pulseaudio or pipewire); the server must be reachable through
the environment (XDG_RUNTIME_DIR and, for PipeWire, its own settings)."""

import array
import os
import subprocess
import sys
import tempfile
import time

RATE = 44100


def holes(raw):
    samples = array.array("h")
    samples.frombytes(raw[:len(raw) - len(raw) % 4])
    left = samples[0::2]
    loud = [i for i in range(0, len(left), 441) if abs(left[i]) > 100]
    if not loud:
        return [], 0
    first, last = loud[0], loud[-1]
    found, run = [], 0
    for i in range(first, last):
        if abs(left[i]) <= 2:
            run += 1
        else:
            if run >= RATE // 1000:
                found.append(run * 1000.0 / RATE)
            run = 0
    return found, (last - first) / RATE


def main():
    build, driver, frames = sys.argv[1], sys.argv[2], sys.argv[3]
    seconds = sys.argv[4] if len(sys.argv) > 4 else "20"
    voices = sys.argv[5] if len(sys.argv) > 5 else "192"
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "sink.raw")
        if driver == "pipewire":
            recorder = ["pw-record", "--target", "game", "-P", "{ stream.capture.sink=true }",
                        "--rate", str(RATE), "--channels", "2", "--format", "s16", "-"]
        else:
            recorder = ["parec", "-d", "game.monitor", "--raw", "--format=s16le",
                        f"--rate={RATE}", "--channels=2"]
        with open(path, "wb") as out:
            record = subprocess.Popen(recorder, stdout=out, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        bench = subprocess.run([os.path.join(build, "bench", "AudioUnderrunBench"), seconds, voices,
                                frames], env=dict(os.environ, SDL_AUDIODRIVER=driver),
                               capture_output=True, text=True)
        time.sleep(0.5)
        record.terminate()
        record.wait()
        with open(path, "rb") as f:
            found, heard = holes(f.read())
    print(bench.stdout.strip())
    print(f"{driver} {frames} frames: {len(found)} dropouts in {heard:.1f} s"
          + (f", longest {max(found):.1f} ms, {sum(found):.0f} ms in all" if found else ""))


if __name__ == "__main__":
    main()
