#include "host/temp_file_note.h"

#include <atomic>
#include <cstring>

namespace host {

namespace {

// A job has one output file at a time; a few more slots for the simulator's
// cartridge file and a batch's next file.
constexpr int slots = 4;
constexpr size_t path_room = 4096;

enum State : int { free_slot, writing, noted };

std::atomic<int> state[slots];
char paths[slots][path_room];
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the slots");

}  // namespace

TempFileNote::TempFileNote(const std::string& path)
{
    if (path.empty() || path.size() >= path_room)
        return;
    for (int i = 0; i < slots; ++i) {
        int expected = free_slot;
        if (!state[i].compare_exchange_strong(expected, writing))
            continue;
        std::memcpy(paths[i], path.c_str(), path.size() + 1);
        state[i].store(noted);
        slot_ = i;
        return;
    }
}

TempFileNote::~TempFileNote()
{
    forget();
}

void TempFileNote::forget()
{
    if (slot_ < 0)
        return;
    state[slot_].store(free_slot);
    slot_ = -1;
}

void remove_noted_temp_files()
{
    for (int i = 0; i < slots; ++i)
        if (state[i].load() == noted)
            remove_file_at_once(paths[i]);
}

}  // namespace host
