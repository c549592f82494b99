#!/usr/bin/env python3
"""Generate the built-in tables of cart/ from the data files in cart/data/.

cart/game_tables.cpp comes from catalog.tsv and crc.tsv, cart/dump_tables.cpp
from dumps.tsv (known good dumps with their SHA-1). The tables are data only;
the lookups live in cart/game_db.cpp and cart/known_dumps.cpp. Run this after
editing a .tsv file and commit both. With --check it writes nothing and exits
with status 1 when a committed file differs from what the data gives.

The .tsv files are UTF-8, tab-separated, one header line, no quoting. An empty
cell is a value no source gives: a checksum becomes {false, 0}, so it never
matches a lookup; a Japanese title becomes "". The last column names where a
row's values come from and is not compiled in; "fixed" marks the rows whose
every value is fixed (tests/cart/game_tables_test.cpp checks them).
"""

import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CATALOG_TSV = os.path.join(ROOT, "cart", "data", "catalog.tsv")
CRC_TSV = os.path.join(ROOT, "cart", "data", "crc.tsv")
DUMPS_TSV = os.path.join(ROOT, "cart", "data", "dumps.tsv")
GAME_OUTPUT = os.path.join(ROOT, "cart", "game_tables.cpp")
DUMP_OUTPUT = os.path.join(ROOT, "cart", "dump_tables.cpp")

CATALOG_COLUMNS = ["row", "catalog_number", "english_title", "release_year",
                   "publisher", "japanese_title", "size", "image_crc", "source"]
CRC_COLUMNS = ["row", "image_crc", "header_crc", "size", "name", "source"]
DUMP_COLUMNS = ["list", "set", "cloneof", "name", "size", "image_crc", "image_sha1"]
CATALOG_ROWS = 83
CRC_ROWS = 295
DUMP_ROWS = 127


class DataError(Exception):
    pass


