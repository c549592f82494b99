/*
 * Reads a cartridge into rom_buffer and saves it as an image file, on a worker thread that reports
 * through signals. run() claims the adapter, tests the output path, reads the header and lets
 * choose_dump_size pick a size; dump_image then drives dump_windows, compares the header and
 * writes the file. Both global buffers are also used by the Flash job, so nothing in them may be
 * taken as left over from an earlier dump. Each way out of run() emits error once, with 1 for
 * success and 0 for a failure or a cancel.
 */
#include "jobs/dump_job.h"

#include "cart/crc32.h"
#include "cart/game_db.h"
#include "device/buffers.h"
#include "device/bus.h"
#include "device/channel.h"
#include "device/discovery.h"
#include "flash/chip_sizes.h"
#include "jobs/adapter_in_use.h"
#include "jobs/dump_thread.h"
#include "jobs/file_reason.h"
#include "jobs/local_path.h"

#include <cstring>

DumpSize choose_dump_size(const uint8_t* header)
{
    // The CRC is taken before the probe because run() passes scratch_buffer itself as header, and
    // probe_cart_size overwrites it.
    const int32_t known = lookup_size_by_crc(crc32_buffer(1024, header));
    if (known != 0)
        return {known, DumpSizeSource::database};
    const int32_t probed = probe_cart_size();
    if (probed != 0)
        return {probed, DumpSizeSource::chip};
    return {dump_fallback_size, DumpSizeSource::fallback};
}

DumpResult dump_windows(int32_t dump_size, const DumpProgress& progress,
                        const std::atomic<int>& cancel_flag)
{
    const uint32_t end = static_cast<uint32_t>(dump_size);
    // With dump_size 0x200000 the last window starts at 0x1FF000, so the double read at
    // dump_chip_boundary happens only for larger images.
    for (uint32_t offset = 0; offset < end; offset += dump_window_size) {
        // Reports the middle of the window about to be read: for 0x400000 bytes the values run
        // from 2048 to 4192256, and never reach the maximum here.
        progress(static_cast<int>(offset + 2048), dump_size);
        if (offset == dump_chip_boundary)
            read_cart_window(rom_buffer + offset, dump_window_size, offset);
        const int got = read_cart_window(rom_buffer + offset, dump_window_size, offset);
        // A short window would leave stale bytes of an earlier job in the image.
        if (got < static_cast<int>(dump_window_size))
            return {DumpStop::short_read, offset + static_cast<uint32_t>(got > 0 ? got : 0)};
        // Looked at after each window, so a cancel during the last one still counts and dump_image
        // writes no file.
        if (cancel_flag.load(std::memory_order_relaxed) == 1) {
            progress(dump_size, dump_size);
            return {DumpStop::canceled, offset};
        }
    }
    return {DumpStop::done, end};
}

DumpResult dump_image(int32_t dump_size, const std::string& path, const DumpProgress& progress,
                      const std::atomic<int>& cancel_flag, const uint8_t* header)
{
    const DumpResult read = dump_windows(dump_size, progress, cancel_flag);
    if (read.stop != DumpStop::done)
        return read;
    // The first window always covers the header's 1024 bytes.
    if (header && std::memcmp(rom_buffer, header, 1024) != 0)
        return {DumpStop::header_changed, 0};
    progress(100, 100);
    std::string reason;
    // A return of 0 means failure here, and reason then goes back to run() for the log.
    if (write_output_file(path, rom_buffer, dump_size, &reason) == 0)
        return {DumpStop::write_failed, read.address, reason};
    return read;
}

void DumpThread::run()
{
    // Drops a cancel left from an earlier run, so the same thread object can be started again.
    cancel_flag.store(0, std::memory_order_relaxed);

    // Used both for the early path check and for the write at the end, so the two failures read
    // alike in the log.
    const auto write_fail = [this](const std::string& reason) {
        emit show(tr("Cannot write %1: %2.").arg(file_name, file_reason_text(reason)));
        emit show(tr("Dump rom fail!"));
        emit error(0);
    };

    if (!find_device("NGP")) {
        emit show(tr("Can not open device."));
        emit error(0);
        return;
    }
    const host::ClaimResult claim = claim_device();
    if (!claim.held) {
        emit show(adapter_in_use_line(claim));
        emit error(0);
        return;
    }
    // Before the cartridge is read: a place that cannot take the file
    // fails now, not after minutes of reading.
    const std::string path = job_file_path(file_name, file_path);
    std::string reason;
    if (!check_output_target(path, &reason)) {
        write_fail(reason);
        return;
    }
    if (read_cart_window(scratch_buffer, 1024, 0) != 1024) {
        emit show(tr("Can not Detected Cartridge size."));
        emit error(0);
        return;
    }

    // The size probe reuses scratch_buffer; the header is kept for the
    // check that the cartridge still reads the same.
    uint8_t header[1024];
    std::memcpy(header, scratch_buffer, sizeof header);
    const DumpSize size = choose_dump_size(scratch_buffer);
    emit show(tr("FILE: ") + file_name);
    const QString kib = QString::number(size.size / 1024);
    switch (size.source) {
    case DumpSizeSource::database:
        emit show(tr("Cartridge size: %1KB (from the game database).").arg(kib));
        break;
    case DumpSizeSource::chip:
        emit show(tr("Cartridge size: %1KB (from the cartridge's flash chip).").arg(kib));
        break;
    case DumpSizeSource::fallback:
        emit show(tr("Cartridge size: %1KB (the chip is not recognised; reading the largest "
                     "cartridge size).")
                      .arg(kib));
        break;
    }

    const DumpResult result = dump_image(
        size.size, path, [this](int ile, int max) { emit set_progress(ile, max); }, cancel_flag, header);

    // Each outcome but done returns from here, so the code below runs only once the file is
    // written. A cancel adds no line to the log.
    switch (result.stop) {
    case DumpStop::canceled:
        emit error(0);
        return;
    case DumpStop::short_read:
        emit show(tr("Reading the cartridge stopped at address 0x%1.")
                      .arg(QString::number(result.address, 16).toUpper()));
        emit error(0);
        return;
    case DumpStop::write_failed:
        write_fail(result.reason);
        return;
    case DumpStop::header_changed:
        emit show(tr("The cartridge did not read the same twice; no file was written."));
        emit error(0);
        return;
    case DumpStop::done:
        break;
    }

    emit show(tr("Dump rom success!"));
    // The CRC covers the size.size bytes that went into the file, not the rest of the last window
    // or of the buffer.
    const uint32_t image_crc = crc32_buffer(size.size, rom_buffer);
    // QString::number drops leading zeros; the padding turns a1b2c3 into 00a1b2c3.
    const QString crc_text = QString::number(image_crc, 16).rightJustified(8, QLatin1Char('0'));
    // The lookup is only informative: an image without a database entry still ends in error(1).
    if (const CrcRow* row = find_crc_row_by_image(image_crc))
        emit show(tr("Image CRC-32: %1, matches the database entry \"%2\".")
                      .arg(crc_text, QString::fromLatin1(row->name)));
    else
        emit show(tr("Image CRC-32: %1, not in the game database.").arg(crc_text));
    emit error(1);
}
