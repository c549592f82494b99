#!/usr/bin/env python3
"""Checks that every translatable text in the sources has a finished
translation in translations/harrow_chs.ts, in the right context.

Texts are taken from tr("..."), QCoreApplication::translate("Context", "...")
and cli_tr("...") calls whose text is one or more adjacent string literals.
A tr() call belongs to the class of the member function it stands in.
Exit status 1 lists what is missing."""

import html
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE_DIRS = ["app", "ui", "jobs", "cart", "cli"]
LITERALS = r'((?:\s*"(?:[^"\\]|\\.)*"\s*)+)'


def literal_text(group):
    parts = re.findall(r'"((?:[^"\\]|\\.)*)"', group)
    raw = "".join(parts)
    # C escapes as the compiler reads them; the bytes are UTF-8.
    return raw.encode("latin-1", "backslashreplace").decode("unicode_escape").encode("latin-1").decode("utf-8")


def catalogue(path):
    text = path.read_text(encoding="utf-8")
    entries = {}
    for ctx in re.finditer(r"<context>\s*<name>(\w+)</name>(.*?)</context>", text, re.S):
        for msg in re.finditer(r"<message>(.*?)</message>", ctx.group(2), re.S):
            source = re.search(r"<source>(.*?)</source>", msg.group(1), re.S)
            tr = re.search(r"<translation([^>]*)>(.*?)</translation>", msg.group(1), re.S)
            done = tr is not None and "unfinished" not in tr.group(1) and tr.group(2).strip() != ""
            entries[(ctx.group(1), html.unescape(source.group(1)))] = done
    return entries


def texts_in(path):
    src = path.read_text(encoding="utf-8")
    found = []
    # Member function definitions, to give each tr() its class.
    owners = [(m.start(), m.group(1)) for m in re.finditer(r"^(?:[\w<>,*&:]+[ \t]+)*(\w+)::~?\w+\(", src, re.M)]

    def owner_at(pos):
        name = None
        for start, cls in owners:
            if start > pos:
                break
            name = cls
        return name

    for m in re.finditer(r"(?<![\w:])tr\(" + LITERALS, src):
        found.append((owner_at(m.start()), literal_text(m.group(1)), m.start()))
    for m in re.finditer(r'translate\(\s*"(\w+)",' + LITERALS, src):
        found.append((m.group(1), literal_text(m.group(2)), m.start()))
    for m in re.finditer(r"\bcli_tr\(" + LITERALS, src):
        found.append(("Cli", literal_text(m.group(1)), m.start()))
    return src, found


def main():
    entries = catalogue(ROOT / "translations" / "harrow_chs.ts")
    missing = []
    for d in SOURCE_DIRS:
        for path in sorted((ROOT / d).glob("*.cpp")):
            src, found = texts_in(path)
            for ctx, text, pos in found:
                line = src.count("\n", 0, pos) + 1
                if not entries.get((ctx, text), False):
                    missing.append(f"{path.relative_to(ROOT)}:{line}: [{ctx}] {text!r}")
    for m in missing:
        print("no translation:", m)
    print(f"{len(missing)} texts without a translation")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
