/*
 * Passes bytes to stdout until something fails, then sets a flag that turns later writes and
 * flushes into no-ops and makes finish_stdout return 1.
 */
#include "cli/standard_output.h"

#include "cli/command_line.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace {

bool failed = false;

void note_failure(int err)
{
    if (failed)
        return;
    failed = true;
    const QString reason = QString::fromLocal8Bit(std::generic_category().message(err).c_str());
    std::fprintf(stderr, "kestrel-cli: %s\n",
                 cli_tr("cannot write standard output: %1").arg(reason).toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace

void write_stdout(const char* data, size_t n)
{
    if (failed)
        return;
    // Cleared so that an older error is not reported as this one; a failure that sets no errno
    // counts as EIO.
    errno = 0;
    if (std::fwrite(data, 1, n, stdout) != n)
        note_failure(errno ? errno : EIO);
}

void flush_stdout()
{
    if (failed)
        return;
    errno = 0;
    // ferror also catches an error that stdio recorded before this flush.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        note_failure(errno ? errno : EIO);
}

int finish_stdout(int status)
{
    flush_stdout();
    return failed ? 1 : status;
}
