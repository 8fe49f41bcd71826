#!/usr/bin/env python3
"""Scores how clearly the shipped English voices speak, with a speech recogniser
(pocketsphinx and its US English model).

    python3 tools/score_voices.py [--jobs N] [--quiet] [CONTENT_DIR]

Every English narration of tools/manifest.csv (cards and level intros; the Urdu
letters are not English and are left out) is recognised twice:
  closed set        the recogniser must pick one of the narrations of the manifest
                    (a JSGF grammar with one alternative per narration); right when it
                    picks the clip's own text
  open vocabulary   the recogniser's general language model, any words; right when it
                    hears the text exactly (lowercase, no punctuation, US spellings)
It prints the misses, then both shares.  The exit status is non-zero only when the
tool itself fails (77 when pocketsphinx or ffmpeg is missing); a low score is
reported, not failed.  Python standard library only; tools/generate.py uses `score`
to choose the clearest voice for each narration.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
MODEL = Path("/usr/share/pocketsphinx/model/en-us")
DECODER = "pocketsphinx_batch"
# Narration words the recogniser's dictionary lacks (its phone set, ARPAbet).
EXTRA_WORDS = {"aeroplane": "EH R AH P L EY N", "chilli": "CH IH L IY", "yo-yo": "Y OW Y OW"}
# The language model knows the US spellings only, so both sides are compared in them.
US_SPELLING = {"aeroplane": "airplane", "chilli": "chili", "colours": "colors"}
_HYP = re.compile(r"^(.*?)\s*\((\S+)(?:\s+-?\d+)?\)\s*$")


class ToolError(Exception):
    pass


class MissingTool(ToolError):
    pass


def normalise(text):
    """'Let's learn colours! Red' -> "lets learn colors red"."""
    words = []
    for word in re.sub(r"[^a-z0-9' -]", " ", text.lower()).split():
        word = US_SPELLING.get(word, word)
        words += word.replace("'", "").replace("-", " ").split()
    return " ".join(words)


def grammar_words(text):
    """The dictionary words of a narration, as the grammar spells them."""
    return re.sub(r"[^a-z0-9' -]", " ", text.lower()).split()


def english_clips(rows, content):
    """[(clip path, text)] for every English narration, as tools/generate.py speaks it."""
    sys.path.insert(0, str(ROOT / "tools"))
    import generate
    return [(content / path, text) for path, (text, voice) in sorted(generate.spoken(rows).items())
            if voice != "ur"]


def _run(cmd):
    res = subprocess.run(cmd, capture_output=True, text=True)
    if res.returncode != 0:
        tail = "\n".join(res.stderr.strip().splitlines()[-5:])
        raise ToolError(f"{' '.join(map(str, cmd[:2]))} ... failed:\n{tail}")
    return res


def _write_grammar(folder, narrations):
    texts = sorted({" ".join(grammar_words(t)) for t in narrations})
    path = folder / "narrations.gram"
    path.write_text("#JSGF V1.0;\ngrammar narrations;\npublic <narration> = "
                    + "\n  | ".join(texts) + " ;\n", encoding="utf-8")
    return path


def _write_dictionary(folder):
    """The model's dictionary with the narration words it lacks."""
    path = folder / "words.dict"
    shutil.copyfile(MODEL / "cmudict-en-us.dict", path)
    with open(path, "a", encoding="utf-8") as f:
        for word, phones in sorted(EXTRA_WORDS.items()):
            f.write(f"{word} {phones}\n")
    return path


def _decode(folder, ids, search, name):
    """{utterance id: words heard} for the 16 kHz raw clips folder/<id>.raw."""
    ctl, hyp = folder / f"{name}.ctl", folder / f"{name}.hyp"
    ctl.write_text("".join(i + "\n" for i in ids), encoding="utf-8")
    _run([DECODER, "-ctl", ctl, "-cepdir", folder, "-cepext", ".raw", "-adcin", "yes", "-adchdr", "0",
          "-hmm", MODEL / "en-us", "-dict", folder / "words.dict", "-hyp", hyp,
          "-logfn", folder / f"{name}.log"] + search)
    heard = {}
    for line in hyp.read_text(encoding="utf-8").splitlines():
        m = _HYP.match(line)
        if m:
            heard[m.group(2)] = m.group(1)
    return heard


