#!/usr/bin/env python3
"""Fails when a room of the program includes a room above it.

Every top-level folder with sources is a room. A file may include headers of
its own room and of any room on a lower floor, never of its own floor's other
rooms nor of a floor above. Only the #include "..." lines are read. tests/,
bench/, fuzz/ and tools/ stand outside the house and are not checked.

Usage: tools/check_layers.py [source root]   (default: this file's parent)
"""
import os
import re
import sys

# Floors, bottom to top. A new room is one line (or one name on a line).
FLOORS = [
    ("host",),                    # files and volumes: Linux, Win32 (and the sim's forwarding)
    # the device link: channel, bus operations, discovery; the lines of text
    # and their translation without Qt
    ("device", "text"),
    ("flash", "cart", "cipher"),  # flash procedures, cartridge data, Blowfish
    ("sim",),                     # the simulated adapter
    # --device / --simulate: which host the fronts install; the jobs in
    # standard C++ and the sink they report to (neither needs the other)
    ("device_choice", "engine"),
    # Qt worker threads that run the engine's jobs; what both windows and the
    # command line show
    ("workers", "front"),
    ("ui", "cli", "win"),         # the fronts: Qt window, command line, Win32 window
    ("app",),                     # the window program
]

OUTSIDE = {"tests", "bench", "fuzz", "tools", "cmake", "resources", "translations"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

FLOOR_OF = {room: n for n, rooms in enumerate(FLOORS) for room in rooms}


def has_sources(folder):
    for _, _, files in os.walk(folder):
        if any(f.endswith(SOURCE_SUFFIXES) for f in files):
            return True
    return False


def check(root):
    faults = []
    for entry in sorted(os.listdir(root)):
        folder = os.path.join(root, entry)
        if entry.startswith(".") or entry.startswith("build") or entry in OUTSIDE:
            continue
        if not os.path.isdir(folder) or not has_sources(folder):
            continue
        if entry not in FLOOR_OF:
            faults.append("%s/: a room with sources that has no floor in %s"
                          % (entry, os.path.basename(__file__)))
            continue
        for dirpath, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(dirpath, name)
                faults += check_file(root, entry, path)
    return faults


def check_file(root, room, path):
    faults = []
    shown = os.path.relpath(path, root)
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            if "/" not in target:
                continue  # beside the including file: its own room
            other = target.split("/", 1)[0]
            if other == room:
                continue
            if other not in FLOOR_OF:
                faults.append('%s:%d: includes "%s" from %s/, which has no floor'
                              % (shown, number, target, other))
            elif FLOOR_OF[other] >= FLOOR_OF[room]:
                where = "the same floor" if FLOOR_OF[other] == FLOOR_OF[room] else "a higher floor"
                faults.append('%s:%d: %s/ includes "%s" from %s/, on %s'
                              % (shown, number, room, target, other, where))
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..")
    faults = check(os.path.abspath(root))
    for fault in faults:
        print(fault)
    if faults:
        print("%d include(s) against the floors" % len(faults))
        return 1
    print("every include runs downward")
    return 0


if __name__ == "__main__":
    sys.exit(main())
