#!/usr/bin/env python3
"""Makes every picture and sound under content/ from tools/manifest.csv.

    python3 tools/generate.py --tool PATH_TO_render_emoji [--only pictures|sounds|music|fonts]
    python3 tools/generate.py --compare-voices
    python3 tools/generate.py --choose-voices

Usually run through tools/generate.sh, which builds the picture tool first.
Python standard library only; needs flite, festival (with festvox-us-slt-hts and
festvox-kdlpc16k), espeak-ng, sox (with Vorbis), ffmpeg and pngquant; --choose-voices
also needs pocketsphinx and pocketsphinx-en-us.

The manifest has one row per asset.  Columns:
  kind       card | gallery | icon | intro | urdu | skin | ui | game | music
  level      menu level (1-23) the row belongs to (a game line without one: every level's)
  lesson     lesson class of a card (level2, fruilsLevel, ...), audioManager for the
             Urdu board, backdrop/frame/ornament for skins
  card       card index in its lesson; intro index for intros; letter place for Urdu
  word       the word shown under the picture (the operation name for Urdu letters; for
             a game line its part: ask, letter, well_done, lets_play, cheer, try_again,
             starts_with; thing, a letter lesson's word alone; name, a letter's name)
  emoji      how the picture is drawn:
               hex code points ("1f9d1 200d 1f373")  an emoji
               pair:A|B (parts may end in @size)     emoji side by side
               group:A@X;Y;S|B@X;Y;S                  emoji overlapping, each in a square at
                                                      X, Y of side S (fractions of the picture)
               shape:NAME:RRGGBB                      a drawn shape
               blob:RRGGBB                            a paint drop of a colour
               tile:RRGGBB[:EMOJI[|EMOJI..][@top]]    a rounded card
               text:RRGGBB:urdu|sans:TEXT             a tile with a word on it
               frame:RRGGBB | ornament:NAME:RRGGBB | button:NAME:RRGGBB
             for Urdu letters: the letter's code point (drawn at run time, no picture)
  narration  the text spoken (empty: no sound)
  voice      en (English: the voice tools/voices.csv names for the sound, flite slt by
             default) | ur (espeak-ng, ur) | empty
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

# Every picture is made at least as large as the program draws it in a 1920 x 1080
# window (1.5 times its design size), so nothing is ever scaled up on screen.
CARD_SIZE = 512          # card pictures (drawn at most 340 design pixels)
ICON_SIZE = 256          # menu icons, buttons, ornaments, small ui emoji (at most 150)
TILE_SIZE = (780, 750)   # word tiles of the day and month cards
PAIR_SIZE = (768, 480)   # opposites: two things side by side, as wide as the card
SKIN_SIZE = (900, 780)   # backdrops and frames, stretched over cards, the book and tiles
WIDE_SIZE = {"menu_bg": (1920, 1080), "panel_bg": (1200, 930), "splash": (600, 600), "sleepy": (480, 480)}
FRAME_THICKNESS = 30
# The Noto emoji as SVG (Apache-2.0), from the npm package @svgmoji/noto: one sprite of
# <svg id="1F34E"> pictures, rendered here by rsvg-convert at EMOJI_RENDER pixels.
SVGMOJI = "@svgmoji/noto@3.2.0"
EMOJI_RENDER = 1024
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

def picture_job(recipe, out, kind, name):
    """The render_emoji job line for one recipe."""
    if name in WIDE_SIZE:
        w, h = WIDE_SIZE[name]
    elif kind == "skin":
        w, h = SKIN_SIZE
    elif kind == "card" and recipe.startswith("tile:"):
        w, h = TILE_SIZE
    elif kind == "card" and recipe.startswith("pair:"):
        w, h = PAIR_SIZE
    elif kind in ("ui", "icon", "skin-small"):
        w = h = ICON_SIZE
    else:
        w = h = CARD_SIZE
    head, _, rest = recipe.partition(":")
    if head == "pair":
        return ["row", out, w, h, rest]
    if head == "group":
        return ["group", out, w, rest]
    if head == "count":
        n, emoji = rest.split(":")
        return ["count", out, w, n, emoji]
    if head == "shape":
        name, colour = rest.split(":")
        return ["shape", out, w, name, colour]
    if head == "blob":
        return ["blob", out, w, rest]
    if head == "tile":
        colour, _, emoji = rest.partition(":")
        return ["tile", out, w, h, colour] + ([emoji] if emoji else [])
    if head == "text":
        colour, font, text = rest.split(":", 2)
        path, direction = FONTS[font]
        return ["text", out, w, h, colour, path, 96 * w // 256, text] + ([direction] if direction else [])
    if head == "frame":
        return ["frame", out, w, h, rest, FRAME_THICKNESS]
    if head == "ornament":
        name, colour = rest.split(":")
        return ["ornament", out, ICON_SIZE, name, colour]
    if head == "button":
        name, colour = rest.split(":")
        return ["button", out, ICON_SIZE, name, colour]
    return ["emoji", out, w, recipe]


def emoji_in(recipe):
    """The emoji code point sequences a recipe draws."""
    head, _, rest = recipe.partition(":")
    if head in ("pair", "group"):
        return [p.split("@")[0] for p in rest.split("|")]
    if head == "count":
        return [rest.split(":")[1]]
    if head == "tile":
        emoji = rest.partition(":")[2]
        return [p for p in emoji.split("@")[0].split("|") if p]
    if head in ("shape", "blob", "text", "frame", "ornament", "button"):
        return []
    return [recipe]


def svg_sprite():
    """The sprite of @svgmoji/noto, fetched with npm into the tools' cache once."""
    cache = Path(os.environ.get("TMPDIR", "/tmp")) / "kidcards-tools" / "svgmoji"
    sprite = cache / "package" / "sprites" / "all.svg"
    if not sprite.is_file():
        cache.mkdir(parents=True, exist_ok=True)
        res = run(["npm", "pack", "--silent", SVGMOJI], cwd=cache)
        run(["tar", "xzf", res.stdout.decode().strip().splitlines()[-1]], cwd=cache)
    return sprite


