// What the two save jobs share: the inserted cartridge's sectors with their
// protection, the save's sectors among them, reading sectors until two
// reads agree, and the lines that name sectors. Lines in context "SaveData".
#pragma once

#include "engine/sink.h"
#include "flash/sector_protection.h"
#include "text/log_line.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The sectors of the inserted cartridge with their protection
// (read_cart_protection); false after showing why they are not known.
// With wanted, only the sectors it is true for are asked (read_cart_protection).
bool find_cart_sectors(Sink& sink, CartProtection* cart,
                       const std::function<bool(uint32_t start)>& wanted = nullptr);

// The bytes of sectors as read, one vector per sector.
struct SectorBytes {
    CartSector sector;
    std::vector<uint8_t> bytes;
};

enum class SectorsRead {
    agreed,      // every sector read alike twice (or, with the first read given, once more)
    short_read,  // a read delivered less; address says where
    unsettled,   // a sector never read the same twice; address says where
    stopped,
};

// Each sector read twice (a sector whose two reads differ again, up to
// three more times, until two reads agree), as the phase reading (bytes).
SectorsRead read_sectors(std::vector<SectorBytes>& sectors, Sink& sink, uint32_t* address);

// Shows the line of a read that did not agree (short_read, unsettled, stopped).
void show_sectors_read(SectorsRead r, uint32_t address, Sink& sink);

// "0x1F8000 (8KB), 0x1FA000 (8KB)", cartridge addresses.
std::string sector_list(const std::vector<CartSector>& sectors);

// The unprotected sectors of an official cartridge.
std::vector<CartSector> save_sectors(const CartProtection& cart);

// Whether the file at path (its name, without folder) begins with the
// game's name stem: a save made from that game, as backup-save names it.
bool save_file_named_for(const std::string& path, const std::string& stem);

// The name a save of the inserted cartridge takes: the game's as a dump
// offers it (suggest_rom_name of the header), with ".ngf". False after
// showing why when the header cannot be read.
bool save_name_of_cart(Sink& sink, std::string* stem);

}  // namespace engine
