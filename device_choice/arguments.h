// The words of the command line as the program reads them: on Windows the
// wide command line converted to UTF-8 (the Win32 host layer takes UTF-8
// file names and converts them back for the wide calls), a quote that ends
// a word taken for the backslash that ended a quoted folder, and /? for
// --help; elsewhere argv as the system gives it, byte for byte.
#pragma once

#include <string>
#include <vector>

class Arguments {
public:
    Arguments(int argc, char** argv);
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;

    // argc and argv in the usual form (argv[argc] is nullptr), for parsers
    // that take words out of them.
    int argc;
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};
