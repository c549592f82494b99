// The fault sweep: every job under every fault the simulated adapter offers,
// the fault injected at every step of a clean run in turn. Each row runs in
// a process of its own, so that a crash or a hang is counted against the run
// that caused it and the sweep goes on with the next one.
//
// One row by hand (what a supervising run starts):
//   KESTREL_SWEEP_CASE="dump_chip fail_write 0" kestrel_fault_sweep --gtest_filter='FaultSweep.*'
// KESTREL_SWEEP_SEED (default 1) chooses the images; KESTREL_SWEEP_MAX_STEPS
// (default 200) how many steps a row samples at most; KESTREL_SWEEP_JOBS how
// many rows run at once (default: the number of cores).
#include "sweep_bad_input.h"
#include "sweep_case.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A row's process that runs longer than this has hung somewhere the job's
// own bound does not reach (the Info report runs on the window's thread).
constexpr int child_budget_ms = 150000;
// Bounds a row that dies again and again: the 41st failure that would need a restart ends it with
// an error.
constexpr int restarts_per_row = 40;
// Limits only the text kept for the table; the tally goes on counting after the sixth note.
constexpr size_t notes_per_row = 6;

// An unset variable, or one that is not a whole number, gives the fallback.
long env_number(const char* name, long fallback)
{
    const QByteArray v = qgetenv(name);
    bool ok = false;
    const long n = v.toLong(&ok);
    return ok ? n : fallback;
}

// Counts for one row, or for the whole table when add() sums the rows. One run can raise several
// of the fault counts, so their sum may exceed runs.
struct Tally {
    long runs = 0;
    long false_successes = 0;
    long partial_files = 0;
    long hangs = 0;
    long crashes = 0;
    long window = 0;
    long other = 0;

    long faults() const { return false_successes + partial_files + hangs + crashes + window + other; }
    void add(const Tally& t)
    {
        runs += t.runs;
        false_successes += t.false_successes;
        partial_files += t.partial_files;
        hangs += t.hangs;
        crashes += t.crashes;
        window += t.window;
        other += t.other;
    }
};

// The parent's record of one job and fault pair. It outlives the processes that work on it: each
// restart adds to the same tally, notes and time.
struct Row {
    SweepRow row;
    Tally tally;
    // Where the row's next process starts; take_child moves it past the step that failed.
    long first_step = 0;
    int attempts = 0;
    // Means that no further process is needed, not that the row went well: a row given up with
    // errors is finished too.
    bool finished = false;
    std::vector<std::string> errors;
    std::vector<std::string> notes;
    long ops = 0;
    long writes = 0;
    qint64 ms = 0;  // time its processes took
};

// One running process and the Row it reports to. The Row belongs to the vector in the test body,
// which must not grow or be reordered while a Child points into it.
struct Child {
    Row* row;
    std::unique_ptr<QProcess> process;
    QString out_path;
    QString err_path;
    QElapsedTimer clock;
    // Set just before the kill, so that take_child counts a hang and not a crash.
    bool killed = false;
};

// Reads the number after " key=" in a report line, and gives 0 when the key is absent. The leading
// space and the "=" keep a key from matching inside a longer one: in "end 4 false=1 hang=0" the
// key "false" gives 1.
int flag(const std::string& line, const char* key)
{
    const std::string k = std::string(" ") + key + "=";
    const size_t at = line.find(k);
    return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + k.size());
}

// Gives the end of a log, indented for the table, without its empty lines. A log that cannot be
// opened gives an empty text.
std::string tail_of(const QString& path, int lines)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> all = f.readAll().split('\n');
    std::string out;
    for (qsizetype i = std::max<qsizetype>(0, all.size() - lines); i < all.size(); ++i)
        if (!all[i].isEmpty())
            out += "    | " + all[i].toStdString() + "\n";
    return out;
}

void note(Row& row, const std::string& text)
{
    if (row.notes.size() < notes_per_row)
        row.notes.push_back(text);
}

