#include "cart/ngf_file.h"

#include "cart/ngf_layout.h"

#include <algorithm>

namespace {

uint32_t get16(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t get32(const uint8_t* p)
{
    return get16(p) | get16(p + 2) << 16;
}

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

NgfParse refused(NgfParse p, NgfProblem problem, int block = 0)
{
    p.problem = problem;
    p.block = block;
    p.blocks.clear();
    return p;
}

// Which chip the block's bytes lie in, and where; false when they lie in
// none, or across a chip's end.
bool place_block(uint32_t address, uint32_t length, int* chip, uint32_t* start)
{
    const uint32_t bases[2] = {ngf_chip0_base, ngf_chip1_base};
    for (int c = 0; c < 2; ++c) {
        if (address < bases[c] || address - bases[c] >= ngf_chip_span)
            continue;
        *chip = c;
        *start = address - bases[c];
        return length <= ngf_chip_span - *start;
    }
    return false;
}

}  // namespace

uint32_t ngf_address(int chip, uint32_t start)
{
    return (chip == 1 ? ngf_chip1_base : ngf_chip0_base) + start;
}

NgfParse parse_ngf(const uint8_t* data, size_t n)
{
    NgfParse p;
    if (n < ngf_header_size)
        return refused(p, NgfProblem::too_short);
    if (get16(data) != ngf_magic)
        return refused(p, NgfProblem::not_ngf);
    p.count = get16(data + 2);
    p.length = get32(data + 4);
    if (p.length != n)
        return refused(p, NgfProblem::length_mismatch);
    if (p.count == 0)
        return refused(p, NgfProblem::no_blocks);
    size_t at = ngf_header_size;
    for (uint32_t i = 0; i < p.count; ++i) {
        const int number = int(i) + 1;
        if (n - at < ngf_block_header_size)
            return refused(p, NgfProblem::block_cut, number);
        const uint32_t address = get32(data + at);
        const uint32_t length = get32(data + at + 4);
        at += ngf_block_header_size;
        if (length > n - at)
            return refused(p, NgfProblem::block_cut, number);
        NgfBlock block;
        block.address = address;
        if (!place_block(address, length, &block.chip, &block.start))
            return refused(p, NgfProblem::outside_chips, number);
        if (length == 0 || block.start % ngf_sector_grain != 0 || length % ngf_sector_grain != 0)
            return refused(p, NgfProblem::not_whole_sectors, number);
        block.data.assign(data + at, data + at + length);
        at += length;
        p.blocks.push_back(std::move(block));
    }
    if (at != n)
        return refused(p, NgfProblem::trailing_bytes);
    for (size_t i = 0; i < p.blocks.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            const NgfBlock& a = p.blocks[i];
            const NgfBlock& b = p.blocks[j];
            if (a.chip == b.chip && a.start < b.start + b.data.size() && b.start < a.start + a.data.size()) {
                NgfParse r = refused(p, NgfProblem::overlapping, int(i) + 1);
                r.other = int(j) + 1;
                return r;
            }
        }
    return p;
}

std::vector<uint8_t> make_ngf(const std::vector<NgfBlock>& blocks)
{
    size_t total = ngf_header_size;
    for (const NgfBlock& b : blocks)
        total += ngf_block_header_size + b.data.size();
    std::vector<uint8_t> out;
    out.reserve(total);
    put16(out, ngf_magic);
    put16(out, uint32_t(blocks.size()));
    put32(out, uint32_t(total));
    for (const NgfBlock& b : blocks) {
        put32(out, ngf_address(b.chip, b.start));
        put32(out, uint32_t(b.data.size()));
        out.insert(out.end(), b.data.begin(), b.data.end());
    }
    return out;
}
