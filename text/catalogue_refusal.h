// A catalogue's text that the log does not take: a translation that uses
// placeholders its source text lacks (or one of them more than once more
// than the source does), or a line that would grow far past its English
// length. Such a text, or line, is shown in English instead, and the front
// ends say once per process that the catalogue was not used for it.
#pragma once

#include "text/log_line.h"

#include <string>

namespace engine {

// Whether translation may stand for source: every %1 to %99 it holds is
// one the source holds, each at most once more often than there.
bool placeholders_fit(const std::string& translation, const std::string& source);

// The most bytes a translated line may take, for a line english_size bytes
// long in English: several times the longest translation of the program's
// own catalogue needs, and room for short texts.
size_t translated_line_limit(size_t english_size);

// Recorded by render() when it fell back to English.
void note_catalogue_refused();

// True once, at the first call after a refusal was noted; false before and
// ever after. Safe from any thread.
bool catalogue_notice_due();

// "The catalogue harrow_chs.qm was not used for a text ...", the line said
// once catalogue_notice_due() gave true.
Line catalogue_notice();

}  // namespace engine
