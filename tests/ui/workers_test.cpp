// The shape the window relies on: the meta-objects of the window and of the
// three workers, the workers' cancel slots and the update worker's run.
#include "ui/main_window.h"
#include "ui_test_util.h"
#include "workers/dump_thread.h"
#include "workers/flash_thread.h"
#include "workers/upfw_thread.h"

#include <QMetaMethod>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Checks class shapes through Qt's meta-objects and worker behaviour through live objects. For the
// shapes, expect_methods compares what a class itself declares, position by position, with a table
// of these rows. The worker tests build the threads without a window and record their signals with
// QSignalSpy; only the update worker is started, while the cancel slots are called directly on the
// test's thread.
struct Method {
    QByteArray signature;
    QMetaMethod::MethodType type;
    QList<QByteArray> parameters;
};

void expect_methods(const QMetaObject& mo, const char* class_name, const std::vector<Method>& expected)
{
    EXPECT_STREQ(mo.className(), class_name);
    // methodCount() includes inherited methods and methodOffset() is the index of the first own
    // one, so the difference counts the class's own: 4 for a worker. A mismatch returns from this
    // helper before the loop can index past the end, but the calling test goes on.
    ASSERT_EQ(mo.methodCount() - mo.methodOffset(), int(expected.size())) << class_name;
    // A count equal to the offset means the class adds none of its own to those it inherits.
    EXPECT_EQ(mo.propertyCount(), mo.propertyOffset()) << class_name;
    EXPECT_EQ(mo.enumeratorCount(), mo.enumeratorOffset()) << class_name;
    EXPECT_EQ(mo.classInfoCount(), mo.classInfoOffset()) << class_name;
    for (size_t i = 0; i < expected.size(); ++i) {
        // moc numbers signals before slots, and each group in declaration order, so reordering
        // declarations in a header fails here too.
        const QMetaMethod m = mo.method(mo.methodOffset() + int(i));
        EXPECT_EQ(m.methodSignature(), expected[i].signature) << class_name << " " << i;
        EXPECT_EQ(m.methodType(), expected[i].type) << m.methodSignature().constData();
        EXPECT_EQ(m.access(), QMetaMethod::Public) << m.methodSignature().constData();
        // An unnamed parameter is reported as an empty name: {""} in a table means one unnamed
        // parameter, {} means none.
        EXPECT_EQ(m.parameterNames(), expected[i].parameters) << m.methodSignature().constData();
    }
}

}  // namespace

TEST(MetaObjects, GuiHasTheTenSlotsAndNothingElse)
{
    const auto slot = QMetaMethod::Slot;
    expect_methods(Gui::staticMetaObject, "Gui",
                   {
                       {"canceled()", slot, {}},
                       {"info(QString)", slot, {""}},
                       {"flash()", slot, {}},
                       {"dump()", slot, {}},
                       {"startup_info()", slot, {}},
                       {"print_error(int)", slot, {"err"}},
                       {"status()", slot, {}},
                       {"about()", slot, {}},
                       {"setProgress(int,int)", slot, {"ile", "max"}},
                       {"setEnabledButtons(bool)", slot, {"state"}},
                   });
}

TEST(MetaObjects, TheWorkersShareOneShape)
{
    const std::vector<Method> methods = {
        {"show(QString)", QMetaMethod::Signal, {""}},
        {"set_progress(int,int)", QMetaMethod::Signal, {"ile", "max"}},
        {"error(int)", QMetaMethod::Signal, {"err"}},
        {"canceled()", QMetaMethod::Slot, {}},
    };
    expect_methods(FlashThread::staticMetaObject, "FlashThread", methods);
    expect_methods(DumpThread::staticMetaObject, "DumpThread", methods);
    expect_methods(UpFWThread::staticMetaObject, "UpFWThread", methods);
    // The shape they share adds no meta-object of its own between them and QThread.
    for (const QMetaObject* mo :
         {&FlashThread::staticMetaObject, &DumpThread::staticMetaObject, &UpFWThread::staticMetaObject})
        EXPECT_EQ(mo->superClass(), &QThread::staticMetaObject) << mo->className();
}

TEST(Workers, StartWithNoNameAndNoRequest)
{
    FlashThread flash;
    DumpThread dump;
    // isNull() is stricter than isEmpty(): a name set to "" would fail.
    EXPECT_TRUE(flash.file_name.isNull());
    EXPECT_TRUE(dump.file_name.isNull());
    EXPECT_EQ(flash.cancel_flag.load(), 0);
    EXPECT_EQ(dump.cancel_flag.load(), 0);
    EXPECT_EQ(flash.parent(), nullptr);
}

TEST(Workers, CanceledOfFlashAndDumpOnlySetsTheFlag)
{
    FlashThread flash;
    DumpThread dump;
    QSignalSpy flash_lines(&flash, &FlashThread::show);
    QSignalSpy dump_lines(&dump, &DumpThread::show);
    QSignalSpy flash_results(&flash, &FlashThread::error);
    QSignalSpy dump_results(&dump, &DumpThread::error);
    flash.canceled();
    dump.canceled();
    // A second cancel leaves the flag at 1; it is set, not counted.
    dump.canceled();
    EXPECT_EQ(flash.cancel_flag.load(), 1);
    EXPECT_EQ(dump.cancel_flag.load(), 1);
    EXPECT_EQ(flash_lines.count() + dump_lines.count() + flash_results.count() + dump_results.count(), 0);
    EXPECT_FALSE(flash.isRunning());
    EXPECT_FALSE(dump.isRunning());
}

TEST(Workers, TheUpdateWorkerWarnsOnCancelAndReportsAtOnceWhenRun)
{
    UpFWThread upfw;
    QSignalSpy lines(&upfw, &UpFWThread::show);
    QSignalSpy progress(&upfw, &UpFWThread::set_progress);
    QSignalSpy results(&upfw, &UpFWThread::error);

    upfw.canceled();
    ASSERT_EQ(lines.count(), 1);
    EXPECT_EQ(lines[0][0].toString(), "Do not cancel update, It's dangerous.");
    // Unlike the other two workers, this one answers a cancel with a line and leaves its flag
    // clear.
    EXPECT_EQ(upfw.cancel_flag.load(), 0);

    upfw.start();
    // The spies record in the emitting thread, so no event loop is needed; waiting for the thread
    // to end ensures that its signals are all in before the counts are read.
    ASSERT_TRUE(upfw.wait(10000));
    ASSERT_EQ(progress.count(), 1);
    EXPECT_EQ(progress[0][0].toInt(), 100);
    EXPECT_EQ(progress[0][1].toInt(), 100);
    ASSERT_EQ(results.count(), 1);
    EXPECT_EQ(results[0][0].toInt(), 1);
    // Still only the warning from canceled() above: the run itself showed no line.
    EXPECT_EQ(lines.count(), 1);
}