def read_tsv(path, columns, rows):
    with open(path, encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    name = os.path.basename(path)
    if not lines or lines[0].split("\t") != columns:
        raise DataError(f"{name}: header must be {' '.join(columns)}")
    records = []
    for number, line in enumerate(lines[1:], start=2):
        if "\r" in line:
            raise DataError(f"{name}:{number}: CR in line (LF line ends only)")
        cells = line.split("\t")
        if len(cells) != len(columns):
            raise DataError(f"{name}:{number}: {len(cells)} cells, expected {len(columns)}")
        record = dict(zip(columns, cells))
        if "row" in record and record["row"] != str(len(records) + 1):
            raise DataError(f"{name}:{number}: row {record['row']!r} out of order")
        record["line"] = f"{name}:{number}"
        records.append(record)
    if len(records) != rows:
        raise DataError(f"{name}: {len(records)} rows, expected {rows}")
    return records


def c_string(text, where, ascii_only):
    if ascii_only and not all(32 <= ord(ch) < 127 for ch in text):
        raise DataError(f"{where}: non-ASCII or control character in {text!r}")
    if any(ord(ch) < 32 for ch in text):
        raise DataError(f"{where}: control character in {text!r}")
    # UTF-8 bytes stay as they are: the sources are UTF-8 and so is the
    # compiler's execution character set.
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def number(text, where, column):
    if not re.fullmatch(r"[0-9]+", text) or int(text) > 0xFFFFFFFF:
        raise DataError(f"{where}: {column} {text!r} is not a 32-bit decimal number")
    return str(int(text))


def known_u32(text, where, column):
    if text == "":
        return "{false, 0}"
    if not re.fullmatch(r"[0-9a-f]{8}", text):
        raise DataError(f"{where}: {column} {text!r} is not 8 lowercase hex digits")
    return "{true, 0x" + text + "}"


def catalog_line(r):
    w = r["line"]
    fields = [
        c_string(r["english_title"], w, True),
        c_string(r["release_year"], w, True),
        c_string(r["publisher"], w, True),
        c_string(r["japanese_title"], w, False),
        number(r["size"], w, "size"),
        known_u32(r["image_crc"], w, "image_crc"),
        number(r["catalog_number"], w, "catalog_number"),
    ]
    return f"    {{{', '.join(fields)}}},  // {r['row']}"


def crc_line(r):
    w = r["line"]
    fields = [
        known_u32(r["image_crc"], w, "image_crc"),
        known_u32(r["header_crc"], w, "header_crc"),
        number(r["size"], w, "size"),
        c_string(r["name"], w, True),
    ]
    return f"    {{{', '.join(fields)}}},  // {r['row']}"


def hex_u32(text, where, column):
    if not re.fullmatch(r"[0-9a-f]{8}", text):
        raise DataError(f"{where}: {column} {text!r} is not 8 lowercase hex digits")
    return "0x" + text


def sha1_bytes(text, where):
    if not re.fullmatch(r"[0-9a-f]{40}", text):
        raise DataError(f"{where}: image_sha1 {text!r} is not 40 lowercase hex digits")
    return "{" + ", ".join("0x" + text[i:i + 2] for i in range(0, 40, 2)) + "}"


def dump_line(r):
    w = r["line"]
    if r["list"] not in ("ngp", "ngpc"):
        raise DataError(f"{w}: list {r['list']!r} is neither ngp nor ngpc")
    fields = [
        c_string(r["list"], w, True),
        c_string(r["set"], w, True),
        c_string(r["name"], w, True),
        number(r["size"], w, "size"),
        hex_u32(r["image_crc"], w, "image_crc"),
        sha1_bytes(r["image_sha1"], w),
    ]
    return f"    {{{', '.join(fields)}}},"


def table(row_type, name, lines):
    """A C++ array of row_type and its row count, then an empty line."""
    return [f"const {row_type} {name}[] = {{"] + lines + [
        "};",
        f"const int {name}_rows = sizeof {name} / sizeof {name}[0];",
        "",
    ]


def generate_dumps():
    dumps = read_tsv(DUMPS_TSV, DUMP_COLUMNS, DUMP_ROWS)
    out = [
        "// Generated by tools/gen_game_tables.py from cart/data/dumps.tsv. Do not",
        "// edit: change the data and run the script.",
        "#include \"cart/known_dumps.h\"",
        "",
        "// list, set, name, size, image_crc, image_sha1",
    ]
    out += table("DumpRow", "dump_table", [dump_line(r) for r in dumps])
    return "\n".join(out)


def generate_games():
    catalog = read_tsv(CATALOG_TSV, CATALOG_COLUMNS, CATALOG_ROWS)
    crc = read_tsv(CRC_TSV, CRC_COLUMNS, CRC_ROWS)
    out = [
        "// Generated by tools/gen_game_tables.py from cart/data/catalog.tsv and",
        "// cart/data/crc.tsv. Do not edit: change the data and run the script.",
        "// Row order matters (the first matching row wins a lookup). An unknown",
        "// checksum is {false, 0} and never matches.",
        "#include \"cart/game_db.h\"",
        "",
        "// english_title, release_year, publisher, japanese_title (UTF-8), size,",
        "// image_crc, catalog_number",
    ]
    out += table("CatalogRow", "catalog_table", [catalog_line(r) for r in catalog])
    out.append("// image_crc, header_crc (CRC-32 of the first 1024 bytes), size, name")
    out += table("CrcRow", "crc_table", [crc_line(r) for r in crc])
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the committed file instead of writing it")
    args = parser.parse_args()
    try:
        outputs = [(GAME_OUTPUT, generate_games()), (DUMP_OUTPUT, generate_dumps())]
    except DataError as e:
        print(f"gen_game_tables: {e}", file=sys.stderr)
        return 2
    status = 0
    for path, text in outputs:
        if args.check:
            try:
                with open(path, encoding="utf-8", newline="") as f:
                    current = f.read()
            except OSError:
                current = None
            if current != text:
                name = os.path.relpath(path, ROOT)
                print(f"gen_game_tables: {name} is out of date; run tools/gen_game_tables.py",
                      file=sys.stderr)
                status = 1
            continue
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
    return status


if __name__ == "__main__":
    sys.exit(main())