def _to_raw(src, dest):
    _run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", src, "-ac", "1", "-ar", "16000",
          "-f", "s16le", dest])


def check_tools():
    missing = [t for t in (DECODER, "ffmpeg") if not shutil.which(t)]
    if missing or not (MODEL / "en-us").is_dir():
        raise MissingTool("needs the Debian packages pocketsphinx, pocketsphinx-en-us and ffmpeg")


def score(clips, narrations, jobs=None):
    """Recognises each (audio file, text) of clips; returns one (closed, open) pair of
    heard texts per clip.  narrations: every text the closed set may pick from."""
    check_tools()
    jobs = max(1, jobs or min(4, os.cpu_count() or 1))
    with tempfile.TemporaryDirectory(prefix="score-voices-") as tmp:
        folder = Path(tmp)
        ids = [f"c{i:05d}" for i in range(len(clips))]
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            list(pool.map(lambda job: _to_raw(job[0][0], folder / f"{job[1]}.raw"), zip(clips, ids)))
        _write_dictionary(folder)
        closed = ["-jsgf", _write_grammar(folder, narrations)]
        opened = ["-lm", MODEL / "en-us.lm.bin"]
        chunks = [ids[k::jobs] for k in range(jobs) if ids[k::jobs]]
        runs = [(mode, chunk, search, f"{mode}{k}") for mode, search in (("closed", closed), ("open", opened))
                for k, chunk in enumerate(chunks)]
        heard = {"closed": {}, "open": {}}
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            for (mode, *_), result in zip(runs, pool.map(lambda r: _decode(folder, *r[1:]), runs)):
                heard[mode].update(result)
    return [(heard["closed"].get(i, ""), heard["open"].get(i, "")) for i in ids]


def is_right(text, heard):
    return normalise(text) == normalise(heard)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("content", nargs="?", default=str(ROOT / "content"))
    ap.add_argument("--jobs", type=int, help="recognisers run at once (default: cores, at most 4)")
    ap.add_argument("--quiet", action="store_true", help="print only the misses and the summary")
    a = ap.parse_args()
    import csv
    with open(ROOT / "tools" / "manifest.csv", newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    content = Path(a.content)
    clips = english_clips(rows, content)
    missing = [str(p) for p, _ in clips if not p.is_file()]
    if missing:
        print(f"score_voices: missing clips: {', '.join(missing[:5])}", file=sys.stderr)
        return 1
    try:
        results = score(clips, [t for _, t in clips], a.jobs)
    except ToolError as e:
        print(f"score_voices: {e}", file=sys.stderr)
        return 77 if isinstance(e, MissingTool) else 1
    closed_ok = open_ok = 0
    for (path, text), (closed, opened) in zip(clips, results):
        c, o = is_right(text, closed), is_right(text, opened)
        closed_ok += c
        open_ok += o
        name = path.relative_to(content / "sounds") if path.is_relative_to(content / "sounds") else path
        if not (c and o) or not a.quiet:
            print(f"{'ok  ' if c else 'MISS'} {'ok  ' if o else 'miss'} {name}: {text!r}"
                  f" closed {closed!r}, open {opened!r}")
    n = len(clips)
    print(f"voices: {n} English clips; closed set (one of {len({normalise(t) for _, t in clips})} narrations) "
          f"{closed_ok}/{n} ({100 * closed_ok / n:.0f}%) chosen right, open vocabulary {open_ok}/{n} "
          f"({100 * open_ok / n:.0f}%) heard exactly")
    return 0


if __name__ == "__main__":
    sys.exit(main())
