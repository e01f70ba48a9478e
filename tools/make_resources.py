#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Draws every picture, sound and the icon of the game into res/, the desktop icons at every
size into res/icons/, the web page's own pictures into res/page/, and a contact sheet of the
game's.

Deterministic: the same fonts give the same bytes. Needs Debian's python3-pil and
fonts-dejavu-core. Run from anywhere: tools/make_resources.py [OUT-DIR], OUT-DIR being res/
unless given (the tests draw into a scratch folder and compare).
"""

import math
import os
import re
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "res")


def project_version():
    """The version, from the one place it is written: the project line of CMakeLists.txt."""
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        found = re.search(r"project\(Lodestack VERSION ([0-9.]+)", f.read())
    if found is None:
        raise SystemExit("no project version in CMakeLists.txt")
    return found.group(1)

FONTS = "/usr/share/fonts/truetype/dejavu"

# ---------------------------------------------------------------------------------------------
# Colours. Every sprite is copied opaque, so the colours that meet on screen are shared here.

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
BORDER_BLUE = (14, 36, 96)
PANEL_BLUE = (22, 58, 140)
BOX_DARK = (6, 16, 48)          # Level, Next and Score boxes; the digit strip's background
LIGHT_BLUE = (150, 205, 255)    # figures, frame lines, markers
# The well's circuit board stays dim, so that even the darkest block stands out from every
# colour of it by at least 3:1 (relative luminance, as for graphics a player must make out).
WELL_DARK = (8, 20, 54)
TRACE = (14, 34, 84)
TRACE_LIT = (18, 42, 100)
PAD_LIT = (22, 50, 114)
MENU_PANEL = (10, 26, 74)       # the menu sheet's panels and the markers' background
SIGN_PANEL = (8, 22, 66)        # pause and game-over panels

# Six block colours, darkest first.
BLOCK_COLOURS = [
    (70, 140, 240),
    (90, 160, 245),
    (110, 180, 250),
    (130, 195, 255),
    (150, 206, 255),
    (176, 222, 255),
]

# The menu's wall of blocks, in deeper blues that keep its lettering readable.
WALL_COLOURS = [
    (22, 42, 128),
    (30, 72, 170),
    (38, 104, 204),
    (56, 134, 226),
    (88, 166, 242),
]


def font(name, size):
    return ImageFont.truetype(os.path.join(FONTS, name), size)


SANS = "DejaVuSans.ttf"
BOLD = "DejaVuSans-Bold.ttf"
MONO_BOLD = "DejaVuSansMono-Bold.ttf"


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def scale(colour, f):
    return tuple(max(0, min(255, int(round(c * f)))) for c in colour)


# ---------------------------------------------------------------------------------------------
# Drawing helpers on RGB images whose colours are kept few enough for a palette.

def fill(img, box, colour):
    x0, y0, x1, y1 = box
    ImageDraw.Draw(img).rectangle((x0, y0, x1, y1), fill=colour)


def outline(img, box, colour, width=1):
    x0, y0, x1, y1 = box
    d = ImageDraw.Draw(img)
    for i in range(width):
        d.rectangle((x0 + i, y0 + i, x1 - i, y1 - i), outline=colour)


def text(img, xy, string, fnt, fg, steps=8, anchor="la"):
    """Draws text over whatever lies beneath, its edges blended in a few steps only."""
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).text(xy, string, font=fnt, fill=255, anchor=anchor)
    box = mask.getbbox()
    if box is None:
        return
    px = img.load()
    mp = mask.load()
    for y in range(box[1], box[3]):
        for x in range(box[0], box[2]):
            m = mp[x, y]
            if m:
                level = round(m / 255 * steps) / steps
                px[x, y] = mix(px[x, y], fg, level)


def text_width(string, fnt):
    box = fnt.getbbox(string)
    return box[2] - box[0]


# ---------------------------------------------------------------------------------------------
# Files.

def bmp_bytes(img, palette_size=None):
    """An uncompressed BMP with a 40-byte information header: 8 bits with a palette of
    `palette_size` entries, or 24 bits when `palette_size` is None."""
    width, height = img.size
    px = img.load()
    if palette_size is None:
        stride = (width * 3 + 3) & ~3
        rows = []
        for y in range(height - 1, -1, -1):
            row = bytearray()
            for x in range(width):
                r, g, b = px[x, y][:3]
                row += bytes((b, g, r))
            row += b"\0" * (stride - len(row))
            rows.append(bytes(row))
        palette = b""
        bits = 24
        used = 0
    else:
        colours = sorted({px[x, y][:3] for y in range(height) for x in range(width)},
                         key=lambda c: (sum(c), c))
        if len(colours) > palette_size:
            raise SystemExit(f"{len(colours)} colours do not fit a palette of {palette_size}")
        # Unused entries repeat black, so the palette has exactly the stated size.
        entries = colours + [BLACK] * (palette_size - len(colours))
        index = {c: i for i, c in enumerate(colours)}
        stride = (width + 3) & ~3
        rows = []
        for y in range(height - 1, -1, -1):
            row = bytes(index[px[x, y][:3]] for x in range(width))
            rows.append(row + b"\0" * (stride - width))
        palette = b"".join(bytes((b, g, r, 0)) for r, g, b in entries)
        bits = 8
        used = palette_size
    pixels = b"".join(rows)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels),
                       2835, 2835, used, 0)
    return header + info + palette + pixels


def write(name, data):
    with open(os.path.join(RES, name), "wb") as f:
        f.write(data)


# ---------------------------------------------------------------------------------------------
# The game background.

def circuit_cell(img, x0, y0, variant):
    """One 20 x 20 well cell: dark board, traces and a lit pad, in one of four layouts."""
    fill(img, (x0, y0, x0 + 19, y0 + 19), WELL_DARK)
    d = ImageDraw.Draw(img)
    # The grid of traces shared by every cell joins up across the well.
    d.line((x0, y0 + 10, x0 + 19, y0 + 10), fill=TRACE)
    d.line((x0 + 10, y0, x0 + 10, y0 + 19), fill=TRACE)
    d.point((x0, y0), fill=TRACE)
    if variant == 0:
        d.line((x0 + 10, y0 + 10, x0 + 15, y0 + 5), fill=TRACE_LIT)
        d.rectangle((x0 + 14, y0 + 3, x0 + 16, y0 + 5), fill=PAD_LIT)
    elif variant == 1:
        d.line((x0 + 4, y0 + 10, x0 + 4, y0 + 15), fill=TRACE_LIT)
        d.rectangle((x0 + 3, y0 + 15, x0 + 5, y0 + 17), fill=PAD_LIT)
    elif variant == 2:
        d.line((x0 + 10, y0 + 14, x0 + 15, y0 + 14), fill=TRACE_LIT)
        d.ellipse((x0 + 14, y0 + 12, x0 + 18, y0 + 16), outline=PAD_LIT)
    else:
        d.rectangle((x0 + 8, y0 + 8, x0 + 12, y0 + 12), fill=TRACE_LIT)
        d.point((x0 + 10, y0 + 10), fill=PAD_LIT)


def dark_box(img, box):
    fill(img, box, BOX_DARK)
    x0, y0, x1, y1 = box
    d = ImageDraw.Draw(img)
    d.line((x0 - 1, y0 - 1, x1 + 1, y0 - 1), fill=scale(PANEL_BLUE, 0.6))
    d.line((x0 - 1, y0 - 1, x0 - 1, y1 + 1), fill=scale(PANEL_BLUE, 0.6))
    d.line((x0 - 1, y1 + 1, x1 + 1, y1 + 1), fill=scale(PANEL_BLUE, 1.5))
    d.line((x1 + 1, y0 - 1, x1 + 1, y1 + 1), fill=scale(PANEL_BLUE, 1.5))


def playfield():
    img = Image.new("RGB", (480, 480), BORDER_BLUE)
    # A little depth in the border: lighter towards the frame.
    for i in range(29):
        outline(img, (i, i, 479 - i, 479 - i), mix(scale(BORDER_BLUE, 0.7), BORDER_BLUE, i / 28))
    outline(img, (29, 29, 450, 450), WHITE)
    ImageDraw.Draw(img).line((230, 29, 230, 450), fill=WHITE)

    for k in range(210):
        column, row = k % 10, k // 10
        circuit_cell(img, 30 + 20 * column, 30 + 20 * row, (column * 7 + row * 3 + row // 2) % 4)

    fill(img, (231, 30, 449, 449), PANEL_BLUE)
    text(img, (340, 52), "Lodestack", font(BOLD, 32), LIGHT_BLUE, anchor="mm")
    ImageDraw.Draw(img).line((250, 78, 430, 78), fill=LIGHT_BLUE)
    text(img, (340, 96), "stack the lodes,", font(SANS, 12), mix(PANEL_BLUE, LIGHT_BLUE, 0.75),
         anchor="mm")
    text(img, (340, 112), "clear the rows", font(SANS, 12), mix(PANEL_BLUE, LIGHT_BLUE, 0.75),
         anchor="mm")

    label = font(BOLD, 14)
    text(img, (391, 226), "[Level]", label, LIGHT_BLUE, anchor="mm")
    dark_box(img, (370, 236, 412, 263))
    text(img, (314, 249), "[Next]", label, LIGHT_BLUE, anchor="mm")
    dark_box(img, (270, 259, 359, 348))
    d = ImageDraw.Draw(img)
    grid = mix(BOX_DARK, PANEL_BLUE, 0.45)
    for i in range(5):
        d.line((275 + 20 * i, 264, 275 + 20 * i, 343), fill=grid)
        d.line((275, 264 + 20 * i, 354, 264 + 20 * i), fill=grid)
    # The preview uses the top three rows; leave their squares' insides the plain box colour
    # and the grid lines on their edges, as blocks copied there cover them whole.
    text(img, (342, 378), "[Score]", label, LIGHT_BLUE, anchor="mm")
    dark_box(img, (270, 388, 414, 415))
    for place in range(1, 8):
        x = 393 - 17 * place + 16
        d.point((x + 0, 390), fill=grid)
        d.point((x + 0, 413), fill=grid)
    return img


# ---------------------------------------------------------------------------------------------
# The block sheet: seven colours across, ten styles down.

def style_factor(style, x, y):
    """Brightness of the pixel (x, y), 0..17 inside the border, for a block style 1..10."""
    u, v = (x + 0.5) / 18, (y + 0.5) / 18
    if style == 1:
        return 1.0
    if style == 2:
        band = abs((u + (1 - v)) - 1.0)
        return 1.35 - 0.55 * min(1.0, band * 2.2)
    if style == 3:
        angle = math.atan2(v - 0.5, u - 0.5)
        r = math.hypot(u - 0.5, v - 0.5)
        return 0.6 + 0.25 * (1 + math.cos(angle * 2)) * min(1.0, r * 2.5) + 0.2 * min(1.0, r * 2)
    if style == 4:
        return 0.55 + 0.75 * min(1.0, math.hypot(u, v) / 1.1)
    if style == 5:
        return 1.4 - 0.6 * min(1.0, math.hypot(u - 0.5, v - 0.5) * 1.9)
    if style == 6:
        return 0.65 + 0.65 * math.sin(math.pi * v)
    if style == 7:
        if x < 3 or y < 3:
            return 0.55
        if x < 5 or y < 5:
            return 0.8
        return 1.15
    if style == 8:
        return 1.2 - 0.7 * max(0.0, (u + v - 1.0))
    if style == 9:
        cross = min(abs(u - 0.5), abs(v - 0.5))
        return 1.4 - 0.8 * min(1.0, cross * 3.0)
    if x > 14 or y > 14:
        return 0.55
    if x > 12 or y > 12:
        return 0.8
    return 1.15


def block_sheet():
    img = Image.new("RGB", (140, 200), WHITE)
    px = img.load()
    for row in range(10):
        for column in range(1, 7):
            base = BLOCK_COLOURS[column - 1]
            x0, y0 = 20 * column, 20 * row
            for y in range(20):
                for x in range(20):
                    if x in (0, 19) or y in (0, 19):
                        px[x0 + x, y0 + y] = BLACK
                    else:
                        # Brightness in steps of 1/16 keeps the colours within one palette.
                        f = round(style_factor(row + 1, x - 1, y - 1) * 16) / 16
                        px[x0 + x, y0 + y] = scale(base, f)
    # Column 0 stays plain white: colour 0 is an empty cell and is never drawn.
    return img


# ---------------------------------------------------------------------------------------------
# Digits, panels and the menu.

def digit_strip():
    img = Image.new("RGB", (170, 18), BOX_DARK)
    fnt = font(MONO_BOLD, 18)
    for d in range(10):
        text(img, (17 * d + 8.5, 9.5), str(d), fnt, LIGHT_BLUE, steps=4, anchor="mm")
    return img


def sign_panel(title, line):
    img = Image.new("RGB", (198, 59), SIGN_PANEL)
    outline(img, (0, 0, 197, 58), LIGHT_BLUE)
    outline(img, (2, 2, 195, 56), mix(SIGN_PANEL, LIGHT_BLUE, 0.35))
    text(img, (99, 23), title, font(BOLD, 26), LIGHT_BLUE, anchor="mm")
    text(img, (99, 46), line, font(SANS, 11), mix(SIGN_PANEL, LIGHT_BLUE, 0.85), anchor="mm")
    return img


# The notices that show for a moment after the sound's keys, one under another: Sound off, Sound
# on, then the volume from off to 100%, a row a tenth.
SOUND_NOTICE_SIZE = (140, 24)
SOUND_NOTICES = ["Sound off", "Sound on", "Volume off"] + [f"Volume {10 * v}%" for v in range(1, 11)]


def sound_notices():
    w, h = SOUND_NOTICE_SIZE
    img = Image.new("RGB", (w, h * len(SOUND_NOTICES)), SIGN_PANEL)
    fnt = font(BOLD, 14)
    for i, notice in enumerate(SOUND_NOTICES):
        top = h * i
        outline(img, (0, top, w - 1, top + h - 1), LIGHT_BLUE)
        text(img, (w / 2, top + h / 2), notice, fnt, LIGHT_BLUE, anchor="mm")
    return img


# The replay viewer's bar over the frame's bottom edge: the bar itself with its empty track, the
# filled track under it, then its glyphs, each VIEWER_GLYPH wide: the digits, the colon, the
# slash, the times sign, a quarter, a half, the pause sign and the play sign.
VIEWER_BAR_SIZE = (480, 24)
VIEWER_TRACK = (150, 10, 260, 4)  # x, y, width, height within the bar
VIEWER_GLYPH = (8, 14)
VIEWER_GLYPHS = "0123456789:/x\u00bc\u00bd"
VIEWER_BAR_PANEL = (4, 12, 36)


def viewer_bar():
    bar_w, bar_h = VIEWER_BAR_SIZE
    glyph_w, glyph_h = VIEWER_GLYPH
    track_x, track_y, track_w, track_h = VIEWER_TRACK
    img = Image.new("RGB", (bar_w, bar_h + track_h + glyph_h), VIEWER_BAR_PANEL)
    fill(img, (0, 0, bar_w - 1, 0), mix(VIEWER_BAR_PANEL, LIGHT_BLUE, 0.55))
    fill(img, (track_x, track_y, track_x + track_w - 1, track_y + track_h - 1), mix(VIEWER_BAR_PANEL, LIGHT_BLUE, 0.25))
    fill(img, (0, bar_h, track_w - 1, bar_h + track_h - 1), LIGHT_BLUE)
    top = bar_h + track_h
    fnt = font(MONO_BOLD, 12)
    for i, glyph in enumerate(VIEWER_GLYPHS):
        text(img, (glyph_w * i + glyph_w / 2, top + glyph_h / 2), glyph, fnt, LIGHT_BLUE, steps=4, anchor="mm")
    d = ImageDraw.Draw(img)
    pause_x = glyph_w * len(VIEWER_GLYPHS)
    d.rectangle((pause_x + 1, top + 3, pause_x + 2, top + 10), fill=LIGHT_BLUE)
    d.rectangle((pause_x + 5, top + 3, pause_x + 6, top + 10), fill=LIGHT_BLUE)
    play_x = pause_x + glyph_w
    d.polygon([(play_x + 1, top + 2), (play_x + 1, top + 11), (play_x + 7, top + 6.5)], fill=LIGHT_BLUE)
    return img


# The menu footer's second line: the version, and how to move the window; a page has no window
# to move, so it says what the page alone does instead.
WINDOW_CREDIT = "drag the window anywhere to move it"
PAGE_CREDIT = "every game is recorded: Save recording keeps it"


FOOTER_FIRST_LINE = "Enter chooses, or goes back to the main menu"


def menu_background(credit_tail, first_line=FOOTER_FIRST_LINE):
    img = Image.new("RGB", (480, 480), BLACK)
    d = ImageDraw.Draw(img)
    seed = 12345
    for row in range(12):
        for column in range(13):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            base = WALL_COLOURS[seed % 5]
            base = scale(base, 0.55 + ((seed >> 8) % 5) * 0.06)
            x0 = column * 40 - (20 if row % 2 else 0)
            y0 = row * 40
            x1, y1 = x0 + 39, y0 + 39
            d.rectangle((x0, y0, x1, y1), fill=base)
            for i in range(4):  # bevel: light top-left, dark bottom-right
                d.line((x0 + i, y0 + i, x1 - i, y0 + i), fill=scale(base, 1.5 - i * 0.1))
                d.line((x0 + i, y0 + i, x0 + i, y1 - i), fill=scale(base, 1.35 - i * 0.08))
                d.line((x0 + i, y1 - i, x1 - i, y1 - i), fill=scale(base, 0.45 + i * 0.08))
                d.line((x1 - i, y0 + i, x1 - i, y1 - i), fill=scale(base, 0.55 + i * 0.08))
            d.rectangle((x0, y0, x1, y1), outline=BLACK)
    # Darken the wall behind the title and the panel so the lettering reads.
    shade = Image.new("L", img.size, 0)
    ImageDraw.Draw(shade).rounded_rectangle((40, 70, 440, 190), 18, fill=150)
    ImageDraw.Draw(shade).rectangle((0, 440, 479, 479), fill=170)
    img = Image.composite(Image.new("RGB", img.size, BLACK), img, shade)

    title = font(BOLD, 64)
    for dx, dy in ((4, 4), (3, 3), (2, 2)):
        text(img, (240 + dx, 130 + dy), "Lodestack", title, BLACK, steps=16, anchor="mm")
    text(img, (240, 130), "Lodestack", title, LIGHT_BLUE, steps=16, anchor="mm")
    text(img, (240, 176), "a falling-block puzzle", font(SANS, 16), WHITE, steps=16, anchor="mm")
    small = font(SANS, 11)
    # The footer shows under every menu screen, so it says only what holds on all of them.
    text(img, (240, 450), first_line, small,
         mix(BLACK, LIGHT_BLUE, 0.9), steps=16, anchor="mm")
    credit = f"Lodestack {project_version()}  \u00b7  {credit_tail}"
    text(img, (240, 466), credit, small, mix(BLACK, LIGHT_BLUE, 0.7), steps=16, anchor="mm")
    return img


# Marker positions in the window, from the menu's tables, and where the panel is shown.
PANEL_X, PANEL_Y = 143, 232
MAIN_MARKERS = [  # item, y, left x, right x
    ("Start", 241, 189, 288),
    ("Level", 267, 190, 287),
    ("Controls", 294, 162, 319),
    ("Difficulty", 323, 160, 321),
    ("Exit", 352, 199, 272),
]
DIFFICULTY_MARKERS = [
    ("Easy", 295, 181, 224),
    ("Normal", 313, 173, 233),
    ("Hard", 332, 179, 225),
    ("Extreme", 314, 236, 301),
    ("Master", 333, 238, 297),
    ("Insane", 351, 240, 296),
]
MAIN_MARKER_SIZE = (13, 26)
DIFFICULTY_MARKER_SIZE = (9, 16)
LEVEL_DIGITS = (242 - 17, 313)  # the tens digit's place; the units digit follows


def menu_panel(img, top):
    fill(img, (0, top, 197, top + 149), MENU_PANEL)
    outline(img, (0, top, 197, top + 149), LIGHT_BLUE, width=2)


def centred_between(img, top, left, right, width, y, height, label, fnt):
    """An entry centred between its two markers, at the markers' middle height."""
    x0 = left - PANEL_X + width
    x1 = right - PANEL_X
    cy = y - PANEL_Y + top + height / 2
    if text_width(label, fnt) > x1 - x0 - 2:
        raise SystemExit(f"{label} does not fit between its markers")
    text(img, ((x0 + x1) / 2, cy), label, fnt, LIGHT_BLUE, anchor="mm")


