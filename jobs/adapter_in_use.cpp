/*
 * Builds the line shown when the claim on the adapter is refused; the process number appears only
 * when holder_pid is above 0.
 */
#include "jobs/adapter_in_use.h"

#include <QCoreApplication>

QString adapter_in_use_line(const host::ClaimResult& refused)
{
    if (refused.holder_pid > 0)
        return QCoreApplication::translate("Gui", "The adapter is in use by another Kestrel job (process %1).")
            .arg(refused.holder_pid);
    return QCoreApplication::translate("Gui", "The adapter is in use by another Kestrel job.");
}
