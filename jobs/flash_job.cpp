// The Flash job: erase what the image needs, program it in 64 KiB steps,
// read it back and compare.
#include "jobs/flash_thread.h"

#include "cipher/scramble.h"
#include "device/buffers.h"
#include "device/bus.h"
#include "device/channel.h"
#include "device/discovery.h"
#include "flash/chip_id.h"
#include "flash/erase.h"
#include "flash/sector_map.h"
#include "jobs/adapter_in_use.h"
#include "jobs/file_reason.h"
#include "jobs/local_path.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The size of rom_buffer must be a multiple of this, since run() pads the image up to a whole step
// inside that buffer.
constexpr uint32_t program_step = 0x10000;
constexpr uint32_t verify_window = 4096;
constexpr size_t header_size = 256;
constexpr int key_block_size = 2048;
constexpr int key_size = 8;

// rom_buffer holds exactly one cartridge, so a full read says nothing about
// what follows; one more 1024-byte step beyond it does.
bool longer_than_cartridge(const std::string& path)
{
    uint8_t probe[1024];
    // A result of 0 or less counts as fitting, so only a byte actually read past the cartridge
    // size refuses the file.
    return read_device_file(path, probe, sizeof probe, rom_buffer_size) > 0;
}

// Rounds down: 1999 ms is shown as 1.
QString whole_seconds(const QElapsedTimer& timer)
{
    return QString::number(timer.elapsed() / 1000);
}

// Pads to six upper-case digits, so 0x1f00 is shown as 001F00.
QString cart_address(uint32_t address)
{
    return QString::number(address, 16).rightJustified(6, QLatin1Char('0')).toUpper();
}

}  // namespace