// Reads what a finished (or killed) row process said and decides how the row goes on.
void take_child(Child& c)
{
    Row& row = *c.row;
    row.ms += c.clock.elapsed();
    QFile f(c.out_path);
    f.open(QIODevice::ReadOnly);
    // The step that has begun but not ended, or -1. After "begin 7" without an "end" it stays 7,
    // which names the run that was going when the process went away.
    long open_step = -1;
    long last_end = -1;
    bool done = false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const std::string line = raw.toStdString();
        // The test framework prints to the same output, so lines without this prefix are passed
        // over.
        if (line.rfind("@sweep ", 0) != 0)
            continue;
        std::istringstream in(line.substr(7));
        std::string what;
        in >> what;
        if (what == "steps") {
            std::string rest;
            // The rest keeps the space after "steps", which flag() needs in order to find the
            // first key.
            std::getline(in, rest);
            row.ops = flag(rest, "ops");
            row.writes = flag(rest, "writes");
        } else if (what == "begin") {
            in >> open_step;
        } else if (what == "end") {
            long step = -1;
            in >> step;
            // Closes the step. If the process dies after this, no run is blamed and the row goes
            // on from last_end + 1.
            open_step = -1;
            last_end = step;
            ++row.tally.runs;
            row.tally.false_successes += flag(line, "false");
            row.tally.partial_files += flag(line, "partial");
            row.tally.hangs += flag(line, "hang");
            row.tally.window += flag(line, "window");
            row.tally.other += flag(line, "other");
        } else if (what == "note") {
            note(row, line.substr(12));
        } else if (what == "error") {
            row.errors.push_back(line.substr(13));
        } else if (what == "done") {
            done = true;
        }
    }
    const bool clean_exit = c.process->exitStatus() == QProcess::NormalExit && c.process->exitCode() == 0;
    // All three are needed: a process may print "done" and still crash on its way out, or be
    // killed for its time.
    if (done && clean_exit && !c.killed) {
        row.finished = true;
        return;
    }
    // An error the process reported itself, such as an unknown row, would come back on each
    // restart, so the row ends here.
    if (!row.errors.empty()) {
        row.finished = true;
        row.errors.push_back(tail_of(c.err_path, 15));
        return;
    }
    // Stays -1 when no step was begun or ended, for example when the process did not start at all.
    long resume = -1;
    if (open_step >= 0) {
        // The run that was going when the process died or was killed.
        ++row.tally.runs;
        if (c.killed)
            ++row.tally.hangs;
        else
            ++row.tally.crashes;
        note(row, "step " + std::to_string(open_step) +
                      (c.killed ? ": the process hung\n" : ": the process died\n") + tail_of(c.err_path, 15));
        // The failed step is counted and then skipped, since running it again would probably end
        // the same way. A death in step 7 resumes at 8.
        resume = open_step + 1;
    } else if (last_end >= 0) {
        resume = last_end + 1;  // a worker that could not be stopped ended the process
    }
    // The test for -1 comes first, so the restart count rises only when there is a step to resume
    // from.
    if (resume < 0 || ++row.attempts > restarts_per_row) {
        row.finished = true;
        row.errors.push_back("the row's process ended before its first run (exit " +
                             std::to_string(c.process->exitCode()) + ")\n" + tail_of(c.err_path, 15));
        return;
    }
    row.first_step = resume;
}

// Starts this same program again for one row. KESTREL_SWEEP_CASE makes the test body in the new
// process take the run_child branch instead of supervising. Output goes to files, so what was
// written can still be read after a kill, and no pipe has to be drained meanwhile.
std::unique_ptr<QProcess> start_row(Row& row, const QString& out, const QString& err, uint32_t seed,
                                    long max_steps)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KESTREL_SWEEP_CASE", QString::asprintf("%s %s %ld", job_name(row.row.job),
                                                       fault_name(row.row.fault), row.first_step));
    // Each process of a row gets the same seed and step limit, so a step number carried over from
    // a dead process is read under the same settings.
    env.insert("KESTREL_SWEEP_SEED", QString::number(seed));
    env.insert("KESTREL_SWEEP_MAX_STEPS", QString::number(max_steps));
    // Lets the window code run without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p->setProcessEnvironment(env);
    p->setStandardOutputFile(out);
    p->setStandardErrorFile(err);
    p->setProgram(QCoreApplication::applicationFilePath());
    p->setArguments({"--gtest_filter=FaultSweep.*"});
    p->start();
    return p;
}

void print_table(const std::vector<Row>& rows, uint32_t seed, long max_steps)
{
    std::printf("\nFault sweep, seed %u, at most %ld steps a row\n", seed, max_steps);
    std::printf("%-12s %-17s %6s %8s %8s %6s %8s %7s %6s %6s %6s\n", "job", "fault", "runs", "false",
                "partial", "hangs", "crashes", "window", "other", "ops", "secs");
    std::printf("%-12s %-17s %6s %8s %8s %6s %8s %7s %6s %6s %6s\n", "", "", "", "success", "files", "", "",
                "", "", "", "");
    Tally total;
    for (const Row& r : rows) {
        const Tally& t = r.tally;
        std::printf("%-12s %-17s %6ld %8ld %8ld %6ld %8ld %7ld %6ld %6ld %6.1f%s\n", job_name(r.row.job),
                    fault_name(r.row.fault), t.runs, t.false_successes, t.partial_files, t.hangs, t.crashes,
                    t.window, t.other, r.ops, r.ms / 1000.0, r.errors.empty() ? "" : "  ERROR");
        total.add(t);
    }
    // The label is 30 wide to span the job and fault columns: 12, one space and 17.
    std::printf("%-30s %6ld %8ld %8ld %6ld %8ld %7ld %6ld\n", "total", total.runs, total.false_successes,
                total.partial_files, total.hangs, total.crashes, total.window, total.other);
    for (const Row& r : rows) {
        for (const std::string& n : r.notes)
            std::printf("  %s %s: %s\n", job_name(r.row.job), fault_name(r.row.fault), n.c_str());
        for (const std::string& e : r.errors)
            std::printf("  %s %s: ERROR %s\n", job_name(r.row.job), fault_name(r.row.fault), e.c_str());
    }
    std::fflush(stdout);
}

