// A simulated cartridge behind the real device link, for the flash tests,
// and the cartridge bus cycles the adapter received.
#pragma once

#include "flash/erase.h"
#include "support/sim_env.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

// One bus command as the adapter carried it out: a byte write or a byte read.
struct BusCycle {
    bool read;
    uint32_t address;
    uint8_t byte;  // written byte; 0 for a read
};

inline BusCycle W(uint32_t address, uint8_t byte)
{
    return {false, address, byte};
}
inline BusCycle R(uint32_t address)
{
    return {true, address, 0};
}

bool operator==(const BusCycle& a, const BusCycle& b);
std::ostream& operator<<(std::ostream& os, const BusCycle& c);

class SimCart : public ::testing::Test {
protected:
    // A fresh adapter holding cart, found through the real discovery; trace
    // and counters start empty.
    void insert(const sim::CartConfig& cart = sim::CartConfig{});
    sim::Adapter& adapter() { return env_->adapter; }
    // Byte writes and reads the adapter executed, in order (refused blocks
    // left out).
    std::vector<BusCycle> bus_cycles() const;
    long command_writes() const { return env_->adapter.counters().command_writes; }
    void TearDown() override;

private:
    std::unique_ptr<SimEnv> env_;
    uint32_t saved_timeout_ms_ = erase_timeout_ms;  // tests lower it
};
