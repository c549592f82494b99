#!/usr/bin/env python3
"""The layer check on small trees: it refuses what a room's list leaves out
(engine/ including sim/, a lower room including a higher one, a room of the
same floor, a room with no floor) and passes what the lists allow.

Usage: tools/check_layers_test.py   (exit status 1 on a fault)
"""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

# (what the case shows, files of the tree, whether the check passes, a text
# its report holds)
CASES = [
    ("the jobs never include the simulator",
     {"engine/dump_job.cpp": '#include "sim/sim_adapter.h"\n', "sim/sim_adapter.h": ""},
     False, 'engine/ includes "sim/sim_adapter.h" from sim/, a room it may not include'),
    ("the simulator keeps apart from the device link",
     {"sim/firmware.cpp": '#include "device/channel.h"\n', "device/channel.h": ""},
     False, 'sim/ includes "device/channel.h" from device/, a room it may not include'),
    ("a lower room never includes a higher one",
     {"host/host.cpp": '#include "engine/sink.h"\n', "engine/sink.h": ""},
     False, "a higher floor"),
    ("a room never includes another of its floor",
     {"cli/main.cpp": '#include "ui/main_window.h"\n', "ui/main_window.h": ""},
     False, "the same floor"),
    ("a room needs a floor",
     {"attic/box.cpp": "", "host/host.h": ""},
     False, "attic/: a room with sources that has no floor"),
    ("what the lists allow passes",
     {"engine/dump_job.cpp": '#include "flash/erase.h"\n#include "engine/sink.h"\n#include "sink.h"\n',
      "flash/erase.h": '#include "text/log_line.h"\n', "text/log_line.h": "",
      "engine/sink.h": "", "tests/engine/dump_test.cpp": '#include "sim/sim_adapter.h"\n'},
     True, "every include is one its room may make"),
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        p = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return p.returncode, p.stdout


def main():
    faults = 0
    for what, files, passes, says in CASES:
        code, out = run(files)
        if (code == 0) != passes or says not in out:
            print("FAIL: %s: status %d, said:\n%s" % (what, code, out))
            faults += 1
    # The program's own tree passes.
    code, out = subprocess.run([sys.executable, CHECK], capture_output=True, text=True).returncode, ""
    if code != 0:
        print("FAIL: the program's own tree does not pass")
        faults += 1
    print("%d of %d cases failed" % (faults, len(CASES) + 1) if faults else "every case as expected")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
