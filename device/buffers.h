// The two process-wide buffers of the jobs: allocated once, so that a 4 MiB
// image never fails to find memory half way through a job, and used by one
// job at a time (one job per adapter and process). Neither is cleared
// between jobs: a step reads only what an earlier step of the same job put
// there, and the steps that must not overwrite each other's bytes keep to
// their own regions of scratch_buffer.
//
// rom_buffer, the image (byte X is cartridge address X):
//
//   job          filled by                                 read by
//   Flash        read_rom_file: the ROM file; 0xFF past    the comparison with the cartridge
//                its end, to the buffer's end; the first   (look_at_span), the data writes, the
//                256 bytes scrambled in place while data   read-back and the tries of a sector
//                writes carry them, plain whenever the     that did not take (look_at_span)
//                cartridge is compared with them
//                (engine/scrambled_header.h)
//   verify       read_rom_file                             look_at_span
//   Dump         dump_windows: the first read;             the header check, check_image,
//                second_read: a window's bytes where two   second_read (the comparison),
//                later reads agreed on others              publish_dump (the file)
//   Info         -                                         -
//
// scratch_buffer, windows read from the adapter:
//
//   job          region              filled and read by
//   Flash        0, 2 KiB            flash_id_probe: the identification window at 0, the
//                                    read-mode window at 1 KiB; judged at once
//                0, 2 KiB            scramble_with_adapter_key: the adapter's key block; its
//                                    first 8 bytes taken at once
//                0, 4 KiB            look_at_span: each window, compared at once
//   verify       0, 4 KiB            look_at_span
//   Dump         scratch_header_at   dump_job: the header window, read before the size is
//                                    chosen; read by choose_dump_size (its CRC-32) and by
//                                    read_image (the image must begin with it) until the
//                                    file is written
//                scratch_probe_at    probe_cart_size: both chips' windows, judged at once
//                scratch_rereads_at  second_read: the further reads of a window
//   Info         -                   (the report reads into buffers of its own)
#pragma once

#include <cstdint>

constexpr uint32_t rom_buffer_size = 0x400000;
constexpr uint32_t scratch_buffer_size = 0x20000;

extern uint8_t rom_buffer[rom_buffer_size];
extern uint8_t scratch_buffer[scratch_buffer_size];

// The Dump's regions of scratch_buffer, which live side by side.
constexpr uint32_t scratch_header_at = 0;
constexpr uint32_t scratch_header_size = 0x400;
constexpr uint32_t scratch_probe_at = 0x1000;
constexpr uint32_t scratch_probe_size = 0x2000;
constexpr uint32_t scratch_rereads_at = 0x4000;
constexpr uint32_t scratch_rereads_size = 0x4000;

static_assert(scratch_header_at + scratch_header_size <= scratch_probe_at &&
                  scratch_probe_at + scratch_probe_size <= scratch_rereads_at &&
                  scratch_rereads_at + scratch_rereads_size <= scratch_buffer_size,
              "the Dump's regions of scratch_buffer do not overlap");
