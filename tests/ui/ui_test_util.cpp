#include "ui_test_util.h"

#include "ui/console.h"

#include <QApplication>
#include <QDeadlineTimer>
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

void on_modal(const std::function<bool(QWidget*)>& matches, const std::function<void(QWidget*)>& action,
              ModalWatch* watch, int timeout_ms)
{
    auto deadline = std::make_shared<QDeadlineTimer>(timeout_ms);
    auto poll = std::make_shared<std::function<void()>>();
    // Only the pending timer holds the poll: one still pending when the
    // test's process ends goes with it instead of keeping itself alive.
    const std::weak_ptr<std::function<void()>> self = poll;
    *poll = [=]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && matches(modal)) {
            watch->found = true;
            action(modal);
            return;
        }
        if (deadline->hasExpired()) {
            while (QWidget* w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        if (const std::shared_ptr<std::function<void()>> again = self.lock())
            QTimer::singleShot(10, [again] { (*again)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

void on_other_thread(const std::function<void()>& f)
{
    std::thread t(f);
    t.join();
}

bool serve_until(const std::function<bool()>& pred, int timeout_ms)
{
    return QTest::qWaitFor(pred, timeout_ms);
}
