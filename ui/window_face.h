// The Qt window as the window flow's face (front/window_face.h): the log,
// the message boxes and file dialogs, the buttons, the bar and the three
// workers, in Qt's own calls. The Info report runs in place, on the
// window's thread, as it always has here.
#pragma once

#include "front/window_face.h"

#include <QPointer>

class Gui;
class QWidget;

class QtFace : public engine::WindowFace {
public:
    explicit QtFace(Gui& gui) : gui_(gui) {}

    void append(const engine::Line& line) override;
    void show_end() override;
    bool ask(const engine::Question& question) override;
    std::string choose(engine::Dialog dialog, const std::string& offered) override;
    void remember_folder(engine::Dialog dialog, const std::string& chosen_file) override;
    void set_busy(bool busy, bool stoppable) override;
    void bar_ended(bool ok) override;
    void bar_idle() override;
    bool start(const engine::JobOrder& order) override;
    bool running() const override;
    void request_stop() override;
    void later(std::function<void()> what) override;

private:
    Gui& gui_;
    // The button pressed, turned off while its job runs: it has the focus
    // back at the job's end.
    QPointer<QWidget> focus_before_busy_;
};
