// The compiled catalogue's reader on catalogues written byte by byte:
// lookups by context and source, the fields a message may have, and files
// that are cut short, corrupted or built to mislead.
#include "text/compiled_catalogue.h"

#include "catalogue_bytes.h"
#include "catalogue_cases.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace catalogue_bytes;
using namespace catalogue_cases;
using engine::CompiledCatalogue;

// Loads bytes that the test expects to be accepted. It uses EXPECT because gtest's ASSERT macros
// work only in functions returning void, so after a failed load the test still goes on with the
// catalogue returned.
CompiledCatalogue loaded(const std::string& bytes)
{
    CompiledCatalogue catalogue;
    EXPECT_TRUE(catalogue.load(bytes));
    return catalogue;
}

TEST(CompiledCatalogue, FindsEachTextInItsOwnContext)
{
    // The full messages carry their own source and context, so the answers must be the same
    // whether or not the table is there.
    for (const bool with_contexts : {false, true}) {
        SCOPED_TRACE(with_contexts ? "with the contexts' table" : "without it");
        // The namespace has to be spelled out: the variable being declared is already in scope
        // here and hides the function of the same name.
        const CompiledCatalogue catalogue =
            loaded(catalogue_bytes::catalogue(sample_entries(), with_contexts));
        EXPECT_FALSE(catalogue.empty());
        for (const Lookup& l : sample_lookups())
            EXPECT_EQ(catalogue.find(l.context, l.source), l.text) << l.context << " / " << l.source;
    }
}

TEST(CompiledCatalogue, AContextOutsideTheTableHasNoText)
{
    // The message would answer for "Cli", but the table lists only "Gui".
    const CompiledCatalogue catalogue = loaded(catalogue_bytes::catalogue(
        {{text_hash("Flash"), field(translation, utf16be(u"烧录")) + static_cast<char>(end)}},
        context_table({"Gui"})));
    // This hit shows that the table lets a listed context through; without it, the miss below
    // would also pass for a reader that finds nothing at all.
    EXPECT_EQ(catalogue.find("Gui", "Flash"), Found("烧录"));
    EXPECT_EQ(catalogue.find("Cli", "Flash"), std::nullopt);
}

TEST(CompiledCatalogue, AMessageAnswersOnlyWhenWholeAndItsFieldsMatch)
{
    for (const MessageCase& c : message_cases()) {
        SCOPED_TRACE(c.name);
        // No contexts' table is written, so the message's fields alone decide. Even the broken
        // messages must load: their damage shows in the lookup, not in load().
        const CompiledCatalogue catalogue =
            loaded(catalogue_bytes::catalogue({{text_hash("Flash"), c.message}}));
        EXPECT_EQ(catalogue.find("Gui", "Flash"), c.text);
    }
}

struct LoadCase {
    const char* name;
    std::string bytes;
    bool loads;
};

