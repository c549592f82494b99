// The host layer: the few volume and file services the device link needs.
// Three implementations sit behind it: the Linux one, the Win32 one and the
// simulated adapter (sim/), which forwards every path that is not on its own
// volume to the native host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace host {

struct Volume {
    std::string root;    // what device_root holds, e.g. "E:" or "/media/user/NGP"
    std::string label;   // volume label, bytes as the filesystem gives them
    bool named = false;  // the folder the user named (--device), not one found
};

// A job's hold on one adapter: the adapter is free for other processes
// again once it is destroyed (or the process ends, however it ends).
class Claim {
public:
    virtual ~Claim() = default;
};

// The answer to Host::claim_adapter.
struct ClaimResult {
    ClaimResult() = default;
    ClaimResult(std::unique_ptr<Claim> h, long pid) : held(std::move(h)), holder_pid(pid) {}
    // Refused for the reason of one of the adapter's files (see file below).
    static ClaimResult refused(std::string file, std::string reason)
    {
        ClaimResult r;
        r.file = std::move(file);
        r.reason = std::move(reason);
        return r;
    }

    std::unique_ptr<Claim> held;  // empty: refused
    long holder_pid = 0;          // refused: that process's id, 0 when the platform does not tell
    // Refused for a reason of the adapter's own, not for another process:
    // the file that cannot be used (an adapter file that is not a plain
    // file, a command file that cannot be locked) and why. Empty otherwise.
    std::string file;
    std::string reason;
};

// Why a write failed: the file that could not keep the data (the one named,
// or the file behind it, such as a simulated cartridge's) and the system's
// reason.
struct WriteFailure {
    std::string file;
    std::string reason;
};

// What a name stands for, for a front end choosing where to write.
enum class PathKind {
    missing,  // nothing has this name
    folder,   // a folder, or a link to one
    other,    // a file, a link leading elsewhere or nowhere, a device...; also
              // whatever cannot be looked at (the name counts as taken)
};

// The size and the times a write changes, as the filesystem records them.
struct FileStamp {
    uint64_t size = 0;
    int64_t modified_ns = 0;  // last write
    int64_t changed_ns = 0;   // last change of content or attributes (0 where not kept)
    bool operator==(const FileStamp& o) const
    {
        return size == o.size && modified_ns == o.modified_ns && changed_ns == o.changed_ns;
    }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
};

// A file opened for uncached reading.
class File {
public:
    virtual ~File() = default;
    // Reads up to n bytes at the current position and advances it.
    // Returns the number of bytes delivered: 0 at the end of the file or on
    // failure. n is a multiple of 512 and so is the position.
    virtual size_t read(uint8_t* buf, size_t n) = 0;
    // Why the last read delivered less than asked when a failure, not the
    // end of the file, cut it short; empty otherwise.
    virtual std::string error() const { return {}; }
    // What the filesystem records of the open file now, to tell whether it
    // was written to while it was read. False where nothing is recorded.
    virtual bool stamp(FileStamp* out) const
    {
        (void)out;
        return false;
    }
};

// An output file on its way to its place: a temporary file with a short
// hidden name in the folder it goes to, removed again (with whatever it
// holds) unless it is published.
class OutputFile {
public:
    virtual ~OutputFile() = default;
    // Whether the name the file was created for held a file then, which
    // replace() would take the place of.
    virtual bool replaces() const = 0;
    // Room for n bytes, taken on the device now: a disk too small says so
    // before the work that produces the content.
    virtual bool reserve(uint64_t n, std::string* reason) = 0;
    // The n bytes as the whole content, on the device when this returns.
    virtual bool write(const uint8_t* buf, size_t n, std::string* reason) = 0;
    // Takes the place of the file it was created for in one step. On Linux
    // that is the file its name leads to, every symbolic link followed (a
    // link stays a link), and it keeps its permission bits and, where the
    // process may set them, its owner and group; on Windows the name itself,
    // keeping its hidden and system marks. On failure the old file is left
    // as it was.
    virtual bool replace(std::string* reason) = 0;
    // Takes the file name name in its folder with a call that never
    // replaces: false with *taken set when something has that name (the
    // file stays unpublished, to try another one), false with the reason
    // on any other failure.
    virtual bool publish_new(const std::string& name, bool* taken, std::string* reason) = 0;
};

class Host {
public:
    virtual ~Host() = default;

    // The removable volumes, in a fixed order (drive letter, mount point).
    virtual std::vector<Volume> removable_volumes() = 0;

    // Opens path for reading with the cache bypassed, positioned at offset
    // (a multiple of 512). Only regular files open: a FIFO or a device is
    // refused without being opened for long. nullptr when the file cannot
    // be opened, with the reason in *reason (reason may be nullptr).
    virtual std::unique_ptr<File> open_uncached(const std::string& path, uint64_t offset,
                                                std::string* reason) = 0;

    // open_uncached for a file of the adapter's volume (its status file and
    // its cartridge window): a symbolic link (a reparse point) is refused,
    // never followed, as is anything but a regular file.
    virtual std::unique_ptr<File> open_adapter_file(const std::string& path, uint64_t offset,
                                                    std::string* reason) = 0;

    // Writes the adapter's command file: creates path (truncating an
    // existing file), writes n bytes with one write and makes sure they have
    // reached the device before returning. A symbolic link or anything but a
    // regular file is refused without writing, and no open waits (a FIFO).
    // Returns the number of bytes written, or -1 with *failure set (failure
    // may be nullptr).
    virtual long long write_in_place(const std::string& path, const uint8_t* buf, size_t n,
                                     WriteFailure* failure) = 0;

