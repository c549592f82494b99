// The markers of the program's fixed texts, one pair for every room. The
// catalogue's tools read both as QT_TRANSLATE_NOOP:
// tools/check_translations.py looks for them, and lupdate does when told
// `-tr-function-alias QT_TRANSLATE_NOOP+=KESTREL_TR,QT_TRANSLATE_NOOP+=KESTREL_TR_NOOP`.
#pragma once

// Marks a fixed text for the catalogue and makes it a piece of a line
// (engine::Piece, text/log_line.h) in its translation context.
#define KESTREL_TR(context, source) ::engine::Piece::translated(context, source)

// Marks a fixed text kept in a table; whoever shows the text translates it
// in context.
#define KESTREL_TR_NOOP(context, source) source