def bracket(img, x0, y0, size, opening):
    w, h = size
    thick = 3 if w > 10 else 2
    arm = w - 3
    d = ImageDraw.Draw(img)
    spine = (x0 + 2, x0 + 1 + thick) if opening else (x0 + w - 2 - thick, x0 + w - 3)
    d.rectangle((spine[0], y0 + 1, spine[1], y0 + h - 2), fill=LIGHT_BLUE)
    if opening:
        d.rectangle((x0 + 2, y0 + 1, x0 + 1 + arm, y0 + thick), fill=LIGHT_BLUE)
        d.rectangle((x0 + 2, y0 + h - 1 - thick, x0 + 1 + arm, y0 + h - 2), fill=LIGHT_BLUE)
    else:
        d.rectangle((x0 + w - 2 - arm, y0 + 1, x0 + w - 3, y0 + thick), fill=LIGHT_BLUE)
        d.rectangle((x0 + w - 2 - arm, y0 + h - 1 - thick, x0 + w - 3, y0 + h - 2),
                    fill=LIGHT_BLUE)


def menu_sheet():
    img = Image.new("RGB", (198, 700), MENU_PANEL)
    entry = font(BOLD, 17)
    small = font(SANS, 10)
    heading = font(BOLD, 16)
    dim = mix(MENU_PANEL, LIGHT_BLUE, 0.8)

    menu_panel(img, 0)
    for label, y, left, right in MAIN_MARKERS:
        centred_between(img, 0, left, right, MAIN_MARKER_SIZE[0], y, MAIN_MARKER_SIZE[1],
                        label, entry)

    menu_panel(img, 150)
    text(img, (99, 150 + 20), "Starting Level", heading, LIGHT_BLUE, anchor="mm")
    text(img, (99, 150 + 42), "Choose it with the arrow keys,", small, dim, anchor="mm")
    text(img, (99, 150 + 56), "confirm with Enter", small, dim, anchor="mm")
    x0, y0 = LEVEL_DIGITS[0] - PANEL_X, LEVEL_DIGITS[1] - PANEL_Y + 150
    fill(img, (x0 - 4, y0 - 4, x0 + 34 + 3, y0 + 18 + 3), BOX_DARK)
    outline(img, (x0 - 5, y0 - 5, x0 + 34 + 4, y0 + 18 + 4), LIGHT_BLUE)
    text(img, (99, 150 + 130), "from 1 to 99", small, dim, anchor="mm")

    menu_panel(img, 300)
    text(img, (99, 300 + 16), "Controls", heading, LIGHT_BLUE, anchor="mm")
    # Every key a player has, the window's own too, then the gamepad's buttons, in 150 rows.
    lines = [
        ("Left, Right", "Move the piece"),
        ("Down", "Drop it faster"),
        ("Up", "Turn it"),
        ("Space", "Pause, play again"),
        ("Esc", "Back to the menu"),
        ("Enter", "Choose"),
        ("F11, Alt+Enter", "Fill the screen"),
    ]
    key_font = font(BOLD, 10)
    key_right, action_left = 89, 95
    for i, (key, action) in enumerate(lines):
        if text_width(key, key_font) > key_right - 4 or text_width(action, small) > 198 - 4 - action_left:
            raise SystemExit(f"the Controls line {key} does not fit the panel")
        y = 300 + 35 + 13 * i
        text(img, (key_right, y), key, key_font, LIGHT_BLUE, anchor="rm")
        text(img, (action_left, y), action, small, dim, anchor="lm")
    pad = "A gamepad: D-pad, A, Start, Back"
    if text_width(pad, small) > 198 - 8:
        raise SystemExit("the Controls line of the gamepad does not fit the panel")
    text(img, (99, 300 + 132), pad, small, dim, anchor="mm")

    menu_panel(img, 450)
    text(img, (99, 450 + 16), "Difficulty", heading, LIGHT_BLUE, anchor="mm")
    text(img, (99, 450 + 35), "The setting decides how easily", small, dim, anchor="mm")
    text(img, (99, 450 + 48), "the levels advance", small, dim, anchor="mm")
    setting = font(BOLD, 11)
    for label, y, left, right in DIFFICULTY_MARKERS:
        centred_between(img, 450, left, right, DIFFICULTY_MARKER_SIZE[0], y,
                        DIFFICULTY_MARKER_SIZE[1], label, setting)

    bracket(img, 0, 600, MAIN_MARKER_SIZE, True)
    bracket(img, 19, 600, MAIN_MARKER_SIZE, False)
    bracket(img, 34, 600, DIFFICULTY_MARKER_SIZE, True)
    bracket(img, 48, 600, DIFFICULTY_MARKER_SIZE, False)
    return img


