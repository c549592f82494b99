#include "engine/info_report.h"

#include "cart/cart_header.h"
#include "device/discovery.h"
#include "engine/job_steps.h"
#include "engine/result_line.h"
#include "engine/save_cart.h"
#include "flash/chip_id.h"
#include "flash/chip_kinds.h"

#include <cstdint>
#include <cstring>

namespace engine {

namespace {

Piece system_text(int32_t system_code)
{
    return system_code == cart_color_system ? KESTREL_TR("Gui", "Color") : KESTREL_TR("Gui", "Monochrome");
}

void show_official_save_sectors(Sink& sink)
{
    const CartProtection cart = read_cart_protection();
    const std::vector<CartSector> save = save_sectors(cart);
    if (cart.finding != ProtectionFinding::read)
        sink.show(KESTREL_TR("Gui", "Official cartridge: the status of its sectors could not be read."));
    else if (!save.empty())
        sink.show(KESTREL_TR("Gui", "Official cartridge: its save is in %1.").arg(plain(sector_list(save))));
}

}  // namespace

bool info_report(const InfoRequest&, Sink& sink)
{
    const FoundAdapter adapter = find_adapter(sink, KESTREL_TR("Gui", "Can not found device."));
    if (!adapter)
        return false;

    sink.show(KESTREL_TR("Gui", "--Device information--"));
    const size_t id_length = strnlen(device_info, 16);
    sink.show(KESTREL_TR("Gui", "Device: ") +
              plain(latin1_to_utf8(reinterpret_cast<const uint8_t*>(device_info), id_length)));
    sink.show(plain(""));
    if (sink.stop_requested())
        return false;

    // The chip probe: reset, the read-mode window, autoselect, the
    // identification window, single-write reset. Codes that equal the
    // read-mode window are cartridge data, no answer.
    uint8_t report_buffer[1024] = {};
    uint8_t read_mode[1024] = {};
    const IdAttempt id = attempt_identification(0, read_mode, report_buffer);
    if (id.id_count != 1024) {
        sink.show(KESTREL_TR("Gui", "Can not Detected Cartridge info."));
        show_window_failure(sink);
        return false;
    }
    const bool official = id.answered && report_buffer[2] == 0x01;
    const ChipKind* kind =
        id.answered ? chip_kind_for(report_buffer[0], report_buffer[1], report_buffer[3]) : nullptr;
    if (kind && kind->info_flash_cart) {
        sink.show(KESTREL_TR("Gui", "--Flash cart information--"));
        if (kind->type_line)
            sink.show(Piece::translated("Gui", kind->type_line));
        sink.show(KESTREL_TR("Gui", "Flash size: 32mbit."));
    }

    sink.show(plain(""));
    if (sink.stop_requested())
        return false;

    // The header window, read once the chip is back in read mode: with the
    // probe's reset lost it would show the codes, so the reset is sent again
    // until the window reads as it did before the autoselect. A failed read
    // leaves the identification bytes in the buffer; the parse judges
    // whatever is there.
    CartInfo info;
    back_in_read_mode(0, id, read_mode, report_buffer);
    if (!parse_cart_header(report_buffer, info)) {
        sink.show(KESTREL_TR("Gui", "Can not detected cartridge info\n"));
    } else if (info.found == 1) {
        sink.show(KESTREL_TR("Gui", "--Game cart information--"));
        sink.show(KESTREL_TR("Gui", "Description: ") + plain(info.description));
        sink.show(KESTREL_TR("Gui", "Title: ") + plain(info.title));
        sink.show(KESTREL_TR("Gui", "SIZE: ") + number(info.size / 1024) + KESTREL_TR("Gui", "KB"));
        sink.show(KESTREL_TR("Gui", "System: ") + system_text(info.system_code));
    } else {
        sink.show(KESTREL_TR("Gui", "--Game cart information--"));
        sink.show(KESTREL_TR("Gui", "Title: ") + plain(info.header_title));
        sink.show(KESTREL_TR("Gui", "System: ") + system_text(info.system_code));
    }

    // An official cartridge (sector 0 protected in the identification
    // window): where its save is. A chip protected throughout holds none,
    // and the report says nothing more of it.
    if (official && !sink.stop_requested())
        show_official_save_sectors(sink);

    sink.show(separator());
    return true;
}

}  // namespace engine
