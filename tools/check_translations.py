#!/usr/bin/env python3
"""Checks that every translatable text in the sources has a finished
translation in translations/harrow_chs.ts, in the right context.

Texts are taken from tr("..."), QCoreApplication::translate("Context", "..."),
KESTREL_TR("Context", "...") and KESTREL_TR_NOOP("Context", "...") (the core's
markers, read by lupdate as QT_TRANSLATE_NOOP; the second keeps a text in a
table) calls whose text is one or more adjacent string literals. A tr() call
belongs to the class of the member function it stands in.
With --lupdate LUPDATE it also runs Qt's lupdate over the same sources
(told to read both markers as QT_TRANSLATE_NOOP) and fails for every text
lupdate would not find, so the catalogue can be updated with Qt's own tool.
Exit status 1 lists what is missing."""

import html
import pathlib
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE_DIRS = ["app", "ui", "win", "workers", "front", "engine", "text", "flash", "cart", "cli"]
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
    for m in re.finditer(r'(?:\btranslate|\bKESTREL_TR(?:_NOOP)?)\(\s*"(\w+)",' + LITERALS, src):
        found.append((m.group(1), literal_text(m.group(2)), m.start()))
    return src, found


def lupdate_texts(lupdate, paths):
    """The (context, source) pairs lupdate extracts from paths."""
    with tempfile.TemporaryDirectory() as tmp:
        ts = pathlib.Path(tmp) / "extracted.ts"
        subprocess.run([lupdate, "-silent", "-no-obsolete", "-tr-function-alias", "QT_TRANSLATE_NOOP+=KESTREL_TR,QT_TRANSLATE_NOOP+=KESTREL_TR_NOOP",
                        "-I", str(ROOT),
                        *map(str, paths), "-ts", str(ts)], check=True, stdout=subprocess.DEVNULL)
        return set(catalogue(ts))


def main():
    args = sys.argv[1:]
    lupdate = args[args.index("--lupdate") + 1] if "--lupdate" in args else None
    entries = catalogue(ROOT / "translations" / "harrow_chs.ts")
    missing = []
    unseen = []
    paths = [p for d in SOURCE_DIRS for p in sorted((ROOT / d).glob("*.cpp"))]
    # lupdate needs the headers to know the classes of tr().
    headers = [p for d in SOURCE_DIRS for p in sorted((ROOT / d).glob("*.h"))]
    extracted = lupdate_texts(lupdate, paths + headers) if lupdate else None
    for path in paths:
        src, found = texts_in(path)
        for ctx, text, pos in found:
            line = src.count("\n", 0, pos) + 1
            where = f"{path.relative_to(ROOT)}:{line}: [{ctx}] {text!r}"
            if not entries.get((ctx, text), False):
                missing.append(where)
            if extracted is not None and (ctx, text) not in extracted:
                unseen.append(where)
    for m in missing:
        print("no translation:", m)
    for u in unseen:
        print("not found by lupdate:", u)
    print(f"{len(missing)} texts without a translation")
    if extracted is not None:
        print(f"{len(unseen)} texts lupdate does not find")
    return 1 if missing or unseen else 0


if __name__ == "__main__":
    sys.exit(main())