# The best scores' screen: a panel laid over the menu background, with what its rows are drawn
# from below it. Places are in the panel, which lies at BEST_PANEL_AT in the frame.
BEST_PANEL_AT = (20, 12)
BEST_PANEL_SIZE = (440, 420)
BEST_COLUMNS = [  # heading, its right edge (a left edge for the date)
    ("Place", 58), ("Score", 176), ("Level", 236), ("Rows", 296), ("Date", 316),
]
BEST_FIRST_ROW, BEST_ROW_STEP, BEST_ROWS = 108, 28, 10
BEST_BAR = (22, 398, 24)  # the marked row's bar: left, width, height
BEST_GLYPH = (9, 14)
BEST_GLYPHS = "0123456789-\u25b6"  # the last marks a game that can be watched
BEST_NAME_SIZE = (140, 22)
BEST_NAME_AT = (150, 49)
BEST_NAMES = ["Easy", "Normal", "Hard", "Extreme", "Master", "Insane"]
BEST_LINE_SIZE = (398, 22)
BEST_LINES = [  # what a table with no rows says, and the line under a game that did not enter
    "No game has been kept at this difficulty yet",
    "Best scores are not kept in this run",
    "This game is not among the ten best:",
]
BEST_MARK = mix(MENU_PANEL, LIGHT_BLUE, 0.3)
# Under the panel, in the sheet: the glyphs on the panel, the glyphs on the bar, the bar, the
# difficulties' names and the lines, one under another.
BEST_GLYPHS_Y = BEST_PANEL_SIZE[1]
BEST_MARKED_GLYPHS_Y = BEST_GLYPHS_Y + BEST_GLYPH[1]
BEST_BAR_Y = BEST_MARKED_GLYPHS_Y + BEST_GLYPH[1]
BEST_NAMES_Y = BEST_BAR_Y + BEST_BAR[2]
BEST_LINES_Y = BEST_NAMES_Y + BEST_NAME_SIZE[1] * len(BEST_NAMES)


