/*
 * Switches an image's header between a plain copy, taken at construction, and a scrambled one,
 * kept from the first success. The image must outlive this object, since the destructor writes to
 * it.
 */
#include "engine/scrambled_header.h"

#include "cipher/adapter_key.h"

#include <cstring>

namespace engine {

ScrambledHeader::ScrambledHeader(uint8_t* image) : image_(image)
{
    std::memcpy(plain_, image_, header_size);
}

ScrambledHeader::~ScrambledHeader()
{
    plain();
}

bool ScrambledHeader::scramble()
{
    if (keyed_) {
        std::memcpy(image_, scrambled_, header_size);
        return true;
    }
    std::memcpy(image_, plain_, header_size);
    if (!scramble_with_adapter_key(image_))
        return false;
    std::memcpy(scrambled_, image_, header_size);
    keyed_ = true;
    return true;
}

void ScrambledHeader::plain()
{
    std::memcpy(image_, plain_, header_size);
}

}  // namespace engine
