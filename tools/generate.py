#!/usr/bin/env python3
"""Makes every picture and sound under content/ from tools/manifest.csv.

    python3 tools/generate.py --tool PATH_TO_render_emoji [--only pictures|sounds|music|fonts]
    python3 tools/generate.py --compare-voices

Usually run through tools/generate.sh, which builds the picture tool first.
Python standard library only; needs flite, espeak-ng, sox (with Vorbis) and pngquant.

The manifest has one row per asset.  Columns:
  kind       card | gallery | icon | intro | urdu | skin | ui | music
  level      menu level (1-23) the row belongs to
  lesson     lesson class of a card (level2, fruilsLevel, ...), audioManager for the
             Urdu board, backdrop/frame/ornament for skins
  card       card index in its lesson; intro index for intros; letter place for Urdu
  word       the word shown under the picture (the operation name for Urdu letters)
  emoji      how the picture is drawn:
               hex code points ("1f9d1 200d 1f373")  an emoji
               pair:A|B (parts may end in @size)     emoji side by side
               shape:NAME:RRGGBB                      a drawn shape
               blob:RRGGBB                            a paint drop of a colour
               tile:RRGGBB[:EMOJI[|EMOJI..][@top]]    a rounded card
               text:RRGGBB:urdu|sans:TEXT             a tile with a word on it
               frame:RRGGBB | ornament:NAME:RRGGBB | button:NAME:RRGGBB
             for Urdu letters: the letter's code point (drawn at run time, no picture)
  narration  the text spoken (empty: no sound)
  voice      en (flite, slt) | ur (espeak-ng, ur) | empty
  picture    output path under content/ (rows may share one, with the same recipe)
  sound      output path under content/
"""