def best_glyphs(img, top, background):
    w, h = BEST_GLYPH
    fill(img, (0, top, w * len(BEST_GLYPHS) - 1, top + h - 1), background)
    fnt = font(MONO_BOLD, 13)
    for i, glyph in enumerate(BEST_GLYPHS[:-1]):
        text(img, (w * i + w / 2, top + h / 2), glyph, fnt, LIGHT_BLUE, steps=4, anchor="mm")
    x = w * (len(BEST_GLYPHS) - 1)
    ImageDraw.Draw(img).polygon([(x + 2, top + 3), (x + 2, top + 10), (x + 7, top + 6.5)], fill=LIGHT_BLUE)


def best_scores():
    pw, ph = BEST_PANEL_SIZE
    img = Image.new("RGB", (pw, BEST_LINES_Y + BEST_LINE_SIZE[1] * len(BEST_LINES)), MENU_PANEL)
    outline(img, (0, 0, pw - 1, ph - 1), LIGHT_BLUE, width=2)
    dim = mix(MENU_PANEL, LIGHT_BLUE, 0.8)
    text(img, (pw / 2, 26), "Best scores", font(BOLD, 24), LIGHT_BLUE, anchor="mm")
    # The difficulty's name goes between the two arrows that change it.
    d = ImageDraw.Draw(img)
    cy = BEST_NAME_AT[1] + BEST_NAME_SIZE[1] / 2
    left, right = BEST_NAME_AT[0] - 14, BEST_NAME_AT[0] + BEST_NAME_SIZE[0] + 14
    d.polygon([(left, cy - 6), (left, cy + 6), (left - 8, cy)], fill=LIGHT_BLUE)
    d.polygon([(right, cy - 6), (right, cy + 6), (right + 8, cy)], fill=LIGHT_BLUE)
    heading = font(BOLD, 11)
    for label, x in BEST_COLUMNS:
        text(img, (x, 88), label, heading, dim, anchor="lm" if label == "Date" else "rm")
    fill(img, (16, 100, pw - 17, 100), mix(MENU_PANEL, LIGHT_BLUE, 0.5))
    best_glyphs(img, BEST_GLYPHS_Y, MENU_PANEL)
    best_glyphs(img, BEST_MARKED_GLYPHS_Y, BEST_MARK)
    fill(img, (0, BEST_BAR_Y, BEST_BAR[1] - 1, BEST_BAR_Y + BEST_BAR[2] - 1), BEST_MARK)
    nw, nh = BEST_NAME_SIZE
    for i, name in enumerate(BEST_NAMES):
        text(img, (nw / 2, BEST_NAMES_Y + nh * i + nh / 2), name, font(BOLD, 17), LIGHT_BLUE, anchor="mm")
    lw, lh = BEST_LINE_SIZE
    small = font(SANS, 12)
    for i, line in enumerate(BEST_LINES):
        cy = BEST_LINES_Y + lh * i + lh / 2
        if i == len(BEST_LINES) - 1:  # the score follows it
            text(img, (lw / 2 + 60, cy), line, small, dim, anchor="rm")
        else:
            text(img, (lw / 2, cy), line, small, dim, anchor="mm")
    return img


