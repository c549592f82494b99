/*
 * Gives the save jobs a cartridge's sectors, its name and bytes they can rely on. A single read is
 * not enough for either name or bytes: read_sectors and save_name_of_cart read again until two
 * successive reads are equal, and give up after a fixed number of tries. The functions that can
 * fail for the cartridge's sake either show why themselves or, like read_sectors, return a result
 * and an address for show_sectors_read.
 */
#include "engine/save_cart.h"

#include "cart/rom_name.h"
#include "device/cart_memory.h"
#include "host/host.h"

#include <cstdio>
#include <cstring>

namespace engine {

bool find_cart_sectors(Sink& sink, CartProtection* cart, const std::function<bool(uint32_t start)>& wanted)
{
    *cart = read_cart_protection(wanted);
    // cart is filled in before the finding is judged, so the codes of an unknown chip can be
    // shown. Any finding without a return of its own ends in the read mode message below and
    // fails.
    switch (cart->finding) {
    case ProtectionFinding::read:
        return true;
    case ProtectionFinding::no_answer:
        sink.show(KESTREL_TR("SaveData",
                             "The cartridge's chip did not answer its identification; nothing was written. "
                             "Reseat the cartridge and try again."));
        return false;
    case ProtectionFinding::unknown_size:
        sink.show(KESTREL_TR("SaveData",
                             "The cartridge's chip (codes 0x%1 0x%2) is of a size this program has no sector "
                             "map for, so its save cannot be found; nothing was written.")
                      .arg(hex(cart->manufacturer, 2, true))
                      .arg(hex(cart->device, 2, true)));
        return false;
    case ProtectionFinding::not_read_mode:
        break;
    }
    sink.show(KESTREL_TR("SaveData",
                         "The cartridge did not return to read mode after its identification; nothing was "
                         "written. Reseat the cartridge and try again."));
    return false;
}

namespace {

bool read_one(CartSector s, std::vector<uint8_t>& into, uint32_t* address)
{
    // Gives into the sector's full length whatever it held before; read_sectors compares whole
    // vectors, so both must have the same size.
    into.assign(s.size, 0);
    const int got = read_cart_memory(into.data(), s.size, s.address());
    if (got == static_cast<int>(s.size))
        return true;
    *address = s.address() + static_cast<uint32_t>(got > 0 ? got : 0);
    return false;
}

}  // namespace

SectorsRead read_sectors(std::vector<SectorBytes>& sectors, Sink& sink, uint32_t* address)
{
    long long total = 0;
    for (const SectorBytes& s : sectors)
        total += s.sector.size;
    // With no sectors the phase is announced with a total of 1, so that the sink is never given a
    // total of 0.
    sink.phase_started(Phase::reading, Unit::bytes, total > 0 ? total : 1);
    long long done = 0;
    std::vector<uint8_t> again;
    for (SectorBytes& s : sectors) {
        if (!read_one(s.sector, s.bytes, address))
            return SectorsRead::short_read;
        bool agreed = false;
        // One read came before, so a sector is read at most five times. Each read is compared with
        // the one just before it: A, B, B settles on B at the second attempt, while A, B, A, B, A
        // never settles although A came three times.
        for (int attempt = 0; attempt < 4 && !agreed; ++attempt) {
            if (!read_one(s.sector, again, address))
                return SectorsRead::short_read;
            agreed = again == s.bytes;
            if (!agreed)
                s.bytes.swap(again);  // the latest read, for the next to agree with
        }
        if (!agreed) {
            *address = s.sector.address();
            return SectorsRead::unsettled;
        }
        done += s.sector.size;
        sink.phase_progress(done);
        // Read after each sector, the last one included: a Stop that arrives during the last
        // sector still discards a complete read.
        if (sink.stop_requested())
            return SectorsRead::stopped;
    }
    sink.phase_finished();
    return SectorsRead::agreed;
}

void show_sectors_read(SectorsRead r, uint32_t address, Sink& sink)
{
    switch (r) {
    case SectorsRead::agreed:
        return;
    case SectorsRead::short_read:
        sink.show(KESTREL_TR("DumpThread", "Reading the cartridge stopped at address 0x%1.")
                      .arg(hex(address, 0, true)));
        return;
    case SectorsRead::unsettled:
        sink.show(KESTREL_TR("DumpThread",
                             "The cartridge reads differently every time at address 0x%1: clean its contacts "
                             "and try again. No file was written.")
                      .arg(hex(address, 0, true)));
        return;
    case SectorsRead::stopped:
        sink.show(KESTREL_TR("SaveData", "Stopped; nothing was written."));
        return;
    }
}

std::string sector_list(const std::vector<CartSector>& sectors)
{
    std::string text;
    for (const CartSector& s : sectors) {
        char one[48];
        // The longest entry, with eight hex digits and a ten digit size, takes 27 characters, so
        // it fits the 48.
        std::snprintf(one, sizeof one, "%s0x%X (%uKB)", text.empty() ? "" : ", ", unsigned(s.address()),
                      unsigned(s.size / 1024));
        text += one;
    }
    return text;
}

bool save_file_named_for(const std::string& file, const std::string& stem)
{
    const std::string name = file.substr(host::folder_prefix(file).size());
    // Only the beginning is compared, so that numbered copies match: the stem "GAME" accepts "GAME
    // (2).ngf", but also "GAMES.ngf". Upper and lower case count as different.
    return name.compare(0, stem.size(), stem) == 0;
}

std::vector<CartSector> save_sectors(const CartProtection& cart)
{
    std::vector<CartSector> found;
    for (const CartSector& s : cart.sectors)
        if (!s.is_protected)
            found.push_back(s);
    return found;
}

bool save_name_of_cart(Sink& sink, std::string* stem)
{
    // The name decides which cartridge a save is restored to: the header
    // counts only when two reads of it agree, as a dump's bytes do.
    uint8_t header[1024], again[1024];
    bool agreed = false;
    // The first pass only fills header, so four reads give three comparisons, each with the read
    // before.
    for (int attempt = 0; attempt < 4 && !agreed; ++attempt) {
        if (read_cart_memory(attempt == 0 ? header : again, sizeof header, 0) !=
            static_cast<int>(sizeof header)) {
            sink.show(
                KESTREL_TR("SaveData", "The cartridge's header could not be read; nothing was written."));
            return false;
        }
        if (attempt > 0) {
            agreed = std::memcmp(header, again, sizeof header) == 0;
            // Keeps the latest read for the next comparison; when the two agreed, the copy changes
            // nothing.
            std::memcpy(header, again, sizeof header);
        }
    }
    if (!agreed) {
        show_sectors_read(SectorsRead::unsettled, 0, sink);
        return false;
    }
    *stem = suggest_rom_name(header).stem;
    return true;
}

}  // namespace engine
