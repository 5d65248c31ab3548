#!/usr/bin/env python3
# Prints how loud a player's WAV is at given frames: wav-levels.py <file.wav> <frames per second> <frame>...;
# for each frame, "sound at <frame>: loud" when the RMS of the frame's samples (16-bit, all channels) is at least
# 500, "silent" when it is below 10, else "quiet".
import array
import math
import sys
import wave

path, fps = sys.argv[1], float(sys.argv[2])
with wave.open(path) as wav:
    rate, channels = wav.getframerate(), wav.getnchannels()
    if wav.getsampwidth() != 2:
        sys.exit("not 16-bit samples: " + path)
    samples = array.array("h")
    samples.frombytes(wav.readframes(wav.getnframes()))
for word in sys.argv[3:]:
    frame = int(word)
    start, end = int(frame / fps * rate) * channels, int((frame + 1) / fps * rate) * channels
    part = samples[start:end]
    rms = math.sqrt(sum(s * s for s in part) / len(part)) if part else 0.0
    print("sound at %d: %s" % (frame, "loud" if rms >= 500 else "silent" if rms < 10 else "quiet"))