    // A new output file for path, made before the work that produces its
    // content: path is missing, a regular file the process may write and
    // replace, or a symbolic link to one, and the folder of that file takes
    // the temporary file, made there now. False with the reason otherwise,
    // nothing left behind. A link to a missing file is refused rather than
    // followed: where it leads is not a file anyone chose. So is a link in a
    // sticky folder that anyone may write, unless the folder's owner or this
    // user owns it (the kernel's rule for protected links), and another
    // user's file in a sticky folder, which only its owner, the folder's
    // owner or a privileged process may replace. A replacing file keeps the
    // old one's attributes; a new one gets the usual mode under the umask.
    // With in_folder, path is a folder and the file gets a new name there
    // (publish_new). Where adapter_root is given, a place on that adapter's
    // volume is refused (reason_adapter_volume) before anything is created:
    // on the filesystem of a volume mounted at adapter_root, or within the
    // folder adapter_root when that is no volume of its own.
    virtual std::unique_ptr<OutputFile> create_output(const std::string& path, bool in_folder,
                                                      const std::string& adapter_root,
                                                      std::string* reason) = 0;

    // Claims the adapter at volume root for this process, for one whole
    // job, without waiting: held by another process means refused. Claims
    // made within one process share one hold and never refuse each other.
    // Refused too, with the file and the reason, when one of the adapter's
    // files is a symbolic link, a folder, a device or a FIFO. Where the
    // platform can lock nothing, the claim is granted unlocked.
    virtual ClaimResult claim_adapter(const std::string& root) = 0;

    // What is at path now, links followed.
    virtual PathKind path_kind(const std::string& path) = 0;

    // The size of the file at path in bytes, as the filesystem records it.
    // False when it cannot be found out, with the reason in *reason (reason
    // may be nullptr); a folder, a device, a FIFO or a socket is refused
    // like open_uncached refuses it.
    virtual bool file_size(const std::string& path, uint64_t* size, std::string* reason) = 0;
};

// A claim that holds no lock: for an adapter no other process can reach.
std::unique_ptr<Claim> private_claim();

// Reasons of our own, for refusals the system has no words for: the texts
// of host::Refusal (refusal.h), by name. The front ends translate them;
// every other reason is the system's own text.
extern const char* const reason_folder;
extern const char* const reason_not_regular;
extern const char* const reason_dangling_link;
extern const char* const reason_no_adapter_file;
extern const char* const reason_adapter_volume;
extern const char* const reason_symbolic_link;
extern const char* const reason_shared_link;
extern const char* const reason_sticky_file;

// The adapter's files on its volume.
extern const char command_file[];  // "CMD.CMD": the command blocks go in
extern const char status_file[];   // "X-BRIDGE.DMP": identification and answers
extern const char window_file[];   // "DUMP.ROM": the cartridge memory window

// For the implementations: sets *reason to text when reason is given, and
// gives false, as a refusal returns.
bool fail(std::string* reason, const std::string& text);
// For write_in_place: sets *failure to path and reason when failure is
// given, and gives -1, as a failed write returns.
long long write_failed(const std::string& path, const std::string& reason, WriteFailure* failure);

// For the implementations: a fresh name for a temporary file, short so that
// it fits any folder a target name fits, and the part of path up to and
// including its last separator (or drive colon), which the temporary name
// is put after to land beside the target.
std::string temp_file_name();
std::string folder_prefix(const std::string& path);
// What every name temp_file_name gives begins with.
extern const char temp_file_prefix[];
// Whether name (a file name, no folder) is one temp_file_name gives: the
// prefix, twelve letters or digits, ".tmp"; nothing else passes for one.
bool is_temp_file_name(const std::string& name);

// path as the C++ library's file streams take it: read as UTF-8 on Windows
// (so the wide file calls are used), the bytes as they are elsewhere.
std::filesystem::path stream_path(const std::string& path);

// The host every device-link operation uses. Starts as the native host.
Host& current();
// Installs h as the current host; nullptr goes back to the native host.
// Not thread-safe: set it before any job runs.
void set_current(Host* h);
// The platform's own host (Linux or Win32).
Host& native();

// How many file operations of the device link (reads of the adapter's and
// ROM files, command writes, output files) have come back so far, from any
// thread: a front end tells a job that waits on a call that never returns
// from one that is slow but moving. note_activity counts one.
unsigned long activity_count();
void note_activity();

// The platform's rules for paths (host/linux/paths.cpp, host/win32/paths.cpp):
// the separator it joins with ('/'; '\\' on Windows), whether c separates
// (on Windows '/' too), and the characters a folder in a path ends with
// (on Windows a drive's colon too).
char path_separator();
bool is_path_separator(char c);
const char* folder_ends();
// Whether path names a regular file itself: a symbolic link (on Windows any
// reparse point) leads to a file that may be anywhere and may go.
bool is_plain_file(const std::filesystem::path& path);

// Path of a fixed file name on a volume: root, the platform's separator, name.
std::string volume_path(const std::string& root, const char* name);

// folder without the separators it ends with ("out//" is "out"); "/" stays.
std::string without_trailing_separators(const std::string& folder);
// The file name in folder, joined by one separator whatever folder ends with
// ("out", "out/" and "out//" give "out/name"; "/" gives "/name").
std::string path_in_folder(const std::string& folder, const std::string& name);

}  // namespace host
