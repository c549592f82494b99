#!/usr/bin/env python3
"""Fails when a commit's subject is longer than 72 characters.

Only the commits after SINCE count: the older history is what it is, and
rewriting published history would break every clone. Outside a git
checkout (a source package), or in a clone too shallow to reach SINCE,
there is nothing to check and the test is skipped (exit status 77).

Usage: tools/check_commit_subjects.py [source root]
"""
import subprocess
import sys

LIMIT = 72
# The last commit made before the limit was checked.
SINCE = "93ca38e1a115693765a0f750cb344ddcd984102c"
SKIP = 77


def git(root, *args):
    return subprocess.run(["git", "-C", root, *args], capture_output=True, text=True)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    if git(root, "rev-parse", "--git-dir").returncode != 0:
        print("not a git checkout: nothing to check")
        return SKIP
    if git(root, "cat-file", "-e", SINCE + "^{commit}").returncode != 0:
        print("the history does not reach " + SINCE[:12] + ": nothing to check")
        return SKIP
    log = git(root, "log", "--format=%h%x00%s", SINCE + "..HEAD")
    if log.returncode != 0:
        print(log.stderr, end="")
        return 1
    long_ones = []
    for row in log.stdout.splitlines():
        commit, _, subject = row.partition("\0")
        if len(subject) > LIMIT:
            long_ones.append(f"{commit} ({len(subject)}): {subject}")
    for line in long_ones:
        print(line)
    if long_ones:
        print(f"{len(long_ones)} commit subjects over {LIMIT} characters")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
