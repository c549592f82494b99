// Where the window's controls go: the log on the left with the progress bar
// and Stop under it, Info, Dump, Save data, Flash and About on the right, in the
// measures of the Qt window, scaled for the screen's dots per inch.
// Extra width goes to the log and the progress bar; extra height to the
// log (the progress row stays at the bottom, the button column at the top,
// both as they are).
#pragma once

namespace win {

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Box& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

struct Size {
    int width = 0, height = 0;
};

struct WindowLayout {
    Box log, progress, stop, info, dump, save, flash, about;
};

// button_width: the widest caption's need at 96 dots per inch (at least the
// buttons' own minimum of 80).
Size minimum_client_size(int dpi, int button_width);
Size initial_client_size(int dpi, int button_width);
// For a client area of any size: one smaller than the minimum is laid out
// as the minimum.
WindowLayout lay_out(Size client, int dpi, int button_width);

// v pixels at 96 dots per inch, at dpi.
int scaled(int v, int dpi);

}  // namespace win
