/*
 * Supplies the data and expected answers that the catalogue tests put to a reader. The sample
 * entries are what a test builds a catalogue from and the sample lookups are what it must then
 * answer, so a change to one list needs a matching change to the other. The message cases are bare
 * messages that the caller files under a hash. The table rows come from a tab-separated file,
 * split into fields first and unescaped after.
 */
#include "catalogue_cases.h"

#include <fstream>

namespace catalogue_cases {

using namespace catalogue_bytes;

std::vector<Entry> sample_entries()
{
    // "ab" and "bR" share their hash.
    return {
        {"Gui", "Flash", u"烧录"},
        {"Cli", "Flash", u"刷写"},
        {"Gui", "ab", u"甲"},
        {"Gui", "bR", u"乙"},
        {"Gui", "Face", u"\U0001F600 ok"},
        {"Gui", "Blank", u""},
        {"Cli", "line\nbreak %1", u"换行\n%1"},
    };
}

std::vector<Lookup> sample_lookups()
{
    // The misses each differ from an entry in one respect: the context, the case, a trailing
    // space, or an empty key. "ab" exists under "Gui" alone, so asking for it in "Cli" must fail
    // although the source and its hash are there.
    return {
        {"Gui", "Flash", "烧录"},
        {"Cli", "Flash", "刷写"},
        {"Gui", "ab", "甲"},
        {"Gui", "bR", "乙"},
        {"Gui", "Face", "\xF0\x9F\x98\x80 ok"},
        {"Gui", "Blank", ""},  // an empty translation is one
        {"Cli", "line\nbreak %1", "换行\n%1"},
        {"About", "Flash", std::nullopt},
        {"Gui", "flash", std::nullopt},
        {"Gui", "Flash ", std::nullopt},
        {"Gui", "", std::nullopt},
        {"", "Flash", std::nullopt},
        {"Cli", "ab", std::nullopt},
    };
}

std::vector<MessageCase> message_cases()
{
    const std::string fire = field(translation, utf16be(u"烧录"));
    const std::string keys = field(source, "Flash") + field(context, "Gui");
    // The cast is needed because std::string's operator+ takes a char, not a Tag.
    const char e = static_cast<char>(end);
    // The lookup carries no comment, so an empty comment field matches and "menu" does not. The
    // obsolete tag is followed by four bytes of content, not by a length: read as one, be32(7)
    // would swallow most of the translation after it.
    return {
        {"translation and keys", fire + keys + e, "烧录", true},
        {"translation alone (stripped)", fire + e, "烧录", true},
        {"keys stored with their NUL",
         fire + field(source, std::string("Flash", 6)) + field(context, std::string("Gui", 4)) + e, "烧录",
         true},
        {"the first of two translations", fire + field(translation, utf16be(u"另")) + keys + e, "烧录", true},
        {"an obsolete field first", static_cast<char>(obsolete) + be32(7) + fire + keys + e, "烧录", true},
        {"an empty comment", fire + field(comment, "") + keys + e, "烧录", true},
        {"a comment", fire + field(comment, "menu") + keys + e, std::nullopt, true},
        {"another source", fire + field(source, "Flush") + field(context, "Gui") + e, std::nullopt, true},
        {"another context", fire + field(source, "Flash") + field(context, "Cli") + e, std::nullopt, true},
        {"no translation", keys + e, std::nullopt, true},
        {"a missing translation", static_cast<char>(translation) + be32(0xffffffff) + keys + e, std::nullopt,
         true},
        {"an odd translation length", field(translation, utf16be(u"烧录") + "x") + keys + e, std::nullopt,
         true},
        {"a field of the old 16-bit kind", fire + field(2, "Flash") + e, std::nullopt, true},
        {"an unknown field", fire + field(0x42, "") + e, std::nullopt, true},
        {"no end", fire + keys, std::nullopt, true},
        {"a translation cut short", static_cast<char>(translation) + be32(8) + "ab", std::nullopt, true},
        // QTranslator reads past the block for these (and stops the
        // program on the first).
        {"a length past the end", fire + static_cast<char>(source) + be32(0xfffffff0) + "Flash" + e,
         std::nullopt, false},
        {"a length cut short", fire + static_cast<char>(source) + be32(5).substr(0, 2), std::nullopt, false},
        // Qt gives these their lone surrogate, which its UTF-8 makes "?".
        {"a lone high surrogate", field(translation, utf16be(u"a") + be16(0xd83d) + utf16be(u"b")) + e,
         "a\xEF\xBF\xBD"
         "b",
         false},
        {"a lone low surrogate at the end", field(translation, utf16be(u"a") + be16(0xde00)) + e,
         "a\xEF\xBF\xBD", false},
    };
}

namespace {

std::string unescaped(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text has nothing to escape and is kept. Taking both characters
        // at once makes an escaped backslash followed by n come out as a backslash and an n, not a
        // line break.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char c = text[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::vector<TableRow> table_rows(const std::string& path)
{
    std::vector<TableRow> rows;
    // If the file does not open, the first getline fails and the result is empty.
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const size_t a = line.find('\t');
        const size_t b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos)
            continue;
        // For "Gui", "Flash" and a translation, a is 3 and b is 9, giving substr(0, 3), substr(4,
        // 5) and substr(10). Unescaping before the split would turn an escaped tab into a
        // separator.
        rows.push_back({unescaped(line.substr(0, a)), unescaped(line.substr(a + 1, b - a - 1)),
                        unescaped(line.substr(b + 1))});
    }
    return rows;
}

}  // namespace catalogue_cases
