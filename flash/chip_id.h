// Recognising a rewritable flash cartridge by its chip identification.
#pragma once

// The Flash job's probe: reset and autoselect in one write, the window read
// into scratch_buffer, reset as three single writes. Accepts manufacturer
// 0x98, device 0x2F and any type code but 0x81.
bool flash_id_probe();
