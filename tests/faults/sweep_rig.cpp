#include "sweep_rig.h"

#include "support/cart_blocks.h"

#include "support/test_bytes.h"
#include "ui/log_view.h"
#include "ui/main_window.h"
#include "workers/dump_thread.h"
#include "workers/flash_thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <unistd.h>
#include <atomic>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A run that takes longer than this has hung (the slowest clean run, a
// Flash of 2.25 MiB, takes well under a second).
constexpr int job_bound_ms = 30000;

// The game database knows this header checksum as a 32 KiB cartridge.
constexpr uint32_t known_header_crc = 0x9d8f5b73;
constexpr uint32_t known_size = 32768;

constexpr uint32_t cart_bytes = 0x400000;

Setup make_setup(SweepJob job, uint32_t seed)
{
    Setup s;
    switch (job) {
    case SweepJob::info: {
        s.cart = sim::flash_cart(0x85);
        s.memory = sweep_bytes(cart_bytes, seed);
        const std::vector<uint8_t> header = header_block(7, 0x10, "BASEBALL", seed);
        std::memcpy(s.memory.data(), header.data(), header.size());
        s.read_span = 1024;
        break;
    }
    case SweepJob::dump_db: {
        s.cart = sim::flash_cart(0x85);
        s.memory = sweep_bytes(cart_bytes, seed);
        s.image = cart_image(header_block(0x0100, 0x00, "ENGINE", seed), known_size, known_header_crc,
                             nullptr, seed + 1);
        std::memcpy(s.memory.data(), s.image.data(), s.image.size());
        s.read_span = known_size;
        break;
    }
    case SweepJob::dump_chip:
    case SweepJob::dump_chip_2m:
    case SweepJob::dump_1chip_flash:
    case SweepJob::dump_2chip_flash: {
        // A header no table lists, which starts " L": the codes of a real
        // 512 KiB chip, should the window still show it to the probe.
        s.cart = job == SweepJob::dump_chip          ? sim::retail_cart(0x80000, 0x98, 0xAB)
                 : job == SweepJob::dump_chip_2m     ? sim::retail_cart(0x200000, 0xEC, 0x2F)
                 : job == SweepJob::dump_1chip_flash ? sim::one_chip_flash_cart(0x85)
                                                     : sim::flash_cart(0x85);
        const uint32_t size = job == SweepJob::dump_chip          ? 0x80000
                              : job == SweepJob::dump_2chip_flash ? 0x400000
                                                                  : 0x200000;
        // No erased bytes: a dump that leaves a chip out always loses data.
        s.memory = sweep_bytes(size, seed, true);
        const std::vector<uint8_t> header = header_block(0x0100, 0x10, "UNLISTED", seed);
        std::memcpy(s.memory.data(), header.data(), header.size());
        // But for chip 1's first window: erased, it looks like no chip at all
        // to a probe whose autoselect was lost.
        if (job == SweepJob::dump_2chip_flash)
            std::fill(s.memory.begin() + 0x200000, s.memory.begin() + 0x200400, uint8_t(0xFF));
        s.image = s.memory;
        s.read_span = size;
        break;
    }
    case SweepJob::flash:
    case SweepJob::flash_2chip: {
        s.cart = sim::flash_cart(0x85);
        s.memory = sweep_bytes(cart_bytes, seed + 2);  // an earlier game, not erased
        const uint32_t size = job == SweepJob::flash ? 0x18000 : 0x240000;
        s.image = sweep_bytes(size, seed, true);
        s.read_span = size;
        break;
    }
    case SweepJob::flash_most: {
        // An earlier build of a two-chip game: the new one differs in its
        // header, in one sector of both chips and in chip 0's last small
        // sector, and has erased padding in two of them. Everything else
        // already holds the image: compared, left alone.
        s.cart = sim::flash_cart(0x85);
        s.image = sweep_bytes(0x240000, seed, true);
        std::fill(s.image.begin() + 0x10100, s.image.begin() + 0x18000, 0xFF);
        std::fill(s.image.begin() + 0x1FC100, s.image.begin() + 0x1FFF00, 0xFF);
        s.memory = sweep_bytes(cart_bytes, seed + 2);
        std::copy(s.image.begin(), s.image.end(), s.memory.begin());
        for (uint32_t changed : {0x10u, 0x10005u, 0x210005u, 0x1FFFF0u})
            s.memory[changed] ^= 0x5A;
        s.read_span = static_cast<uint32_t>(s.image.size());
        break;
    }
    }
    s.swap_memory = s.memory;
    for (size_t a = 1024; a < s.swap_memory.size(); ++a)
        s.swap_memory[a] = static_cast<uint8_t>(~s.swap_memory[a]);
    return s;
}

