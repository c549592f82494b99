/*
 * Decides whether a translation may stand for its English source, and remembers when one was
 * turned down. Placeholders are counted in both texts and the counts compared. A refusal sets one
 * flag for the whole process; a second flag lets a single caller learn that the notice is due, so
 * that caller must show it.
 */
#include "text/catalogue_refusal.h"

#include <atomic>

namespace engine {

namespace {

// How often each of %1 to %99 occurs in text, read as render() fills them.
struct Placeholders {
    unsigned count[100] = {};
};

Placeholders placeholders_of(const std::string& text)
{
    Placeholders found;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '%' || text[i + 1] < '1' || text[i + 1] > '9')
            continue;
        size_t n = static_cast<size_t>(text[i + 1] - '0');
        if (i + 2 < text.size() && text[i + 2] >= '0' && text[i + 2] <= '9')
            n = n * 10 + static_cast<size_t>(text[i + 2] - '0');
        ++found.count[n];
    }
    return found;
}

std::atomic<bool> refused{false};
std::atomic<bool> said{false};

}  // namespace

bool placeholders_fit(const std::string& translation, const std::string& source)
{
    if (translation.find('%') == std::string::npos)
        return true;
    const Placeholders in_translation = placeholders_of(translation);
    const Placeholders in_source = placeholders_of(source);
    // With %1 once in the source, two in the translation pass and three fail. A placeholder left
    // out passes.
    for (size_t n = 1; n < 100; ++n)
        if (in_translation.count[n] != 0 &&
            (in_source.count[n] == 0 || in_translation.count[n] > in_source.count[n] + 1))
            return false;
    return true;
}

size_t translated_line_limit(size_t english_size)
{
    return 4 * english_size + 1024;
}

void note_catalogue_refused()
{
    refused.store(true, std::memory_order_release);
}

bool catalogue_notice_due()
{
    if (!refused.load(std::memory_order_acquire) || said.load(std::memory_order_relaxed))
        return false;
    // Of several threads that got past the check above, only the first exchange returns false, so
    // one alone gets true.
    return !said.exchange(true);
}

Line catalogue_notice()
{
    return KESTREL_TR("Gui",
                      "The catalogue harrow_chs.qm was not used for a text it does not translate faithfully; "
                      "that text is shown in English.");
}

}  // namespace engine