# The footer's first line as the title screen and the best scores' screen show it, over the menu
# background's own footer line, which says what holds on every option screen.
FOOTER_LINE_Y, FOOTER_LINE_HEIGHT = 442, 16
FOOTER_LINES = [
    "Enter chooses, or goes back to the main menu  \u00b7  B shows the best scores",
    "Left, Right: difficulty  \u00b7  Up, Down: a game  \u00b7  Enter watches it  \u00b7  Esc, B: back",
    "Left, Right: difficulty  \u00b7  Up, Down: a game  \u00b7  Enter watches it  \u00b7  Space plays again",
]


def footer_lines():
    img = Image.new("RGB", (480, FOOTER_LINE_HEIGHT * len(FOOTER_LINES)), BLACK)
    for i, line in enumerate(FOOTER_LINES):
        background = menu_background(WINDOW_CREDIT, first_line=line)
        strip = background.crop((0, FOOTER_LINE_Y, 480, FOOTER_LINE_Y + FOOTER_LINE_HEIGHT))
        img.paste(strip, (0, FOOTER_LINE_HEIGHT * i))
    return img


# ---------------------------------------------------------------------------------------------
# The icon: a four by four grid of blue squares with a T in light blue, separated by black
# lines, with a transparent strip along the right and bottom edges.