// The file is read and judged before the first erase, so an unreadable, empty or oversized one
// ends the job before any sector is erased. Each exit emits error once, and the value 1 comes only
// after the whole image has compared equal.
void FlashThread::run()
{
    cancel_flag.store(0, std::memory_order_relaxed);

    const auto stop_requested = [this] { return cancel_flag.load(std::memory_order_relaxed) == 1; };
    const auto fail = [this](const QString& line) {
        emit show(line);
        emit error(0);
    };
    const QString link_failed =
        tr("The adapter did not take a command; the cartridge was not written completely.");

    if (!find_device("NGP")) {
        fail(tr("Can not open device."));
        return;
    }
    const host::ClaimResult claim = claim_device();
    if (!claim.held) {
        fail(adapter_in_use_line(claim));
        return;
    }
    if (!flash_id_probe()) {
        fail(tr("Can not found flash cart."));
        return;
    }

    const std::string path = job_file_path(file_name, file_path);
    std::string reason;
    const int32_t image_size = read_device_file(path, rom_buffer, rom_buffer_size, 0, &reason);
    // A read that failed part way would flash the part before it.
    if (!reason.empty()) {
        emit show(tr("Cannot read %1: %2.").arg(file_name, file_reason_text(reason)));
        fail(tr("open rom file error."));
        return;
    }
    if (image_size <= 0) {
        emit show(tr("The ROM file %1 is empty.").arg(file_name));
        fail(tr("open rom file error."));
        return;
    }
    // Only a file that fills the buffer completely can be longer than it, so the extra read is
    // made just then.
    if (image_size == static_cast<int32_t>(rom_buffer_size) && longer_than_cartridge(path)) {
        fail(tr("The ROM file is larger than 4 MiB and does not fit a cartridge."));
        return;
    }
    const uint32_t size = static_cast<uint32_t>(image_size);
    // The last step sends a whole 64 KiB; past the image it carries the
    // erased value, not what an earlier job left in the buffer.
    const uint32_t programmed = (size + program_step - 1) / program_step * program_step;
    std::memset(rom_buffer + size, 0xFF, programmed - size);

    emit show(tr("Flashing cartridge,please wait ..."));
    emit show(tr("FILE: ") + file_name);
    emit show(tr("SIZE: ") + QString::number(image_size / 1024) + QStringLiteral("KB"));
    const int steps = erase_count(image_size);
    emit show(tr("Cartridge is not empty,please wait erase..."));

    // Fills the progress bar and ends without a log line. Nothing is restored: the cartridge stays
    // as far erased or written as the job got.
    const auto cancel_exit = [&] {
        emit set_progress(image_size, image_size);
        emit error(0);
    };

    QElapsedTimer timer;
    timer.start();
    // When the image needs every sector, erase_sector_pair does the work in half as many calls;
    // progress then counts 2 * i to stay on the scale of steps.
    const bool both_chips = steps == sector_count;
    const int erase_calls = both_chips ? sector_count / 2 : steps;
    for (int i = 0; i < erase_calls; ++i) {
        const int result = both_chips ? erase_sector_pair(i) : erase_sector(i);
        if (result == erase_timed_out) {
            fail(tr("Erase did not finish."));
            return;
        }
        if (result != erase_done) {
            fail(link_failed);
            return;
        }
        emit set_progress(both_chips ? 2 * i : i, steps);
        // Checked between erase calls, so one already started is waited for before the job ends.
        if (stop_requested()) {
            cancel_exit();
            return;
        }
    }
    emit set_progress(100, 100);
    emit show(tr("Erase finish. Time: ") + whole_seconds(timer) + tr("s"));

    // The order matters: the key block is fetched only after cmd_bus_op1 succeeds. A short block
    // ends the job too, because the key is taken from its start.
    if (!cmd_bus_op1() || cmd_fetch_key_block(scratch_buffer) != key_block_size) {
        fail(link_failed);
        return;
    }
    uint8_t key[key_size];
    std::memcpy(key, scratch_buffer, key_size);
    // The adapter stores the header decrypted, so the cartridge must end up
    // holding the plain image; keep it for the comparison.
    uint8_t plain_header[header_size];
    // An image shorter than 256 bytes is covered as well, since the padding has already set the
    // bytes after it. The copy must come before scramble_header changes rom_buffer.
    std::memcpy(plain_header, rom_buffer, header_size);
    scramble_header(key, rom_buffer);

    emit set_progress(0, image_size);
    timer.restart();
    for (uint32_t offset = 0; offset < size;) {
        if (!cmd_write_data(offset, rom_buffer + offset, static_cast<int>(program_step))) {
            fail(link_failed);
            return;
        }
        // Moves by whole steps, so the progress can pass image_size: an image of 0x18000 bytes
        // reports 0x20000 last. The call after the loop brings it back to the maximum.
        offset += program_step;
        emit set_progress(static_cast<int>(offset), image_size);
        if (stop_requested()) {
            cancel_exit();
            return;
        }
    }
    emit set_progress(image_size, image_size);
    emit show(tr("Flash finished. Time: ") + whole_seconds(timer) + tr("s"));

    // Without the plain header back in rom_buffer, the comparison below would be made against the
    // scrambled bytes and fail in the first window.
    std::memcpy(rom_buffer, plain_header, header_size);
    emit set_progress(0, image_size);
    timer.restart();
    for (uint32_t offset = 0; offset < size;) {
        // The last window may be only partly image: with size 0x1800 the second one compares 0x800
        // bytes, although 4096 are asked for.
        const uint32_t wanted = std::min(verify_window, size - offset);
        const int got = read_cart_window(scratch_buffer, verify_window, offset);
        // A negative got must become 0 before the cast, or it would turn into a huge unsigned
        // count and stale buffer bytes would be compared.
        const uint32_t delivered = std::min(wanted, static_cast<uint32_t>(std::max(got, 0)));
        // Counts the equal bytes from the window's start. A short read fails the same test as a
        // differing byte, since same cannot exceed delivered: 1024 good bytes at offset 0x3000
        // report address 003400.
        const uint32_t same = static_cast<uint32_t>(
            std::mismatch(scratch_buffer, scratch_buffer + delivered, rom_buffer + offset).first -
            scratch_buffer);
        if (same < wanted) {
            fail(tr("Verify failed at address 0x%1.").arg(cart_address(offset + same)));
            return;
        }
        offset += wanted;
        emit set_progress(static_cast<int>(offset), image_size);
        // A cancel during verification also ends in error(0), even though the image has been
        // programmed in full by then.
        if (stop_requested()) {
            cancel_exit();
            return;
        }
    }
    emit show(tr("Verify finished. Time: ") + whole_seconds(timer) + tr("s"));

    emit set_progress(100, 100);
    emit error(1);
}
