#!/usr/bin/env python3
"""Writes content/scene.json, the scene the program loads by default, from tools/manifest.csv
and tools/looks.csv.

    python3 tools/make_scene.py [--kidcards build/kidcards | --lessons FILE] [--out content/scene.json]
    python3 tools/make_scene.py --check    (exit 1 if the committed outputs differ from what it makes)

Python standard library only.  The lessons come from the program's lesson table, read
through `kidcards --dump-lessons` (the program at --kidcards, $KIDCARDS or build/kidcards)
or from a saved dump (--lessons FILE).  The layout is for a 1280 x 720 landscape screen:

  ads          the ad manager (first, so it exists before anything asks it for an ad)
  audio        every audio channel: the music loop, the level intros, each card's
               narration and the Urdu letter sounds.  Always shown, so a sound that is
               playing goes on when its screen closes.
  startup      the splash controller
  menu         the main menu: 23 picture buttons (icon and word), the sound button
  Level1 ...   the 23 level screens, drawn over the menu (which stays shown under them)
  timeLimit    the daily time limit's controller
  explorer     the controller of the log of what was explored
  game         the find-it game's board, over the levels (each level with cards has a Play
               button and a deck); stickerBook, the sticker book; gameControl, its controller
  soundPanel   the two volume sliders
  timeSign     the small sun going down, a minute before the day's limit
  rest         the goodnight screen at the limit, over everything but the gate
  gate         the grown-ups' gate, drawn over the menu and the levels
  splash       the splash panel, drawn over everything for its 1.3 seconds

Levels 2-19, 21 and 23 are card lessons.  Level 1 is the Urdu letter sound board,
level 20 a picture gallery that scrolls (with a quiet five-page book below it), level 22
the parents' corner, a page of settings in sections (Sound, Time, Voices, Play, Safety,
About, Ad checks) with the page of what was explored over it.  The parents' corner and the menu's sound button are behind the gate.

Every lesson screen has the same parts: a backdrop (z), the card panels, a frame (x),
an ornament (y), the previous and next arrows, a home button, a row of card buttons
along the bottom, and, for the lessons that can silence their voices, a hush button.
"""

import argparse
import csv
import json
import os
import re
import subprocess
import sys
from collections import namedtuple
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
MANIFEST = ROOT / "tools" / "manifest.csv"
CONTENT = ROOT / "content"

W, H = 1280, 720
CARD = [360, 70, 560, 520]  # where a lesson's card sits on its screen
INK = "#263238"
RATE_LINK = "https://play.google.com/store/apps/details?id=org.kidcards.app"
# The parents' corner links: the app's social page and its video channel.
SOCIAL_LINK = "https://www.facebook.com/kidcards.app"
VIDEO_LINK = "https://www.youtube.com/@kidcards.app"

# Every sound controller reads the one stored sound volume; the slider writes it through this one.
SOUND_SLIDER_TARGET = "audio/intro/level2"

SELECTOR_NAMES = ["one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
                  "eleven", "tewlve"]


# ---- the lessons -------------------------------------------------------------------------
#
# Which lessons there are, their levels, classes, profiles and the menu's fields come from the
# program's lesson table (app/lessons/lesson_table.def), read through `kidcards --dump-lessons`.
# How each lesson looks (title, card style, screen colour) is content data, in tools/looks.csv.

LOOKS = ROOT / "tools" / "looks.csv"
LOOK_COLUMNS = ["level", "lesson", "title", "style", "colour"]
# How card_panel draws a lesson's cards: picture (a picture over its word; letter is the same,
# the big letter comes with the letter carousel), pair (two things side by side), text (the word
# on its tile) and spell (a word and its letters under the picture).
STYLES = ("picture", "letter", "pair", "text", "spell")
Look = namedtuple("Look", "level title style colour where")


def read_looks():
    """Each lesson's look, by class, with the file and line it came from."""
    name = LOOKS.relative_to(ROOT)
    looks = {}
    with open(LOOKS, newline="", encoding="utf-8") as f:
        rows = csv.reader(f)
        if next(rows, None) != LOOK_COLUMNS:
            sys.exit(f"make_scene: {name}:1: the header must be {','.join(LOOK_COLUMNS)}")
        for r in rows:
            where = f"{name}:{rows.line_num}"
            if not r:
                continue
            if len(r) != len(LOOK_COLUMNS):
                sys.exit(f"make_scene: {where}: {len(r)} fields, not the {len(LOOK_COLUMNS)} of "
                         f"{','.join(LOOK_COLUMNS)}")
            level, cls, title, style, colour = (v.strip() for v in r)
            if not level.isdigit():
                sys.exit(f"make_scene: {where}: level {level!r} is not a number")
            if not cls or not title:
                sys.exit(f"make_scene: {where}: a look needs a lesson class and a title")
            if style not in STYLES:
                sys.exit(f"make_scene: {where}: style {style!r} is none of {', '.join(STYLES)}")
            if not re.fullmatch(r"#[0-9a-fA-F]{6}([0-9a-fA-F]{2})?", colour):
                sys.exit(f"make_scene: {where}: colour {colour!r} is not #rrggbb or #rrggbbaa")
            if cls in looks:
                sys.exit(f"make_scene: {where}: a second look for {cls} (the first is {looks[cls].where})")
            looks[cls] = Look(int(level), title, style, colour, where)
    return looks


# The lesson that the menu has no panels of sits in the gallery's screen as a quiet book.
QUIET_BOOK_NODE = "level20/book"


class Lesson:
    """One lesson of the lesson table: its level row, class and profile, and its look."""

    def __init__(self, row, looks):
        lesson, profile = row["lesson"], row["lesson"]["profile"]
        self.level, self.cls, self.panels = row["level"], lesson["class"], row.get("panels")
        look = looks.get(self.cls)
        if look is None:
            sys.exit(f"make_scene: {LOOKS.relative_to(ROOT)} has no look for lesson {self.cls} "
                     f"(level {self.level}); add a row {','.join(LOOK_COLUMNS)}")
        if look.level != self.level:
            sys.exit(f"make_scene: {look.where}: {self.cls} is at level {self.level} in the lesson table, "
                     f"not {look.level}")
        self.title, self.style, self.colour = look.title, look.style, look.colour
        self.cycle = profile["next_cycle"]
        self.sources = tuple(profile["sources"][w] for w in ("z", "x", "y"))
        self.buttons = (profile["next_button"], profile["prev_button"])
        self.hush = profile["has_back"]
        self.narration = profile["narration"]
        self.narrated = bool(self.narration)
        self.letters = lesson["carousel"] == "LetterCarousel"
        self.selector_names = [s["name"] for s in profile["selectors"]]
        self.node = row["screen"] if self.panels else QUIET_BOOK_NODE
        self.cards = []

    def selectors(self):
        """One per card of the manifest: the week offers no buttons for the cards it has not."""
        return self.selector_names[:len(self.cards)]


