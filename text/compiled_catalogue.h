// A compiled Qt catalogue (.qm, as lrelease writes it) read without Qt:
// the Win32 program and the command line take their Chinese texts
// from it. Lookups answer as QTranslator::translate(context, source) does
// for every file lrelease makes, stripped (-compress) or not; a file that
// is anything else (cut short, corrupted, hostile) gives no translation
// for what it cannot answer and is never read outside its bytes.
//
// Not read: plural forms (the program has none), disambiguation comments
// (it uses none) and the names of other catalogues a file may depend on (a
// file must not make the program open others).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class CompiledCatalogue {
public:
    // Takes bytes as the catalogue. False, leaving the catalogue empty,
    // when they do not start as one or a block runs past their end.
    bool load(std::string bytes);

    // Whether no text can be found (nothing loaded, or a catalogue without
    // entries).
    bool empty() const { return hashes_.size < 8; }

    // The translation of source in context as UTF-8, or nothing when the
    // catalogue has none. Safe to call from several threads at once.
    std::optional<std::string> find(std::string_view context, std::string_view source) const;

private:
    struct Block {
        size_t offset = 0;
        size_t size = 0;
    };

    bool has_context(std::string_view context) const;
    // read: how many bytes the look at the message took.
    std::optional<std::string> message_at(size_t offset, std::string_view context, std::string_view source,
                                          size_t* read) const;

    std::string bytes_;
    Block hashes_;    // (hash, message offset) pairs in big-endian, by hash
    Block messages_;  // the messages: tagged fields
    Block contexts_;  // a hash table of the contexts (stripped files only)
};

}  // namespace engine
