/*
 * Computes the controls' boxes from the client size, with measures given at 96 dots per inch and
 * scaled one by one. lay_out first raises the client size to the minimum, then works inwards from
 * the right and bottom edges, so the log and the progress bar take what is left. The button column
 * alone is placed from the top down.
 */
#include "win/layout.h"

#include <algorithm>

namespace win {

namespace {

// The Qt window's measures at 96 dots per inch.
constexpr int margin = 11;
constexpr int spacing = 6;
constexpr int top_space = 12;  // above the log and above Info
constexpr int log_width = 400;
constexpr int log_height = 190;  // its height in a window of the first size
constexpr int log_minimum_height = 60;
constexpr int row_height = 22;  // the progress bar and Stop
constexpr int stop_width = 80;
constexpr int button_gap = spacing + 12;
constexpr int info_height = 33, dump_height = 50, save_height = 33, flash_height = 60, about_height = 33;
// 269 at 96 dots per inch.
constexpr int button_column_height = top_space + info_height + button_gap + dump_height + spacing +
                                     save_height + button_gap + flash_height + spacing + about_height;

int width_for(int button_width)
{
    // With the narrowest buttons: 11 + 400 + 6 + 80 + 11 = 508.
    return margin + log_width + spacing + std::max(button_width, stop_width) + margin;
}

}  // namespace

int scaled(int v, int dpi)
{
    // Adding 48, half of 96, rounds to the nearest pixel: 11 at 144 is 1632 / 96 = 17, for 16.5.
    return (v * dpi + 48) / 96;
}

Size minimum_client_size(int dpi, int button_width)
{
    // The taller column sets the height: 100 here against 269 for the buttons, so 11 + 269 + 11 =
    // 291 at 96.
    const int log_column = top_space + log_minimum_height + spacing + row_height;
    return {scaled(width_for(button_width), dpi),
            scaled(margin + std::max(log_column, button_column_height) + margin, dpi)};
}

Size initial_client_size(int dpi, int button_width)
{
    return {scaled(width_for(button_width), dpi),
            scaled(margin + top_space + log_height + 2 + spacing + row_height + margin, dpi)};
}

WindowLayout lay_out(Size client, int dpi, int button_width)
{
    const Size least = minimum_client_size(dpi, button_width);
    client.width = std::max(client.width, least.width);
    client.height = std::max(client.height, least.height);
    auto s = [dpi](int v) { return scaled(v, dpi); };

    WindowLayout l;
    const int buttons_width = s(std::max(button_width, stop_width));
    // A client width of 508 at 96 with 80 wide buttons puts the buttons at 417 and the log's right
    // edge at 411; Stop then starts at 331 and the progress bar is 314 wide.
    const int buttons_x = client.width - s(margin) - buttons_width;
    const int log_right = buttons_x - s(spacing);

    l.progress.height = l.stop.height = s(row_height);
    l.progress.y = l.stop.y = client.height - s(margin) - s(row_height);
    l.stop.width = buttons_width;
    l.stop.x = log_right - l.stop.width;
    l.progress.x = s(margin);
    l.progress.width = l.stop.x - s(spacing) - l.progress.x;

    l.log.x = s(margin);
    l.log.y = s(margin + top_space);
    l.log.width = log_right - l.log.x;
    // All the height the progress row leaves: a log that cannot grow makes
    // its reader scroll while the window shows empty space.
    l.log.height = l.progress.y - s(spacing) - l.log.y;

    int y = s(margin + top_space);
    const struct {
        Box* box;
        int height;
        int gap_after;
    } column[] = {
        {&l.info, info_height, button_gap}, {&l.dump, dump_height, spacing},
        {&l.save, save_height, button_gap}, {&l.flash, flash_height, spacing},
        {&l.about, about_height, 0},
    };
    for (const auto& b : column) {
        *b.box = Box{buttons_x, y, buttons_width, s(b.height)};
        // Height and gap are scaled separately, as the box's own height was, so rounding never
        // makes boxes overlap.
        y += s(b.height) + s(b.gap_after);
    }
    return l;
}

}  // namespace win
