// The main window: log, progress bar, the five buttons and the three workers.
// What its buttons, a drop, its close and the session's end do is the window
// flow's (front/window_flow.h); the window is its face (ui/window_face.h).
#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class Console;
class DumpThread;
class QCloseEvent;
class FlashThread;
class PhaseBar;
class QDragEnterEvent;
class QDropEvent;
class QGridLayout;
class QHBoxLayout;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class SaveThread;
class SectorMapWidget;
class UpFWThread;
class QtFace;
namespace engine {
class WindowFlow;
}

class Gui : public QWidget {
    Q_OBJECT
public:
    explicit Gui(QWidget* parent = nullptr);

    Console* console;
    QGridLayout* grid_layout;
    QVBoxLayout* console_column;
    QVBoxLayout* button_column;
    QHBoxLayout* progress_row;
    QProgressBar* progress_bar;
    // The bar's text: the running phase and the time left.
    PhaseBar* phase_bar;
    // Under the bar: what the running or last job did to each sector.
    SectorMapWidget* sector_map;
    QPushButton* stop_button;
    QPushButton* flash_button;
    QPushButton* info_button;
    QPushButton* dump_button;
    // "Save data", below Dump, with its menu (ui/save_data.h).
    QPushButton* save_button;
    QPushButton* about_button;
    // No parent and never deleted: they outlive the window (see stop_jobs).
    FlashThread* flash_thread;
    DumpThread* dump_thread;
    SaveThread* save_thread;
    UpFWThread* upfw_thread;

    ~Gui() override;

public slots:
    void canceled();
    void info(QString);
    void flash();
    void dump();
    void startup_info();
    void print_error(int err);
    void status();
    void about();
    void setProgress(int ile, int max);
    void setEnabledButtons(bool state);

public:
    // Flash of a chosen or dropped file, once the user has confirmed what
    // needs confirming. Plain members: the window's slots stay as they are.
    void flash_file(const QString& name);
    void flash_dropped(const QString& name);
    // The desktop session is ending (the session manager's request to save):
    // a running job is stopped as if the user had said Yes, and waited for.
    void session_ending();
    // The steps from the buttons to the jobs and back.
    engine::WindowFlow& flow() { return *flow_; }

private:
    // A line a job or the report gave, into the log (see Console::append_text).
    void show_job_line(const QString& line);

protected:
    // Closing while a Flash or Dump runs asks first (default No); Yes stops
    // the job and waits for its end. An idle window closes at once.
    void closeEvent(QCloseEvent* event) override;
    // A ROM file dropped on the idle window is flashed after a question.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::unique_ptr<QtFace> face_;
    std::unique_ptr<engine::WindowFlow> flow_;
};
