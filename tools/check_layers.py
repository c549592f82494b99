#!/usr/bin/env python3
"""Fails when a room of the program includes a room it may not include.

Every top-level folder with sources is a room. Each room has a floor and a
list of the rooms it may include (ALLOWS): only rooms on lower floors, and
of those only the ones named, so that a room that must stay apart from
another one below it (engine/ from sim/, sim/ from device/) is held to it.
A file may always include headers of its own room. Only the #include "..."
lines are read. tests/, bench/, fuzz/ and tools/ stand outside the house
and are not checked.

Usage: tools/check_layers.py [source root]   (default: this file's parent)
"""
import os
import re
import sys

# Floors, bottom to top. A new room is one name on a line, and a line in
# ALLOWS.
FLOORS = [
    ("host",),                    # files and volumes: Linux, Win32
    ("device", "text"),           # the device link; lines and their translation
    ("flash", "cart", "cipher"),  # flash procedures, cartridge data, Blowfish
    ("sim",),                     # the simulated adapter
    ("device_choice", "engine"),  # --device / --simulate; the jobs
    ("workers", "front"),         # Qt worker threads; what every front shows
    ("ui", "cli", "win"),         # the fronts: Qt window, command line, Win32 window
    ("app",),                     # the window program
]

# What each room may include besides itself.
ALLOWS = {
    "host": set(),
    "device": {"host"},
    "text": {"host"},
    "flash": {"device", "text", "host"},
    "cart": {"host"},
    "cipher": {"device", "host"},
    # The simulated adapter checks the blocks on its own, apart from device/.
    "sim": {"flash", "cipher", "host"},
    "device_choice": {"sim", "host"},
    # The jobs run on any host and never know the simulator.
    "engine": {"flash", "cart", "cipher", "device", "text", "host"},
    "workers": {"engine", "text", "host"},
    # The sector map draws the chips' sectors as flash/ lays them out; the
    # window flow asks device/ whether a folder was named (device_miss).
    "front": {"engine", "flash", "cart", "device", "text", "host"},
    "ui": {"workers", "front", "engine", "device_choice", "cart", "device", "text", "host"},
    "cli": {"front", "engine", "device_choice", "cart", "device", "text", "host"},
    "win": {"front", "engine", "device_choice", "cart", "device", "text", "host"},
    "app": {"ui", "front", "engine", "device_choice", "text", "host"},
}

# Headers every room may include: the markers of fixed texts are two macros
# that include nothing, and the host's refusal texts are marked with them.
ANY_ROOM_MAY_INCLUDE = {"text/translation_markers.h"}

OUTSIDE = {"tests", "bench", "fuzz", "tools", "cmake", "resources", "translations"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

FLOOR_OF = {room: n for n, rooms in enumerate(FLOORS) for room in rooms}


def table_faults():
    """The allow-list itself: every room has one, and names only lower rooms."""
    faults = []
    for room in FLOOR_OF:
        if room not in ALLOWS:
            faults.append("%s/: a floor but no line in ALLOWS" % room)
    for room, allowed in sorted(ALLOWS.items()):
        if room not in FLOOR_OF:
            faults.append("%s/: a line in ALLOWS but no floor" % room)
            continue
        for other in sorted(allowed):
            if other not in FLOOR_OF:
                faults.append("%s/ may include %s/, which has no floor" % (room, other))
            elif FLOOR_OF[other] >= FLOOR_OF[room]:
                faults.append("%s/ may include %s/, which is not on a lower floor" % (room, other))
    return faults


def has_sources(folder):
    for _, _, files in os.walk(folder):
        if any(f.endswith(SOURCE_SUFFIXES) for f in files):
            return True
    return False


def check(root):
    faults = table_faults()
    for entry in sorted(os.listdir(root)):
        folder = os.path.join(root, entry)
        if entry.startswith(".") or entry.startswith("build") or entry in OUTSIDE:
            continue
        if not os.path.isdir(folder) or not has_sources(folder):
            continue
        if entry not in FLOOR_OF or entry not in ALLOWS:
            faults.append("%s/: a room with sources that has no floor and no line in ALLOWS in %s"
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
            if other == room or target in ANY_ROOM_MAY_INCLUDE:
                continue
            if other not in FLOOR_OF:
                faults.append('%s:%d: includes "%s" from %s/, which has no floor'
                              % (shown, number, target, other))
            elif other not in ALLOWS[room]:
                if FLOOR_OF[other] > FLOOR_OF[room]:
                    why = "a higher floor"
                elif FLOOR_OF[other] == FLOOR_OF[room]:
                    why = "the same floor"
                else:
                    why = "a room it may not include"
                faults.append('%s:%d: %s/ includes "%s" from %s/, %s (ALLOWS in %s)'
                              % (shown, number, room, target, other, why, os.path.basename(__file__)))
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..")
    faults = check(os.path.abspath(root))
    for fault in faults:
        print(fault)
    if faults:
        print("%d include(s) against the rooms' lists" % len(faults))
        return 1
    print("every include is one its room may make")
    return 0


if __name__ == "__main__":
    sys.exit(main())
