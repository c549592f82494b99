// An argument vector made from fuzz input: words split at NUL bytes, after
// a program name, with the terminating null pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FuzzArgv {
    FuzzArgv(const uint8_t* data, size_t size)
    {
        words.push_back("kestrel");
        std::string word;
        for (size_t i = 0; i < size; ++i) {
            if (data[i] == 0) {
                words.push_back(word);
                word.clear();
            } else {
                word += static_cast<char>(data[i]);
            }
        }
        words.push_back(word);
        for (std::string& w : words)
            pointers.push_back(&w[0]);
        pointers.push_back(nullptr);
        argc = static_cast<int>(words.size());
    }

    std::vector<std::string> words;
    std::vector<char*> pointers;
    int argc;
    char** argv() { return pointers.data(); }
};
