// The compiled catalogue's reader on any bytes: no crash, no read outside
// them, no hang, and every text it gives is valid UTF-8 (what the console
// and the window's wide texts take). The input is a lookup and a file:
// a byte with the context's length, one with the source's, the context,
// the source, then the catalogue's bytes. A line of texts nested in each
// other, rendered through the catalogue, stays within its limit (no text
// multiplies the others), and is UTF-8 where its source text is.
#include "text/catalogue_file.h"
#include "text/catalogue_refusal.h"
#include "text/compiled_catalogue.h"
#include "text/log_line.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

bool valid_utf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t n = c < 0x80             ? 1
                         : (c & 0xe0) == 0xc0 ? 2
                         : (c & 0xf0) == 0xe0 ? 3
                         : (c & 0xf8) == 0xf0 ? 4
                                              : 0;
        if (n == 0 || i + n > text.size())
            return false;
        uint32_t code = n == 1 ? c : c & (0x7f >> n);
        for (size_t k = 1; k < n; ++k) {
            const auto more = static_cast<unsigned char>(text[i + k]);
            if ((more & 0xc0) != 0x80)
                return false;
            code = code << 6 | (more & 0x3f);
        }
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[n] || code > 0x10ffff || (code >= 0xd800 && code < 0xe000))
            return false;
        i += n;
    }
    return true;
}

void expect_sound(const engine::CompiledCatalogue& catalogue, const std::string& context,
                  const std::string& source)
{
    const std::optional<std::string> text = catalogue.find(context, source);
    if (text && !valid_utf8(*text))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t context_size = data[0];
    const size_t source_size = data[1];
    if (size < 2 + context_size + source_size)
        return 0;
    const char* text = reinterpret_cast<const char*>(data) + 2;
    const std::string context(text, context_size);
    const std::string source(text + context_size, source_size);
    const std::string bytes(text + context_size + source_size, size - 2 - context_size - source_size);

    auto catalogue = std::make_shared<engine::CompiledCatalogue>();
    const bool loaded = catalogue->load(bytes);
    if (!loaded && !catalogue->empty())
        std::abort();
    expect_sound(*catalogue, context, source);
    expect_sound(*catalogue, "Gui", "Flash");
    expect_sound(*catalogue, "", "");

    // The fuzzed text in itself, four deep, around a name.
    engine::Line line = engine::Piece::translated(context.c_str(), source.c_str())
                            .arg(engine::path("game.ngc"))
                            .arg(engine::plain("x"));
    for (int depth = 0; depth < 4; ++depth)
        line = engine::Piece::translated(context.c_str(), source.c_str())
                   .arg(line.pieces().front())
                   .arg(engine::number(depth));
    const std::string english = engine::render(line);
    const std::string shown = engine::render(line, engine::translate_with(catalogue));
    if (shown.size() > engine::translated_line_limit(english.size()))
        std::abort();
    // The program's own texts are UTF-8; the translations the catalogue
    // gives, and the names around them, are made so.
    if (valid_utf8(source) && !valid_utf8(shown))
        std::abort();
    return 0;
}