bool window_idle(Gui& gui, std::string* why)
{
    const bool buttons = gui.flash_button->isEnabled() && gui.info_button->isEnabled() &&
                         gui.dump_button->isEnabled() && !gui.stop_button->isEnabled();
    const bool bar = gui.progress_bar->minimum() == 0 && gui.progress_bar->maximum() == 1 &&
                     gui.progress_bar->value() == 0;
    // A job's phase on the idle bar would tell of work that is over; after
    // a job it may tell for a moment how the job ended, and only that.
    const QString format = gui.progress_bar->format();
    const bool text =
        format.isEmpty() || format == QLatin1String("Done") || format == QLatin1String("Failed");
    if (!buttons)
        *why += " buttons not idle;";
    if (!bar)
        *why += " progress bar not reset;";
    if (!text)
        *why += " progress bar still names a phase;";
    return buttons && bar && text;
}

template <class Worker>
WindowRun run_on_worker(Gui& gui, Worker* worker, const QString& file, Rig& rig)
{
    WindowRun run;
    gui.console->clear();
    std::atomic<int> results{0};
    std::atomic<int> last{-1};
    {
        QObject context;
        QObject::connect(
            worker, &Worker::error, &context,
            [&](int e) {
                last.store(e);
                results.fetch_add(1);
            },
            Qt::DirectConnection);
        QEventLoop loop;
        QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
        bound.start(job_bound_ms);

        // What flash() and dump() do once the file dialog has given a name.
        worker->file_name = file;
        gui.setEnabledButtons(false);
        worker->start(QThread::NormalPriority);
        loop.exec();

        run.finished = worker->isFinished();
        if (!run.finished) {
            // Hung: pull the adapter so that every operation fails, and press
            // Stop until the job ends.
            rig.adapter.set_present(false);
            for (int i = 0; i < 100 && !worker->isFinished(); ++i) {
                worker->canceled();
                worker->wait(100);
            }
            if (!worker->isFinished()) {
                run.stuck = true;
                return run;
            }
        }
        worker->wait();
        // Whatever the job sent, up to and after its result, reaches the window.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    run.results = results.load();
    run.result = last.load();

    const QStringList lines = gui.console->toPlainText().split(QLatin1Char('\n'));
    const int successes = static_cast<int>(lines.count(QStringLiteral(">Success!")));
    const int failures = static_cast<int>(lines.count(QStringLiteral(">Failure!")));
    bool ok = window_idle(gui, &run.why);
    if (gui.progress_bar->format() == QLatin1String(run.result == 1 ? "Failed" : "Done")) {
        run.why += " the bar tells another end than the result;";
        ok = false;
    }
    if (run.results != 1) {
        run.why += " " + std::to_string(run.results) + " results;";
        ok = false;
    }
    if (successes + failures != 1 || (successes == 1) != (run.result == 1)) {
        run.why += " result lines in the log do not match the result;";
        ok = false;
    }
    run.window_ok = ok;
    run.log = gui.console->toPlainText().simplified().left(400).toStdString();
    run.text = gui.console->toPlainText().toStdString();
    return run;
}

bool same_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> got;
    return read_file(path, &got) && got == bytes;
}

// Every line of part appears in whole, in the same order.
bool is_subsequence(const QString& part, const QString& whole)
{
    const QStringList p = part.split(QLatin1Char('\n'));
    const QStringList w = whole.split(QLatin1Char('\n'));
    qsizetype at = 0;
    for (const QString& line : p) {
        while (at < w.size() && w[at] != line)
            ++at;
        if (at == w.size())
            return false;
        ++at;
    }
    return true;
}

