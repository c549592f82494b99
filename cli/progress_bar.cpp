/*
 * Turns the phase calls of a job into one terminal line that is rewritten in place. The calls feed
 * watch_, phase_line builds the text from it for the current width, and draw decides whether to
 * write it and blanks what the previous text leaves over. shown_ ties the drawing together: it
 * holds the columns now on the screen, and 0 means there is nothing to erase and the next draw
 * must not be held back. With the bar disabled, the phase calls, tick, clear and job_ended write
 * nothing.
 */
#include "cli/progress_bar.h"

#include "cli/console_output.h"
#include "cli/terminal_width.h"
#include "front/progress_text.h"

#include <cstdint>
#include <cstdio>
#include <utility>

namespace {

using engine::Unit;

constexpr double redraw_every = 0.1;  // seconds: every 4 KiB window would only load the terminal
constexpr double rate_after = 0.25;   // seconds of a phase before its rate means anything
constexpr size_t name_columns = 14;

constexpr double kib = 1024.0;
constexpr double mib = 1024.0 * 1024.0;

// The pattern must take one or two doubles; with one, b is passed as well and ignored. A result
// longer than 63 bytes is cut, not overrun.
std::string format(const char* pattern, double a, double b = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// The total alone picks the scale, so both numbers share it and it stays put while the phase runs:
// 512 KiB of 2 MiB reads "0.5/2.0 MiB".
std::string amount(const engine::PhaseWatch& w, const engine::Translate& translate)
{
    const double done = static_cast<double>(w.done());
    const double total = static_cast<double>(w.total());
    if (w.unit() == Unit::sectors)
        return engine::render(
            KESTREL_TR("Cli", "%1/%2 sectors").arg(engine::number(w.done())).arg(engine::number(w.total())),
            translate);
    if (total >= mib)
        return format("%.1f/%.1f MiB", done / mib, total / mib);
    if (total >= kib)
        return format("%.1f/%.1f KiB", done / kib, total / kib);
    return format("%.0f/%.0f B", done, total);
}

// The scale follows the speed itself, not the total, so it can differ from the one amount shows:
// 2048 bytes a second reads "2 KiB/s" even in a phase counted in MiB.
std::string rate(const engine::PhaseWatch& w, double per_second, const engine::Translate& translate)
{
    if (w.unit() == Unit::sectors)
        return engine::render(
            KESTREL_TR("Cli", "%1 sectors/s").arg(engine::plain(format("%.1f", per_second))), translate);
    if (per_second >= mib)
        return format("%.1f MiB/s", per_second / mib);
    if (per_second >= kib)
        return format("%.0f KiB/s", per_second / kib);
    return format("%.0f B/s", per_second);
}

// Pads by screen columns, not bytes, so translated names line up too; a text already wide enough
// is returned uncut.
std::string padded(std::string text, size_t columns)
{
    const size_t have = text_columns(text);
    if (have < columns)
        text += std::string(columns - have, ' ');
    return text;
}

}  // namespace

// Decodes each character from its lead byte, which gives the length and the top bits. The bytes C3
// A9 give 3, then 3 << 6 | 0x29 = 0xE9, one column. Nothing is validated: a stray continuation
// byte counts as a character of one column, and a sequence cut off by the end of the text is
// decoded from the bytes there are.
size_t text_columns(const std::string& text)
{
    size_t columns = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t code = c;
        size_t length = 1;
        if (c >= 0xF0)
            length = 4, code = c & 0x07;
        else if (c >= 0xE0)
            length = 3, code = c & 0x0F;
        else if (c >= 0xC0)
            length = 2, code = c & 0x1F;
        for (size_t k = 1; k < length && i + k < text.size(); ++k)
            code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        // Blocks taken as two columns wide; U+D55C, for instance, falls in the range from AC00 to
        // D7A3.
        const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                          (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                          (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                          (code >= 0xFFE0 && code <= 0xFFE6);
        columns += wide ? 2 : 1;
    }
    return columns;
}

// The first characters of text that take at most columns columns.
std::string cut_to(const std::string& text, size_t columns)
{
    // end stays on a character boundary, so a multi-byte character is never split. A wide
    // character that would cross the limit is left out whole: two of them cut to 3 columns leave
    // one.
    size_t end = 0;
    while (end < text.size()) {
        size_t next = end + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        if (text_columns(text.substr(0, next)) > columns)
            break;
        end = next;
    }
    return text.substr(0, end);
}

std::string phase_line(const engine::PhaseWatch& w, double now, const engine::Translate& translate,
                       size_t columns)
{
    const std::string name = engine::render(engine::phase_name(w.phase()), translate);
    const std::string counts = amount(w, translate);
    const std::string percent = format("%3.0f%%", w.percent());
    std::string speed;
    const double per_second = w.rate(now);
    // An unfinished phase has to run for rate_after first, while a finished one shows its rate
    // however short it was. A rate of zero is left out.
    if ((w.finished() || w.elapsed(now) >= rate_after) && per_second > 0)
        speed = "  " + rate(w, per_second, translate);
    std::string time;
    if (w.finished()) {
        // Whole seconds, the rest dropped, as the log's own times are.
        const long long took = static_cast<long long>(w.elapsed(now));
        time = "  " +
               engine::render(KESTREL_TR("Cli", "done in %1").arg(engine::plain(engine::clock_text(took))),
                              translate);
    } else if (const std::optional<long long> left = w.seconds_left(now)) {
        time =
            "  " + engine::render(KESTREL_TR("Cli", "%1 left").arg(engine::plain(engine::clock_text(*left))),
                                  translate);
    }
    // The whole line, then shorter ones, until one fits.
    const std::string named = padded(name, name_columns);
    // Ordered from fullest to shortest, as the first that fits is taken. A name of 4 columns at "
    // 5%" needs 18 columns with its padding and 9 without, so a limit of 17 picks the last entry.
    const std::string lines[] = {
        named + counts + "  " + percent + speed + time,
        named + counts + "  " + percent + time,
        named + percent + time,
        named + percent,
        name + " " + percent,
    };
    for (const std::string& line : lines)
        if (text_columns(line) <= columns)
            return line;
    return cut_to(percent, columns);
}

ProgressBar::ProgressBar(bool enabled, engine::Translate translate)
    : enabled_(enabled), translate_(std::move(translate))
{
    if (enabled_)
        watch_terminal_width();
}

// The old line is erased before watch_ is restarted, and the new phase is drawn at once, whatever
// the redraw interval.
void ProgressBar::phase_started(engine::Phase phase, engine::Unit unit, long long total, double now)
{
    if (!enabled_)
        return;
    // A phase left unfinished is not kept: the log says how the job ended.
    clear();
    watch_.start(phase, unit, total, now);
    any_phase_ = true;
    drawn_.clear();
    draw(now, true);
}

void ProgressBar::phase_progress(long long done, double now)
{
    if (!enabled_ || !watch_.active())
        return;
    watch_.update(done, now);
    draw(now, false);
}

void ProgressBar::phase_finished(double now)
{
    if (!enabled_ || !watch_.active() || watch_.finished())
        return;
    watch_.finish(now);
    draw(now, true);
    // The finished phase's line stays; what comes next goes below it.
    write_stderr("\n");
    // The cursor is on a fresh line now; with shown_ left as it was, a later clear would treat the
    // kept line as still there to erase.
    shown_ = 0;
    watch_.clear();
}

void ProgressBar::tick(double now)
{
    if (enabled_ && watch_.active())
        draw(now, false);
}

// now_or_never skips the tests for unchanged text and for the redraw interval, so the first and
// last states of a phase are always drawn.
void ProgressBar::draw(double now, bool now_or_never)
{
    // One column short of the width: a line that fills the last column
    // wraps on some terminals, and "\r" would then redraw below it.
    const size_t width = terminal_columns();
    // 80 columns give 79; a width of 0 or 1 also falls back to 79.
    const size_t columns = width > 1 ? width - 1 : 79;
    if (columns != width_) {
        // The old line may be wider than the terminal is now.
        width_ = columns;
        clear();
    }
    const std::string text = phase_line(watch_, now, translate_, width_);
    // shown_ is 0 after a clear, so a line taken away for a log line comes back at the next call
    // without waiting.
    if (!now_or_never && shown_ > 0 && (text == drawn_ || now - drawn_at_ < redraw_every))
        return;
    std::string out = "\r" + text;
    // "\r" only moves the cursor, so a shorter text needs blanks over the old tail: 33 columns
    // after 40 add 7.
    const size_t used = text_columns(text);
    if (used < shown_)
        out += std::string(shown_ - used, ' ');
    write_stderr(out);
    drawn_ = text;
    drawn_at_ = now;
    shown_ = used;
}

// The closing "\r" leaves the cursor at the line's start for whatever is printed next. watch_ is
// untouched, so the running phase can be drawn again.
void ProgressBar::clear()
{
    if (!enabled_ || shown_ == 0)
        return;
    // No wider than the terminal is now, so the blanks never wrap.
    const size_t blanks = width_ != 0 && width_ < shown_ ? width_ : shown_;
    write_stderr("\r" + std::string(blanks, ' ') + "\r");
    shown_ = 0;
}

// Erases a phase that never finished. any_phase_ is reset so that a following job without phases
// prints no total; the seconds are cut to whole ones, 61.9 counting as 61.
void ProgressBar::job_ended(double seconds)
{
    if (!enabled_)
        return;
    clear();
    watch_.clear();
    if (!any_phase_)
        return;
    any_phase_ = false;
    write_stderr(engine::render(KESTREL_TR("Cli", "Total time: %1")
                                    .arg(engine::plain(engine::clock_text(static_cast<long long>(seconds)))),
                                translate_) +
                 "\n");
}
