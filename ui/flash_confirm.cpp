#include "ui/flash_confirm.h"

#include "cart/cart_header.h"
#include "engine/header_peek.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdint>

namespace {

bool ask(QWidget* parent, const QString& text)
{
    return QMessageBox::question(parent, QCoreApplication::translate("Gui", "Flash"), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// What the cartridge holds now, as a phrase of the drop question.
QString current_game()
{
    uint8_t header[cart_header_size];
    if (!engine::peek_cart_header(header))
        return QCoreApplication::translate("Gui", "nothing that could be read (no adapter or no cartridge)");
    CartInfo info;
    if (!parse_cart_header(header, info))
        return QCoreApplication::translate("Gui", "no game (no cartridge header)");
    const std::string& name = info.found == 1 ? info.description : info.header_title;
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).trimmed();
    if (text.isEmpty())
        return QCoreApplication::translate("Gui", "a game without a title");
    return QCoreApplication::translate("Gui", "the game \"%1\"").arg(text);
}

}  // namespace

bool confirm_flash_without_header(QWidget* parent, const QString& file)
{
    // Not a FIFO or a device: reading one here would take what the job needs.
    if (!QFileInfo(file).isFile())
        return true;
    QFile rom(file);
    if (!rom.open(QIODevice::ReadOnly))
        return true;
    const QByteArray start = rom.read(8);
    // An empty file the job refuses on its own, before it erases anything.
    if (start.isEmpty() || has_cart_signature(reinterpret_cast<const uint8_t*>(start.constData()),
                                              static_cast<size_t>(start.size())))
        return true;
    return ask(parent, QCoreApplication::translate(
                           "Gui",
                           "This file has no cartridge header; the console will not start it. "
                           "Erase the cartridge and write it anyway?"));
}

bool confirm_dropped_flash(QWidget* parent, const QString& file)
{
    return ask(parent, QCoreApplication::translate(
                           "Gui", "Flash the file %1?\nThe cartridge now holds %2. It will be erased.")
                           .arg(QDir::toNativeSeparators(file), current_game()));
}
