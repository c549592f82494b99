// The image header on its way into a flash cartridge: the adapter takes the
// first header_size bytes scrambled with its key and stores them plain, so
// rom_buffer holds the scrambled header while pieces that carry it are
// sent, and the plain one whenever the cartridge is compared with it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

constexpr size_t header_size = 256;

class ScrambledHeader {
public:
    // Keeps the plain header of image (a buffer indexed by cartridge address).
    explicit ScrambledHeader(uint8_t* image);
    ~ScrambledHeader();  // leaves the plain header in the image
    ScrambledHeader(const ScrambledHeader&) = delete;
    ScrambledHeader& operator=(const ScrambledHeader&) = delete;

    // The scrambled header into the image. The adapter's key is fetched on
    // the first call only; false, with the image plain, when that did not
    // reach the adapter.
    bool scramble();
    // The plain header back into the image.
    void plain();

private:
    uint8_t* image_;
    uint8_t plain_[header_size];
    uint8_t scrambled_[header_size];
    bool keyed_ = false;
};

}  // namespace engine
