#include "jobs/info_report.h"

#include "cart/cart_header.h"
#include "device/bus.h"
#include "device/discovery.h"
#include "flash/chip_id.h"
#include "jobs/adapter_in_use.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The report's own form of the chip probe: a plain read first, then the
// same autoselect, identification read and single-write reset as the size
// probe (no reset before the autoselect). Returns the byte count of the
// identification read, 0 when the autoselect command did not reach the
// adapter: the window would then show cartridge data, not the chip's codes.
int probe_flash_chip(uint8_t* report_buffer)
{
    read_cart_window(report_buffer, 1024, 0);
    return read_id_window(0, report_buffer);
}

QString utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString system_text(int32_t system_code)
{
    return system_code == 0x10 ? QCoreApplication::translate("Gui", "Color")
                               : QCoreApplication::translate("Gui", "Monochrome");
}

}  // namespace

bool info_report(const std::function<void(const QString&)>& append_line)
{
    if (!find_device("NGP")) {
        append_line(QCoreApplication::translate("Gui", "Can not found device."));
        return false;
    }
    const host::ClaimResult claim = claim_device();
    if (!claim.held) {
        append_line(adapter_in_use_line(claim));
        return false;
    }

    append_line(QCoreApplication::translate("Gui", "--Device information--"));
    append_line(QCoreApplication::translate("Gui", "Device: ")
                + QString::fromLatin1(device_info, static_cast<int>(strnlen(device_info, 16))));
    append_line(QString::fromLatin1(""));

    uint8_t report_buffer[1024] = {};
    if (probe_flash_chip(report_buffer) != 1024) {
        append_line(QCoreApplication::translate("Gui", "Can not Detected Cartridge info."));
        return false;
    }
    const uint8_t type_code = report_buffer[3];
    if (report_buffer[0] == 0x98 && report_buffer[1] == 0x2F && type_code > 0x80) {
        append_line(QCoreApplication::translate("Gui", "--Flash cart information--"));
        if (type_code == 0x85)
            append_line(QCoreApplication::translate("Gui", "Flash type: Juniper."));
        if (type_code == 0x83)
            append_line(QCoreApplication::translate("Gui", "Flash type: Marlow V1."));
        append_line(QCoreApplication::translate("Gui", "Flash size: 32mbit."));
    }

    append_line(QString::fromLatin1(""));

    // A failed header read leaves the identification bytes in the buffer;
    // the parse judges whatever is there.
    CartInfo info;
    read_cart_window(report_buffer, 1024, 0);
    if (!parse_cart_header(report_buffer, info)) {
        append_line(QCoreApplication::translate("Gui", "Can not detected cartridge info\n"));
    } else if (info.found == 1) {
        append_line(QCoreApplication::translate("Gui", "--Game cart information--"));
        append_line(QCoreApplication::translate("Gui", "Description: ")
                    + utf8(info.description));
        append_line(QCoreApplication::translate("Gui", "Title: ")
                    + utf8(info.title));
        append_line(QCoreApplication::translate("Gui", "SIZE: ") + QString::number(info.size / 1024)
                    + QCoreApplication::translate("Gui", "KB"));
        append_line(QCoreApplication::translate("Gui", "System: ") + system_text(info.system_code));
    } else {
        append_line(QCoreApplication::translate("Gui", "--Game cart information--"));
        append_line(QCoreApplication::translate("Gui", "Title: ")
                    + utf8(info.header_title));
        append_line(QCoreApplication::translate("Gui", "System: ") + system_text(info.system_code));
    }

    append_line(QString::fromLatin1("<hr><br>"));
    return true;
}