def render_svg_emoji(sequences, folder):
    """Renders each emoji sequence from the SVG sprite to folder/<seq joined by '-'>.png."""
    import re
    text = svg_sprite().read_text(encoding="utf-8")
    starts = {m.group(1): m.start() for m in re.finditer(r'<svg [^>]*?id="([0-9A-F-]+)"', text)}
    missing = []
    for seq in sorted(sequences):
        cps = [cp.upper().rjust(4, "0") for cp in seq.split()]  # the sprite writes "0030-FE0F-20E3"
        ids = ["-".join(cps), "-".join(cp for cp in cps if cp != "FE0F")]
        found = next((i for i in ids if i in starts), None)
        if found is None:
            missing.append(seq)
            continue
        start = starts[found]
        svg = text[start:text.index("</svg>", start) + len("</svg>")]
        src = folder / (seq.replace(" ", "-") + ".svg")
        xlink = "" if "xmlns:xlink" in svg[:svg.index(">")] else ' xmlns:xlink="http://www.w3.org/1999/xlink"'
        svg = svg.replace(f' id="{found}"', xlink, 1)
        src.write_text('<?xml version="1.0" encoding="utf-8"?>' + svg,
                       encoding="utf-8")
        run(["rsvg-convert", "-w", str(EMOJI_RENDER), "-h", str(EMOJI_RENDER), "-o",
             str(folder / (seq.replace(" ", "-") + ".png")), str(src)])
    if missing:
        print(f"pictures: no SVG for {', '.join(missing)} (drawn from the font's bitmap)")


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
        emoji_dir = Path(tmp) / "emoji"
        emoji_dir.mkdir()
        render_svg_emoji({e for (recipe, _), _ in wanted.values() for e in emoji_in(recipe)}, emoji_dir)
        jobs, outs = [], []
        for i, (path, ((recipe, _), kind)) in enumerate(sorted(wanted.items())):
            raw = f"{tmp}/{i}.png"
            jobs.append("\t".join(map(str, picture_job(recipe, raw, kind, Path(path).stem))))
            outs.append((raw, CONTENT / path))
        res = subprocess.run([tool], input="\n".join(jobs).encode(), capture_output=True,
                             env={**os.environ, "KIDCARDS_EMOJI_PNG": str(emoji_dir)})
        if res.stderr:
            sys.stderr.write(res.stderr.decode(errors="replace"))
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

