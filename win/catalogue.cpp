/*
 * Keeps one translate function for the process and renders lines through it, first to UTF-8, then
 * to UTF-16. Both text overloads end in utf8, so a newly set catalogue changes later texts but not
 * strings already returned.
 */
#include "win/catalogue.h"

#include "host/win32/api.h"
#include "host/win32/text.h"
#include "text/catalogue_file.h"

namespace win {

namespace {

engine::Translate& installed()
{
    // Built at the first call, so a text asked for before any catalogue is set comes out in
    // English.
    static engine::Translate translate = engine::english;
    return translate;
}

}  // namespace

const wchar_t translated_face[] = L"Microsoft YaHei UI";

void set_catalogue(engine::Translate translate)
{
    installed() = std::move(translate);
}

void install_catalogue_beside_executable()
{
    set_catalogue(engine::program_catalogue());
}

bool translated_interface()
{
    // One entry stands for the whole catalogue: a translation that leaves "Info" unchanged counts
    // as English.
    return installed()("Gui", "Info") != std::string("Info");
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