ICON_NAVY, ICON_LIGHT = (10, 22, 70), (150, 205, 255)
ICON_MID, ICON_DEEP = (34, 80, 176), (24, 54, 136)
ICON_T_PIECE = {(1, 0), (1, 1), (1, 2), (2, 1)}  # (row, column)

# Pixels of a square, a black line and the transparent strip at each size the desktop asks for.
# 32 is the icon resource's own design (6, 1, 3); its multiples scale it whole, and the sizes
# between keep every square and line a whole number of pixels, as near the design as they fit.
ICON_LAYOUTS = {
    16: (2, 1, 3),
    24: (4, 1, 3),
    32: (6, 1, 3),
    48: (8, 2, 6),
    64: (12, 2, 6),
    128: (24, 4, 12),
    256: (48, 8, 24),
}


def icon_colour(row, column):
    if row == 0:
        return ICON_NAVY
    if (row, column) in ICON_T_PIECE:
        return ICON_LIGHT
    return ICON_MID if (row + column) % 2 else ICON_DEEP


# The web page's icons, for a home screen or an app list: the same design at 192 and 512
# pixels, six and sixteen times the icon resource's.
PAGE_ICON_LAYOUTS = {
    192: (36, 6, 18),
    512: (96, 16, 48),
}
# A maskable icon is cut to any shape inside its middle four fifths, so its grid sits well
# within that circle on a background of the grid's own black, with no strip: squares of 60 and
# lines of 10 pixels, 290 in all, 111 from each edge.
MASKABLE_SIZE, MASKABLE_SQUARE, MASKABLE_LINE = 512, 60, 10


