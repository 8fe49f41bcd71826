#!/usr/bin/env python3
"""Makes a language pack under content/lang/LANG/ from its source table tools/lang/LANG.csv.

    python3 tools/make_pack.py ur            words.txt and every sound
    python3 tools/make_pack.py ur --words    only words.txt

The table's rows are key,word,narration (a first line starting with '#' is a comment).
The pack gets words.txt (one "KEY WORD" line per row) and sounds/KEY.ogg for each row
with a narration, spoken by espeak-ng's voice of the language, trimmed and brought to
-16 LUFS exactly as the English voices are (tools/generate.py's encode_voice). An
intro says the level's first card after its line, as the English intros do.
Python standard library only; needs espeak-ng, sox, ffmpeg.
"""

import argparse
import concurrent.futures
import csv
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import generate  # noqa: E402  (speak, encode_voice)

ROOT = Path(__file__).resolve().parent.parent
ESPEAK_VOICE = {"ur": "ur"}
NAMES = {"ur": "اردو"}
FONTS = {"ur": "urdu"}


def read_table(lang):
    path = ROOT / "tools" / "lang" / f"{lang}.csv"
    with open(path, newline="", encoding="utf-8") as f:
        lines = f.readlines()
    comments = sum(1 for line in lines if line.startswith("#"))
    rows = list(csv.DictReader(line for line in lines if not line.startswith("#")))
    for n, r in enumerate(rows, start=comments + 2):
        if not r["key"] or not r["word"] or "\n" in r["word"]:
            sys.exit(f"make_pack: {path}:{n}: a row needs a key and a one-line word")
    return rows


def first_cards():
    """The narration key of each level's first card: an intro is followed by it."""
    firsts = {}
    for r in generate.read_manifest():
        if r["kind"] == "card" and r["card"] == "0" and r["sound"]:
            firsts[f"intro/level{r['level']}"] = "cards/" + Path(r["sound"]).stem
    return firsts


def words_text(lang, rows):
    head = [f"# The {lang} pack: the written word of every card, level and line, one \"KEY WORD\" a line.",
            "# Made by tools/make_pack.py from tools/lang/%s.csv; docs/language-packs.md has the format." % lang,
            f"pack/name {NAMES.get(lang, lang)}", f"pack/font {FONTS.get(lang, 'sans')}", ""]
    return "\n".join(head + [f"{r['key']} {r['word']}" for r in rows]) + "\n"


def encode_in_band(wav, out):
    """encode_voice, and for a voice whose peaks the limiter holds under the loudness
    (espeak-ng's Urdu plosives on a short word), again after a gentle compression."""
    import loudness
    generate.encode_voice(wav, out)
    if abs(loudness.measure(out)[0] - loudness.TARGET) > 0.5:
        squeezed = wav + ".squeezed.wav"
        generate.run(["sox", "-R", wav, squeezed, "compand", "0.0005,0.05", "6:-70,-70,-40,-14,-20,-8,0,-4", "-2"])
        generate.encode_voice(squeezed, out)


def speak_all(lang, rows, out_dir):
    said = {r["key"]: r["narration"] for r in rows if r["narration"]}
    firsts = first_cards()
    jobs = []
    for key, text in sorted(said.items()):
        if key in firsts and firsts[key] in said:
            text += " " + said[firsts[key]]
        jobs.append((key, text))

    def make(job):
        i, (key, text) = job
        out = out_dir / "sounds" / f"{key}.ogg"
        out.parent.mkdir(parents=True, exist_ok=True)
        wav = f"{tmp}/{i}.wav"
        generate.run(["espeak-ng", "-v", ESPEAK_VOICE[lang], "-s", "120", "-w", wav, text])
        encode_in_band(wav, out)

    with tempfile.TemporaryDirectory() as tmp, concurrent.futures.ThreadPoolExecutor(4) as pool:
        list(pool.map(make, enumerate(jobs)))
    generate.prune(out_dir / "sounds", {out_dir / "sounds" / f"{k}.ogg" for k, _ in jobs}, ".ogg")
    print(f"make_pack: {len(jobs)} sounds in {out_dir / 'sounds'}")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("lang")
    ap.add_argument("--words", action="store_true", help="write only words.txt")
    a = ap.parse_args()
    if a.lang not in ESPEAK_VOICE:
        sys.exit(f"make_pack: no voice for {a.lang!r} (add it to ESPEAK_VOICE)")
    rows = read_table(a.lang)
    out_dir = generate.CONTENT / "lang" / a.lang
    out_dir.mkdir(parents=True, exist_ok=True)
    (out_dir / "words.txt").write_text(words_text(a.lang, rows), encoding="utf-8")
    print(f"make_pack: wrote {out_dir / 'words.txt'} ({len(rows)} words)")
    if not a.words:
        speak_all(a.lang, rows, out_dir)


if __name__ == "__main__":
    main()
