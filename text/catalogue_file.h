// The Chinese catalogue the programs take from their own folder: once the
// file is there, every text is Chinese. The front ends find their folder;
// this reads the file safely and gives the jobs' Translate.
#pragma once

#include "text/compiled_catalogue.h"
#include "text/log_line.h"

#include <memory>
#include <string>

namespace engine {

// "harrow_chs.qm", the name the catalogue has beside the executables.
extern const char catalogue_file_name[];

// The catalogue in the file at path (UTF-8 on Windows). Empty when the file
// is missing, is not a regular file, is far larger than a catalogue of the
// program's texts, cannot be read or is no catalogue.
std::shared_ptr<const CompiledCatalogue> read_catalogue(const std::string& path);

// Texts through catalogue, the source text where it has none.
Translate translate_with(std::shared_ptr<const CompiledCatalogue> catalogue);

// The catalogue catalogue_file_name in folder as a Translate; english when
// there is none to be read there.
Translate catalogue_in_folder(const std::string& folder);

}  // namespace engine
