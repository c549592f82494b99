/*
 * Runs Info, Dump and Flash with one condition changed from the usual set-up, and turns each
 * outcome into a Verdict. A table per job pairs a change to a fresh Rig with the input, the output
 * name or the report check, and with what the job may do. The runner applies the change, records
 * the state, starts the job through the bench and compares. A claimed success is held against the
 * actual bytes, and a refusal must leave cartridge and files as they were. Callers ask for the
 * count first; an index is simply a position in the job's table.
 */
#include "sweep_bad_input.h"

#include <QString>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// How the case changes the adapter or cartridge of a fresh rig.
using Arrange = std::function<void(Rig&)>;

void as_set_up(Rig&) {}
void no_adapter(Rig& rig)
{
    rig.adapter.set_present(false);
}
void no_cartridge(Rig& rig)
{
    rig.adapter.set_cart(sim::no_cart());
}
// The image is copied out before the cartridge is swapped and loaded back afterwards, so the case
// differs from the usual one by the kind of cartridge and not by its data.
void retail_cartridge(Rig& rig)
{
    const std::vector<uint8_t> old = rig.adapter.memory_copy();
    rig.adapter.set_cart(sim::retail_cart(0x100000, 0x98, 0x2C));
    rig.adapter.load_memory(old.data(), old.size());
}
void unsupported_flash_type(Rig& rig)
{
    const std::vector<uint8_t> old = rig.adapter.memory_copy();
    rig.adapter.set_cart(sim::flash_cart(0x81));
    rig.adapter.load_memory(old.data(), old.size());
}
// Nothing is loaded back here, unlike in the two swaps above: the dump and info cases rely on a
// flash cartridge without an image.
void erased_flash_cartridge(Rig& rig)
{
    rig.adapter.set_cart(sim::flash_cart(0x85));
}
// A cartridge that is not seated: every address reads 0x00.
void unseated_cartridge(Rig& rig)
{
    // 0x400000 bytes are 4 MiB, the size of the largest ROM file the Flash cases accept.
    const std::vector<uint8_t> zeros(0x400000, 0x00);
    rig.adapter.load_memory(zeros.data(), zeros.size());
}
// Another process's job holds the adapter: every claim is refused.
constexpr long other_holder = 4242;
void held_by_another_job(Rig& rig)
{
    // The Info case builds its expected message from the same constant, so the report must name
    // process 4242.
    rig.adapter.faults.claimed_by = other_holder;
}

// A job refused before its first command must have sent none.
void check_sent_nothing(bool must, const Rig& rig, Verdict* v)
{
    // The rig is made for a single case, so the counter holds no commands from earlier ones.
    if (must && rig.adapter.counters().command_writes != 0) {
        v->other = true;
        v->notes.push_back("refused, yet it sent commands");
    }
}

// A folder or a missing name reads as nothing.
bool read_regular(const std::string& path, std::vector<uint8_t>* bytes)
{
    // The check comes before the open because opening a FIFO would wait for its other end. Links
    // are followed, so a link to a regular file reads as that file.
    std::error_code ec;
    return fs::is_regular_file(path, ec) && read_file(path, bytes);
}

