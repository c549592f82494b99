/*
 * Stops a flash job at a chosen point and counts what the adapter executed. In the engine route,
 * flash_job calls the sink, which appends each event to the log and latches a stop that the job
 * reads back through stop_requested. The window route hooks a FlashThread's signals and calls
 * canceled() from inside the emit. The counters filter the adapter's trace, so it has to be on
 * before the job starts.
 */
#include "flash_run.h"

#include "device/buffers.h"
#include "engine/flash_job.h"
#include "engine/sink.h"
#include "support/test_bytes.h"

#include <QObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace {

class EventSink : public engine::Sink {
public:
    EventSink(WorkerLog& run, const StopWhen& stop) : run_(run), stop_(stop) {}
    void show(const engine::Line& line) override
    {
        const QString text = QString::fromStdString(engine::render(line));
        run_.events.push_back({WorkerEvent::line, text});
        // startsWith accepts an empty prefix, so without the first check a run with no at_line
        // would stop at its first line.
        if (!stop_.at_line.isEmpty() && text.startsWith(stop_.at_line))
            stopping_ = true;
    }
    void phase_started(engine::Phase, engine::Unit, long long) override {}
    void phase_progress(long long) override {}
    void phase_finished() override {}
    void progress(int value, int maximum) override
    {
        run_.events.push_back({WorkerEvent::progress, QString(), value, maximum});
        if (ProgressPair(value, maximum) == stop_.at_progress)
            stopping_ = true;
    }
    bool stop_requested() override { return stopping_; }

private:
    WorkerLog& run_;
    StopWhen stop_;
    // Latched: nothing sets it back, so every poll after the match answers stop.
    bool stopping_ = false;
};

}  // namespace

WorkerLog run_full_flash(const std::string& file, const StopWhen& stop)
{
    WorkerLog run;
    EventSink sink(run, stop);
    engine::FlashRequest request;
    request.path = file;
    request.full = true;
    const int result = engine::error_value(engine::flash_job(request, sink));
    // Appended once flash_job has returned, so the result follows all that the sink recorded.
    run.events.push_back({WorkerEvent::result, QString(), result});
    run.finished = true;
    return run;
}

void stop_at_progress(FlashThread& flash, ProgressPair when)
{
    // The connection keeps the lambda after this function returns, so the flag is shared, not a
    // local. It matters because pairs repeat: a full flash reports (100, 100) after the erase and
    // again at the end.
    auto done = std::make_shared<bool>(false);
    // Direct, so the slot runs inside the emit on the emitting thread; a queued call would let the
    // job run on past the chosen point.
    QObject::connect(
        &flash, &FlashThread::set_progress, &flash,
        [&flash, when, done](int a, int b) {
            if (!*done && ProgressPair(a, b) == when) {
                *done = true;
                flash.canceled();
            }
        },
        Qt::DirectConnection);
}

void stop_at_line(FlashThread& flash, const QString& prefix)
{
    // An empty prefix is not filtered out here: it matches the first line shown.
    auto done = std::make_shared<bool>(false);
    QObject::connect(
        &flash, &FlashThread::show, &flash,
        [&flash, prefix, done](const QString& line) {
            if (!*done && line.startsWith(prefix)) {
                *done = true;
                flash.canceled();
            }
        },
        Qt::DirectConnection);
}

namespace {

template <typename Pred>
int count_executed(const sim::Adapter& adapter, Pred pred)
{
    // With the trace off every count is 0, which would pass for "none sent".
    EXPECT_TRUE(adapter.trace_enabled) << "turn the adapter's trace on before the job";
    const auto& trace = adapter.trace();
    return static_cast<int>(std::count_if(trace.begin(), trace.end(),
                                          [&](const sim::TraceEntry& e) { return !e.refused && pred(e); }));
}

}  // namespace

int sector_erase_commands(const sim::Adapter& adapter)
{
    return count_executed(adapter, [](const sim::TraceEntry& e) {
        return e.group == 0x08 && e.opcode == 0x02 && e.byte == 0x30;
    });
}

int erase_setup_commands(const sim::Adapter& adapter)
{
    // Differs from a sector erase only in the byte, so neither count includes the other.
    return count_executed(adapter, [](const sim::TraceEntry& e) {
        return e.group == 0x08 && e.opcode == 0x02 && e.byte == 0x80;
    });
}

// Counts blocks, not bytes: the size tests expect 131 per 0x10000 step, so 0x20001 bytes take
// three steps and give 393.
int data_write_blocks(const sim::Adapter& adapter)
{
    return count_executed(adapter,
                          [](const sim::TraceEntry& e) { return e.group == 0x08 && e.opcode == 0x04; });
}

int key_fetches(const sim::Adapter& adapter)
{
    return count_executed(adapter,
                          [](const sim::TraceEntry& e) { return e.group == 0xF0 && e.opcode == 0x04; });
}

std::vector<uint8_t> test_image(size_t n, uint32_t seed)
{
    return test_bytes(n, seed, true);  // never 0xFF: always told from erased flash
}

std::string case_test_name(const char* name)
{
    std::string letters;
    // "full, third try" becomes "fullthirdtry"; names that differ only in punctuation would
    // collide.
    for (const char* p = name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            letters += *p;
    return letters;
}

// file is built from dir, so dir must stay declared before it.
OneByteFlash::OneByteFlash() : env(quick_cart()), file(dir.file("one.ngp"))
{
    env.adapter.trace_enabled = true;
    EXPECT_TRUE(write_file(file, {0x42}));
    std::memset(rom_buffer, 0x00, rom_buffer_size);
}
