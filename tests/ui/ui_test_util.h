// Helpers for the window tests: expected logs, modal dialogs, other threads.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <ostream>

class Console;
class QTimer;

// Readable QStrings in test failures.
void PrintTo(const QString& s, std::ostream* os);

// The five lines every fresh window starts with.
QStringList startup_lines();

// What a log holding exactly these lines looks like (the HTML of a fresh
// Console they were appended to), for comparing with a window's console.
QString log_of(const QStringList& lines);
QString log_html(const Console* console);

// Runs action on the first modal widget of type T once it is up (polled from
// the event loop), so a test can drive a dialog that a slot runs with exec().
// After timeout_ms without one, every modal widget is closed and found stays
// false, so a test never hangs on a dialog it did not expect. The watch owns
// the poll: it ends with the watch, so a watch of a case that ended never
// answers the next case's dialog, and nothing of it outlives the test.
struct ModalWatch {
    ModalWatch();
    ~ModalWatch();
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

    bool found = false;
    std::unique_ptr<QTimer> poll;
};
void on_modal(const std::function<bool(QWidget*)>& matches, const std::function<void(QWidget*)>& action,
              ModalWatch* watch, int timeout_ms = 5000);

template <class T>
void on_modal(const std::function<void(T*)>& action, ModalWatch* watch, int timeout_ms = 5000)
{
    on_modal([](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
             [action](QWidget* w) { action(qobject_cast<T*>(w)); }, watch, timeout_ms);
}

// Answers the next file dialog with path (an empty path cancels it) after
// noting where it opened, the file it offered and its filters.
struct FileDialogSeen {
    ModalWatch watch;
    QString directory;
    QString preselected;
    QStringList filters;
};
void answer_file_dialog(FileDialogSeen* seen, const QString& path);

// Answers the next question box with button after noting its text.
struct QuestionSeen {
    ModalWatch watch;
    QString text;
};
void answer_question(QuestionSeen* seen, QMessageBox::StandardButton button);

// Runs f on a thread of its own and waits for it, so the signals f emits
// reach GUI-thread receivers as queued calls, as a job's do.
void on_other_thread(const std::function<void()>& f);

// Serves the event loop until pred holds or timeout_ms has passed.
bool serve_until(const std::function<bool()>& pred, int timeout_ms = 10000);
