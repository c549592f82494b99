#include "text/catalogue_file.h"

#include "host/host.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace engine {

const char catalogue_file_name[] = "harrow_chs.qm";

namespace {

// The catalogue of the program's texts is some tens of KiB: anything
// beyond this is not one, and is not read into memory.
constexpr std::uintmax_t largest_catalogue = 1 << 20;

}  // namespace

std::shared_ptr<const CompiledCatalogue> read_catalogue(const std::string& path)
{
    auto catalogue = std::make_shared<CompiledCatalogue>();
    const std::filesystem::path file = host::stream_path(path);
    std::error_code error;
    // Only a regular file: a FIFO or a device would hold up the start.
    if (!std::filesystem::is_regular_file(file, error))
        return catalogue;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > largest_catalogue)
        return catalogue;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return catalogue;
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(&bytes[0], static_cast<std::streamsize>(bytes.size())))
        return catalogue;
    catalogue->load(std::move(bytes));
    return catalogue;
}

Translate translate_with(std::shared_ptr<const CompiledCatalogue> catalogue)
{
    return [catalogue = std::move(catalogue)](const char* context, const char* source) {
        std::optional<std::string> text = catalogue->find(context ? context : "", source ? source : "");
        return text ? std::move(*text) : std::string(source ? source : "");
    };
}

Translate catalogue_in_folder(const std::string& folder)
{
    std::shared_ptr<const CompiledCatalogue> catalogue =
        read_catalogue(host::path_in_folder(folder, catalogue_file_name));
    if (catalogue->empty())
        return english;
    return translate_with(std::move(catalogue));
}

}  // namespace engine
