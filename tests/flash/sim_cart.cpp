/*
 * Puts a simulated cartridge behind the device link and turns the adapter's trace into bus cycles
 * that tests can compare. Call insert() first: bus_cycles() reads the environment it creates.
 */
#include "sim_cart.h"

#include "device/discovery.h"

#include <iomanip>

bool operator==(const BusCycle& a, const BusCycle& b)
{
    return a.read == b.read && a.address == b.address && a.byte == b.byte;
}

std::ostream& operator<<(std::ostream& os, const BusCycle& c)
{
    // std::hex sticks to the stream, so the caller's flags are saved and put back.
    std::ios::fmtflags f = os.flags();
    os << (c.read ? "R(0x" : "W(0x") << std::hex << c.address;
    if (!c.read)
        os << ", 0x" << int(c.byte);
    os << ")";
    os.flags(f);
    return os;
}

void SimCart::insert(const sim::CartConfig& cart)
{
    env_.reset();  // its destructor uninstalls the host, so before the new one
    env_ = std::make_unique<SimEnv>(cart);
    ASSERT_TRUE(find_device("NGP"));
    env_->adapter.trace_enabled = true;  // bus_cycles() reads it
    // Cleared after discovery, so that tests count from their own first command.
    env_->adapter.clear_trace();
    env_->adapter.reset_counters();
}

std::vector<BusCycle> SimCart::bus_cycles() const
{
    std::vector<BusCycle> out;
    for (const sim::TraceEntry& e : env_->adapter.trace()) {
        if (e.refused || e.group != 0x08)
            continue;
        if (e.opcode == 0x02)
            out.push_back(W(e.address, e.byte));
        else if (e.opcode == 0x03)
            out.push_back(R(e.address));
    }
    return out;
}

void SimCart::TearDown()
{
    erase_timeout_ms = saved_timeout_ms_;
    env_.reset();
}