# The English voices a narration may be spoken in, in order of preference: when two
# are heard equally well, the earlier one speaks.  The first is the default, for a
# narration tools/voices.csv does not name.  The first four are one speaker (slt, of
# CMU ARCTIC), built two ways; the others are the other voices Debian has.
HTS_SLT = "(voice_cmu_us_slt_arctic_hts)"
EN_VOICES = {
    "flite-slt": ["flite", "-voice", "slt", "--setf", "duration_stretch=1.15"],
    "festival-slt-hts": ["festival", HTS_SLT],
    "flite-slt-slow": ["flite", "-voice", "slt", "--setf", "duration_stretch=1.35"],
    "festival-slt-hts-slow": ["festival", HTS_SLT, "(set! hts_engine_params (append hts_engine_params '((\"-r\" 0.85))))"],
    "flite-rms": ["flite", "-voice", "rms", "--setf", "duration_stretch=1.15"],
    "flite-kal16": ["flite", "-voice", "kal16", "--setf", "duration_stretch=1.15"],
    "flite-awb": ["flite", "-voice", "awb", "--setf", "duration_stretch=1.15"],
    "festival-ked": ["festival", "(voice_ked_diphone)"],
    "espeak-ng-en-us": ["espeak-ng", "-v", "en-us", "-s", "140"],
    "espeak-ng-en-gb": ["espeak-ng", "-v", "en-gb", "-s", "140"],
}
DEFAULT_EN_VOICE = "flite-slt"
VOICE_CHOICES = ROOT / "tools" / "voices.csv"


def speak(text, voice, wav):
    if voice == "ur":
        run(["espeak-ng", "-v", "ur", "-s", "120", "-w", wav, text])
        return
    if voice not in EN_VOICES:
        fail(f"unknown voice {voice!r}")
    engine, *args = EN_VOICES[voice]
    if engine == "flite":
        run(["flite", *args, "-t", text, "-o", wav])
    elif engine == "espeak-ng":
        run(["espeak-ng", *args, "-w", wav, text])
    else:
        script = wav + ".txt"
        Path(script).write_text(text + "\n", encoding="utf-8")
        run(["text2wave", *(x for a in args for x in ("-eval", a)), "-o", wav, script])


def voice_choices():
    """{sound path: English voice} from tools/voices.csv (missing: the default voice)."""
    if not VOICE_CHOICES.is_file():
        return {}
    with open(VOICE_CHOICES, newline="", encoding="utf-8") as f:
        choices = {r["sound"]: r["voice"] for r in csv.DictReader(f)}
    unknown = sorted({v for v in choices.values() if v not in EN_VOICES})
    if unknown:
        fail(f"{VOICE_CHOICES.name}: unknown voices {', '.join(unknown)}")
    return choices


# Voices are trimmed by level: everything before the first and after the last 10 ms
# window louder than VOICE_FLOOR (or 40 dB under the clip's peak, whichever is higher)
# goes, except a margin either side, so a soft onset or a final "t" is never cut off.
VOICE_FLOOR_DB = -50.0
MARGIN_BEFORE, MARGIN_AFTER = 0.08, 0.15
PEAK_MARGIN = 0.2  # dB kept under loudness.PEAK_MAX, for the decoder's rounding


