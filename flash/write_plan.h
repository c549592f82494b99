// What a flash that writes only what differs does to the cartridge: which
// sectors it erases (alone or as a pair on both chips), which data-write
// pieces it sends into them and into the sectors it only programs, and how
// they are sent.
#pragma once

#include "device/bus.h"

#include <cstdint>
#include <functional>
#include <vector>

// Sector `sector` of the map; with pair, chip 0's sector together with the
// same sector of chip 1 (sector + chip_sector_count), erased at once.
struct EraseUnit {
    int sector;
    bool pair;
};

// to_erase[i], for each sector i that an image of image_size bytes covers
// (sectors_covered), tells whether that sector must be erased. When the
// image is larger than one chip and both chips' sectors of a pair must be,
// they are erased as a pair; otherwise each sector alone. In the order of
// chip 0's sectors, a chip 1 sector alone where its chip 0 sector would be.
std::vector<EraseUnit> erase_units(const std::vector<bool>& to_erase, uint32_t image_size);
// The sectors the units erase, in address order.
std::vector<int> erased_sectors(const std::vector<EraseUnit>& units);

// Appends the data-write pieces for cartridge addresses [from, to) of image
// (indexed by cartridge address): data_piece_size bytes each from `from`
// on, the last one shorter. Pieces whose bytes are all 0xFF are left out:
// the erased chip holds 0xFF there already. The pieces point into image.
void add_data_pieces(std::vector<DataPiece>* pieces, const uint8_t* image, uint32_t from, uint32_t to);
// Appends the piece that starts at each address of blocks (in order, each
// from the sector's own grid of data_piece_size blocks), cut at to, the
// sector's end: the blocks of a sector that is only programmed.
void add_block_pieces(std::vector<DataPiece>* pieces, const uint8_t* image,
                      const std::vector<uint32_t>& blocks, uint32_t to);

// Pieces per command-file write: about 64 KiB of payload, so that progress
// and Stop come as often as with 64 KiB steps.
constexpr int pieces_per_write = 131;

enum class SendEnd { sent, link_failed, stopped };
// Sends the pieces in that many to a command-file write. After each write,
// after_write is told the payload bytes sent so far and says whether to go
// on (stopped when not).
SendEnd send_pieces(const std::vector<DataPiece>& pieces,
                    const std::function<bool(long long sent)>& after_write);

// Whether the pieces include the one at address 0. It holds all of bytes
// 0..255, the header the adapter expects scrambled with its key (it
// decrypts an 8-byte block only when one data write covers it whole).
bool pieces_hold_header(const std::vector<DataPiece>& pieces);