def icon_grid(img, origin, square, line):
    """The four by four squares of the icon, each `square` pixels, `line` apart, from `origin`."""
    for row in range(4):
        for column in range(4):
            x0 = origin + line + (square + line) * column
            y0 = origin + line + (square + line) * row
            fill(img, (x0, y0, x0 + square - 1, y0 + square - 1), icon_colour(row, column) + (255,))


def icon_image(size, layouts=ICON_LAYOUTS):
    """The icon at `size` pixels, as RGBA with its transparent strip."""
    square, line, strip = layouts[size]
    assert 4 * square + 5 * line + strip == size
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    fill(img, (0, 0, size - strip - 1, size - strip - 1), BLACK + (255,))
    icon_grid(img, 0, square, line)
    return img


def maskable_icon_image():
    grid = 4 * MASKABLE_SQUARE + 5 * MASKABLE_LINE
    origin = (MASKABLE_SIZE - grid) // 2
    assert 2 * origin + grid == MASKABLE_SIZE
    # The farthest corner of a coloured square stays inside the circle that any mask keeps.
    reach = (grid / 2 - MASKABLE_LINE) * math.sqrt(2)
    assert reach < 0.4 * MASKABLE_SIZE
    img = Image.new("RGBA", (MASKABLE_SIZE, MASKABLE_SIZE), BLACK + (255,))
    icon_grid(img, origin, MASKABLE_SQUARE, MASKABLE_LINE)
    return img


def icon_bytes():
    """The icon resource: one 32 x 32 image of 8 bits with a 256-entry palette and its mask."""
    img = icon_image(32).convert("RGB")
    colours = sorted({c for c in img.getdata()}, key=lambda c: (sum(c), c))
    palette = colours + [BLACK] * (256 - len(colours))
    index = {c: i for i, c in enumerate(colours)}
    px = img.load()
    xor = b"".join(bytes(index[px[x, y]] for x in range(32)) for y in range(31, -1, -1))
    # The AND mask: 1 is transparent, the three-pixel strip along the right and bottom.
    mask_rows = []
    for y in range(31, -1, -1):
        bits = 0
        for x in range(32):
            if x >= 29 or y >= 29:
                bits |= 1 << (31 - x)
        mask_rows.append(struct.pack(">I", bits))
    andmask = b"".join(mask_rows)
    info = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 8, 0, len(xor) + len(andmask), 0, 0, 0, 0)
    image = info + b"".join(bytes((b, g, r, 0)) for r, g, b in palette) + xor + andmask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", 32, 32, 0, 0, 1, 8, len(image), 6 + 16)
    return directory + entry + image


# ---------------------------------------------------------------------------------------------
# Sounds.

RATE = 22050


