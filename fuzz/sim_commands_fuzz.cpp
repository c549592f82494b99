// The simulated adapter's command decoding: any bytes written as CMD.CMD to
// a fresh adapter (one adapter, given a new cartridge and cleared for every
// input: cheaper than a new 4 MiB cartridge each time), then its result
// files read. The first byte chooses the
// cartridge and whether the 512-byte records get a valid signature and
// CRC-16 (as the device link frames them), so that the fuzzer reaches the
// chips' command state machines and not only the refusals.
#include "device/channel.h"
#include "sim/sim_adapter.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

void read_all(sim::Adapter& adapter, const std::string& path, uint64_t offset, size_t n)
{
    std::unique_ptr<host::File> f = adapter.open_uncached(path, offset);
    if (!f)
        return;
    std::vector<uint8_t> buf(n);
    if (f->read(buf.data(), n) > n)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    std::vector<uint8_t> batch(data + 1, data + size);
    if (mode & 1) {
        for (size_t at = 0; at + 512 <= batch.size(); at += 512) {
            uint8_t* block = batch.data() + at;
            block[0] = 'Z';
            const uint16_t crc = crc16_block(block, 512);
            block[510] = static_cast<uint8_t>(crc >> 8);
            block[511] = static_cast<uint8_t>(crc);
        }
    }
    sim::CartConfig cart;
    switch ((mode >> 1) & 3) {
    case 0:
        cart = sim::flash_cart(0x85);
        break;
    case 1:
        cart = sim::retail_cart(0x80000, 0x98, 0xAB);
        break;
    case 2:
        cart = sim::no_cart();
        break;
    default:
        cart = sim::flash_cart(0x83);
        break;
    }
    cart.erase_reads = 1 + (mode >> 3 & 3);
    static sim::Adapter adapter;
    adapter.set_cart(cart);
    adapter.set_faults(sim::Faults{});
    adapter.set_present(true);
    adapter.reset_counters();
    adapter.clear_trace();
    adapter.trace_enabled = (mode & 0x20) != 0;
    const std::string root = adapter.root();
    // Two writes: the second finds the chips in whatever state the first left.
    const size_t half = (batch.size() / 2) & ~size_t(511);
    const long long first = adapter.write_in_place(root + "/CMD.CMD", batch.data(), half);
    const long long second =
        adapter.write_in_place(root + "/CMD.CMD", batch.data() + half, batch.size() - half);
    if (first != static_cast<long long>(half) || second != static_cast<long long>(batch.size() - half))
        std::abort();
    read_all(adapter, root + "/X-BRIDGE.DMP", 0, 2048);
    read_all(adapter, root + "/X-BRIDGE.DMP", 0x8000, 1024);
    read_all(adapter, root + "/DUMP.ROM", 0, 4096);
    read_all(adapter, root + "/DUMP.ROM", 0x1FF000, 8192);
    const sim::Counters c = adapter.counters();
    if (c.blocks_refused > c.blocks_received)
        std::abort();
    return 0;
}