def voiced_span(wav):
    """(start, end) in seconds of the voice in a 16-bit mono WAV file."""
    import array
    import math
    import wave
    with wave.open(wav) as w:
        rate, width, channels = w.getframerate(), w.getsampwidth(), w.getnchannels()
        frames = w.readframes(w.getnframes())
    if width != 2 or channels != 1:
        fail(f"{wav}: expected 16-bit mono speech")
    samples = array.array("h", frames)
    hop = max(1, rate // 100)
    rms = []
    for i in range(0, len(samples), hop):
        chunk = samples[i:i + hop]
        rms.append(math.sqrt(sum(x * x for x in chunk) / len(chunk)) / 32768 if chunk else 0)
    peak = max(rms, default=0)
    if peak <= 0:
        fail(f"{wav}: the voice is silent")
    floor = max(10 ** (VOICE_FLOOR_DB / 20), peak * 10 ** (-40 / 20))
    loud = [i for i, r in enumerate(rms) if r > floor]
    duration = len(samples) / rate
    return max(0.0, loud[0] * hop / rate - MARGIN_BEFORE), min(duration, (loud[-1] + 1) * hop / rate + MARGIN_AFTER)


def encode_voice(wav, out):
    """Trims the silence around the voice, then brings it to the shared loudness (EBU
    R128 integrated, loudness.TARGET) under a true-peak ceiling and encodes it."""
    import loudness
    start, end = voiced_span(wav)
    trimmed = wav + ".trim.wav"
    # -R: repeatable output (fixed dither seed), so a rerun gives the same files.
    run(["sox", "-R", wav, "-c", "1", "-r", RATE, "-b", "16", trimmed, "trim", f"{start:.3f}", f"={end:.3f}",
         "pad", "0.05", "0.2"])
    gain = loudness.TARGET - loudness.measure(trimmed)[0]
    limit = 0.75
    for _ in range(8):
        # the limiter holds the sample peaks 2.5 dB under full scale, which mostly keeps
        # the true peak of the encoded file under loudness.PEAK_MAX; a clip whose encoding
        # overshoots is limited lower.  -bitexact keeps the Ogg serial fixed, so a rerun
        # gives the same file.
        run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", trimmed, "-af",
             f"volume={gain:.2f}dB,alimiter=limit={limit:.3f}:level=false:attack=1:release=40",
             "-c:a", "libvorbis", "-q:a", VORBIS_QUALITY, "-map_metadata", "-1", "-bitexact",
             "-fflags", "+bitexact", str(out)])
        level, peak = loudness.measure(out)
        overshoot = peak - (loudness.PEAK_MAX - PEAK_MARGIN)
        if abs(level - loudness.TARGET) < 0.2 and overshoot <= 0:
            break
        gain += loudness.TARGET - level
        if overshoot > 0:
            limit *= 10 ** (-overshoot / 20)


def spoken(rows):
    """{sound path: (text spoken, manifest voice)} for every narrated row."""
    wanted = {}
    first_words = {r["level"]: r["narration"] for r in rows if r["kind"] == "card" and r["card"] == "0"}
    for r in rows:
        if r["sound"] and r["narration"]:
            text = r["narration"]
            if r["kind"] == "intro":
                # opening a level names it, then says the first card, which is on screen
                text += " " + first_words.get(r["level"], "")
            key = (text.strip(), r["voice"])
            if wanted.setdefault(r["sound"], key) != key:
                fail(f"manifest line {r.get('_line', '?')}: {r['sound']} is spoken two ways")
    return wanted


def english_voice(path, voice, choices):
    return choices.get(path, DEFAULT_EN_VOICE) if voice == "en" else voice


def render_voices(jobs, folder):
    """Speaks, trims, levels and encodes each (text, voice, output path) of jobs."""
    import concurrent.futures

    def make(job):
        i, (text, voice, out) = job
        out.parent.mkdir(parents=True, exist_ok=True)
        wav = f"{folder}/{i}.wav"
        speak(text, voice, wav)
        encode_voice(wav, out)

    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
        list(pool.map(make, enumerate(jobs)))


def sounds(rows):
    wanted = spoken(rows)
    choices = voice_choices()
    with tempfile.TemporaryDirectory() as tmp:
        render_voices([(text, english_voice(path, voice, choices), CONTENT / path)
                       for path, (text, voice) in sorted(wanted.items())], tmp)
    music_files = {CONTENT / r["sound"] for r in rows if r["kind"] == "music"}
    prune(CONTENT / "sounds", {CONTENT / p for p in wanted} | music_files, ".ogg")
    print(f"sounds: {len(wanted)} files")