def read_table(args):
    """The program's lesson table, from a saved dump or from the program itself."""
    if args.lessons:
        with open(args.lessons, encoding="utf-8") as f:
            return json.load(f)
    program = args.kidcards or os.environ.get("KIDCARDS") or str(ROOT / "build" / "kidcards")
    try:
        out = subprocess.run([program, "--dump-lessons"], check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        sys.exit(f"make_scene: cannot read the lesson table from {program} --dump-lessons ({e}); "
                 "build the program first or pass --kidcards PATH or --lessons FILE")
    return json.loads(out)


class Table:
    """The lesson table: each level's screen and intro, the lessons, the menu's fields."""

    def __init__(self, dump, looks):
        self.levels = [r["level"] for r in dump["levels"]]
        self.screens = {r["level"]: r["screen"] for r in dump["levels"]}
        self.intros = {r["level"]: r["intro"] for r in dump["levels"] if r["intro"] >= 0}
        lessons = [Lesson(r, looks) for r in dump["levels"] if "lesson" in r]
        stray = [cls for cls in looks if cls not in {ls.cls for ls in lessons}]
        if stray:
            sys.exit(f"make_scene: {looks[stray[0]].where}: a look for {stray[0]}, which the lesson table has not")
        self.lessons = [ls for ls in lessons if ls.panels]  # each on a screen of its own
        books = [ls for ls in lessons if not ls.panels]
        if len(books) != 1:
            sys.exit(f"make_scene: the gallery holds one quiet book, but {len(books)} lessons have no menu panels")
        self.book = books[0]
        self.menu_fields = dump["menu_fields"]

    def at_level(self, level):
        return next(ls for ls in self.lessons if ls.level == level)


# ---- scene building helpers ------------------------------------------------------------

class Scene:
    def __init__(self, rows):
        self.rows = rows
        self.pictures, self.sounds = {}, {}
        self.paths = set()

    def pic(self, path):
        name = path.removeprefix("pictures/").removesuffix(".png")
        if not (CONTENT / path).is_file():
            sys.exit(f"make_scene: missing picture {path} (run tools/generate.sh pictures)")
        self.pictures[name] = path
        return name

    def snd(self, path):
        name = path.removeprefix("sounds/").removesuffix(".ogg")
        if not (CONTENT / path).is_file():
            sys.exit(f"make_scene: missing sound {path} (run tools/generate.sh sounds)")
        self.sounds[name] = path
        return name


def node(name, rect=None, **kw):
    n = {"name": name}
    if rect is not None:
        n["rect"] = rect
    for k, v in kw.items():
        if v is not None:
            n[k] = v
    return n


def text(value, size, colour=INK, font=None, rtl=None, align=None):
    t = {"value": value, "size": size, "color": colour}
    if font:
        t["font"] = font
    if rtl:
        t["rtl"] = True
    if align:
        t["align"] = align
    return t


def button(call, target=None, arg=None):
    b = {"call": call}
    if target:
        b["target"] = target
    if arg is not None:
        b["arg"] = arg
    return b


def stretched(picture):
    return {"picture": picture, "preserve_aspect": False}


def decoration(name, rect, **kw):
    """A node that only decorates (a frame over a card): a press on it goes on to what is under it."""
    return node(name, rect, touch=False, **kw)


def walk_paths(nodes, prefix=""):
    for n in nodes:
        p = f"{prefix}{n['name']}"
        yield p, n
        yield from walk_paths(n.get("children", []), p + "/")


# ---- the parts of the scene --------------------------------------------------------------

def audio_group(sc, lessons, intros, urdu):
    """Every channel. Each sound channel carries a sound controller of its own, so that the
    sound slider sets the volume of every intro, narration and letter sound."""
    music = [r for r in sc.rows if r["kind"] == "music"][0]
    children = [node("music", audio={"clip": sc.snd(music["sound"]), "loop": True, "volume": 1},
                     controllers=[{"class": "volumeManager", "fields": {"slider": "soundPanel/box/musicSlider"}}])]

    def sound(name, clip):
        return node(name, audio={"clip": clip},
                    controllers=[{"class": "soundManager", "fields": {"slider": "soundPanel/box/soundSlider"}}])

    children.append(node("intro", children=[sound(f"level{r['level']}", sc.snd(r["sound"])) for r in intros]))
    for ls in lessons:
        if ls.narrated:
            children.append(node(ls.cls, children=[sound(str(i), sc.snd(c["sound"]))
                                                   for i, c in enumerate(ls.cards)]))
    children.append(node("urdu", children=[sound(f"{int(r['card']):02d}", sc.snd(r["sound"])) for r in urdu]))
    children.append(sound("goodnight", sc.snd(GOODNIGHT_VOICE)))
    return node("audio", children=children)


def channel_paths(ls):
    return [f"audio/{ls.cls}/{i}" for i in range(len(ls.cards))]


def skin_arrays(sc, ls):
    """bg (backdrops, in z), back (frames, in x), cross (ornaments, in y).

    A widget whose picture follows the card gets one entry per card; one that follows the
    skin counter gets one per step of the counter's cycle.  Neighbouring cards never share
    a skin."""
    n = len(ls.cards)
    kinds = {"z": "backdrop", "x": "frame", "y": "ornament"}
    out = {}
    for widget, source, field in zip(("z", "x", "y"), ls.sources, ("bg", "back", "cross")):
        count = n if source == "card" else ls.cycle
        out[field] = [sc.pic(f"pictures/skins/{kinds[widget]}{i % 6}.png") for i in range(count)]
    return out


# Inside a card, what is drawn keeps INSET design pixels clear of the frame's border and
# its rounded corners (the layout check in tests/sdl measures it).
INSET = 40
LETTER_W = 124  # the big letter's box at the card's top left: "Mm" whole at 64 pixels, on one line
MARK = "#ffa726b0"  # a soft glow behind the strip's button of the card on show, in an orange ring
LIT = "#ffb74dc0"  # an Urdu letter lit while it speaks


def card_panel(sc, ls, i, c, rect, mark):
    w, h = rect[2], rect[3]
    picture = sc.pic(c["picture"])
    inner = w - 2 * INSET
    kids = []
    if ls.style == "text":
        # a text card: the word itself, large, on its coloured tile under the day's or month's picture
        kids.append(node("picture", [INSET - 8, INSET - 8, w - 2 * INSET + 16, h - 2 * INSET + 16],
                         image=stretched(picture)))
        top = 0.36 * (h - 2 * INSET)
        kids.append(node("word", [INSET, INSET + top, inner, h - 2 * INSET - top], text=text(c["word"], 76)))
    elif ls.style == "pair":
        # two things side by side, nearly as wide as the card (clear of the ornament's corner)
        pw = inner - 60
        kids.append(node("picture", [(w - pw) / 2, INSET + 16, pw, pw * 0.625], image=picture))
        top = INSET + 16 + pw * 0.625 + 10
        kids.append(node("word", [INSET, top, inner, h - INSET - top], text=text(c["word"], 56)))
    else:
        word = c["word"]
        if ls.style == "spell":
            size = h - 2 * INSET - 160
        else:
            size = min(inner - (2 * LETTER_W if ls.letters else 0), h - 2 * INSET - 100)
        kids.append(node("picture", [(w - size) / 2, INSET, size, size], image=picture))
        if ls.letters:
            kids.append(node("letter", [INSET, INSET, LETTER_W, 90], text=text(chr(65 + i) + chr(97 + i), 64, "#d84315")))
        if ls.style == "spell":
            kids.append(node("word", [INSET, INSET + size + 4, inner, 84], text=text(word, 60)))
            letters = [ch for ch in word.upper() if ch.isalpha()]
            kids.append(node("spelled", [INSET, INSET + size + 88, inner, 66],
                             text=text("  ".join(letters), 40, "#5e35b1")))
        else:
            kids.append(node("word", [INSET, INSET + size + 4, inner, h - 2 * INSET - size - 4],
                             text=text(word, 60 if len(word) < 14 else 48)))
    if ls.narrated:
        # a tap anywhere on the card says its word again
        kids.append(node("say", [0, 0, w, h], button=button(f"{ls.cls}.{ls.selectors()[i]}", ls.node)))
    # the strip marks the card on show: this ring sits behind its button there
    kids.append(decoration("mark", mark, color=MARK, image=stretched(sc.pic("pictures/skins/frame4.png"))))
    return node(f"card{i}", rect, shown=(i == 0), children=kids)


def strip_cells(ls):
    """Where each card's button sits on the screen: one row of up to 12, or two rows of 13."""
    n = len(ls.cards)
    per_row = n if n <= 12 else (n + 1) // 2
    rows = (n + per_row - 1) // per_row
    step = min(112, (W - 32) // per_row)
    size = step - 6
    height = 100 if rows == 1 else size
    top = H - 10 - rows * (height + 6) + 6
    cells = []
    for i in range(n):
        row, col = divmod(i, per_row)
        here = min(per_row, n - row * per_row)
        x0 = (W - step * here) / 2
        cells.append([x0 + col * step + 3, top + row * (height + 6), size, height])
    return cells


def selector_row(sc, ls):
    """One button per card along the bottom of the screen."""
    kids = []
    for i, (op, c, rect) in enumerate(zip(ls.selectors(), ls.cards, strip_cells(ls))):
        b = button(f"{ls.cls}.{op}", ls.node)
        if ls.letters:
            kids.append(node(op, rect, image=stretched(sc.pic(f"pictures/skins/backdrop{i % 6}.png")),
                             text=text(chr(65 + i), 44), button=b))
        elif ls.style == "text":
            kids.append(node(op, rect, image=stretched(sc.pic(c["picture"])),
                             text=text(c["word"][:3], 30), button=b))
        else:
            kids.append(node(op, rect, image=sc.pic(c["picture"]), button=b))
    return node("cards", children=kids)


def card_rect(ls):
    """The card's place: shorter in the letter lessons, whose strip has two rows."""
    top = strip_cells(ls)[0][1]
    return [360, 76, 560, min(520, top - 76 - 14)]


def lesson_screen(sc, ls):
    nxt, prv = ls.buttons
    card = card_rect(ls)
    # each card's ring, in the panel's own coordinates, around its button on the strip
    marks = [[r[0] - 7 - card[0], r[1] - 7 - card[1], r[2] + 14, r[3] + 14] for r in strip_cells(ls)]
    panels = [card_panel(sc, ls, i, c, [0, 0, card[2], card[3]], marks[i]) for i, c in enumerate(ls.cards)]
    path = ls.node
    mid = card[1] + card[3] / 2
    kids = [
        node("title", [430, 6, 420, 64], text=text(ls.title, 44)),
        node("backdrop", card, image=stretched(sc.pic("pictures/skins/backdrop0.png"))),
        node("panels", card, children=panels),
        decoration("frame", card, image=stretched(sc.pic("pictures/skins/frame0.png"))),
        decoration("ornament", [card[0] + card[2] - 70, card[1] - 36, 100, 100], image=sc.pic("pictures/skins/ornament0.png")),
        node(prv, [170, mid - 70, 140, 140], shown=False, image=sc.pic("pictures/ui/prev.png"),
             button=button(f"{ls.cls}.prev", path)),
        node(nxt, [970, mid - 70, 140, 140], image=sc.pic("pictures/ui/next.png"), button=button(f"{ls.cls}.next", path)),
        node("home", [24, 20, 100, 100], image=sc.pic("pictures/ui/home.png"), button=button("MainMenuManager.back")),
    ]
    if ls.letters:
        # "previous" takes the child straight back to A; it appears once B has been chosen
        kids.append(node("previous", [190, mid + 80, 100, 100], shown=False, image=sc.pic("pictures/ui/left.png"),
                         text=text("A", 40, "#ffffff"), button=button(f"{ls.cls}.A", path)))
    if ls.hush:
        kids.append(node("hush", [1156, 20, 100, 100], image=sc.pic("pictures/ui/hush.png"),
                         button=button(f"{ls.cls}.Back", path)))
    kids.append(selector_row(sc, ls))
    fields = {"panels": [f"{path}/panels/card{i}" for i in range(len(ls.cards))]}
    fields.update(skin_arrays(sc, ls))
    fields.update({"x": f"{path}/frame", "y": f"{path}/ornament", "z": f"{path}/backdrop",
                   nxt: f"{path}/{nxt}", prv: f"{path}/{prv}"})
    if ls.letters:
        fields = {ls.narration: channel_paths(ls), **fields, "previous": f"{path}/previous"}
    else:
        fields[ls.narration] = channel_paths(ls)
    return node(path, [0, 0, W, H], shown=False, color=ls.colour, children=kids,
                controllers=[{"class": ls.cls, "fields": fields}])


def urdu_board(sc, urdu):
    """The 37 letters, right to left, in the order of the alphabet."""
    by_op = {r["word"]: r for r in urdu}
    order = [r["word"] for r in urdu]
    k, q = order.index("kaf"), order.index("qaf")
    order[k], order[q] = order[q], order[k]  # the alphabet has qaf before kaf
    # Nastaliq's word space is narrow: three of them read as one gap between the two words
    kids = [node("title", [300, 4, 680, 96], text=text("اردو   حروف", 52, font="urdu", rtl=True)),
            node("home", [24, 20, 100, 100], image=sc.pic("pictures/ui/home.png"),
                 button=button("MainMenuManager.back"))]
    cols, cw, ch = 10, 118, 148
    x_right = (W + cols * cw) / 2
    letters = []
    for i, op in enumerate(order):
        r = by_op[op]
        row, col = divmod(i, cols)
        glyph = chr(int(r["emoji"], 16))
        # The glyph's line box sits high in the tile: Nastaliq draws its tails (م, ے) below
        # the line, and would otherwise hang over the tile's lower edge.
        letters.append(node(op, [x_right - (col + 1) * cw + 4, 126 + row * ch, cw - 8, ch - 8],
                            image=stretched(sc.pic(f"pictures/skins/backdrop{(row + col) % 6}.png")),
                            button=button(f"audioManager.{op}"),
                            children=[lit(sc, cw - 8, ch - 8),
                                      node("glyph", [0, -4, cw - 8, ch - 40],
                                           text=text(glyph, 80, font="urdu", rtl=True))]))
    kids.append(node("letters", [0, 0, W, H], children=letters))
    fields = {"Alifaudio": [f"audio/urdu/{int(r['card']):02d}" for r in urdu],
              "lights": [f"Level1/letters/{r['word']}/lit" for r in urdu]}
    return node("Level1", [0, 0, W, H], shown=False, color="#e8f5e9", children=kids,
                controllers=[{"class": "audioManager", "fields": fields}])


def lit(sc, w, h):
    """The glow of a letter just pressed, over its tile and under its glyph."""
    return node("lit", [5, 5, w - 10, h - 10], shown=False, color=LIT, image=stretched(sc.pic("pictures/skins/frame4.png")))


GALLERY_VIEW_W = 1020


def gallery_strip(count):
    """The pitch of the gallery's items and the strip's width, so that every stop of the
    scroll buttons shows whole items.

    A press moves the strip by 0.15 of the width it has beyond the view, and the press
    after 0.9 stops at the end (1.0).  With a spare width of 40/3 pitches a press moves
    two pitches, and the end lies a third of a pitch past the last whole one: so each
    item takes the last two thirds of its pitch (the first third is the gap before it)
    and the view is a whole number of pitches, count - 13 of them (five of eighteen)."""
    shown = count - 13
    if shown < 3:
        sys.exit(f"make_scene: the gallery needs at least 16 pictures to step by whole ones, not {count}")
    pitch = GALLERY_VIEW_W / shown
    return pitch, count * pitch + pitch / 3


def gallery_level(sc, gallery, book, speakers):
    """The gallery's pictures say their words: each is a button for the card of the same
    word in a lesson (its level stays hidden; the return to the menu resets the lesson)."""
    pitch, strip_w = gallery_strip(len(gallery))
    item_w = pitch * 2 / 3
    items = []
    for i, g in enumerate(gallery):
        if g["word"] not in speakers:
            sys.exit(f"make_scene: gallery word {g['word']!r} is no card of a narrated lesson, so it cannot be said")
        cls, op, target = speakers[g["word"]]
        items.append(node(f"item{i}", [i * pitch + pitch / 3, 15, item_w, 170], button=button(f"{cls}.{op}", target),
                          children=[node("picture", [6, 0, item_w - 12, item_w - 12], image=sc.pic(g["picture"])),
                                    node("word", [0, item_w - 10, item_w, 36], text=text(g["word"], 24))]))
    strip = node("strip", [0, 0, strip_w, 200], children=items)
    gal = node("gallery", [(W - GALLERY_VIEW_W) / 2, 120, GALLERY_VIEW_W, 200], color="#ffffffaa",
               scroll={"x": 0, "y": 0, "content": "level20/gallery/strip"}, children=[strip],
               controllers=[{"class": "scroll", "fields": {"s": "level20/gallery"}}])
    # the quiet book: no voice, the child points at the part of the body and says it
    bw, bh = 600, 300
    pages = []
    for i, c in enumerate(book.cards):
        pages.append(node(f"card{i}", [0, 0, bw, bh], shown=(i == 0), children=[
            node("picture", [40, 40, 210, 210], image=sc.pic(c["picture"])),
            node("word", [270, 50, 290, 80], text=text(c["word"], 52)),
            node("hint", [270, 140, 290, 100], text=text(f"Point to your {c['word'].lower()}!", 30, "#6a1b9a"))]))
    path = book.node
    book_node = node("book", [340, 400, bw, bh], children=[
        node("backdrop", [0, 0, bw, bh], image=stretched(sc.pic("pictures/skins/backdrop1.png"))),
        node("panels", [0, 0, bw, bh], children=pages),
        decoration("frame", [0, 0, bw, bh], image=stretched(sc.pic("pictures/skins/frame1.png"))),
        decoration("ornament", [bw - 70, -20, 80, 80], image=sc.pic("pictures/skins/ornament1.png")),
    ], controllers=[{"class": book.cls, "fields": {
        "panels": [f"{path}/panels/card{i}" for i in range(len(book.cards))],
        **skin_arrays(sc, book),
        "x": f"{path}/frame", "y": f"{path}/ornament", "z": f"{path}/backdrop",
        book.buttons[0]: "level20/bookNext", book.buttons[1]: "level20/bookPrev"}}])
    kids = [
        node("title", [300, 8, 680, 70], text=text("Gallery", 44)),
        node("home", [24, 20, 100, 100], image=sc.pic("pictures/ui/home.png"), button=button("MainMenuManager.back")),
        gal,
        node("left", [24, 170, 100, 100], image=sc.pic("pictures/ui/left.png"),
             button=button("scroll.scrolltoleft", "level20/gallery")),
        node("right", [1156, 170, 100, 100], image=sc.pic("pictures/ui/right.png"),
             button=button("scroll.scrolltoright", "level20/gallery")),
        book_node,
        node("bookPrev", [210, 495, 110, 110], shown=False, image=sc.pic("pictures/ui/prev.png"),
             button=button(f"{book.cls}.prev")),
        node("bookNext", [960, 495, 110, 110], image=sc.pic("pictures/ui/next.png"), button=button(f"{book.cls}.next")),
        # the quad keeps itself the size of the camera's view; it holds nothing that is drawn
        node("quad", [0, 0, W, H], controllers=[{"class": "quad", "fields": {}}]),
    ]
    return node("level20", [0, 0, W, H], shown=False, color="#fffde7", children=kids)


# ---- the parents' corner: a page of settings in sections ----------------------------------
#
# Sections a grown-up reads at a glance, two rows of boxes: Sound, Time, Voices and Play above,
# Safety, About and Ad checks below. Every control keeps the node path and the operation it had
# when the corner was a wall of buttons (level22/rate, level22/kiosk, ...); the sections are
# boxes drawn under them.

SECTION_W, SECTION_GAP = 300, 10
SECTION_X0 = (W - 4 * SECTION_W - 3 * SECTION_GAP) / 2
ROWS_Y = (126, 424)
SECTION_H = (290, 288)
PILL = "#7e57c2ff"      # a button of the corner
PILL_SOFT = "#d1c4e9ff"  # a choice not chosen
SWITCH_ON, SWITCH_OFF = "#2e7d32ff", "#9e9e9eff"
LIMIT_CHOICES = [0, 10, 15, 20, 30, 45, 60]  # grownUpSettings.limit_choices


def voices_row(x, y, line):
    """A row of the Voices section, whose four rows are a little tighter than the other sections'
    so that the line saying how an import or export went fits under them."""
    return [x + 16, y + 56 + line * 47, SECTION_W - 32, 42]


def section_box(name, col, row, heading, cols=1):
    x, y = SECTION_X0 + col * (SECTION_W + SECTION_GAP), ROWS_Y[row]
    w = cols * SECTION_W + (cols - 1) * SECTION_GAP
    box = node(name, [x, y, w, SECTION_H[row]], color="#fffdf7ff",
               children=[node("heading", [16, 6, w - 32, 44], text=text(heading, 30, "#4527a0", align="left"))])
    return box, x, y


def pill(name, rect, label, b, size=22):
    return node(name, rect, color=PILL, text=text(label, size, "#ffffff"), button=b)


def switch(name, rect, label, b, label_child=True):
    """A row that says its state in words ("Kiosk mode: off") and shows a track: green with its
    knob at the right for on, grey with its knob at the left for off."""
    w, h = rect[2], rect[3]
    tw, th, k = 64, 32, 24
    tx, ty = w - tw - 8, (h - th) / 2
    faces = [node("on", [tx, ty, tw, th], shown=False, color=SWITCH_ON, children=[
                 node("word", [2, 0, tw - k - 6, th], text=text("on", 15, "#ffffff")),
                 node("knob", [tw - k - 4, 4, k, k], color="#ffffffff")]),
             node("off", [tx, ty, tw, th], color=SWITCH_OFF, children=[
                 node("knob", [4, 4, k, k], color="#ffffffff"),
                 node("word", [k + 6, 0, tw - k - 8, th], text=text("off", 15, "#ffffff"))])]
    if label_child:
        return node(name, rect, color="#ede7f6ff", button=b,
                    children=[node("label", [10, 0, tx - 14, h], text=text(label, 18, align="left"))] + faces)
    # the label is the node's own text (the recorder writes it), left of the track; the row's
    # background is a node of its own under it, so that the text keeps clear of the row's edge
    inset = 10
    for f in faces:
        f["rect"][0] -= inset
    return [node(name + "Row", rect, color="#ede7f6ff"),
            node(name, [rect[0] + inset, rect[1], w - inset, h], button=b, text=text(label, 18, align="left"),
                 children=faces)]


def credits_lines():
    return ["Kidcards: picture cards for children aged 2 to 6",
            "Pictures: Noto emoji (Apache License 2.0)",
            "Letters: Noto Sans and Noto Nastaliq Urdu (SIL OFL 1.1)",
            "Voices: flite (slt voice) and eSpeak NG (Urdu)",
            "Music: an original tune made with SoX"]


def play_controls():
    """The Play section: the find-it games on or off (which hides the Play buttons and the
    sticker book), and the sticker book emptied."""
    return [switch("games", [16, 0, SECTION_W - 32, 48], "Games: on", button("grownUpSettings.toggle_games")),
            pill("emptyBook", [16, 58, SECTION_W - 32, 48], "Empty the sticker book",
                 button("grownUpSettings.empty_sticker_book"))]


def parents_corner(sc):
    kids = [node("title", [300, 8, 680, 70], text=text("For parents", 44)),
            node("home", [24, 20, 100, 100], image=sc.pic("pictures/ui/home.png"), button=button("MainMenuManager.back"))]
    row_h, step = 48, 58

    def at(x, y, line, dx=16, w=SECTION_W - 32, h=row_h):
        return [x + dx, y + 56 + line * step, w, h]

    # Sound: the sound panel as it always opened, and mute
    box, x, y = section_box("soundSection", 0, 0, "Sound")
    kids += [box, pill("sound", at(x, y, 0), "Music and voice volume", button("MainMenuManager.SoundPanelActive")),
             switch("mute", at(x, y, 1), "Mute: off", button("grownUpSettings.toggle_muted"))]

    # Time: the daily limit, today's minutes, what was explored
    box, x, y = section_box("timeSection", 1, 0, "Minutes a day")
    kids.append(box)
    for i, m in enumerate(LIMIT_CHOICES):
        row, col = divmod(i, 4)
        cw = (SECTION_W - 32 - 3 * 6) / 4
        word = "Off" if m == 0 else str(m)
        rect = [x + 16 + col * (cw + 6), y + 56 + row * 50, cw, 44]
        kids.append(node(f"limit{m}", rect, color=PILL_SOFT, text=text(word, 22), button=button("grownUpSettings.set_daily_minutes", arg=m),
                         children=[node("chosen", [0, 0, cw, 44], shown=(m == 0), color=PILL, text=text(word, 22, "#ffffff"))]))
    kids += [node("today", [x + 16, y + 160, SECTION_W - 32, 34], text=text("Played today: 0 minutes", 22, align="left")),
             pill("whatExplored", [x + 16, y + 202, SECTION_W - 32, row_h], "What was explored", button("explorationLog.open"))]

    # Voices: record mode, export, import
    box, x, y = section_box("voicesSection", 2, 0, "Voices")
    kids += [box, *switch("recordMode", voices_row(x, y, 0), "Record voices: off",
                          button("voiceRecorder.toggle_mode"), label_child=False),
             pill("exportVoices", voices_row(x, y, 1), "Export voices", button("voiceRecorder.export_all")),
             pill("importVoices", voices_row(x, y, 2), "Import voices", button("voiceRecorder.import_all")),
             # how the last import or export went, or how far the one under way is (the recorder writes it)
             node("voicesStatus", [x + 16, y + 56 + 4 * 47 - 3, SECTION_W - 32, 42], text=text("", 14, align="left"))]
    # Play: filled by play_controls()
    box, x, y = section_box("playSection", 3, 0, "Play")
    kids += [box, node("playControls", [x, y + 56, SECTION_W, SECTION_H[0] - 56], children=play_controls())]

    # Safety: kiosk mode, ads in kiosk, and quit (the only way out of a kiosk)
    box, x, y = section_box("safetySection", 0, 1, "Safety")
    kids += [box, switch("kiosk", at(x, y, 0), "Kiosk mode: off", button("grownUpSettings.toggle_kiosk")),
             switch("kioskAds", at(x, y, 1), "Ads in kiosk: off", button("grownUpSettings.toggle_kiosk_ads")),
             pill("quit", at(x, y, 2), "Quit Kidcards", button("MainMenuManager.quit"))]

    # About: the credits, rating and social links
    box, x, y = section_box("aboutSection", 1, 1, "About", cols=2)
    w = 2 * SECTION_W + SECTION_GAP - 32
    kids.append(box)
    kids += [node(f"credit{i}", [x + 16, y + 54 + i * 30, w, 28], text=text(t, 19, align="left"))
             for i, t in enumerate(credits_lines())]
    lw = (w - 2 * 12) / 3
    links = [("rate", "Rate us", button("MainMenuManager.OnRateUSclick", arg=RATE_LINK)),
             ("facebook", "Facebook", button("fb.facebook")),
             ("youtube", "YouTube", button("fb.youtube"))]
    kids += [pill(name, [x + 16 + i * (lw + 12), y + 222, lw, row_h], label, b) for i, (name, label, b) in enumerate(links)]

    # Ad checks: the four test buttons and the splash's exit
    box, x, y = section_box("adsSection", 3, 1, "Ad checks")
    kids.append(box)
    half = (SECTION_W - 32 - 8) / 2
    ads = [("testAd", "Test ad", button("test.n")),
           ("banner", "Banner", button("admob_ads_manager.ShowBanner")),
           ("hideBanner", "Hide banner", button("admob_ads_manager.hide_banner")),
           ("video", "Video ad", button("admob_ads_manager.ShowRewardBasedVideo")),
           ("exit", "Exit (splash)", button("quit.quiting", "splash"))]
    for i, (name, label, b) in enumerate(ads):
        row, col = divmod(i, 2)
        kids.append(pill(name, [x + 16 + col * (half + 8), y + 56 + row * step, half, row_h], label, b, size=20))

    kids.append(node("settings", controllers=[{"class": "grownUpSettings", "fields": {
        "kioskLabel": "level22/kiosk/label", "kioskAdsLabel": "level22/kioskAds/label",
        "kioskSwitch": ["level22/kiosk/on", "level22/kiosk/off"],
        "kioskAdsSwitch": ["level22/kioskAds/on", "level22/kioskAds/off"],
        "muteLabel": "level22/mute/label", "muteSwitch": ["level22/mute/on", "level22/mute/off"],
        "limitChoices": [f"level22/limit{m}/chosen" for m in LIMIT_CHOICES],
        "todayLabel": "level22/today"}}]))
    kids.append(node("testController", [0, 0, 0, 0], controllers=[{"class": "test", "fields": {}},
                                                                    {"class": "fb", "fields": {"facebook_link": SOCIAL_LINK, "youtube_link": VIDEO_LINK}}]))
    kids.append(explored_page(sc))
    return node("level22", [0, 0, W, H], shown=False, color="#ede7f6", children=kids)


# The menu's grid: 6 x 4 cells inside the background's rounded frame (its rim runs 29 to 39
# design pixels from the screen's edges and rounds its corners by 100), the outer tiles'
# corners clear of the frame's; the title in the band above.
MENU_GRID = (82, 100, 186, 141)  # left, top, cell width, cell height
MENU_COLS = 6
MENU_CELLS = 24  # the levels' tiles, then the sticker book's


def menu_cell(i):
    """The rect of cell i of the menu's grid."""
    left, top, cw, ch = MENU_GRID
    row, col = divmod(i, MENU_COLS)
    return [left + col * cw, top + row * ch, cw, ch]


# ---- what the child explored ----------------------------------------------------------------

EXPLORED = "level22/explored"
CHART_DAYS, BAR_STEPS = 7, 12
EXPLORED_LINES = 22


def explored_page(sc):
    """The page of what was explored: today's minutes, a bar for each of the last seven days,
    a line for each level explored, and the button that clears it all."""
    kids = [node("title", [300, 8, 680, 64], text=text("What was explored", 40)),
            node("home", [24, 20, 100, 100], image=sc.pic("pictures/ui/home.png"), button=button("explorationLog.close")),
            node("private", [300, 70, 680, 34], text=text("Kept only on this device: nothing ever leaves it.", 22, "#4527a0")),
            node("today", [150, 116, 500, 44], text=text("Today: 0 minutes", 32, align="left")),
            node("clear", [1010, 112, 230, 52], color="#c62828ff", text=text("Clear all of it", 22, "#ffffff"),
                 button=button("explorationLog.clear"))]
    col_w, bar_w, seg_h = 140, 60, 10
    x0 = (W - CHART_DAYS * col_w) / 2
    chart = []
    for d in range(CHART_DAYS):
        x = d * col_w
        chart.append(node(f"minutes{d}", [x, 0, col_w, 28], text=text("0", 20)))
        for k in range(BAR_STEPS):
            chart.append(node(f"bar{d}_{k}", [x + (col_w - bar_w) / 2, 30 + (BAR_STEPS - 1 - k) * seg_h, bar_w, seg_h - 2],
                              shown=False, color="#7e57c2ff"))
        chart.append(node(f"day{d}", [x, 30 + BAR_STEPS * seg_h + 4, col_w, 30], text=text("", 20)))
    kids.append(node("chart", [x0, 170, CHART_DAYS * col_w, 30 + BAR_STEPS * seg_h + 44], color="#fffdf7ff", children=chart))
    per_col = EXPLORED_LINES // 2
    lines = [node(f"line{i}", [40 + (i // per_col) * 610, 364 + (i % per_col) * 32, 590, 30],
                  text=text("", 17, align="left")) for i in range(EXPLORED_LINES)]
    kids.append(node("levels", [0, 0, W, H], children=lines))
    return node("explored", [0, 0, W, H], shown=False, color="#ede7f6", children=kids)


def explorer(table):
    """The log's controller, on a node of its own that is always shown: it marks the cards on
    screen and the voices playing of every lesson."""
    levels = sorted(table.lessons + [table.book], key=lambda ls: ls.level)
    titles, cards, voices = [], [], []
    for ls in levels:
        title = f"{ls.node}/title" if ls.node != QUIET_BOOK_NODE else "level20/title"
        titles.append(title)
        cards.append(f"{ls.node}/panels")
        voices.append(f"audio/{ls.cls}" if ls.narrated else f"{ls.node}/panels")
    p = EXPLORED
    fields = {"titles": titles, "cards": cards, "voices": voices, "page": p, "today": f"{p}/today",
              "days": [f"{p}/chart/day{d}" for d in range(CHART_DAYS)],
              "minutes": [f"{p}/chart/minutes{d}" for d in range(CHART_DAYS)],
              "bars": [f"{p}/chart/bar{d}_{k}" for d in range(CHART_DAYS) for k in range(BAR_STEPS)],
              "lines": [f"{p}/levels/line{i}" for i in range(EXPLORED_LINES)]}
    return node("explorer", controllers=[{"class": "explorationLog", "fields": fields}])


# ---- the daily time limit -------------------------------------------------------------------
#
# A minute before the day's limit a small sun going down shows in a corner; at the limit the
# goodnight screen covers everything but the gate, which a grown-up passes for ten more
# minutes or no limit today.

GOODNIGHT_VOICE = "sounds/ui/goodnight.ogg"  # "Time to rest. See you tomorrow!"


def time_sign(sc):
    return node("timeSign", [1064, 10, 90, 90], shown=False, image=sc.pic("pictures/ui/sunset.png"))


def rest_screen(sc):
    box = node("box", [290, 110, 700, 500], color="#fffdf7ff", children=[
        node("heading", [0, 16, 700, 56], text=text("For grown-ups", 36)),
        node("more", [60, 90, 580, 110], color=PILL, text=text("10 more minutes", 34, "#ffffff"),
             button=button("dailyLimit.more_time")),
        node("lift", [60, 220, 580, 110], color=PILL, text=text("No limit today", 34, "#ffffff"),
             button=button("dailyLimit.lift_for_today")),
        node("close", [60, 350, 580, 110], color="#9e9e9eff", text=text("Not now", 34, "#ffffff"),
             button=button("dailyLimit.close_choice")),
    ])
    choice = node("choice", [0, 0, W, H], shown=False, color="#000000aa", children=[box])
    kids = [node("moon", [150, 60, 200, 200], image=sc.pic("pictures/cards/moon.png")),
            node("animal", [470, 120, 320, 320], image=sc.pic("pictures/ui/sleepy.png")),
            node("zzz", [800, 90, 140, 140], image=sc.pic("pictures/ui/zzz.png")),
            node("words", [140, 470, 1000, 90], text=text("Time to rest. See you tomorrow!", 52, "#fff8e1")),
            grown_ups_only(node("grownUps", [1050, 606, 210, 96], color="#3949abff",
                                text=text("For grown-ups", 24, "#ffffff")), "rest/grownUps", button("dailyLimit.offer")),
            choice]
    return node("rest", [0, 0, W, H], shown=False, color="#1a237eff", children=kids)


def time_limit():
    return node("timeLimit", controllers=[{"class": "dailyLimit", "fields": {
        "rest": "rest", "sign": "timeSign", "choice": "rest/choice", "music": "audio/music",
        "goodnight": "audio/goodnight"}}])


def menu_tile(sc, i, name, picture, word, b):
    """A tile of the menu's grid in cell i: its backdrop, its picture and its word."""
    row, col = divmod(i, MENU_COLS)
    x, y, cw, ch = menu_cell(i)
    tw = cw - 10
    return node(name, [x + 5, y + 4, tw, ch - 8], image=stretched(sc.pic(f"pictures/skins/backdrop{(row + col) % 6}.png")),
                button=b, children=[node("icon", [(tw - 80) / 2, 6, 80, 80], image=sc.pic(picture)),
                                    node("word", [0, 88, tw, 34], text=text(word, 24))])


def menu(sc, icons):
    icons = sorted(icons, key=lambda r: int(r["level"]))
    kids = [node("background", [0, 0, W, H], image=stretched(sc.pic("pictures/ui/menu_bg.png"))),
            # MainMenuManager.next does nothing: the title, which a tap leaves as it is
            node("title", [340, 20, 600, 90], text=text("Kidcards", 48, "#e65100"), button=button("MainMenuManager.next")),
            # for grown-ups, small, in the title band right of the title and clear of the frame's rim
            grown_ups_only(node("sound", [962, 42, 56, 56], image=sc.pic("pictures/ui/sound.png")),
                           "menu/sound", button("MainMenuManager.SoundPanelActive"))]
    grid = []
    for i, r in enumerate(icons):
        lv = int(r["level"])
        tile = menu_tile(sc, i, f"level{lv}", r["picture"], r["word"], button(f"MainMenuManager.LevelSelection{lv}"))
        if lv == PARENTS_CORNER:
            tile = grown_ups_only(tile, f"menu/levels/level{lv}", tile.pop("button"))
        grid.append(tile)
    kids.append(node("levels", [0, 0, W, H], children=grid))
    return kids


def menu_fields(table, intros):
    """The menu's fields in its declaration order: each level's screen, its lesson's card
    panels, and the menu's own channels and sound panel."""
    intro_paths = [f"audio/intro/level{r['level']}" for r in intros]
    own = {
        "bgMusic": "audio/music",
        "level2alifsound": channel_paths(table.at_level(2)),
        "oneAudio": channel_paths(table.at_level(3)),
        "introSounds": intro_paths,
        "levelAudio": intro_paths,
        "soundPanel": "soundPanel",
    }
    screens = set(table.screens.values())
    panels = {ls.panels: ls for ls in table.lessons}
    f = {}
    for name in table.menu_fields:
        if name in screens:
            f[name] = name
        elif name in panels:
            ls = panels[name]
            f[name] = [f"{ls.node}/panels/card{i}" for i in range(len(ls.cards))]
        elif name in own:
            f[name] = own[name]
        else:
            sys.exit(f"make_scene: the menu's field {name} is neither a level's nor one make_scene fills")
    return f


def sound_panel(sc):
    box = node("box", [290, 130, 700, 480], image=stretched(sc.pic("pictures/ui/panel_bg.png")), children=[
        node("title", [0, 20, 700, 70], text=text("Sound", 48)),
        node("musicIcon", [50, 130, 90, 90], image=sc.pic("pictures/ui/sound.png")),
        node("musicLabel", [150, 110, 200, 40], text=text("Music", 30, align="left")),
        node("musicSlider", [150, 160, 480, 50], slider={"value": 1, "min": 0, "max": 1,
                                                         "changed": {"call": "volumeManager.SetVolume"}}),
        node("soundIcon", [50, 260, 90, 90], image=sc.pic("pictures/ui/voices.png")),
        node("soundLabel", [150, 240, 200, 40], text=text("Voices", 30, align="left")),
        node("soundSlider", [150, 290, 480, 50], slider={"value": 1, "min": 0, "max": 1,
                                                         "changed": {"call": "soundManager.SetVolume",
                                                                     "target": SOUND_SLIDER_TARGET}}),
        node("close", [300, 350, 90, 90], image=sc.pic("pictures/ui/quit.png"), button=button("MainMenuManager.back1")),
    ])
    return node("soundPanel", [0, 0, W, H], shown=False, color="#00000088", children=[box])


# ---- the grown-ups' gate ------------------------------------------------------------------
#
# A control that only a grown-up may use asks the gate (parentalGate.ask) with the path of a
# hidden child of its own, whose button holds the control's operation; the gate runs that
# operation once its question is answered.  The parents' corner holds the links, the quit
# button, the ad checks, the sound panel and the kiosk switches, so the whole corner is behind
# the gate, as is the menu's own sound button.

PARENTS_CORNER = 22


def grown_ups_only(control, path, b):
    """`control` (a node at `path`) asks the gate, which then runs `b`."""
    control["button"] = button("parentalGate.ask", arg=f"{path}/grownUp")
    control.setdefault("children", []).append(node("grownUp", shown=False, button=b))
    return control


def gate_screen(sc):
    """The question, the digits typed so far, what a wrong answer left, a pad of ten keys (the
    gate writes their digits, shuffled for every question) with a key that takes back a digit,
    and a close button, on a veil that hides what is under it."""
    question_size = 34
    keys = []
    for k in range(10):
        row, col = divmod(k, 5)
        keys.append(node(f"key{k}", [col * 116, row * 116, 104, 104],
                         image=stretched(sc.pic(f"pictures/skins/backdrop{(row + col) % 6}.png")),
                         text=text(str(k), 60), button=button("parentalGate.press", arg=k)))
    keys.append(node("erase", [5 * 116, 0, 104, 220], image=stretched(sc.pic("pictures/skins/backdrop3.png")),
                     text=text("Erase", question_size), button=button("parentalGate.erase")))
    box = node("box", [240, 50, 800, 620], image=stretched(sc.pic("pictures/ui/panel_bg.png")), children=[
        node("title", [100, 20, 600, 56], text=text("For grown-ups", 40)),
        node("question", [40, 80, 720, 100], text=text("", question_size)),
        node("entry", [250, 178, 300, 68], text=text("", 56, "#5e35b1")),
        node("notice", [40, 246, 720, 48], text=text("", question_size, "#c62828")),
        node("pad", [58, 302, 684, 220], children=keys),
        node("hint", [40, 530, 720, 40], text=text("Three wrong answers close this screen for a minute, then longer.", 22)),
        node("close", [700, 16, 84, 84], image=sc.pic("pictures/ui/quit.png"), button=button("parentalGate.close")),
    ])
    fields = {"screen": "gate", "question": "gate/box/question", "entry": "gate/box/entry",
              "notice": "gate/box/notice", "pad": "gate/box/pad",
              "keys": [f"gate/box/pad/key{k}" for k in range(10)]}
    return node("gate", [0, 0, W, H], shown=False, color="#000000aa", children=[box],
                controllers=[{"class": "parentalGate", "fields": fields}])


# ---- record mode: a parent's own voice ------------------------------------------------------
#
# The parents' corner switches record mode on and off, and exports or imports every recording.
# In record mode each narrated card and each letter of the Urdu board shows a record button that
# opens the recorder on its channel's sound.

def record_badge(rect, channel):
    return node("record", rect, shown=False, color="#c62828ee",
                text=text("Record", 24, "#ffffff"), button=button("voiceRecorder.open", arg=channel))


def add_record_buttons(nodes, urdu):
    """Appends a record button to every card panel whose lesson narrates it, and to every Urdu
    letter; returns their paths, and the paths of the texts that name their cards (the card's
    word, the letter's glyph)."""
    paths, words = [], []
    by_path = dict(walk_paths(nodes))
    for n in nodes:
        for c in n.get("controllers", []):
            fields = c["fields"]
            panels = fields.get("panels")
            if not panels:
                continue
            channels = [v for v in fields.values() if isinstance(v, list) and len(v) == len(panels)
                        and all(isinstance(x, str) and x.startswith("audio/") for x in v)]
            if not channels:
                continue
            for panel, channel in zip(panels, channels[0]):
                w = by_path[panel]["rect"][2]
                # inside the frame, clear of the ornament on its corner
                by_path[panel].setdefault("children", []).append(record_badge([w - 210, 40, 110, 48], channel))
                paths.append(f"{panel}/record")
                words.append(f"{panel}/word")
    board = by_path["Level1/letters"]
    channel_of = {r["word"]: f"audio/urdu/{int(r['card']):02d}" for r in urdu}
    for letter in board["children"]:
        w = letter["rect"][2]
        letter.setdefault("children", []).append(
            node("record", [w - 50, 0, 50, 28], shown=False, color="#c62828ee",
                 text=text("Rec", 16, "#ffffff"), button=button("voiceRecorder.open", arg=channel_of[letter["name"]])))
        paths.append(f"Level1/letters/{letter['name']}/record")
        words.append(f"Level1/letters/{letter['name']}/glyph")
    return paths, words


def recorder_screen(record_paths, word_paths):
    def key(name, x, label, call, shown=True):
        return node(name, [x, 330, 150, 70], shown=shown, color="#5e35b1ff", text=text(label, 26, "#ffffff"),
                    button=button(call))
    box = node("box", [190, 110, 900, 440], color="#fffdf7ff", children=[
        node("title", [40, 20, 820, 60], text=text("Your voice", 40)),
        node("letter", [740, 4, 120, 92], shown=False, text=text("", 60, font="urdu", rtl=True)),
        node("message", [40, 100, 820, 90], text=text("Press Record and say the word.", 28)),
        node("meter", [100, 210, 700, 40], color="#d1c4e9ff", children=[
            node(f"seg{i}", [i * 70 + 3, 4, 64, 32], shown=False, color="#43a047ff" if i < 7 else "#f9a825ff")
            for i in range(10)]),
        key("record", 30, "Record", "voiceRecorder.record"),
        key("play", 200, "Play", "voiceRecorder.play", False),
        key("keep", 370, "Keep", "voiceRecorder.keep", False),
        key("discard", 540, "Discard", "voiceRecorder.discard", False),
        key("close", 710, "Close", "voiceRecorder.close"),
        node("builtIn", [250, 270, 400, 50], shown=False, color="#8d6e63ff",
             text=text("Use the built-in voice", 24, "#ffffff"), button=button("voiceRecorder.use_built_in")),
        # the walk through a level: record a card, keep it, and on to the next
        node("next", [670, 270, 190, 50], color="#00897bff", text=text("Next card", 24, "#ffffff"),
             button=button("voiceRecorder.next_card")),
    ])
    b = "recorder/box"
    fields = {"panel": "recorder", "title": f"{b}/title", "letter": f"{b}/letter", "message": f"{b}/message", "meter": [f"{b}/meter/seg{i}" for i in range(10)],
              "playButton": f"{b}/play", "keepButton": f"{b}/keep", "discardButton": f"{b}/discard",
              "builtInButton": f"{b}/builtIn", "modeLabel": "level22/recordMode",
              "modeSwitch": ["level22/recordMode/on", "level22/recordMode/off"], "archiveStatus": "level22/voicesStatus",
              "recordButtons": record_paths,
              "recordWords": word_paths}
    return node("recorder", [0, 0, W, H], shown=False, color="#000000aa", children=[box],
                controllers=[{"class": "voiceRecorder", "fields": fields}])


def record_mode(nodes, urdu):
    return [recorder_screen(*add_record_buttons(nodes, urdu))]


# ---- the find-it game and the sticker book ------------------------------------------------
#
# Every level with cards (the card lessons and the Urdu board) has a Play button in the same
# place and a deck (a hidden node per card: its word as text, its picture, the "label" or
# "glyph" a choice shows over the picture and the "thing" the question names).  The button
# opens the level's game on the one board over the levels, played by one findItGame object.
# A choice is a tile with the card's picture on it.
# The game's voice lines are `game` rows of the manifest: the row of a level, or the one with
# no level.  The menu's empty grid cell holds the sticker book, a page per level with a game.

PLAY_BUTTON = [1020, 4, 120, 120]  # clear of every level's title, home, hush and tiles
CHOICE = 240
GAME_ROLES = ("ask", "letter", "well_done", "lets_play", "cheer", "try_again")
GAME_FIELDS = {"ask": "askVoice", "letter": "letterVoice", "well_done": "wellDone", "lets_play": "letsPlay",
               "cheer": "cheer", "try_again": "tryAgain"}


def game_cues(rows):
    """The game's voice lines but the cards' own: {(role, level or None): row}."""
    cues = {}
    for r in rows:
        if r["kind"] == "game" and r["word"] in GAME_ROLES + ("starts_with",):
            cues[(r["word"], int(r["level"]) if r["level"] else None)] = r
    for role in GAME_ROLES + ("starts_with",):
        if (role, None) not in cues:
            sys.exit(f"make_scene: the manifest has no game row {role!r} for every level")
    return cues


def game_cue(cues, role, level):
    return cues.get((role, level)) or cues[(role, None)]


def game_channel(row):
    return "audio/game/" + Path(row["sound"]).stem


def game_audio(sc, rows):
    """One channel for each sound of the game's rows, with the sound controller every channel
    has."""
    sounds = sorted({r["sound"] for r in rows if r["kind"] == "game"})
    return node("game", children=[
        node(Path(path).stem, audio={"clip": sc.snd(path)},
             controllers=[{"class": "soundManager", "fields": {"slider": "soundPanel/box/soundSlider"}}])
        for path in sounds])


def letter_voices(rows):
    """What the letter questions say: each letter lesson's words alone ("apple" of "A for
    apple"), by level and card, and the 26 letters' names."""
    things, names = {}, {}
    for r in rows:
        if r["kind"] == "game" and r["word"] == "thing":
            things.setdefault(int(r["level"]), {})[int(r["card"])] = game_channel(r)
        elif r["kind"] == "game" and r["word"] == "name":
            names[int(r["card"])] = game_channel(r)
    return things, [names[i] for i in range(26)]


def lesson_deck(sc, ls):
    """Each card: its word, its picture, what a choice writes over the picture and what the
    question calls it ("apple" of "A for apple"; days and months keep their capitals)."""
    deck = []
    for c in ls.cards:
        word = c["word"]
        thing = word.split(" for ", 1)[1] if " for " in word else word
        if ls.style != "text":
            thing = thing.lower()
        label = word if ls.style == "text" else ""
        deck.append((word, sc.pic(c["picture"]), label, thing))
    return deck, channel_paths(ls)


def urdu_deck(sc, urdu):
    tile = sc.pic("pictures/skins/backdrop1.png")
    deck = [(r["word"], tile, chr(int(r["emoji"], 16)), r["word"]) for r in urdu]
    return deck, [f"audio/urdu/{int(r['card']):02d}" for r in urdu]


def card_texts(label, style):
    """A card's "label" (over its picture, in Latin letters) and "glyph" (in the Urdu ones)."""
    urdu = style == "urdu"
    return [node("label", text=text("" if urdu else label, 10)), node("glyph", text=text(label if urdu else "", 10))]


# A Nastaliq line is far taller than its glyphs, so a glyph is drawn shrunk to its box's height;
# the tallest glyphs reach 0.29 of it above its middle and 0.5 below. A box of 160 keeps every
# glyph a margin inside a choice's tile and a sticker's.
GLYPH_SIZE, GLYPH_BOX = 80, 160


def glyph_node(value, size, top):
    return node("glyph", [0, top, size, GLYPH_BOX], text=text(value, GLYPH_SIZE, font="urdu", rtl=True))


def label_nodes(size, label=40, letter=120, glyph=None):
    """Where a choice or a sticker writes its card's label (in Latin letters or in Urdu) or the
    letter a letter question offers."""
    return [node("label", [0, 0, size, size], text=text("", label)),
            node("letter", [0, 0, size, size], text=text("", letter, "#d84315")),
            glyph or node("glyph", [0, -10, size, size], text=text("", 110, font="urdu", rtl=True))]


def game_board(sc):
    """The board over the levels, shared by every level's game: the question, a way back to
    the level, the choices and the round's end with its sticker."""
    blank = sc.pic("pictures/skins/backdrop4.png")
    inner = CHOICE - 48
    choices = [node(f"choice{i}", [0, 270, CHOICE, CHOICE], shown=False,
                    image=stretched(sc.pic(f"pictures/skins/backdrop{i % 6}.png")),
                    button=button("findItGame.choose", arg=i), children=[
                        node("picture", [24, 24, inner, inner], image=blank, children=[
                            # "Wednesday" and "September" on one line, "Q" and its tail, inside the tile
                            *label_nodes(inner, label=28, letter=104, glyph=glyph_node("", inner, 0)),
                            # above the card, clear of its picture, its word and its neighbours, also grown
                            node("sparkle", [inner - 100, -96, 90, 90], shown=False,
                                 image=sc.pic("pictures/ui/sparkle.png"))]),
                        node("glow", [-16, -16, CHOICE + 32, CHOICE + 32], shown=False,
                             image=stretched(sc.pic("pictures/skins/frame4.png")))])
               for i in range(4)]
    stars = [node(f"star{i}", [x, y, 120, 120], image=sc.pic("pictures/ui/rate.png"))
             for i, (x, y) in enumerate([(300, 160), (860, 160), (300, 400), (860, 400)])]
    reward = node("reward", [0, 0, W, H], shown=False, color="#fff8e1ff", children=[
        node("title", [240, 40, 800, 100], text=text("Well done!", 64, "#e65100")),
        *stars,
        node("place", [470, 140, 340, 340], image=stretched(sc.pic("pictures/skins/backdrop3.png"))),
        node("sticker", [490, 160, 300, 300], image=blank, children=label_nodes(300)),
        node("again", [580, 500, 120, 120], image=sc.pic("pictures/ui/play.png"), button=button("findItGame.again")),
        node("home", [24, 20, 100, 100], image=sc.pic("pictures/ui/home.png"), button=button("findItGame.close"))])
    return node("game", [0, 0, W, H], shown=False, color="#fffdf5", children=[
        node("question", [150, 40, 980, 110], text=text("", 52)),
        node("home", [24, 20, 100, 100], image=sc.pic("pictures/ui/home.png"), button=button("findItGame.close")),
        node("choices", [0, 0, W, H], children=choices),
        reward])


def add_game(sc, screen, level, deck, style):
    """Appends the Play button and the deck (hidden) to a level's screen."""
    cards = [node(f"card{i}", shown=False, text=text(word, 10), image=pic,
                  children=card_texts(label, style) + [node("thing", text=text(thing, 10))])
             for i, (word, pic, label, thing) in enumerate(deck)]
    screen["children"].append(node("play", PLAY_BUTTON, image=sc.pic("pictures/ui/play.png"),
                                   button=button("findItGame.open", arg=level)))
    screen["children"].append(node("deck", shown=False, children=cards))


def add_games(sc, levels, table, urdu, cues, letter_lines):
    """A game in every level with cards; returns the game levels, in order, with their decks,
    and the game's fields."""
    games = {1: (urdu_deck(sc, urdu), "urdu", False)}
    for ls in table.lessons:
        if ls.narrated:
            games[ls.level] = (lesson_deck(sc, ls), ls.style, ls.letters)
    fields = {}
    for level in sorted(games):
        (deck, voices), style, letters = games[level]
        path = levels[level]["name"]
        add_game(sc, levels[level], level, deck, style)
        fields.update({f"play{level}": f"{path}/play", f"deck{level}": [f"{path}/deck/card{i}" for i in range(len(deck))],
                       f"voices{level}": voices, f"prompt{level}": game_cue(cues, "ask", level)["narration"],
                       f"ask{level}": game_channel(game_cue(cues, "ask", level)), f"letters{level}": letters})
        if letters:
            things = letter_lines[0].get(level, {})
            if sorted(things) != list(range(len(deck))):
                sys.exit(f"make_scene: level {level} asks for letters, but the manifest's game rows 'thing' "
                         f"of its cards are {sorted(things)}")
            fields[f"things{level}"] = [things[i] for i in range(len(deck))]
    fields.update({"board": "game", "question": "game/question",
                   "choices": [f"game/choices/choice{i}" for i in range(4)],
                   "tile": sc.pic("pictures/skins/backdrop4.png"), "reward": "game/reward", "sticker": "game/reward/sticker"})
    for role in GAME_ROLES:
        if role != "ask":
            fields[GAME_FIELDS[role]] = game_channel(game_cue(cues, role, None))
    fields.update({"names": letter_lines[1], "startsWith": game_channel(game_cue(cues, "starts_with", None))})
    return [(level, games[level][0][0], games[level][1]) for level in sorted(games)], fields


STICKER_PLACES = 4  # app/lessons/stickers.h: sticker_places


def sticker_card(place, cards):
    """Which card of a deck is the sticker of a place (app/lessons/stickers.h)."""
    return place * cards // STICKER_PLACES


def sticker_book(sc, games, icons):
    """The book: a page per game level, each with its places; a place's sticker is shown
    once earned."""
    words = {int(r["level"]): r["word"] for r in icons}
    size, gap = 220, 30
    x0 = (W - STICKER_PLACES * size - (STICKER_PLACES - 1) * gap) / 2
    pages, stickers = [], []
    for p, (level, deck, style) in enumerate(games):
        places = []
        for k in range(STICKER_PLACES):
            word, pic, label, _ = deck[sticker_card(k, len(deck))]
            places.append(node(f"place{k}", [x0 + k * (size + gap), 260, size, size],
                               image=stretched(sc.pic("pictures/skins/backdrop3.png")), children=[
                                   node("sticker", [10, 10, size - 20, size - 20], shown=False, image=pic,
                                        children=sticker_label(label, style, size - 20))]))
            stickers.append(f"stickerBook/pages/page{p}/place{k}/sticker")
        pages.append(node(f"page{p}", [0, 0, W, H], shown=(p == 0), children=[
            node("title", [340, 130, 600, 80], text=text(words.get(level, f"Level {level}"), 48)),
            node("icon", [590, 520, 100, 100], image=sc.pic(f"pictures/icons/level{level}.png")),
            *places]))
    return node("stickerBook", [0, 0, W, H], shown=False, color="#f3e5f5", children=[
        node("title", [340, 20, 600, 90], text=text("My stickers", 56, "#6a1b9a")),
        node("home", [24, 20, 100, 100], image=sc.pic("pictures/ui/home.png"), button=button("stickerBook.close", "menu/book")),
        node("pages", [0, 0, W, H], children=pages),
        node("prevPage", [20, 310, 120, 120], shown=False, image=sc.pic("pictures/ui/prev.png"),
             button=button("stickerBook.prev_page", "menu/book")),
        node("nextPage", [1140, 310, 120, 120], image=sc.pic("pictures/ui/next.png"),
             button=button("stickerBook.next_page", "menu/book"))]), stickers


def sticker_label(label, style, size):
    if style == "urdu":
        return [glyph_node(label, size, 3)]
    return [node("label", [0, 0, size, size], text=text(label, 36))] if label else []


def book_button(sc, menu_node, pages, stickers):
    """The menu's book, a tile like the levels' in the grid's last cell."""
    book = menu_tile(sc, MENU_CELLS - 1, "book", "pictures/ui/book.png", "Stickers", button("stickerBook.open", "menu/book"))
    book["controllers"] = [{"class": "stickerBook", "fields": {
        "screen": "stickerBook", "pages": [f"stickerBook/pages/page{p}" for p in range(pages)],
        "stickers": stickers, "prevPage": "stickerBook/prevPage", "nextPage": "stickerBook/nextPage"}}]
    menu_node["children"].append(book)


def games_corner(corner):
    """Ties the Play section's games switch (play_controls) to the corner's controller."""
    for c in corner["children"]:
        for ctl in c.get("controllers", []):
            if ctl["class"] == "grownUpSettings":
                ctl["fields"]["gamesLabel"] = "level22/playControls/games/label"
                ctl["fields"]["gamesSwitch"] = ["level22/playControls/games/on", "level22/playControls/games/off"]


def add_games_and_book(sc, rows, nodes, levels, table, urdu, icons):
    """The games in their levels, their voice lines, the sticker book after the levels and its
    button on the menu, and the parents' corner's game controls."""
    cues = game_cues(rows)
    next(n for n in nodes if n["name"] == "audio")["children"].append(game_audio(sc, rows))
    games, fields = add_games(sc, levels, table, urdu, cues, letter_voices(rows))
    book, stickers = sticker_book(sc, games, icons)
    book_button(sc, next(n for n in nodes if n["name"] == "menu"), len(games), stickers)
    games_corner(levels[PARENTS_CORNER])
    # Before the menu's controller, whose back key a game may have taken in the same frame.
    at = next(i for i, n in enumerate(nodes) if n["name"] == "menuControl")
    nodes[at:at] = [game_board(sc), book, node("gameControl", controllers=[{"class": "findItGame", "fields": fields}])]


# ---- card language: the words and voices of the language packs ---------------------------
#
# Every card word, level name and level title the packs translate, with its pack key: a card's
# is its sound's key (cards/cow), a silent card's book/ and hint/ and its picture's name, a
# level's menu/levelN and title/levelN. The cardLanguage controller sets them at run time;
# content/lang/en/words.txt is the English pack, the scene's own words under the same keys.

LANGUAGE_SWITCH = "level22/language"


def card_key(c):
    return "cards/" + Path(c["sound"]).stem if c["sound"] else None


def language_texts(scene_nodes, table, rows):
    """(text path, key) of every translated text, in document order, and the English words."""
    keyed = {}
    for ls in table.lessons + [table.book]:
        for i, c in enumerate(ls.cards):
            stem = Path(c["picture"]).stem
            keyed[f"{ls.node}/panels/card{i}/word"] = card_key(c) or f"book/{stem}"
            if not card_key(c):
                keyed[f"{ls.node}/panels/card{i}/hint"] = f"hint/{stem}"
        keyed[f"{ls.node}/title"] = f"title/level{ls.level}"
    keyed["level20/title"] = "title/level20"
    for r in rows:
        if r["kind"] == "icon":
            keyed[f"menu/levels/level{r['level']}/word"] = f"menu/level{r['level']}"
    spoken = {c["word"]: card_key(c) for ls in table.lessons if ls.narrated and not ls.letters for c in ls.cards}
    pairs, english = [], {}
    for p, n in walk_paths(scene_nodes):
        if "text" not in n:
            continue
        key = keyed.get(p)
        if key is None and p.startswith("level20/gallery/strip/") and p.endswith("/word"):
            key = spoken.get(n["text"]["value"])
        if key is None:
            continue
        word = n["text"]["value"]
        if english.setdefault(key, word) != word:
            sys.exit(f"make_scene: {p} shows {word!r} under {key}, which another text shows as {english[key]!r}")
        pairs.append((p, key))
    for r in rows:
        if r["kind"] == "intro":
            english[f"intro/level{r['level']}"] = r["narration"]
    return pairs, english


def language_node(scene_nodes, sounds, table, rows):
    pairs, english = language_texts(scene_nodes, table, rows)
    voiced = [k for k in english if k in sounds]
    return node("language", controllers=[{"class": "cardLanguage", "fields": {
        "texts": [p for p, _ in pairs], "keys": " ".join(k for _, k in pairs),
        "sounds": " ".join(sorted(voiced)), "label": LANGUAGE_SWITCH}}]), english


def english_pack(english):
    head = ["# The English pack: the scene's own words under the packs' keys, and its shipped sounds.",
            "# Made by tools/make_scene.py; docs/language-packs.md has the format.",
            "pack/name English", "pack/font sans", "pack/sounds ../../sounds", ""]
    return "\n".join(head + [f"{k} {w}" for k, w in sorted(english.items())]) + "\n"


def language_switch(corner):
    """The grown-ups' switch of the card language, at the top right of the parents' corner, and the
    import of a family's pack (kidcards-language.tar) in its Voices section; both under the page
    of what was explored, which opens over the corner."""
    x, y = SECTION_X0 + 2 * (SECTION_W + SECTION_GAP), ROWS_Y[0]
    controls = [node("language", [1000, 6, 256, 88], color="#00897bff",
                     text=text("Card language\nEnglish", 24, "#ffffff"),
                     button=button("cardLanguage.switch_language")),
                node("importLanguage", voices_row(x, y, 3),
                     color="#00897bff", text=text("Add a language", 22, "#ffffff"),
                     button=button("cardLanguage.import_pack"))]
    kids = corner["children"]
    at = next((i for i, n in enumerate(kids) if n["name"] == "explored"), len(kids))
    kids[at:at] = controls


def splash(sc):
    return node("splash", [0, 0, W, H], color="#fff3e0", children=[
        node("picture", [440, 90, 400, 400], image=sc.pic("pictures/ui/splash.png")),
        node("title", [240, 500, 800, 100], text=text("Kidcards", 80, "#e65100")),
        node("subtitle", [240, 600, 800, 60], text=text("Look, listen and learn", 36)),
    ], controllers=[{"class": "quit", "fields": {}}])


def build(rows, table):
    sc = Scene(rows)
    by_cls = {ls.cls: ls for ls in table.lessons + [table.book]}
    for r in rows:
        if r["kind"] == "card":
            if r["lesson"] not in by_cls:
                sys.exit(f"make_scene: the manifest has cards of {r['lesson']}, which the lesson table has not")
            by_cls[r["lesson"]].cards.append(r)
    for ls in by_cls.values():
        ls.cards.sort(key=lambda r: int(r["card"]))
        assert [int(c["card"]) for c in ls.cards] == list(range(len(ls.cards))), ls.cls
    intros = sorted((r for r in rows if r["kind"] == "intro"), key=lambda r: int(r["card"]))
    assert [int(r["card"]) for r in intros] == list(range(len(table.intros))), "one intro per index"
    for r in intros:
        assert table.intros.get(int(r["level"])) == int(r["card"]), f"level {r['level']} plays intro {r['card']}"
    urdu = sorted((r for r in rows if r["kind"] == "urdu"), key=lambda r: int(r["card"]))
    icons = [r for r in rows if r["kind"] == "icon"]
    gallery = sorted((r for r in rows if r["kind"] == "gallery"), key=lambda r: int(r["card"]))

    speakers = {c["word"]: (ls.cls, ls.selectors()[i], ls.node) for ls in table.lessons
                if ls.narrated and not ls.letters for i, c in enumerate(ls.cards)}
    levels = {1: urdu_board(sc, urdu), 20: gallery_level(sc, gallery, table.book, speakers), 22: parents_corner(sc)}
    for ls in table.lessons:
        levels[ls.level] = lesson_screen(sc, ls)

    nodes = [
        node("ads", controllers=[{"class": "admob_ads_manager", "fields": {
            "ad_id": "ca-app-pub-3940256099942544~3347511713",
            "banner_id": "ca-app-pub-3940256099942544/6300978111",
            "inter_id": "ca-app-pub-3940256099942544/1033173712",
            "reward_id": "ca-app-pub-3940256099942544/5224354917",
            "is_test": True}}]),
        audio_group(sc, table.lessons, intros, urdu),
        node("startup", controllers=[{"class": "splashManager", "fields": {"SplashPanel": "splash", "bgMusic": "audio/music"}}]),
        node("menu", [0, 0, W, H], children=menu(sc, icons)),
    ]
    nodes += [levels[lv] for lv in table.levels]
    # The menu's controller comes after the levels: ticks run in document order, so a
    # lesson's back-key stop silences its narration before the menu's back key hides it.
    nodes += [node("menuControl", controllers=[{"class": "MainMenuManager", "fields": menu_fields(table, intros)}])]
    add_games_and_book(sc, rows, nodes, levels, table, urdu, icons)
    nodes += [time_limit(), explorer(table), sound_panel(sc), time_sign(sc), rest_screen(sc), gate_screen(sc), splash(sc)]
    nodes[-1:-1] = record_mode(nodes, urdu)
    language_switch(levels[22])
    language, english = language_node(nodes, sc.sounds, table, rows)
    nodes[-1:-1] = [language]
    scene = {"design": {"width": W, "height": H}, "camera": {"orthographic_size": 5},
             "pictures": dict(sorted(sc.pictures.items())), "sounds": dict(sorted(sc.sounds.items())),
             "nodes": nodes}
    check(scene)
    return scene, english


def check(scene):
    """Catches slips here rather than at load time: duplicate paths and dangling references."""
    paths = {}
    for p, n in walk_paths(scene["nodes"]):
        if p in paths:
            sys.exit(f"make_scene: two nodes at {p}")
        paths[p] = n

    texts = {"ad_id", "banner_id", "inter_id", "reward_id", "is_test", "facebook_link", "youtube_link", "keys", "sounds"}
    pictures = {"bg", "back", "cross", "tile"}

    def ref(v, where, kind):
        for x in v if isinstance(v, list) else [v]:
            known = x in scene["pictures"] if kind == "picture" else x in paths
            if not known:
                sys.exit(f"make_scene: {where} names {x!r}, which is not a {kind}")

    for p, n in paths.items():
        for c in n.get("controllers", []):
            for k, v in c["fields"].items():
                if k not in texts and not re.fullmatch(r"(prompt|letters)\d+", k):
                    ref(v, f"{p}: {c['class']}.{k}", "picture" if k in pictures else "node")
        if "button" in n and "target" in n["button"]:
            ref(n["button"]["target"], f"{p}: button", "node")
        if "button" in n and n["button"]["call"] == "parentalGate.ask":
            behind = paths.get(n["button"]["arg"], {})
            if "button" not in behind:
                sys.exit(f"make_scene: {p}: the gate would run {n['button']['arg']!r}, which has no button")
        if "scroll" in n:
            ref(n["scroll"]["content"], f"{p}: scroll", "node")
        img = n.get("image")
        if img is not None:
            ref(img["picture"] if isinstance(img, dict) else img, f"{p}: image", "picture")


def every_level_script(scene, table):
    """A headless walk through the whole app: every level opened, every card stepped to
    with the next button, and back to the menu.  Its trace must hold no "stopped" line."""
    out = ["# Opens every level, steps through every card and returns to the menu.",
           "# Made by tools/make_scene.py; run with: kidcards --headless --script content/scripts/every_level.script",
           "", "# the splash panel goes after 1.3 seconds", "wait 1.5"]
    by_level = {ls.level: ls for ls in table.lessons}
    for lv in table.levels:
        node_path = table.screens[lv]
        out += ["", f"# level {lv}", f"click menu/levels/level{lv}", "tick"]
        if lv in by_level:
            ls = by_level[lv]
            nxt = ls.buttons[0]
            for _ in range(len(ls.cards) - 1):
                out += [f"click {node_path}/{nxt}", "tick"]
            out += [f"click {node_path}/cards/{ls.selectors()[0]}", "tick"]
            if ls.letters:  # B brings up the jump back to A
                out += [f"click {node_path}/cards/B", "tick", f"click {node_path}/previous", "tick"]
            if ls.narrated:  # a tap on the card says its word again
                out += [f"click {node_path}/panels/card0/say", "tick"]
            if ls.hush:
                out += [f"click {node_path}/hush", "tick"]
        elif lv == 1:
            for p, n in walk_paths(scene["nodes"]):
                if p.startswith("Level1/letters/") and p.count("/") == 2 and "button" in n:
                    out += [f"click {p}", "tick"]
        elif lv == 20:
            out += ["click level20/gallery/strip/item0", "tick", "click level20/gallery/strip/item1", "tick"]
            out += ["click level20/right", "tick"] * 6 + ["click level20/left", "tick"]
            out += ["click level20/bookNext", "tick"] * 4 + ["click level20/bookPrev", "tick"] * 4
        elif lv == 22:
            # The tile shows the grown-ups' gate; the script closes it and opens the corner
            # itself (tests/sdl/grown_ups_test.cpp answers the gate from the trace).
            out += ["click gate/box/close", "tick", "call MainMenuManager.LevelSelection22", "tick"]
            out += ["click level22/whatExplored", "tick", "click level22/explored/home", "tick"]
            out += ["click level22/sound", "tick", "slider soundPanel/box/musicSlider 0.5", "tick",
                    "slider soundPanel/box/soundSlider 0.75", "tick", "click soundPanel/box/close", "tick"]
            continue  # the sound panel's close button has already gone back to the menu
        out += [f"click {node_path}/home", "tick"]
    out += ["", "tick 10"]
    return "\n".join(out) + "\n"


def outputs(args):
    """What it makes: each output file and its text."""
    with open(MANIFEST, newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    table = Table(read_table(args), read_looks())
    scene, english = build(rows, table)
    script = every_level_script(scene, table)
    print(f"scene: {sum(1 for _ in walk_paths(scene['nodes']))} nodes, "
          f"{len(scene['pictures'])} pictures, {len(scene['sounds'])} sounds")
    return {Path(args.out): json.dumps(scene, ensure_ascii=False, indent=1) + "\n",
            CONTENT / "scripts" / "every_level.script": script,
            CONTENT / "lang" / "en" / "words.txt": english_pack(english)}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=str(CONTENT / "scene.json"))
    ap.add_argument("--kidcards", help="the program whose lesson table to read (default $KIDCARDS or build/kidcards)")
    ap.add_argument("--lessons", help="a saved `kidcards --dump-lessons` to read instead of running the program")
    ap.add_argument("--check", action="store_true", help="write nothing; exit 1 if an output differs from its file")
    a = ap.parse_args()
    stale = []
    for path, text in outputs(a).items():
        if a.check:
            if not path.is_file() or path.read_text(encoding="utf-8") != text:
                stale.append(str(path))
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
        print(f"wrote {path}")
    if stale:
        sys.exit("make_scene: not what the lesson table and the manifest make (run tools/make_scene.py): "
                 + ", ".join(stale))


if __name__ == "__main__":
    main()