class Noise:
    """A small fixed generator, so the sounds come out the same on every run."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) / float(1 << 23) - 1.0


def wav_bytes(samples, bits, title):
    if bits == 16:
        data = b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples)
    else:
        data = bytes(int(round(128 + s * 127)) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * bits // 8, bits // 8, bits)

    def chunk(tag, body):
        return tag + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")

    def info(tag, string):
        return chunk(tag, string.encode("ascii") + b"\0")

    listing = chunk(b"LIST", b"INFO" + info(b"INAM", title) + info(b"ISFT", "Lodestack"))
    body = b"WAVE" + chunk(b"fmt ", fmt) + chunk(b"data", data) + listing
    return b"RIFF" + struct.pack("<I", len(body)) + body


def fade_edges(samples, attack, release):
    n = len(samples)
    for i in range(min(attack, n)):
        samples[i] *= i / attack
    for i in range(min(release, n)):
        samples[n - 1 - i] *= i / release
    return samples


def select_sound():
    """A bright chord that swells towards its end."""
    n = int(round(0.54 * RATE))
    out = []
    for i in range(n):
        t = i / RATE
        p = i / n
        env = 0.12 + 0.68 * p ** 2
        glide = 1.0 + 0.03 * p
        tone = (0.55 * math.sin(2 * math.pi * 659.25 * glide * t)
                + 0.30 * math.sin(2 * math.pi * 987.77 * glide * t)
                + 0.15 * math.sin(2 * math.pi * 1318.5 * glide * t))
        out.append(env * tone)
    return fade_edges(out, 60, 180)


def spare_sound():
    """Soft noise that swells over about a second."""
    n = int(round(1.09 * RATE))
    noise = Noise(7)
    low = 0.0
    out = []
    for i in range(n):
        p = i / n
        low += 0.18 * (noise.next() - low)
        out.append((0.1 + 0.75 * p ** 1.5) * low * 2.2)
    peak = max(abs(s) for s in out)
    return fade_edges([s * 0.8 / peak for s in out], 100, 400)


def click_sound():
    """A short noisy click that dies away at once."""
    n = int(round(0.15 * RATE))
    noise = Noise(3)
    out = []
    for i in range(n):
        t = i / RATE
        env = math.exp(-t / 0.006)
        tick = math.sin(2 * math.pi * 1800 * t)
        out.append(0.7 * env * (0.55 * noise.next() + 0.45 * tick))
    return fade_edges(out, 8, 40)


# ---------------------------------------------------------------------------------------------
# The contact sheet, for review.

def contact_sheet(pictures, icons):
    sheet = Image.new("RGB", (1300, 2180), (40, 40, 40))
    label = font(SANS, 14)
    d = ImageDraw.Draw(sheet)
    spots = {
        102: (20, 30), 122: (520, 30), 123: (1020, 30),
        104: (20, 560), 105: (240, 560), 118: (240, 640), 121: (460, 640),
        125: (720, 1300), 127: (1040, 790), 128: (20, 1620), 130: (520, 1620),
    }
    for ident, (name, img) in pictures.items():
        x, y = spots[ident]
        d.text((x, y - 20), f"{ident} {name} {img.size[0]}x{img.size[1]}", font=label,
               fill=WHITE)
        sheet.paste(img, (x, y))
    d.text((240, 740), "117 IDI_MAIN_ICON 32x32, shown 6x", font=label, fill=WHITE)
    sheet.paste(icons[32].convert("RGB").resize((192, 192), Image.NEAREST), (240, 760))
    # The game as it will look: blocks and digits over the playfield, a panel on top.
    game = pictures[102][1].copy()
    blocks = pictures[104][1]
    digits = pictures[105][1]
    rows = ["..........", "....3.....", "...333....", "..........",
            "4......1..", "44.22.111.", "4.22.5566.", "6655566666"]
    for r, line in enumerate(rows):
        for c, ch in enumerate(line):
            if ch != ".":
                colour = int(ch)
                tile = blocks.crop((20 * colour, 20, 20 * colour + 20, 40))
                game.paste(tile, (30 + 20 * c, 30 + 20 * (13 + r)))
    for k in (1, 5, 6, 9):
        tile = blocks.crop((20 * 5, 20, 120, 40))
        game.paste(tile, (275 + 20 * (k % 4), 264 + 20 * (k // 4)))
    for i, ch in enumerate(reversed("12400")):
        game.paste(digits.crop((17 * int(ch), 0, 17 * int(ch) + 17, 18)), (393 - 17 * i, 393))
    game.paste(digits.crop((34, 0, 51, 18)), (391, 241))
    d.text((520, 740), "composed game frame (sample)", font=label, fill=WHITE)
    sheet.paste(game, (520, 760))
    sizes = ", ".join(str(size) for size in sorted(icons, reverse=True))
    d.text((20, 1280), f"desktop icons, {sizes} pixels, over grey", font=label, fill=WHITE)
    x = 20
    for size in sorted(icons, reverse=True):
        sheet.paste(icons[size], (x, 1300), icons[size])
        x += size + 16
    return sheet


def main():
    pictures = {
        102: ("IDB_PLAYFIELD", playfield()),
        104: ("IDB_BLOCK_SHEET", block_sheet()),
        105: ("IDB_DIGIT_STRIP", digit_strip()),
        118: ("IDB_GAME_OVER", sign_panel("GAME OVER", "Press Space Bar To Restart")),
        121: ("IDB_PAUSE", sign_panel("Pause", "Press Space Bar To Continue")),
        122: ("IDB_MENU_BACKGROUND", menu_background(WINDOW_CREDIT)),
        123: ("IDB_MENU_SHEET", menu_sheet()),
        125: ("IDB_VIEWER_BAR", viewer_bar()),
        127: ("IDB_SOUND_NOTICES", sound_notices()),
        128: ("IDB_BEST_SCORES", best_scores()),
        130: ("IDB_FOOTER_LINES", footer_lines()),
    }
    files = {102: "playfield.bmp", 104: "block_sheet.bmp", 105: "digit_strip.bmp",
             118: "game_over.bmp", 121: "pause.bmp", 122: "menu_background.bmp",
             123: "menu_sheet.bmp", 125: "viewer_bar.bmp", 127: "sound_notices.bmp",
             128: "best_scores.bmp", 130: "footer_lines.bmp"}
    palettes = {102: 256, 104: 256, 105: 256, 118: 256, 121: 256, 122: None, 123: 250, 125: 256, 127: 256, 128: 256, 130: None}
    for ident, (_, img) in pictures.items():
        write(files[ident], bmp_bytes(img, palettes[ident]))

    write("select.wav", wav_bytes(select_sound(), 16, "Select"))
    write("spare.wav", wav_bytes(spare_sound(), 8, "Swell"))
    write("click.wav", wav_bytes(click_sound(), 16, "Click"))

    write("lodestack.ico", icon_bytes())
    icons = {size: icon_image(size) for size in ICON_LAYOUTS}
    os.makedirs(os.path.join(RES, "icons"), exist_ok=True)
    for size, img in icons.items():
        img.save(os.path.join(RES, "icons", f"lodestack_{size}.png"), optimize=False)
    contact_sheet(pictures, icons).save(os.path.join(RES, "contact_sheet.png"), optimize=False)

    # The web page's own: its menu background, its icons and the maskable one.
    os.makedirs(os.path.join(RES, "page"), exist_ok=True)
    write(os.path.join("page", "menu_background.bmp"), bmp_bytes(menu_background(PAGE_CREDIT), None))
    for size in PAGE_ICON_LAYOUTS:
        icon_image(size, PAGE_ICON_LAYOUTS).save(os.path.join(RES, "page", f"lodestack_{size}.png"), optimize=False)
    maskable_icon_image().save(os.path.join(RES, "page", "lodestack_maskable.png"), optimize=False)


if __name__ == "__main__":
    main()
