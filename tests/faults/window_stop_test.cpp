// Stop pressed on the window's thread at seeded random moments while a Dump
// or a Flash runs on its worker: each run still ends with exactly one
// result and the window idle, a stopped Dump leaves no file and keeps an
// earlier one, and a success always means the whole image.
#include "sweep_rig.h"

#include "ui/main_window.h"

#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <random>

namespace {

void stop_at_random_moments(SweepJob job, uint32_t seed)
{
    SweepBench bench(job, seed);
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> delay_ms(0, 60);
    int stopped = 0;
    for (int run = 0; run < 12; ++run) {
        Rig rig(bench.setup());
        rig.adapter.faults.latency_us = 100;  // a job long enough to be caught running
        QTimer stop;
        stop.setSingleShot(true);
        QObject::connect(&stop, &QTimer::timeout, bench.gui().stop_button, &QPushButton::click);
        stop.start(delay_ms(gen));
        const Verdict v = bench.run(rig, RunMode::faulted);
        stop.stop();
        std::string notes;
        for (const std::string& n : v.notes)
            notes += n + "; ";
        EXPECT_FALSE(v.any() || v.stuck) << job_name(job) << " run " << run << ": " << notes;
        stopped += v.result == 0;
    }
    // The moments are drawn so that most runs are caught before their end.
    EXPECT_GT(stopped, 0) << job_name(job);
}

}  // namespace

TEST(WindowStop, DumpStoppedFromTheWindowAtRandomMoments)
{
    stop_at_random_moments(SweepJob::dump_chip, 11);
}

TEST(WindowStop, FlashStoppedFromTheWindowAtRandomMoments)
{
    stop_at_random_moments(SweepJob::flash, 12);
}
