/*
 * Drives a window and its modal dialogs from a test on the GUI thread, and builds the log the
 * window should show. A test arms a watch first, then calls the slot that opens the dialog: the
 * dialog's own event loop fires the watch's timer, which notes what the dialog shows and answers
 * it, so the slot can return. The watch must stay alive until then, because its timer and the
 * results live in it.
 */
#include "ui_test_util.h"

#include "ui/log_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <memory>
#include <thread>

void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

QStringList startup_lines()
{
    return {
        "<hr><br>",
        "Press <span style=\"color:#FFE500;\"><strong>Info</strong></span>  to show cartridge info !",
        "Press <span style=\"color:#FFE500;\"><strong>Dump</strong></span>  to dump cartridge rom !",
        "Press <span style=\"color:#FFE500;\"><strong>Flash</strong></span>  to flash cartridge !",
        "<hr><br>",
    };
}

QString log_of(const QStringList& lines)
{
    Console reference(nullptr);
    for (const QString& line : lines)
        reference.append_line(line);
    return reference.toHtml();
}

QString log_html(const Console* console)
{
    return console->toHtml();
}

ModalWatch::ModalWatch() = default;

// Defined here, where QTimer is complete: the header only declares it, and unique_ptr needs the
// full type to delete it.
ModalWatch::~ModalWatch() = default;

void on_modal(const std::function<bool(QWidget*)>& matches, const std::function<void(QWidget*)>& action,
              ModalWatch* watch, int timeout_ms)
{
    // A timer of the watch's own, not single shots that hand the poll on:
    // those outlived a case that ended first, answered the next case's
    // dialog through the ended case's references, and were still pending
    // (and reported as leaks) when the test ended.
    watch->poll = std::make_unique<QTimer>();
    QTimer* timer = watch->poll.get();
    const QDeadlineTimer deadline(timeout_ms);
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        timer->setInterval(10);  // the first look at once, as the slot's exec() starts
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && matches(modal)) {
            watch->found = true;
            // Stopped before action, which may open another dialog with its own event loop; a
            // running timer would then fire again inside it.
            timer->stop();
            action(modal);
            return;
        }
        if (deadline.hasExpired()) {
            timer->stop();
            while (QWidget* w = QApplication::activeModalWidget())
                w->close();
        }
    });
    timer->start(0);
}

void on_other_thread(const std::function<void()>& f)
{
    std::thread t(f);
    // No events are served while joining, so calls queued by f arrive only when the caller next
    // serves the loop.
    t.join();
}

bool serve_until(const std::function<bool()>& pred, int timeout_ms)
{
    return QTest::qWaitFor(pred, timeout_ms);
}

void answer_file_dialog(FileDialogSeen* seen, const QString& path)
{
    on_modal<QFileDialog>(
        [seen, path](QFileDialog* d) {
            seen->directory = d->directory().absolutePath();
            seen->preselected = d->selectedFiles().value(0);
            seen->filters = d->nameFilters();
            if (path.isEmpty()) {
                d->reject();
                return;
            }
            d->selectFile(path);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(d, "accept");
        },
        &seen->watch);
}

void answer_question(QuestionSeen* seen, QMessageBox::StandardButton button)
{
    on_modal<QMessageBox>(
        [seen, button](QMessageBox* box) {
            seen->text = box->text();
            box->button(button)->click();
        },
        &seen->watch);
}
