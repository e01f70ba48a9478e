#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reads an input of the play fuzzer (fuzz/play_fuzzer.cpp) as the script it stands for: one
line an operation, keys, ticks and steps in the game's words.

    tools/fuzz_script.py FILE...           prints each file's script
    tools/fuzz_script.py --bytes SCRIPT OUT  writes the input a script stands for

A byte picks an operation (the byte modulo their number); a wait, a stall, repeated polls or
gravity steps and a run of the frame loop read argument bytes after it. An operation cut short
by the end of the input is dropped.
The tables below follow kOps and kEvents in fuzz/play_fuzzer.cpp row for row.
"""
import re
import sys

KEYS = ["Esc", "Down", "Left", "Right"]
OPS = ([f"hold {k}" for k in KEYS] + [f"release {k}" for k in KEYS] + [f"tap {k}" for k in KEYS] +
       [f"key-down {k}" for k in ["Esc", "Up", "Down", "Enter", "Space", "Left", "pad A", "A"]] +
       ["redraw", "focus lost", "other message", "frame", "poll", "gravity", "polls", "gravity steps",
        "release all keys",
        "wait", "stall", "frame loop"])
EVENTS = ([f"press {k}" for k in ["Esc", "Up", "Down", "Left", "Right", "Enter", "Space"]] +
          [f"release {k}" for k in KEYS] + ["pad A", "redraw", "focus lost", "other message"])
MOST_EVENTS = 8
MOST_REPEATS = 32
QUIT_STEP_MS = 4


def read_script(data):
    lines = []
    at = 0

    def take():
        nonlocal at
        if at >= len(data):
            raise EOFError
        at += 1
        return data[at - 1]

    try:
        while at < len(data):
            name = OPS[take() % len(OPS)]
            if name == "wait":
                line = f"wait {take() + 1} ms"
            elif name in ("polls", "gravity steps"):
                line = f"{name} {take() % MOST_REPEATS + 1}"
            elif name == "stall":
                line = f"stall {sum(take() << shift for shift in (0, 8, 16, 24))} ms"
            elif name == "frame loop":
                line, at_ms = "frame loop:", 0
                for _ in range(take() % MOST_EVENTS):
                    event = EVENTS[take() % len(EVENTS)]
                    at_ms += take()
                    line += f" {event} at +{at_ms} ms,"
                line += f" quit at +{at_ms + take() * QUIT_STEP_MS} ms"
            else:
                line = name
            lines.append(line)
    except EOFError:
        pass
    return lines


def write_input(script):
    data = bytearray()
    for number, line in enumerate(script.splitlines(), 1):
        try:
            data += write_line(line)
        except (ValueError, OverflowError) as fault:
            sys.exit(f"line {number}: {line.strip()}: {fault}")
    return bytes(data)


def write_line(line):
    """The bytes of one line of a script; empty for a blank line or a comment."""
    line = line.split("#")[0].strip()
    if not line:
        return b""
    if m := re.fullmatch(r"(wait|stall) (\d+) ms", line):
        ms = int(m[2])
        return bytes([OPS.index(m[1])]) + (bytes([ms - 1]) if m[1] == "wait" else ms.to_bytes(4, "little"))
    if m := re.fullmatch(r"(polls|gravity steps) (\d+)", line):
        return bytes([OPS.index(m[1]), int(m[2]) - 1])
    if line.startswith("frame loop:"):
        *events, (_, quit_ms) = re.findall(r"([a-zA-Z ]+?) at \+(\d+) ms", line)
        data = bytearray([OPS.index("frame loop"), len(events)])
        last = 0
        for name, at_ms in events:
            data += bytes([EVENTS.index(name.strip()), int(at_ms) - last])
            last = int(at_ms)
        data.append((int(quit_ms) - last) // QUIT_STEP_MS)
        return bytes(data)
    return bytes([OPS.index(line)])


def main(args):
    if len(args) == 3 and args[0] == "--bytes":
        with open(args[1]) as script, open(args[2], "wb") as out:
            out.write(write_input(script.read()))
        return 0
    if not args or args[0].startswith("-"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    for path in args:
        with open(path, "rb") as file:
            for line in read_script(file.read()):
                print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
