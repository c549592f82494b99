/*
 * Forks a child that changes to the wanted user, takes the claim, sends the outcome through a pipe
 * and sleeps on it. The constructor reads until the child closes its end, so the claim is settled
 * once it returns. kill_now ends and reaps the child.
 */
#include "other_claim.h"

#include "host/file_lock.h"
#include "host/linux/host.h"

#include <csignal>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>

OtherClaim::OtherClaim(const std::string& path, uid_t uid)
{
    struct stat st;
    const bool folder = stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    int ready[2];
    if (pipe(ready) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        close(ready[0]);
        if (uid != geteuid() &&
            (setgroups(0, nullptr) != 0 || setresgid(uid, uid, uid) != 0 || setresuid(uid, uid, uid) != 0))
            _exit(2);
        const host::ClaimResult claim =
            folder ? host::LinuxHost().claim_adapter(path) : host::lock_file(path);
        const std::string answer = claim.held ? "held"
                                              : "refused " + std::to_string(claim.holder_pid) + " " +
                                                    claim.file + ": " + claim.reason;
        (void)!write(ready[1], answer.data(), answer.size());
        close(ready[1]);
        for (;;)
            pause();
    }
    // The parent's copy of the write end must go first: while it is open, the read below would not
    // see the end of the pipe.
    close(ready[1]);
    char buf[4096];
    ssize_t n;
    while (pid_ > 0 && (n = read(ready[0], buf, sizeof buf)) > 0)
        answer_.append(buf, static_cast<size_t>(n));
    close(ready[0]);
}

void OtherClaim::kill_now()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}
