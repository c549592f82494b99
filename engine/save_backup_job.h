// Backing up the save of the inserted cartridge into an .ngf file: on an
// official cartridge its unprotected sectors; on a flash cartridge, whose
// every sector is writable, the sectors that differ from the image it was
// flashed with (rom). Lines in context "SaveData".
#pragma once

#include "engine/job_outcome.h"
#include "engine/sink.h"

#include <string>

namespace engine {

struct SaveBackupRequest {
    // The .ngf file to write, as the host's file calls take it; with
    // in_folder, the folder to write a new file in, named after the game.
    std::string path;
    bool in_folder = false;
    std::string rom;  // a flash cartridge's image; empty: none given
};

// Succeeds when the file was written. A cartridge whose save sectors read
// erased throughout (or, with rom, that holds exactly the image) holds no
// save: failed, no file. On success *written (when given) is the file.
JobOutcome save_backup_job(const SaveBackupRequest& request, Sink& sink, std::string* written = nullptr);

}  // namespace engine