// What DUMP.ROM shows from address 0: a retail chip smaller than 2 MiB
// repeats through chip 0's window; past the last chip nothing answers.
std::vector<uint8_t> window_image(const Setup& setup, size_t n)
{
    std::vector<uint8_t> shown(n);
    for (size_t a = 0; a < n; ++a) {
        if (setup.cart.kind == sim::CartKind::flash)
            shown[a] = a < setup.memory.size() ? setup.memory[a] : 0xFF;
        else
            shown[a] = a < 0x200000 ? setup.memory[a % setup.memory.size()] : 0xFF;
    }
    return shown;
}

std::string joined(const std::vector<std::string>& notes)
{
    std::string all;
    for (const std::string& n : notes)
        all += (all.empty() ? "" : "; ") + n;
    return all;
}

}  // namespace

std::vector<uint8_t> sweep_bytes(size_t n, uint32_t seed, bool no_ff)
{
    std::vector<uint8_t> bytes = test_bytes(n, seed, no_ff);
    // Never a header signature by chance.
    if (n > 0)
        bytes[0] = 0x00;
    return bytes;
}

std::vector<uint8_t> old_file_bytes()
{
    return std::vector<uint8_t>(3000, 0x6F);
}

Rig::Rig(const Setup& setup) : adapter(setup.cart), host(adapter), sched(host, adapter)
{
    if (!setup.memory.empty())
        adapter.load_memory(setup.memory.data(), setup.memory.size());
    host::set_current(&sched);
}

Rig::~Rig()
{
    host::set_current(nullptr);
}

void Verdict::absorb_recovery(const Verdict& again)
{
    hang = hang || again.hang;
    stuck = stuck || again.stuck;
    window = window || again.window;
    if (again.result != 1 || again.any()) {
        other = true;
        notes.push_back("the same job without the fault then failed: " + joined(again.notes));
    }
}

void take_window_run(const WindowRun& w, Verdict* v)
{
    v->result = w.result;
    v->stuck = w.stuck;
    if (!w.finished) {
        v->hang = true;
        v->notes.push_back("did not end within the bound");
    }
    if (!w.stuck && !w.window_ok) {
        v->window = true;
        v->notes.push_back("window:" + w.why);
    }
}

SweepBench::SweepBench(SweepJob job, uint32_t seed) : job_(job), setup_(make_setup(job, seed))
{
    rom_ = dir_.file("game.ngp");
    // Read uncached in 1024-byte steps, a large ROM file costs thousands of
    // disk round trips a run; in memory it costs none. What is under test
    // here is the adapter's side.
    std::error_code ec;
    if ((job == SweepJob::flash_2chip || job == SweepJob::flash_most) && fs::is_directory("/dev/shm", ec)) {
        const std::string dir = "/dev/shm/kestrel-sweep-" + std::to_string(::getpid());
        if (fs::create_directory(dir, ec)) {
            shm_dir_ = dir;
            rom_ = dir + "/game.ngp";
        }
    }
    out_dir_ = dir_.file("out");
    out_ = (fs::path(out_dir_) / "copy.ngp").string();
    fs::create_directory(out_dir_);
    if (is_flash(job))
        write_file(rom_, setup_.image);
    gui_ = std::make_unique<Gui>();
}

SweepBench::~SweepBench()
{
    if (!shm_dir_.empty()) {
        std::error_code ec;
        fs::remove_all(shm_dir_, ec);
    }
}

const std::vector<uint8_t>& SweepBench::whole_window()
{
    if (whole_window_.empty())
        whole_window_ = window_image(setup_, cart_bytes);
    return whole_window_;
}

const std::vector<uint8_t>& SweepBench::swapped_window()
{
    if (swapped_window_.empty()) {
        Setup other = setup_;
        other.memory = setup_.swap_memory;
        swapped_window_ = window_image(other, cart_bytes);
    }
    return swapped_window_;
}

