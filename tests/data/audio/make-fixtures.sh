#!/usr/bin/env bash
# Rebuilds the small MP3 files the audio tests decode: 1.5 s of a rising 440 Hz tone (660 Hz
# on the right of the stereo files) at each common rate, mono and stereo, constant and
# variable bit rate, one with ID3 tags; and two unusual ones: frames with checksums, and the
# lowest bit rate (24-byte frames). Needs python3 and lame.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tone() {  # rate channels out.wav
    python3 - "$@" <<'PY'
import math, struct, sys, wave
rate, channels, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
frames = rate * 3 // 2
with wave.open(path, "wb") as out:
    out.setnchannels(channels)
    out.setsampwidth(2)
    out.setframerate(rate)
    data = bytearray()
    for i in range(frames):
        t = i / rate
        level = 0.1 + 0.5 * i / frames  # rising, so that no two windows of the tone are alike
        for hz in (440.0, 660.0)[:channels]:
            data += struct.pack("<h", int(32767 * level * math.sin(2 * math.pi * hz * t)))
    out.writeframes(bytes(data))
PY
}

make_mp3() {  # name rate channels lame-options...
    local name=$1 rate=$2 channels=$3
    shift 3
    tone "$rate" "$channels" "$work/$name.wav"
    lame --quiet --resample "$(awk "BEGIN{print $rate/1000}")" "$@" "$work/$name.wav" "$name.mp3"
}

make_mp3 tone-22050-mono-cbr 22050 1 -m m -b 64
make_mp3 tone-32000-stereo-vbr 32000 2 -m j -V 6
make_mp3 tone-44100-stereo-cbr-id3 44100 2 -m j -b 64 --add-id3v2 --pad-id3v2 \
    --tt "Test tone" --ta "Kovaro" --tc "fixture"
make_mp3 tone-48000-mono-vbr 48000 1 -m m -V 7
make_mp3 tone-44100-stereo-vbr 44100 2 -m j -V 6
make_mp3 tone-24000-stereo-crc 24000 2 -m j -b 96 -p
make_mp3 tone-24000-stereo-8kbps 24000 2 -m s -b 8