def pick_voices(clips, heard, table):
    """The clearest voice of each narration: {sound path: (rank, voice, clip)}, and
    {voice: [right in the closed set, heard exactly]}.  Writes every result to table."""
    import score_voices
    order = list(EN_VOICES)
    best, tally = {}, {v: [0, 0] for v in order}
    for (out, text, path, voice), (closed, opened) in zip(clips, heard):
        rank = (score_voices.is_right(text, closed), score_voices.is_right(text, opened), -order.index(voice))
        table.write(f"{path}\t{voice}\t{int(rank[0])}\t{int(rank[1])}\t{closed}\t{opened}\n")
        tally[voice][0] += rank[0]
        tally[voice][1] += rank[1]
        if path not in best or rank > best[path][0]:
            best[path] = (rank, voice, out)
    return best, tally


def choose_voices(rows):
    """Speaks every English narration in every voice of EN_VOICES, has the recogniser
    of tools/score_voices.py hear each, and writes the clearest voice of each narration
    to tools/voices.csv (right in the closed set first, then heard exactly, then the
    earlier voice), copying its clip into content/."""
    import score_voices
    english = {path: text for path, (text, voice) in sorted(spoken(rows).items()) if voice == "en"}
    cache = Path(os.environ.get("TMPDIR", "/tmp")) / "kidcards-tools" / "voices"
    shutil.rmtree(cache, ignore_errors=True)
    clips = [(cache / voice / path, text, path, voice) for voice in EN_VOICES for path, text in english.items()]
    with tempfile.TemporaryDirectory() as tmp:
        render_voices([(text, voice, out) for out, text, _, voice in clips], tmp)
    heard = score_voices.score([(out, text) for out, text, _, _ in clips], list(english.values()), os.cpu_count())
    with open(cache / "heard.tsv", "w", encoding="utf-8") as table:
        best, tally = pick_voices(clips, heard, table)
    with open(VOICE_CHOICES, "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["sound", "voice"])
        for path in sorted(best):
            w.writerow([path, best[path][1]])
            shutil.copyfile(best[path][2], CONTENT / path)
    print(f"{'voice':24} {'closed set':>10} {'heard exactly':>13} {'chosen':>6}")
    for voice, (closed_ok, open_ok) in tally.items():
        chosen = sum(1 for b in best.values() if b[1] == voice)
        print(f"{voice:24} {closed_ok:>10} {open_ok:>13} {chosen:>6}")
    n = len(english)
    closed_ok, open_ok = (sum(b[0][k] for b in best.values()) for k in (0, 1))
    print(f"chosen: closed set {closed_ok}/{n} ({100 * closed_ok / n:.0f}%), "
          f"heard exactly {open_ok}/{n} ({100 * open_ok / n:.0f}%); written to {VOICE_CHOICES.name}")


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
        looped = f"{tmp}/loop.wav"
        run(["sox", "-R", mixed, "-r", RATE, looped, "reverb", "40", "50", "70", "trim", f"{loop}", f"{loop}"])
        import loudness
        # under the voices by loudness.MUSIC_BELOW, so a word is always heard over it
        gain = loudness.TARGET - loudness.MUSIC_BELOW - loudness.measure(looped)[0]
        run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", looped, "-af", f"volume={gain:.2f}dB",
             "-c:a", "libvorbis", "-q:a", "3", "-map_metadata", "-1", "-bitexact", "-fflags", "+bitexact", str(out)])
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
            for voice, label in (("espeak-ng-en-gb", "espeak-ng en-gb"), ("flite-slt", "flite slt")):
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
    ap.add_argument("--choose-voices", action="store_true",
                    help="score every English voice on every narration and keep the clearest")
    a = ap.parse_args()
    if a.compare_voices:
        return compare_voices()
    rows = read_manifest()
    if a.choose_voices:
        return choose_voices(rows)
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