DumpThread* SweepBench::dump_worker()
{
    return is_dump(job_) ? gui_->dump_thread : nullptr;
}

FlashThread* SweepBench::flash_worker()
{
    return is_flash(job_) ? gui_->flash_thread : nullptr;
}

WindowRun SweepBench::run_flash(Rig& rig, const QString& file)
{
    return run_on_worker(*gui_, gui_->flash_thread, file, rig);
}

WindowRun SweepBench::run_dump(Rig& rig, const QString& file)
{
    return run_on_worker(*gui_, gui_->dump_thread, file, rig);
}

QString SweepBench::run_info()
{
    gui_->console->clear();
    gui_->status();
    return gui_->console->toPlainText();
}

void SweepBench::empty_out_dir()
{
    std::error_code ec;
    fs::remove_all(out_dir_, ec);
    fs::create_directory(out_dir_, ec);
}

Verdict SweepBench::run(Rig& rig, RunMode mode)
{
    switch (job_) {
    case SweepJob::info:
        return run_info_checked(rig, mode);
    case SweepJob::dump_db:
    case SweepJob::dump_chip:
    case SweepJob::dump_chip_2m:
    case SweepJob::dump_1chip_flash:
    case SweepJob::dump_2chip_flash:
        return run_dump_checked(rig, mode);
    case SweepJob::flash:
    case SweepJob::flash_2chip:
    case SweepJob::flash_most:
        return run_flash_checked(rig, mode);
    }
    return Verdict{};
}

Verdict SweepBench::run_info_checked(Rig& rig, RunMode mode)
{
    Verdict v;
    const QString text = run_info();
    if (mode == RunMode::clean) {
        clean_info_ = text;
        if (!text.contains(QStringLiteral("Flash type: Juniper.")) ||
            !text.contains(QStringLiteral("Title: ")))
            v.notes.push_back("the clean report lacks its flash or game lines");
    }
    v.result = text == clean_info_ ? 1 : 0;
    if (text != clean_info_) {
        // A report may stop with one of its failure lines; what it says up
        // to there must hold. Any other difference is a false report.
        const bool says_failure = text.contains(QStringLiteral("Can not "));
        // A block the adapter refuses (bad CRC) or loses leaves no trace the
        // program could see: the report may then miss what the command would
        // have told (the flash lines), as long as all it says is true.
        const bool unseen = fault_ == SweepFault::corrupt_batch || fault_ == SweepFault::lost_batch;
        const bool only_omits = unseen && is_subsequence(text, clean_info_);
        if (mode != RunMode::faulted || !(says_failure || only_omits)) {
            v.false_success = mode == RunMode::faulted;
            v.other = mode != RunMode::faulted;
            v.notes.push_back("report differs from the clean one: " +
                              text.simplified().left(300).toStdString());
        }
    }
    if (rig.adapter.memory_copy() != setup_.memory) {
        v.other = true;
        v.notes.push_back("the report changed the cartridge");
    }
    std::string why;
    if (!window_idle(*gui_, &why)) {
        v.window = true;
        v.notes.push_back("window:" + why);
    }
    return v;
}