// Makes the folder below the bench's own if it is not there yet; cases may share one, as several
// Flash cases share bad-flash. A name with a slash makes the nested folders too.
std::string case_dir(const SweepBench& bench, const char* name)
{
    const std::string dir = bench.dir().file(name);
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

// ---- Flash: the file to write, and whether the job may succeed with it.

struct FlashCase {
    // One row of the Flash table. The arrangement is applied first, then the input is made, and
    // only then is the state recorded that a refusal must preserve.
    const char* name;
    Arrange arrange;
    // Makes the input and returns its name; *image is what the cartridge
    // must hold on success.
    std::function<std::string(const SweepBench&, std::vector<uint8_t>* image)> input;
    // False means that any success is a false one, whatever the cartridge holds afterwards.
    bool succeeds;
    // Set where the job has to be refused before it talks to the cartridge; check_sent_nothing
    // then wants a command count of zero.
    bool sends_nothing = false;
};

std::string usual_rom(const SweepBench& bench, std::vector<uint8_t>* image)
{
    *image = bench.setup().image;
    return bench.rom_path();
}

// Returns a function that writes the file when its case runs, not when the table is built. The
// seed follows from the size, 1005 for 1000 bytes, so files of different sizes get different
// seeds. Only the pointer to the name is captured, so pass a string literal or something that
// lives as long as the table.
std::function<std::string(const SweepBench&, std::vector<uint8_t>*)> rom_of(size_t size, const char* name)
{
    return [size, name](const SweepBench& bench, std::vector<uint8_t>* image) {
        *image = sweep_bytes(size, static_cast<uint32_t>(size) + 5, true);
        const std::string path = (fs::path(case_dir(bench, "bad-flash")) / name).string();
        write_file(path, *image);
        return path;
    };
}

// Built on the first call and kept until the program ends, so references to its rows stay valid.
// The order is the numbering that callers use.
const std::vector<FlashCase>& flash_cases()
{
    static const std::vector<FlashCase> cases = {
        {"no adapter", no_adapter, usual_rom, false},
        {"adapter held by another job", held_by_another_job, usual_rom, false, true},
        {"no cartridge", no_cartridge, usual_rom, false},
        {"retail cartridge", retail_cartridge, usual_rom, false},
        {"flash chip type 0x81", unsupported_flash_type, usual_rom, false},
        {"missing ROM file", as_set_up,
         [](const SweepBench& b, std::vector<uint8_t>*) { return b.dir().file("no-such.ngp"); }, false},
        {"empty ROM file", as_set_up, rom_of(0, "empty.ngp"), false},
        {"folder as ROM file", as_set_up,
         [](const SweepBench& b, std::vector<uint8_t>*) { return case_dir(b, "a-folder.ngp"); }, false},
        {"empty file name", as_set_up, [](const SweepBench&, std::vector<uint8_t>*) { return std::string(); },
         false},
        // Opened for reading, it would wait for a writer.
        {"FIFO as ROM file", as_set_up,
         [](const SweepBench& b, std::vector<uint8_t>*) {
             const std::string path = (fs::path(case_dir(b, "bad-flash")) / "fifo.ngp").string();
             // If the FIFO is there from an earlier run the call fails and leaves it in place,
             // which serves as well.
             mkfifo(path.c_str(), 0644);
             return path;
         },
         false},
        {"ROM file of 4 MiB and one byte", as_set_up, rom_of(0x400001, "huge.ngp"), false},
        {"ROM file that reads shorter than its size", as_set_up,
         [](const SweepBench& b, std::vector<uint8_t>*) {
             const std::string path = file_that_reads_short();
             return path.empty() ? b.dir().file("none-here.ngp") : path;  // refused all the same
         },
         false},
        {"ROM file of one byte", as_set_up, rom_of(1, "one.ngp"), true},
        {"ROM file of 1000 bytes", as_set_up, rom_of(1000, "odd.ngc"), true},
        {"ROM file of exactly 4 MiB", as_set_up, rom_of(0x400000, "full.ngpc"), true},
        {"ROM file name outside ASCII", as_set_up, rom_of(0x3000, "r\xC3\xB6m \xC3\xA9t\xC3\xA9.ngp"), true},
    };
    return cases;
}

// Judges one Flash: a success by the image on the cartridge, a refusal by the whole memory staying
// the same. The ROM file must be unchanged in both cases.
Verdict run_flash_case(SweepBench& bench, const FlashCase& c)
{
    Rig rig(bench.setup());
    c.arrange(rig);
    std::vector<uint8_t> image;
    const std::string input = c.input(bench, &image);
    std::vector<uint8_t> input_before;
    const bool input_readable = read_regular(input, &input_before);
    // Taken after the arrangement, so that swapping the cartridge is not held against the job.
    const std::vector<uint8_t> before = rig.adapter.memory_copy();

    Verdict v;
    const WindowRun w = bench.run_flash(rig, QString::fromUtf8(input.c_str()));
    take_window_run(w, &v);
    // A stuck run gets only what take_window_run recorded; the comparisons below need a job that
    // has ended.
    if (w.stuck)
        return v;
    if (w.result == 1) {
        // Only the length of the image is compared: a ROM file of 1000 bytes is checked at
        // addresses 0 to 999. When the case must fail, the first test decides alone, and the image
        // may then be empty.
        if (!c.succeeds || rig.adapter.memory_copy(0, static_cast<uint32_t>(image.size())) != image) {
            v.false_success = true;
            v.notes.push_back("success, but the cartridge does not hold the image");
        }
    } else if (c.succeeds) {
        v.other = true;
        v.notes.push_back("a good image was refused");
    } else if (rig.adapter.memory_copy() != before) {
        // Here the whole memory counts, so one changed byte anywhere is a fault even though the
        // job admitted failure.
        v.other = true;
        v.notes.push_back("refused, yet the cartridge changed");
    }
    std::vector<uint8_t> input_after;
    // Missing names, folders and FIFOs were not readable before the run, so there is nothing to
    // compare for them.
    if (input_readable && (!read_regular(input, &input_after) || input_after != input_before)) {
        v.other = true;
        v.notes.push_back("the ROM file changed");
    }
    check_sent_nothing(c.sends_nothing, rig, &v);
    // The job's log is added only when something was found, which keeps good cases silent.
    if (v.any())
        v.notes.push_back("log: " + w.log);
    return v;
}

// ---- Dump: the name to write, and whether the job may succeed there.

struct DumpCase {
    const char* name;
    Arrange arrange;
    std::function<std::string(const SweepBench&)> output;
    bool succeeds;
    uint32_t size = 0;  // of the image on success; 0: the job's usual one
    // The tables are filled by position, so a case that sets this has to spell out the size before
    // it as 0.
    bool sends_nothing = false;
};

std::string usual_output(const SweepBench& bench)
{
    return bench.out_path();
}

// Like the Flash table, built once and numbered by position. The output functions also create
// whatever stands in the way, and run_dump_case calls them before it records the folder.
const std::vector<DumpCase>& dump_cases()
{
    static const std::vector<DumpCase> cases = {
        {"no adapter", no_adapter, usual_output, false},
        {"adapter held by another job", held_by_another_job, usual_output, false, 0, true},
        {"no cartridge", no_cartridge, usual_output, false},
        {"output folder missing", as_set_up,
         [](const SweepBench& b) { return (fs::path(b.dir().file("missing")) / "copy.ngp").string(); },
         false},
        {"output name is a folder", as_set_up,
         [](const SweepBench& b) { return case_dir(b, "out/a-folder.ngp"); }, false},
        {"output below a file", as_set_up,
         [](const SweepBench& b) {
             const std::string file = (fs::path(case_dir(b, "bad-dump")) / "plain.ngp").string();
             // The output's parent is then a plain file. run_dump_case keeps its bytes and
             // compares them after the refusal.
             write_file(file, old_file_bytes());
             return (fs::path(file) / "copy.ngp").string();
         },
         false},
        {"empty file name", as_set_up, [](const SweepBench&) { return std::string(); }, false},
        // Opened for writing, it would wait for a reader.
        {"output is a FIFO", as_set_up,
         [](const SweepBench& b) {
             const std::string path = (fs::path(case_dir(b, "fifo")) / "copy.ngp").string();
             mkfifo(path.c_str(), 0644);
             return path;
         },
         false},
        {"output is a link to a missing file", as_set_up,
         [](const SweepBench& b) {
             const fs::path path = fs::path(case_dir(b, "dangling")) / "copy.ngp";
             std::error_code ec;
             // The target is relative to the link's own folder. As fs::exists follows links, the
             // name counts as not there before the run; a job that created gone.ngp through the
             // link would make it exist and be caught.
             fs::create_symlink("gone.ngp", path, ec);
             return path.string();
         },
         false},
        {"output is a link to a file", as_set_up,
         [](const SweepBench& b) {
             const fs::path dir = case_dir(b, "linked");
             // Written afresh each time, so the link has a target with the old contents. The name
             // then counts as existing, and after the dump the folder must still list just
             // copy.ngp and real.ngp.
             write_file((dir / "real.ngp").string(), old_file_bytes());
             std::error_code ec;
             fs::create_symlink("real.ngp", dir / "copy.ngp", ec);
             return (dir / "copy.ngp").string();
         },
         true},
        // Another user's link in a sticky folder anyone may write (/tmp) is
        // not followed. Without root the link is this user's own, and then
        // it is followed as any link.
        {"output is another user's link in a shared sticky folder", as_set_up,
         [](const SweepBench& b) {
             const fs::path dir = case_dir(b, "sticky");
             const fs::path target = fs::path(case_dir(b, "private")) / "important.conf";
             write_file(target.string(), old_file_bytes());
             // Set with chmod because the mode of a newly made folder is cut down by the umask.
             // 01777 is the sticky bit plus full access for everyone.
             chmod(dir.string().c_str(), 01777);
             std::error_code ec;
             fs::create_symlink(target, dir / "copy.ngp", ec);
             // Giving a link to another user takes root, and lchown changes the link itself and
             // not its target. The expected result uses the same test of the user: refused as
             // root, followed otherwise.
             if (geteuid() == 0)
                 (void)!lchown((dir / "copy.ngp").string().c_str(), 65534, 65534);
             return (dir / "copy.ngp").string();
         },
         geteuid() != 0},
        {"output name outside ASCII", as_set_up,
         [](const SweepBench& b) { return (fs::path(b.out_dir()) / "c\xC3\xB6py \xC3\xA9.ngp").string(); },
         true},
        // One value throughout is no cartridge's data: no file, whatever the size.
        {"erased flash cartridge", erased_flash_cartridge, usual_output, false},
        {"cartridge not seated", unseated_cartridge, usual_output, false},
        // The simulated adapter's volume, as its host shows it: refused before
        // the cartridge is read, with nothing sent.
        {"output on the adapter's volume", as_set_up,
         [](const SweepBench&) { return std::string("/kestrel-sim/NGP/copy.ngp"); }, false, 0, true},
        {"output is the adapter's status file", as_set_up,
         [](const SweepBench&) { return std::string("/kestrel-sim/NGP/X-BRIDGE.DMP"); }, false, 0, true},
    };
    return cases;
}

// A missing folder lists as empty, so a file that appears in it during the run still shows up as a
// difference.
std::vector<std::string> listing(const std::string& dir)
{
    return file_exists(dir) ? list_dir(dir) : std::vector<std::string>{};
}

// Judges one Dump. A success must leave exactly the cartridge's bytes at the output name. A
// failure must leave no new file there, and in both cases nothing else may appear beside it.
Verdict run_dump_case(SweepBench& bench, const DumpCase& c)
{
    // Cases share the usual output name. A copy left by an earlier one would count as existing and
    // hide a file that a failed run left behind.
    bench.empty_out_dir();
    Rig rig(bench.setup());
    c.arrange(rig);
    const std::string output = c.output(bench);
    const fs::path out_path(output);
    // Empty for an empty name or a name without a folder; the checks on the parent are then
    // skipped.
    const std::string parent = out_path.has_parent_path() ? out_path.parent_path().string() : std::string();
    std::error_code ec;
    const bool was_folder = !output.empty() && fs::is_directory(out_path, ec);
    // Taken together with the listings after the output function has made its folders, links and
    // files, so only the job's own changes are seen.
    const bool existed = !output.empty() && fs::exists(out_path, ec);
    const std::vector<std::string> parent_before = listing(parent);
    const std::vector<std::string> folder_before = was_folder ? list_dir(output) : std::vector<std::string>{};
    std::vector<uint8_t> below_file;
    const std::string blocking_file = parent;  // for "output below a file"
    // True for "output below a file", where the parent's bytes are compared instead of a listing.
    const bool parent_is_file = !parent.empty() && fs::is_regular_file(parent, ec);
    if (parent_is_file)
        read_regular(blocking_file, &below_file);

    Verdict v;
    const WindowRun w = bench.run_dump(rig, QString::fromUtf8(output.c_str()));
    take_window_run(w, &v);
    if (w.stuck)
        return v;

    const uint32_t size = c.size ? c.size : static_cast<uint32_t>(bench.setup().image.size());
    // Read from the cartridge after the run. It stays empty when the case must fail, since any
    // success is then wrong without a comparison.
    const std::vector<uint8_t> expected =
        c.succeeds ? rig.adapter.memory_copy(0, size) : std::vector<uint8_t>{};
    if (w.result == 1) {
        std::vector<uint8_t> got;
        // The whole contents are compared, so a file that is too long fails just as a short one
        // does.
        if (!c.succeeds || !read_regular(output, &got) || got != expected) {
            v.false_success = true;
            v.notes.push_back("success, but the file is not the cartridge's image");
        }
    } else if (c.succeeds) {
        v.other = true;
        v.notes.push_back("a dump that should work failed");
    } else {
        if (was_folder) {
            // The folder must still be a folder and list the same names; the contents of files in
            // it are not compared.
            if (!fs::is_directory(out_path, ec) || list_dir(output) != folder_before) {
                v.partial_file = true;
                v.notes.push_back("the folder at the output name changed");
            }
        } else if (!existed && !output.empty() && fs::exists(out_path, ec)) {
            v.partial_file = true;
            v.notes.push_back("failed, yet left a file");
        }
        if (parent_is_file) {
            std::vector<uint8_t> now;
            if (!read_regular(blocking_file, &now) || now != below_file) {
                v.partial_file = true;
                v.notes.push_back("the file in the way changed");
            }
        }
    }
    // No temporary file may stay beside the output.
    std::vector<std::string> parent_after = listing(parent);
    const std::string own = out_path.filename().string();
    // A new output file is the one change that a success allows. With nothing listed before and
    // copy.ngp after, removing that name makes the lists equal again. If the name existed before,
    // it is in both lists and must stay.
    if (w.result == 1 && !existed)
        parent_after.erase(std::remove(parent_after.begin(), parent_after.end(), own), parent_after.end());
    if (!parent.empty() && !parent_is_file && parent_after != parent_before) {
        v.partial_file = true;
        v.notes.push_back("stray files beside the output");
    }
    check_sent_nothing(c.sends_nothing, rig, &v);
    if (v.any())
        v.notes.push_back("log: " + w.log);
    return v;
}

// ---- Info: what an honest report must say.

struct InfoCase {
    const char* name;
    Arrange arrange;
    // Gets the report with the white space at both ends trimmed off, and says whether it fits the
    // state of the adapter and cartridge.
    std::function<bool(const QString&)> honest;
    bool sends_nothing = false;
};

const std::vector<InfoCase>& info_cases()
{
    static const std::vector<InfoCase> cases = {
        {"no adapter", no_adapter,
         [](const QString& t) {
             // Compared as a whole, so any extra line in the report fails the case.
             return t == QStringLiteral(
                             "Can not found device.\nPlug the adapter in and make sure its volume (the "
                             "label begins with NGP) is mounted and writable, or name it with --device.");
         }},
        {"adapter held by another job", held_by_another_job,
         [](const QString& t) {
             return t == QStringLiteral("The adapter is in use by another Kestrel job (process %1).")
                             .arg(other_holder);
         },
         true},
        {"no cartridge", no_cartridge,
         [](const QString& t) {
             // The missing title matters as much as the message: a report that gave a title
             // without a cartridge would have made it up.
             return t.contains(QStringLiteral("Can not Detected Cartridge info.")) && !t.contains("Title: ");
         }},
        {"erased flash cartridge", erased_flash_cartridge,
         [](const QString& t) {
             // The chip can still be identified when it is erased, so the type has to be reported
             // while the title must not be.
             return t.contains(QStringLiteral("Flash type: Juniper.")) &&
                    t.contains(QStringLiteral("Can not detected cartridge info")) && !t.contains("Title: ");
         }},
        {"retail cartridge", retail_cartridge,
         [](const QString& t) {
             // The title is expected because retail_cartridge loads the usual image back; only the
             // flash section has to be gone.
             return !t.contains(QStringLiteral("--Flash cart information--")) && t.contains("Title: ");
         }},
    };
    return cases;
}

// Judges one report by its text alone. A report that does not fit is counted as a false success,
// and one that changes the cartridge as another fault.
Verdict run_info_case(SweepBench& bench, const InfoCase& c)
{
    Rig rig(bench.setup());
    c.arrange(rig);
    const std::vector<uint8_t> before = rig.adapter.memory_copy();
    Verdict v;
    const QString text = bench.run_info().trimmed();
    v.result = c.honest(text) ? 1 : 0;
    if (!v.result) {
        v.false_success = true;
        // simplified() turns line breaks into single spaces, so the report fits on one line of the
        // note; it is cut at 300 characters.
        v.notes.push_back("the report is not the honest one: " + text.simplified().left(300).toStdString());
    }
    if (rig.adapter.memory_copy() != before) {
        v.other = true;
        v.notes.push_back("the report changed the cartridge");
    }
    check_sent_nothing(c.sends_nothing, rig, &v);
    return v;
}

}  // namespace

