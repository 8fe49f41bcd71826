#!/usr/bin/env python3
"""Measures the loudness of the shipped sounds (EBU R128, through ffmpeg's ebur128 filter)
and checks that every voice is equally loud.

    python3 tools/loudness.py [--check] [CONTENT_DIR]

Prints one line per sound (integrated loudness in LUFS, true peak in dBTP, voiced
seconds), then the spread of the voices.  With --check it exits with status 1 when a
voice (narration, intro, Urdu letter or game line) is more than TOLERANCE LU away from TARGET, when
the spread of the voices is more than SPREAD LU, when a true peak is above PEAK_MAX, or
when the music is not MUSIC_BELOW LU (within TOLERANCE * 2) under the voices.  Exit
status 77 when ffmpeg is missing, so a test runner can report the check as skipped.
Python standard library only; tools/generate.py uses `measure` to normalise.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import statistics
import subprocess
import sys
from pathlib import Path

TARGET = -16.0       # LUFS, integrated, for every voice
TOLERANCE = 1.0      # LU either side of TARGET
SPREAD = 2.0         # LU between the quietest and the loudest voice
PEAK_MAX = -1.0      # dBTP
MUSIC_BELOW = 6.0    # LU the music sits under the voices
VOICE_FOLDERS = ("cards", "intro", "urdu", "game")

_I = re.compile(r"^\s*I:\s+(-?[\d.]+|-inf) LUFS", re.M)
_PEAK = re.compile(r"^\s*Peak:\s+(-?[\d.]+|-inf) dBFS", re.M)


def measure(path):
    """(integrated LUFS, true peak dBTP) of one sound file."""
    res = subprocess.run(["ffmpeg", "-hide_banner", "-nostats", "-i", str(path), "-af", "ebur128=peak=true",
                          "-f", "null", "-"], capture_output=True, text=True)
    if res.returncode != 0:
        raise RuntimeError(f"ffmpeg {path}: {res.stderr.strip().splitlines()[-1:]}")
    summary = res.stderr[res.stderr.rfind("Summary:"):]
    i, peak = _I.search(summary), _PEAK.search(summary)
    if not i or not peak:
        raise RuntimeError(f"ffmpeg {path}: no loudness summary")
    return float(i.group(1)), float(peak.group(1))


def measure_all(paths):
    workers = max(1, min(4, os.cpu_count() or 1))
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        return dict(zip(paths, pool.map(measure, paths)))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("content", nargs="?", default=str(Path(__file__).resolve().parent.parent / "content"))
    ap.add_argument("--check", action="store_true", help="fail when a sound is off its target")
    ap.add_argument("--quiet", action="store_true", help="print only the summary and the faults")
    a = ap.parse_args()
    if not shutil.which("ffmpeg"):
        print("loudness: ffmpeg is not installed (Debian package ffmpeg)", file=sys.stderr)
        return 77
    sounds = Path(a.content) / "sounds"
    voices = sorted(p for folder in VOICE_FOLDERS for p in (sounds / folder).glob("*.ogg"))
    music = sorted((sounds / "music").glob("*.ogg"))
    if not voices:
        print(f"loudness: no voices under {sounds}", file=sys.stderr)
        return 1
    levels = measure_all(voices + music)
    faults = []
    for p in voices + music:
        i, peak = levels[p]
        if not a.quiet:
            print(f"{i:6.1f} LUFS {peak:6.1f} dBTP  {p.relative_to(sounds)}")
        if peak > PEAK_MAX:
            faults.append(f"{p.relative_to(sounds)}: true peak {peak:.1f} dBTP, above {PEAK_MAX:.1f}")
        if p in voices and abs(i - TARGET) > TOLERANCE:
            faults.append(f"{p.relative_to(sounds)}: {i:.1f} LUFS, not within {TOLERANCE:.0f} LU of {TARGET:.0f}")
    loud = [levels[p][0] for p in voices]
    spread = max(loud) - min(loud)
    quietest, loudest = min(voices, key=lambda p: levels[p][0]), max(voices, key=lambda p: levels[p][0])
    print(f"voices: {len(voices)} files, median {statistics.median(loud):.1f} LUFS, "
          f"spread {spread:.1f} LU ({levels[quietest][0]:.1f} {quietest.name} to {levels[loudest][0]:.1f} "
          f"{loudest.name}), highest true peak {max(levels[p][1] for p in voices):.1f} dBTP")
    if spread > SPREAD:
        faults.append(f"voices spread over {spread:.1f} LU, more than {SPREAD:.0f}")
    for p in music:
        below = statistics.median(loud) - levels[p][0]
        print(f"music: {p.name} {levels[p][0]:.1f} LUFS, {below:.1f} LU under the voices")
        if abs(below - MUSIC_BELOW) > 2 * TOLERANCE:
            faults.append(f"{p.relative_to(sounds)}: {below:.1f} LU under the voices, not about {MUSIC_BELOW:.0f}")
    for f in faults:
        print(f"loudness: {f}", file=sys.stderr)
    return 1 if a.check and faults else 0


if __name__ == "__main__":
    sys.exit(main())