Verdict SweepBench::run_dump_checked(Rig& rig, RunMode mode)
{
    bool with_old = false;
    if (mode == RunMode::clean) {
        empty_out_dir();
    } else if (mode == RunMode::faulted) {
        // Every other run finds an earlier file at the chosen name.
        with_old = (faulted_runs_++ % 2) == 1;
        empty_out_dir();
        if (with_old)
            write_file(out_, old_file_bytes());
    }
    // RunMode::again keeps whatever the faulted run left.

    Verdict v;
    const WindowRun w = run_dump(rig, QString::fromStdString(out_));
    take_window_run(w, &v);
    if (w.stuck)
        return v;

    const std::vector<std::string> names = list_dir(out_dir_);
    const bool has_out = file_exists(out_);
    for (const std::string& name : names)
        if (name != "copy.ngp") {
            v.partial_file = true;
            v.notes.push_back("stray file " + name);
        }
    if (w.result == 1) {
        // The whole cartridge, and beyond it no more than what the window
        // shows there (mirrors, erased bytes): never a shorter file.
        std::vector<uint8_t> got;
        const bool read = has_out && read_file(out_, &got);
        const std::vector<uint8_t>& window = whole_window();
        bool whole = read && got.size() >= setup_.image.size() && got.size() <= window.size() &&
                     std::equal(got.begin(), got.end(), window.begin()) &&
                     std::equal(setup_.image.begin(), setup_.image.end(), got.begin());
        // A cartridge swapped before the dump saw anything of the first is
        // dumped whole: the bytes of one cartridge, never of two.
        if (!whole && read && fault_ == SweepFault::swapped) {
            const std::vector<uint8_t>& other = swapped_window();
            whole = got.size() >= setup_.image.size() && got.size() <= other.size() &&
                    std::equal(got.begin(), got.end(), other.begin());
        }
        if (!whole) {
            v.false_success = mode == RunMode::faulted;
            v.other = mode != RunMode::faulted;
            v.notes.push_back(!has_out ? "success, but no file"
                              : read && got.size() < setup_.image.size()
                                  ? "success, but the file is shorter than the cartridge"
                                  : "success, but the file is not the cartridge's image");
        }
    } else if (mode != RunMode::faulted) {
        v.other = true;
        v.notes.push_back("the dump failed");
    } else if (with_old) {
        if (!has_out || !same_file(out_, old_file_bytes())) {
            v.partial_file = true;
            v.notes.push_back("failed, and the earlier file is gone or changed");
        }
    } else if (has_out) {
        v.partial_file = true;
        v.notes.push_back("failed, yet left a file");
    }
    // A swap changes the cartridge in the slot; nothing else may.
    const bool swap =
        mode == RunMode::faulted && (fault_ == SweepFault::swapped || fault_ == SweepFault::pulled);
    if (!swap && rig.adapter.memory_copy() != setup_.memory) {
        v.other = true;
        v.notes.push_back("the dump changed the cartridge");
    }
    if (v.any())
        v.notes.push_back("log: " + w.log);
    return v;
}

Verdict SweepBench::run_flash_checked(Rig& rig, RunMode mode)
{
    Verdict v;
    const std::vector<uint8_t> before = rig.adapter.memory_copy();
    const WindowRun w = run_flash(rig, QString::fromStdString(rom_));
    take_window_run(w, &v);
    if (w.stuck)
        return v;
    // A flash that ended before it wrote anything says so: then nothing
    // may have changed.
    const bool said_untouched = w.text.find("the cartridge is unchanged") != std::string::npos ||
                                w.text.find("nothing was written") != std::string::npos;
    if (said_untouched && rig.adapter.memory_copy() != before) {
        v.false_success = true;
        v.notes.push_back("said nothing was written, but the cartridge changed");
    }
    // A flash that failed after it changed the cartridge says that it must
    // be flashed again, or where its read-back found it wrong.
    const bool said_flash_again = w.text.find("flashed again") != std::string::npos ||
                                  w.text.find("flash it again") != std::string::npos ||
                                  w.text.find("Verify failed at address") != std::string::npos;
    if (w.result == 0 && rig.adapter.memory_copy() != before && !said_flash_again) {
        v.false_success = true;
        v.notes.push_back("failed with the cartridge changed, but never said it must be flashed again");
    }
    const uint32_t size = static_cast<uint32_t>(setup_.image.size());
    if (w.result == 1 && rig.adapter.memory_copy(0, size) != setup_.image) {
        v.false_success = mode == RunMode::faulted;
        v.other = mode != RunMode::faulted;
        v.notes.push_back("success, but the cartridge does not hold the image");
    }
    if (w.result != 1 && mode != RunMode::faulted) {
        v.other = true;
        v.notes.push_back("the flash failed");
    }
    if (!same_file(rom_, setup_.image)) {
        v.other = true;
        v.notes.push_back("the ROM file changed");
    }
    if (v.any())
        v.notes.push_back("log: " + w.log);
    return v;
}
