// Restoring an .ngf save into the inserted cartridge: the file checked
// before the adapter is touched, its blocks against the cartridge's
// sectors (unprotected ones only; with rom, none the image occupies), its
// name against the game's; then a copy of what those sectors hold now,
// beside the file, before anything is erased; then each sector written as
// the fast Flash writes (skipped when it holds the bytes already,
// programmed without an erase when it can be, a second chance when it did
// not take) and read back. Lines in context "SaveData".
#pragma once

#include "engine/job_outcome.h"
#include "engine/sink.h"

#include <string>

namespace engine {

struct SaveRestoreRequest {
    std::string path;    // the .ngf file
    std::string rom;     // a flash cartridge's image; empty: none given
    bool force = false;  // a file whose name is not the inserted game's
};

// Succeeds when every sector holds the file's bytes. *copy (when given)
// gets the before-restore copy written, empty when none was needed.
JobOutcome save_restore_job(const SaveRestoreRequest& request, Sink& sink, std::string* copy = nullptr);

// The words of the copy's name after the file's own stem.
constexpr const char* before_restore_suffix = " (before restore)";

}  // namespace engine
