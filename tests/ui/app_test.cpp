// The window program: a bad option stops it before any window; its icon.
#include <QIcon>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exit_code = -1;
    QString errors;
};

Outcome run_kestrel(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QString::fromUtf8(KESTREL_GUI_EXE), args);
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(5000);
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardError())};
}

}  // namespace

TEST(App, AUsageErrorEndsWithStatusTwoAndAMessage)
{
    const Outcome o = run_kestrel({"--device"});
    EXPECT_EQ(o.exit_code, 2);
    EXPECT_FALSE(o.errors.trimmed().isEmpty());
}

TEST(App, TheIconIsCompiledIn)
{
    const QIcon icon(":/kestrel.png");
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(256, 256).size(), QSize(256, 256));
}
