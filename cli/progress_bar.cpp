#include "cli/progress_bar.h"

#include "cli/console_output.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int bar_width = 24;
constexpr int byte_count_above = 1000;  // smaller maxima count steps, not bytes
constexpr auto redraw_every = std::chrono::milliseconds(100);
constexpr auto rate_after = std::chrono::milliseconds(250);

std::string rate_text(double bytes_per_second)
{
    char text[32];
    if (bytes_per_second >= 1024.0 * 1024.0)
        std::snprintf(text, sizeof text, "%.1f MiB/s", bytes_per_second / (1024.0 * 1024.0));
    else
        std::snprintf(text, sizeof text, "%.1f KiB/s", bytes_per_second / 1024.0);
    return text;
}

}  // namespace

std::string progress_text(int ile, int max, double bytes_per_second)
{
    // The last programming step may pass the end of the image.
    const int percent = max > 0 ? static_cast<int>(std::clamp<long long>(100LL * ile / max, 0, 100)) : 0;
    const int filled = percent * bar_width / 100;
    std::string text = "[" + std::string(filled, '#') + std::string(bar_width - filled, '.') + "] ";
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%d/%d%s %3d%%", ile, max, max > byte_count_above ? " bytes" : "",
                  percent);
    text += numbers;
    if (max > byte_count_above && bytes_per_second > 0)
        text += "  " + rate_text(bytes_per_second);
    return text;
}

ProgressBar::ProgressBar(bool enabled) : enabled_(enabled) {}

void ProgressBar::set(int ile, int max)
{
    if (!enabled_)
        return;
    const bool new_phase = max != last_max_ || ile < last_ile_;
    const Clock::time_point now = Clock::now();
    if (new_phase) {
        last_max_ = max;
        phase_start_ile_ = ile;
        phase_start_ = now;
    }
    last_ile_ = ile;
    // Redrawing for every 4 KiB window would only load the terminal.
    if (new_phase || ile >= max || !drawn_ || now - drawn_at_ >= redraw_every)
        draw(ile, max);
}

void ProgressBar::draw(int ile, int max)
{
    const Clock::time_point now = Clock::now();
    const auto elapsed = now - phase_start_;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    const double rate = elapsed >= rate_after ? (ile - phase_start_ile_) / seconds : 0.0;
    const std::string text = progress_text(ile, max, rate);
    std::string line = "\r" + text;
    if (text.size() < shown_)
        line += std::string(shown_ - text.size(), ' ');
    write_stderr(line);
    shown_ = text.size();
    drawn_ = true;
    drawn_at_ = now;
}

void ProgressBar::clear()
{
    if (!enabled_ || shown_ == 0)
        return;
    write_stderr("\r" + std::string(shown_, ' ') + "\r");
    shown_ = 0;
}
