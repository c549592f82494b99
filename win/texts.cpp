#include "win/texts.h"

#include "host/win32_text.h"

namespace win {

namespace {

engine::Translate& installed()
{
    // Built on first use, so even an early caller finds English.
    static engine::Translate translate = engine::english;
    return translate;
}

}  // namespace

void set_catalogue(engine::Translate translate)
{
    installed() = std::move(translate);
}

const engine::Translate& catalogue()
{
    return installed();
}

std::string utf8(const engine::Line& line)
{
    return engine::render(line, installed());
}

std::wstring text(const engine::Line& line)
{
    return host::wide_text(utf8(line));
}

std::wstring text(engine::WindowText which)
{
    return text(engine::Line(engine::window_text(which)));
}

}  // namespace win
