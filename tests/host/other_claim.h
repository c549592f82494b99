// Another process that claims a path with the native host, an adapter's
// folder or a cartridge file as the simulator locks it, and keeps the claim
// until it is killed: a forked child of its own, since a forked child
// shares the claims this process holds.
#pragma once

#include <string>

#include <sys/types.h>
#include <unistd.h>

class OtherClaim {
public:
    // Claims path as the user uid (this process's own unless told).
    explicit OtherClaim(const std::string& path, uid_t uid = geteuid());
    ~OtherClaim() { kill_now(); }
    OtherClaim(const OtherClaim&) = delete;
    OtherClaim& operator=(const OtherClaim&) = delete;

    // "held", or "refused PID FILE: REASON" as the claim came back (empty
    // when the child could not become uid).
    const std::string& answer() const { return answer_; }
    bool held() const { return answer_ == "held"; }
    pid_t pid() const { return pid_; }
    // Ends the child, and with it its claim.
    void kill_now();

private:
    pid_t pid_ = -1;
    std::string answer_;
};
