// Descriptors 0, 1 and 2 at start-up. A program started with one of them
// closed (`>&-`) would hand that number to the next file it opens, and its
// log lines would then be written into that file.
#pragma once

namespace host {

// Opens the null device onto each of standard input, output and error that
// is closed, before any other file is opened. Returns the ones that were
// closed: bit 0 for input, 1 for output, 2 for error.
unsigned open_closed_standard_descriptors();

}  // namespace host
