// The folder of the running executable, where the programs look for their
// catalogue: one way per platform (linux/executable_folder.cpp,
// win32/executable_folder.cpp).
#pragma once

#include <string>

namespace host {

// The folder (UTF-8 on Windows), without a separator at its end; empty when
// the system does not tell.
std::string executable_folder();

}  // namespace host