// The child's side: parses "job fault first_step" and runs the row from that step on. Its "@sweep"
// lines on the standard output are the protocol that take_child reads. An unknown name is reported
// as an error line, which stops the parent from restarting the row.
int run_child(const QByteArray& row_text)
{
    std::istringstream in(row_text.toStdString());
    std::string job_text, fault_text;
    SweepOptions options;
    in >> job_text >> fault_text >> options.first_step;
    SweepJob job;
    SweepFault fault;
    if (!parse_job(job_text, &job) || !parse_fault(fault_text, &fault)) {
        std::printf("@sweep error unknown row \"%s\"\n", row_text.constData());
        return 2;
    }
    options.seed = static_cast<uint32_t>(env_number("KESTREL_SWEEP_SEED", 1));
    options.max_steps = static_cast<int>(env_number("KESTREL_SWEEP_MAX_STEPS", 200));
    return run_sweep_case(job, fault, options);
}

}  // namespace

TEST(FaultSweep, NoJobClaimsWhatDidNotHappenLosesAFileHangsOrCrashes)
{
    const QByteArray child = qgetenv("KESTREL_SWEEP_CASE");
    // The same test serves both sides. Without this early return each child would start a whole
    // sweep of its own.
    if (!child.isEmpty()) {
        ASSERT_EQ(run_child(child), 0);
        return;
    }

    const uint32_t seed = static_cast<uint32_t>(env_number("KESTREL_SWEEP_SEED", 1));
    const long max_steps = env_number("KESTREL_SWEEP_MAX_STEPS", 200);
    // The rows spend much of their time waiting on the adapter's pauses, so more
    // of them than there are cores keep a small machine busy.
    const long parallel =
        std::max(1L, env_number("KESTREL_SWEEP_JOBS", std::max(8, QThread::idealThreadCount())));
    // Removed with its logs when the test ends, so take_child copies the tails it needs into the
    // Row.
    QTemporaryDir logs;
    ASSERT_TRUE(logs.isValid());

    // Filled and sorted before the queue takes addresses into it; growing or sorting it later
    // would leave the Row pointers wrong.
    std::vector<Row> rows;
    for (const SweepRow& r : sweep_rows()) {
        Row row;
        row.row = r;
        rows.push_back(row);
    }
    // The longest rows first, so that they do not finish last alone.
    const auto long_row = [](const Row& r) {
        return r.row.job == SweepJob::flash_2chip || r.row.job == SweepJob::flash_most ||
               r.row.job == SweepJob::dump_2chip_flash ||
               (r.row.job == SweepJob::flash && r.row.fault == SweepFault::erase_never_ends);
    };
    // Comparing the two bools with > puts true first. The stable sort keeps the order of
    // sweep_rows() within both groups.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const Row& a, const Row& b) { return long_row(a) > long_row(b); });

    std::vector<Child> running;
    size_t next = 0;
    int serial = 0;
    // Grows while it is worked off: an unfinished row is appended again, and next only moves
    // forward. The loop ends when the queue is used up and no process runs, as a running one may
    // still add an entry.
    std::vector<Row*> queue;
    for (Row& r : rows)
        queue.push_back(&r);
    while (next < queue.size() || !running.empty()) {
        while (next < queue.size() && static_cast<long>(running.size()) < parallel) {
            Row* r = queue[next++];
            Child c;
            c.row = r;
            // The serial number rises with each process and not with each row, so a restart does
            // not write over the logs of the process before it.
            c.out_path = logs.filePath(QString("row-%1.out").arg(serial));
            c.err_path = logs.filePath(QString("row-%1.err").arg(serial));
            ++serial;
            c.process = start_row(*r, c.out_path, c.err_path, seed, max_steps);
            c.clock.start();
            running.push_back(std::move(c));
        }
        // Lets QProcess notice exits; the short sleep after it keeps the waiting loop from using a
        // core.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
        for (size_t i = 0; i < running.size();) {
            Child& c = running[i];
            // kill() does not wait for the end. The child stays in the list until its state
            // changes, in this pass or a later one, and only then is its output read.
            if (c.process->state() != QProcess::NotRunning && c.clock.elapsed() > child_budget_ms) {
                c.killed = true;
                c.process->kill();
            }
            if (c.process->state() == QProcess::NotRunning || c.process->waitForFinished(0)) {
                c.process->waitForFinished(1000);
                take_child(c);
                if (!c.row->finished)
                    queue.push_back(c.row);  // goes on after the step that failed
                // i stays as it is, because the next child has moved into this place. The
                // reference c must not be used after this.
                running.erase(running.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
    }

    // Printed before the checks, so the full table is there whether or not a row fails them.
    print_table(rows, seed, max_steps);
    for (const Row& r : rows) {
        EXPECT_TRUE(r.errors.empty()) << job_name(r.row.job) << " " << fault_name(r.row.fault);
        EXPECT_EQ(r.tally.faults(), 0) << job_name(r.row.job) << " " << fault_name(r.row.fault);
    }
}
