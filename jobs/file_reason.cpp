/*
 * Turns a failure reason from the host layer into log text: one of the host's own constants gives
 * its translation, and other text is decoded from the local 8-bit encoding.
 */
#include "jobs/file_reason.h"

#include "device/host.h"

#include <QCoreApplication>


QString file_reason_text(const std::string& reason)
{
    // The texts are the host's constants, written out for the catalogue.
    struct Own {
        const char* reason;
        QString text;
    };
    // Built anew on each call, so the texts follow the translator installed at that moment.
    const Own own[] = {
        {host::reason_folder, QCoreApplication::translate("FileReason", "Is a folder")},
        {host::reason_not_regular, QCoreApplication::translate("FileReason", "Not a regular file")},
        {host::reason_dangling_link, QCoreApplication::translate("FileReason", "Symbolic link to a missing file")},
        {host::reason_no_adapter_file,
         QCoreApplication::translate("FileReason", "The adapter's volume has no such file")},
        {host::reason_adapter_volume,
         QCoreApplication::translate("FileReason", "The adapter's volume takes no other files")},
    };
    // Compares characters, not pointers, so a copied constant still matches.
    for (const Own& o : own)
        if (reason == o.reason)
            return o.text;
    return QString::fromLocal8Bit(reason.data(), static_cast<qsizetype>(reason.size()));
}
