// Driving the simulated adapter as the program does: through the host layer
// with the device link, plus hand-framed blocks for what the device link
// never sends (bad signatures, wrong CRCs, partial blocks).
#pragma once

#include "support/sim_env.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

using Cycle = std::pair<uint32_t, uint8_t>;

// One unframed block: group, opcode, 24-bit address, byte 6.
std::vector<uint8_t> raw_block(uint8_t group, uint8_t opcode, uint32_t address = 0, uint8_t byte = 0);
// 'Z' and the CRC on every block of batch (framed independently of the
// device link, with the adapter's own check).
void seal(std::vector<uint8_t>& batch);
void append(std::vector<uint8_t>& batch, const std::vector<uint8_t>& block);

class SimTest : public ::testing::Test {
protected:
    // A fresh adapter holding cart, found through the real discovery, with
    // trace and counters cleared and the stale first read in the second
    // chip turned off.
    void insert(const sim::CartConfig& cart = sim::CartConfig{});
    sim::Adapter& adapter() { return env_->adapter; }
    sim::SimHost& host() { return env_->host; }
    std::string path(const char* name) const;

    // CMD.CMD written in place with these bytes as they are.
    long long send_raw(const std::vector<uint8_t>& batch);
    // Flash command cycles in one write (device link).
    void cycles(std::initializer_list<Cycle> list);
    uint8_t read_byte(uint32_t address);
    std::vector<uint8_t> window(uint32_t offset, uint32_t count);
    std::vector<uint8_t> status(uint32_t count);

    void TearDown() override { env_.reset(); }

private:
    std::unique_ptr<SimEnv> env_;
};
