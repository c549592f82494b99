// Reading and writing .ngf save files (the format in cart/ngf_layout.h).
// The reader takes any bytes: a file that is not a well-formed save of a
// cartridge's whole sectors is refused with what is wrong, before anything
// is sent to the adapter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One block: its bytes for cartridge memory.
struct NgfBlock {
    int chip;          // 0 or 1
    uint32_t start;    // in the chip
    uint32_t address;  // as the file gives it (the console's map)
    std::vector<uint8_t> data;
};

enum class NgfProblem {
    none,
    too_short,          // fewer bytes than a header
    not_ngf,            // the magic is not 0x0053
    length_mismatch,    // the header's length is not the file's
    no_blocks,          // the count is 0
    block_cut,          // block `block` runs past the end of the file
    trailing_bytes,     // bytes left after the last block the count gives
    outside_chips,      // block `block` does not lie within one cartridge chip
    not_whole_sectors,  // block `block` does not start and end on a sector boundary
    overlapping,        // block `block` overlaps block `other`
};

struct NgfParse {
    NgfProblem problem = NgfProblem::none;
    int block = 0;                 // 1-based: the block the problem is in
    int other = 0;                 // overlapping: the earlier block it overlaps
    uint32_t count = 0;            // the header's block count
    uint32_t length = 0;           // the header's length
    std::vector<NgfBlock> blocks;  // in the file's order, when problem is none
};

// The n bytes at data as a save file.
NgfParse parse_ngf(const uint8_t* data, size_t n);

// The console-map address of a chip's address.
uint32_t ngf_address(int chip, uint32_t start);

// The file holding blocks, in their order.
std::vector<uint8_t> make_ngf(const std::vector<NgfBlock>& blocks);
