#!/usr/bin/env python3
r"""catalogue_table.py TS OUT: every message of the translation source TS
as one line of OUT, "context<TAB>source<TAB>translation" (a backslash,
a tab and a line end written as \\, \t and \n), for the tests that hold
the compiled catalogue's lookups against the source they were made from.
Fails on what such a line cannot state (plural forms, comments, messages
lrelease may leave out), so that the table never claims too much."""
import sys
import xml.etree.ElementTree as ET


def escaped(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def main(ts, out):
    rows = []
    for context in ET.parse(ts).getroot().iter("context"):
        name = context.findtext("name") or ""
        for message in context.iter("message"):
            translation = message.find("translation")
            if (message.get("numerus") == "yes" or message.find("comment") is not None
                    or translation is None or translation.get("type") is not None):
                sys.exit("%s: a message of '%s' this table cannot state: %s"
                         % (ts, name, message.findtext("source")))
            rows.append("\t".join(escaped(t) for t in
                                  (name, message.findtext("source") or "", translation.text or "")))
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write("".join(row + "\n" for row in rows))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
