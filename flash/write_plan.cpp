/*
 * Turns per-sector erase decisions into erase units, cuts image data into pieces and sends those
 * in groups. The pieces carry pointers into the image, so it must outlive the send_pieces call
 * that uses them.
 */
#include "flash/write_plan.h"

#include "flash/sector_map.h"

#include <algorithm>

std::vector<EraseUnit> erase_units(const std::vector<bool>& to_erase, uint32_t image_size)
{
    // Sectors beyond the image or beyond the end of to_erase count as not to be erased. An image
    // of 0x210000 bytes covers 36 sectors, so only sectors 0 and 35 can form a pair.
    const int covered = std::min(static_cast<int>(to_erase.size()), sectors_covered(image_size));
    const auto differ = [&](int i) { return i < covered && to_erase[static_cast<size_t>(i)]; };
    const bool both_chips = image_size > second_chip_base;
    std::vector<EraseUnit> units;
    for (int i = 0; i < chip_sector_count; ++i) {
        const int twin = chip_sector_count + i;
        if (both_chips && differ(i) && differ(twin)) {
            units.push_back({i, true});
            continue;
        }
        if (differ(i))
            units.push_back({i, false});
        if (differ(twin))
            units.push_back({twin, false});
    }
    return units;
}

std::vector<int> erased_sectors(const std::vector<EraseUnit>& units)
{
    std::vector<int> sectors;
    for (const EraseUnit& u : units) {
        sectors.push_back(u.sector);
        if (u.pair)
            sectors.push_back(u.sector + chip_sector_count);
    }
    // Units alternate between the chips, for example 0 with 35 and then 1, so address order needs
    // a sort.
    std::sort(sectors.begin(), sectors.end());
    return sectors;
}

void add_data_pieces(std::vector<DataPiece>* pieces, const uint8_t* image, uint32_t from, uint32_t to)
{
    for (uint32_t at = from; at < to; at += data_piece_size) {
        const int length = static_cast<int>(std::min<uint32_t>(data_piece_size, to - at));
        const uint8_t* data = image + at;
        // Skipping a blank piece leaves the grid unchanged: the next one still starts
        // data_piece_size further on.
        if (std::all_of(data, data + length, [](uint8_t b) { return b == 0xFF; }))
            continue;
        pieces->push_back({at, data, length});
    }
}

void add_block_pieces(std::vector<DataPiece>* pieces, const uint8_t* image,
                      const std::vector<uint32_t>& blocks, uint32_t to)
{
    for (uint32_t at : blocks)
        if (at < to)
            pieces->push_back(
                {at, image + at, static_cast<int>(std::min<uint32_t>(data_piece_size, to - at))});
}

SendEnd send_pieces(const std::vector<DataPiece>& pieces,
                    const std::function<bool(long long sent)>& after_write)
{
    long long sent = 0;
    // 300 pieces go out as writes of 131, 131 and 38; an empty list sends nothing and returns
    // sent.
    for (size_t k = 0; k < pieces.size(); k += pieces_per_write) {
        const int n = static_cast<int>(std::min<size_t>(pieces_per_write, pieces.size() - k));
        if (!cmd_write_pieces(&pieces[k], n))
            return SendEnd::link_failed;
        for (int j = 0; j < n; ++j)
            sent += pieces[k + static_cast<size_t>(j)].length;
        // The callback may be empty. It also runs after the last write, so refusing there returns
        // stopped although every piece went out.
        if (after_write && !after_write(sent))
            return SendEnd::stopped;
    }
    return SendEnd::sent;
}

bool pieces_hold_header(const std::vector<DataPiece>& pieces)
{
    return std::any_of(pieces.begin(), pieces.end(), [](const DataPiece& p) { return p.address == 0; });
}