import argparse
import csv
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
MANIFEST = ROOT / "tools" / "manifest.csv"
CONTENT = ROOT / "content"
FONT_DIR = Path("/usr/share/fonts/truetype/noto")
FONTS = {"urdu": (FONT_DIR / "NotoNastaliqUrdu-Regular.ttf", "rtl"), "sans": (FONT_DIR / "NotoSans-Bold.ttf", "")}
SHIPPED_FONTS = ["NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "NotoNastaliqUrdu-Regular.ttf"]

CARD_SIZE = 256       # card pictures, icons, backdrops, frames
SMALL_SIZE = 128      # ornaments, buttons, small ui emoji
FRAME_THICKNESS = 12
VORBIS_QUALITY = "2"  # plenty for a voice at 22050 Hz mono
RATE = "22050"


def read_manifest():
    with open(MANIFEST, newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    for n, r in enumerate(rows, start=2):
        r["_line"] = n
    return rows


def fail(msg):
    sys.exit(f"generate: {msg}")


def run(cmd, **kw):
    res = subprocess.run(cmd, capture_output=True, **kw)
    if res.returncode != 0:
        fail(f"{' '.join(map(str, cmd))} failed:\n{res.stderr.decode(errors='replace')}")
    return res


def prune(folder, keep, suffix):
    """Removes generated files that the manifest no longer names."""
    for f in sorted(folder.rglob("*" + suffix)):
        if f not in keep:
            print(f"removing {f.relative_to(ROOT)} (not in the manifest)")
            f.unlink()


# ---- pictures --------------------------------------------------------------------------

def picture_job(recipe, out, kind):
    """The render_emoji job line for one recipe."""
    size = SMALL_SIZE if kind == "ui" and not recipe.startswith("tile:") else CARD_SIZE
    head, _, rest = recipe.partition(":")
    if head == "pair":
        return ["row", out, CARD_SIZE, CARD_SIZE, rest]
    if head == "shape":
        name, colour = rest.split(":")
        return ["shape", out, CARD_SIZE, name, colour]
    if head == "blob":
        return ["blob", out, CARD_SIZE, rest]
    if head == "tile":
        colour, _, emoji = rest.partition(":")
        return ["tile", out, CARD_SIZE, CARD_SIZE, colour] + ([emoji] if emoji else [])
    if head == "text":
        colour, font, text = rest.split(":", 2)
        path, direction = FONTS[font]
        return ["text", out, CARD_SIZE, CARD_SIZE, colour, path, 96, text] + ([direction] if direction else [])
    if head == "frame":
        return ["frame", out, CARD_SIZE, CARD_SIZE, rest, FRAME_THICKNESS]
    if head == "ornament":
        name, colour = rest.split(":")
        return ["ornament", out, SMALL_SIZE, name, colour]
    if head == "button":
        name, colour = rest.split(":")
        return ["button", out, SMALL_SIZE, name, colour]
    return ["emoji", out, size, recipe]


def pictures(rows, tool):
    wanted = {}  # picture path -> (recipe, kind)
    for r in rows:
        if not r["picture"]:
            continue
        key = (r["emoji"], r["kind"] if r["kind"] == "ui" else "")
        if r["picture"] in wanted and wanted[r["picture"]][0] != key:
            fail(f"manifest line {r['_line']}: {r['picture']} is drawn two ways "
                 f"({wanted[r['picture']][0][0]!r} and {r['emoji']!r})")
        wanted.setdefault(r["picture"], (key, r["kind"]))
    with tempfile.TemporaryDirectory() as tmp:
        jobs, outs = [], []
        for i, (path, ((recipe, _), kind)) in enumerate(sorted(wanted.items())):
            raw = f"{tmp}/{i}.png"
            jobs.append("\t".join(map(str, picture_job(recipe, raw, kind))))
            outs.append((raw, CONTENT / path))
        res = subprocess.run([tool], input="\n".join(jobs).encode(), capture_output=True)
        if res.returncode != 0:
            fail("render_emoji failed:\n" + res.stderr.decode(errors="replace"))
        for raw, out in outs:
            out.parent.mkdir(parents=True, exist_ok=True)
            # pngquant exits with 99 when it cannot reach the quality floor; keep the
            # lossless picture then rather than a poor one.
            res = subprocess.run(["pngquant", "--force", "--strip", "--speed", "1", "--quality", "70-95",
                                  "--output", str(out), raw], capture_output=True)
            if res.returncode == 99:
                shutil.copyfile(raw, out)
            elif res.returncode != 0:
                fail(f"pngquant {out}: {res.stderr.decode(errors='replace')}")
    prune(CONTENT / "pictures", {CONTENT / p for p in wanted}, ".png")
    print(f"pictures: {len(wanted)} files")


# ---- voices ----------------------------------------------------------------------------

def speak(text, voice, wav):
    if voice == "en":
        run(["flite", "-voice", "slt", "-t", text, "-o", wav])
    elif voice == "ur":
        run(["espeak-ng", "-v", "ur", "-s", "120", "-w", wav, text])
    elif voice == "en-espeak":
        run(["espeak-ng", "-v", "en-gb", "-s", "140", "-w", wav, text])
    else:
        fail(f"unknown voice {voice!r}")


def encode_voice(wav, out):
    # -R: repeatable output (fixed dither seed and Ogg serial), so a rerun gives the same files.
    # Trim the leading and trailing silence, bring the peak to -1 dBFS, leave a short breath.
    run(["sox", "-R", wav, "-c", "1", "-r", RATE, "-C", VORBIS_QUALITY, str(out),
         "silence", "1", "0.02", "0.5%", "reverse", "silence", "1", "0.02", "0.5%", "reverse",
         "norm", "-1", "pad", "0.05", "0.2"])


def sounds(rows):
    wanted = {}
    for r in rows:
        if r["sound"] and r["narration"]:
            key = (r["narration"], r["voice"])
            if wanted.setdefault(r["sound"], key) != key:
                fail(f"manifest line {r['_line']}: {r['sound']} is spoken two ways")
    with tempfile.TemporaryDirectory() as tmp:
        for i, (path, (text, voice)) in enumerate(sorted(wanted.items())):
            out = CONTENT / path
            out.parent.mkdir(parents=True, exist_ok=True)
            wav = f"{tmp}/{i}.wav"
            speak(text, voice, wav)
            encode_voice(wav, out)
    music_files = {CONTENT / r["sound"] for r in rows if r["kind"] == "music"}
    prune(CONTENT / "sounds", {CONTENT / p for p in wanted} | music_files, ".ogg")
    print(f"sounds: {len(wanted)} files")


# ---- music -----------------------------------------------------------------------------

NOTE = {n: i for i, n in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def freq(name):
    """'E5' -> 659.26 Hz."""
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((NOTE[pitch] + 12 * (octave + 1) - 69) / 12)


BEAT = 0.75  # 80 beats a minute; eight bars of four beats make a 24-second loop
CHORDS = [("C3", "E4", "G4"), ("A2", "C4", "E4"), ("F2", "A3", "C4"), ("G2", "B3", "D4")] * 2
# The tune, in beats; "-" is a rest.  C major pentatonic, a calm question and answer.
MELODY = [
    ("E5", 1), ("G5", 1), ("A5", 1), ("G5", 1),
    ("E5", 1), ("D5", 0.5), ("C5", 0.5), ("D5", 2),
    ("C5", 1), ("D5", 1), ("E5", 1), ("G5", 1),
    ("D5", 2), ("-", 1), ("G4", 1),
    ("E5", 1), ("G5", 1), ("A5", 1), ("C6", 1),
    ("A5", 1), ("G5", 0.5), ("E5", 0.5), ("D5", 2),
    ("C5", 1), ("E5", 1), ("D5", 1), ("A4", 1),
    ("C5", 3), ("-", 1),
]


def music(rows):
    out_rows = [r for r in rows if r["kind"] == "music"]
    if not out_rows:
        return
    out = CONTENT / out_rows[0]["sound"]
    out.parent.mkdir(parents=True, exist_ok=True)
    assert abs(sum(b for _, b in MELODY) - 4 * len(CHORDS)) < 1e-9, "the tune must fill the bars"
    with tempfile.TemporaryDirectory() as tmp:
        def seg(name, *synth_and_effects):
            path = f"{tmp}/{name}.wav"
            run(["sox", "-R", "-n", "-r", "44100", "-c", "1", "-b", "16", path] + list(synth_and_effects))
            return path

        mel = []
        for i, (n, beats) in enumerate(MELODY):
            d = beats * BEAT
            if n == "-":
                mel.append(seg(f"m{i}", "trim", "0", f"{d}"))
            else:
                # a soft plucked note with a quiet octave above it, faded out before the next
                mel.append(seg(f"m{i}", "synth", f"{d}", "pluck", f"{freq(n):.3f}", "synth", f"{d}", "sine",
                               "mix", f"{2 * freq(n):.3f}", "fade", "q", "0.005", f"{d}", f"{min(d, 0.3)}",
                               "vol", "0.7"))
        bass, pad = [], []
        for i, (root, third, fifth) in enumerate(CHORDS):
            bar = 4 * BEAT
            for half in range(2):
                bass.append(seg(f"b{i}{half}", "synth", f"{bar / 2}", "pluck", f"{freq(root):.3f}",
                                "fade", "q", "0.01", f"{bar / 2}", "0.2"))
            pad.append(seg(f"p{i}", "synth", f"{bar}", "sine", f"{freq(third):.3f}", "sine",
                           f"{freq(fifth):.3f}", "remix", "-", "tremolo", "4", "20",
                           "fade", "t", "0.6", f"{bar}", "0.6", "vol", "0.5"))
        tracks = {}
        for name, parts in (("melody", mel), ("bass", bass), ("pad", pad)):
            once = f"{tmp}/{name}1.wav"
            run(["sox"] + parts + [once])
            tracks[name] = f"{tmp}/{name}.wav"
            run(["sox", once, once, tracks[name]])  # twice over, see below
        mixed = f"{tmp}/mix.wav"
        run(["sox", "-R", "-m", "-v", "0.55", tracks["melody"], "-v", "0.45", tracks["bass"],
             "-v", "0.25", tracks["pad"], mixed])
        # The loop is the second of two passes: its start then already holds the echo of
        # the end of the first pass, just as it will when the player wraps around, so the
        # seam cannot be heard.
        loop = len(CHORDS) * 4 * BEAT
        run(["sox", "-R", mixed, "-r", RATE, "-C", "3", str(out), "reverb", "40", "50", "70",
             "trim", f"{loop}", f"{loop}", "norm", "-4"])
    print(f"music: {out.relative_to(ROOT)} ({loop:.0f} s loop)")


# ---- fonts -----------------------------------------------------------------------------

def fonts():
    dest = CONTENT / "fonts"
    dest.mkdir(parents=True, exist_ok=True)
    for name in SHIPPED_FONTS:
        shutil.copyfile(FONT_DIR / name, dest / name)
    print(f"fonts: {', '.join(SHIPPED_FONTS)}")


# ---- voice comparison (for the README) -------------------------------------------------

def compare_voices():
    words = ["Apple", "A for apple", "Let's learn fruits!", "Wednesday", "Big and small", "I smell with my nose"]
    print(f"{'text':24} {'engine':16} {'seconds':>7} {'peak':>6} {'RMS':>6} {'headroom dB':>11}")
    with tempfile.TemporaryDirectory() as tmp:
        for w in words:
            for voice, label in (("en-espeak", "espeak-ng en-gb"), ("en", "flite slt")):
                wav = f"{tmp}/v.wav"
                speak(w, voice, wav)
                secs = float(run(["soxi", "-D", wav]).stdout)
                stat = run(["sox", wav, "-n", "stat"]).stderr.decode()
                vals = {l.split(":")[0].strip(): l.split(":")[1].strip() for l in stat.splitlines() if ":" in l}
                peak = max(float(vals["Maximum amplitude"]), -float(vals["Minimum amplitude"]))
                rms = float(vals["RMS     amplitude"])
                import math
                print(f"{w:24} {label:16} {secs:7.2f} {peak:6.3f} {rms:6.3f} {-20 * math.log10(peak):11.1f}")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tool", help="the built render_emoji program")
    ap.add_argument("--only", choices=["pictures", "sounds", "music", "fonts"])
    ap.add_argument("--compare-voices", action="store_true")
    a = ap.parse_args()
    if a.compare_voices:
        return compare_voices()
    rows = read_manifest()
    if a.only in (None, "pictures"):
        if not a.tool:
            fail("--tool is needed for the pictures")
        pictures(rows, a.tool)
    if a.only in (None, "sounds"):
        sounds(rows)
    if a.only in (None, "music"):
        music(rows)
    if a.only in (None, "fonts"):
        fonts()


if __name__ == "__main__":
    main()