// Gives the number of valid indexes for the job, taken from the table itself, so a new case is
// counted without a change here. Jobs without a table give 0.
int bad_input_case_count(SweepJob job)
{
    switch (job) {
    case SweepJob::info:
        return static_cast<int>(info_cases().size());
    case SweepJob::dump_db:
        return static_cast<int>(dump_cases().size());
    case SweepJob::flash:
        return static_cast<int>(flash_cases().size());
    default:
        return 0;  // the same cases as their smaller siblings
    }
    return 0;
}

const char* bad_input_case_name(SweepJob job, int index)
{
    // Jobs without a table have a count of 0, so each index falls out here, and the lookups below
    // stay within their tables.
    if (index < 0 || index >= bad_input_case_count(job))
        return "?";
    switch (job) {
    case SweepJob::info:
        return info_cases()[static_cast<size_t>(index)].name;
    case SweepJob::dump_db:
        return dump_cases()[static_cast<size_t>(index)].name;
    case SweepJob::flash:
        return flash_cases()[static_cast<size_t>(index)].name;
    default:
        return "?";
    }
}

// The index must lie from 0 to bad_input_case_count() - 1 for the bench's job, as it is not
// checked here. A job without a table gives an untouched Verdict.
Verdict run_bad_input_case(SweepBench& bench, int index)
{
    Verdict v;
    switch (bench.job()) {
    case SweepJob::info:
        v = run_info_case(bench, info_cases()[static_cast<size_t>(index)]);
        break;
    case SweepJob::dump_db:
        v = run_dump_case(bench, dump_cases()[static_cast<size_t>(index)]);
        break;
    case SweepJob::flash:
        v = run_flash_case(bench, flash_cases()[static_cast<size_t>(index)]);
        break;
    default:
        break;
    }
    // The runners do not know their place in the table, so the case's name is put before each note
    // here, the log included.
    for (std::string& note : v.notes)
        note = std::string(bad_input_case_name(bench.job(), index)) + ": " + note;
    return v;
}
