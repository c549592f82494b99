// Lines from standard input (a terminal or a pipe), read by a thread of its
// own so that Ctrl-C is seen while the program waits for one.
#pragma once

#include <memory>

class InputLines {
public:
    InputLines();
    ~InputLines();
    InputLines(const InputLines&) = delete;
    InputLines& operator=(const InputLines&) = delete;

    // Waits for the next line. False when it says q or quit, at the end of
    // input (Ctrl-D; on Windows Ctrl-Z and Enter), when it cannot be read,
    // or once Ctrl-C has been pressed.
    bool next();

    // On a terminal (a console on Windows): forgets what was typed since the
    // last line was taken, an end of input too, so that an Enter or a Ctrl-D
    // pressed while a job ran does not answer the question asked after it. Lines from a pipe or a file are
    // answers prepared ahead and stay.
    void discard_typed_ahead();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};
