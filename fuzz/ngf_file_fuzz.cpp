// parse_ngf on any bytes: no crash, and a file it accepts holds together: its
// blocks lie in the chips on whole sectors without overlapping, and written
// again they give the same bytes.
#include "cart/ngf_file.h"
#include "cart/ngf_layout.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const NgfParse p = parse_ngf(data, size);
    if (p.problem != NgfProblem::none) {
        if (!p.blocks.empty())
            std::abort();
        return 0;
    }
    if (p.blocks.empty() || p.blocks.size() != p.count || p.length != size)
        std::abort();
    for (size_t i = 0; i < p.blocks.size(); ++i) {
        const NgfBlock& b = p.blocks[i];
        if (b.data.empty() || b.start % ngf_sector_grain != 0 || b.data.size() % ngf_sector_grain != 0 ||
            b.start + b.data.size() > ngf_chip_span || b.address != ngf_address(b.chip, b.start))
            std::abort();
        for (size_t j = 0; j < i; ++j) {
            const NgfBlock& o = p.blocks[j];
            if (o.chip == b.chip && o.start < b.start + b.data.size() && b.start < o.start + o.data.size())
                std::abort();
        }
    }
    const std::vector<uint8_t> again = make_ngf(p.blocks);
    if (again.size() != size || std::memcmp(again.data(), data, size) != 0)
        std::abort();
    return 0;
}