TEST(CompiledCatalogue, OnlyBytesThatStartAsACatalogueLoad)
{
    const std::string whole = catalogue_bytes::catalogue(sample_entries(), true);
    // A block whose length promises more than is left refuses the file: the 12 bytes kept of the
    // hashes' block are its 5-byte header and 7 of its 8 body bytes. A header that is itself
    // incomplete merely ends the blocks, so those three bytes after the magic still load. The
    // explicit length 3 keeps the zero bytes in the string.
    const std::vector<LoadCase> cases = {
        {"nothing", "", false},
        {"the magic cut short", file("").substr(0, 15), false},
        {"another magic", "\x3d" + file("").substr(1), false},
        {"a text file", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n", false},
        {"the magic alone", file(""), true},
        {"a block longer than the file", file(block(hashes_block, "12345678").substr(0, 12)), false},
        {"a block header cut short", file(std::string("\x42\x00\x00", 3)), true},
        {"a zero tag ends the blocks", file(std::string(5, '\0') + "\xff\xff"), true},
        {"a whole catalogue", whole, true},
        {"a whole catalogue less its last byte", whole.substr(0, whole.size() - 1), false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        CompiledCatalogue catalogue;
        EXPECT_EQ(catalogue.load(c.bytes), c.loads);
        // empty() is checked on refusal only, since loading does not mean having texts: the magic
        // alone loads too.
        if (!c.loads) {
            EXPECT_TRUE(catalogue.empty());
        }
    }
    // A failed load leaves nothing of what was loaded before.
    CompiledCatalogue catalogue;
    // ASSERT, because the checks below prove nothing unless this same object held a catalogue
    // first.
    ASSERT_TRUE(catalogue.load(whole));
    EXPECT_FALSE(catalogue.load(whole.substr(0, whole.size() - 1)));
    EXPECT_TRUE(catalogue.empty());
    EXPECT_EQ(catalogue.find("Gui", "Flash"), std::nullopt);
}

// Cut anywhere, a catalogue either answers as before or not at all.
TEST(CompiledCatalogue, ACatalogueCutShortNeverGivesAWrongText)
{
    for (const bool with_contexts : {false, true}) {
        const std::string whole = catalogue_bytes::catalogue(sample_entries(), with_contexts);
        for (size_t size = 0; size <= whole.size(); ++size) {
            SCOPED_TRACE(size);
            CompiledCatalogue catalogue;
            // The result is ignored on purpose: a cut right after the magic loads, one inside a
            // block's body does not, and both are acceptable.
            catalogue.load(whole.substr(0, size));
            for (const Lookup& l : sample_lookups()) {
                const Found text = catalogue.find(l.context, l.source);
                if (text) {
                    // Losing a text to the cut is allowed. A text found for a lookup that expects
                    // none fails here as well, since it never equals nullopt.
                    EXPECT_EQ(text, l.text);
                }
            }
        }
    }
}

// There is no expected result to hold: each case must load and then find nothing.
struct HostileCase {
    const char* name;
    std::string bytes;
};

// Tables that point outside their blocks or into themselves: found only
// through a sanitizer's eyes if read wrongly; here they give no text.
TEST(CompiledCatalogue, TablesPointingAnywhereGiveNoText)
{
    const uint32_t h = text_hash("Flash");
    // With no source or context field, this message would answer for any context if an entry led
    // to its start. A miss therefore comes from the tables, not from keys that differ. It is 10
    // bytes long: tag, four of length, four of UTF-16 and the end tag.
    const std::string message = field(translation, utf16be(u"烧录")) + static_cast<char>(end);
    const std::string messages = block(messages_block, message);
    auto hashes = [](const std::string& table) { return block(hashes_block, table); };
    // Offset 1 lies inside the translation's length field, so each of the 5000 entries has the
    // right hash and leads to no message.
    std::string same_place_again;
    for (int i = 0; i < 5000; ++i)
        same_place_again += be32(h) + be32(1);
    // Offset 5 is the first byte of the translation's text, which must not pass for a tag. From
    // the table of no contexts on, the hash entry and message are good and only the contexts'
    // table stands in the way. Its first 16 bits are the number of slots: 0 must not be divided
    // by, and 151 promises far more slots than the one that follows. With a single slot every
    // context falls into it, so "Gui" is sure to meet the bad offset.
    const std::vector<HostileCase> cases = {
        {"an offset past the messages", file(hashes(be32(h) + be32(4096)) + messages)},
        {"an offset at the messages' end", file(hashes(be32(h) + be32(message.size())) + messages)},
        {"an offset into a translation", file(hashes(be32(h) + be32(5)) + messages)},
        {"no messages' block", file(hashes(be32(h) + be32(0)))},
        {"an entry cut short", file(hashes(be32(h) + be32(0).substr(0, 3)) + messages)},
        {"one entry after another at the same wrong place", file(hashes(same_place_again) + messages)},
        {"a table of no contexts",
         file(hashes(be32(h) + be32(0)) + messages + block(contexts_block, be16(0)))},
        {"a table of one byte", file(hashes(be32(h) + be32(0)) + messages + block(contexts_block, "\x01"))},
        {"a table shorter than its size",
         file(hashes(be32(h) + be32(0)) + messages + block(contexts_block, be16(151) + be16(1)))},
        {"a run past the table's end", file(hashes(be32(h) + be32(0)) + messages +
                                            block(contexts_block, be16(1) + be16(0x7fff) + "\x03Gui"))},
        {"a run that runs to the table's end",
         file(hashes(be32(h) + be32(0)) + messages +
              block(contexts_block, be16(1) + be16(1) + be16(0) + "\x03Cli"))},
        {"a context longer than the table's bytes",
         file(hashes(be32(h) + be32(0)) + messages +
              block(contexts_block, be16(1) + be16(1) + be16(0) + "\xffGui"))},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CompiledCatalogue catalogue = loaded(c.bytes);
        EXPECT_EQ(catalogue.find("Gui", "Flash"), std::nullopt);
        // "Info" has another hash than "Flash", so this covers the search that matches no entry in
        // the same damaged tables.
        EXPECT_EQ(catalogue.find("Gui", "Info"), std::nullopt);
    }
}

}  // namespace
