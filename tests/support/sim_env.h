// A simulated adapter installed as the current host for one test.
#pragma once

#include "sim/sim_adapter.h"

#include <cstdint>
#include <vector>

class SimEnv {
public:
    explicit SimEnv(const sim::CartConfig& cart = sim::CartConfig{});
    ~SimEnv();
    SimEnv(const SimEnv&) = delete;
    SimEnv& operator=(const SimEnv&) = delete;

    sim::Adapter adapter;
    sim::SimHost host;
};

// A flash cartridge whose erases end at the first status poll.
sim::CartConfig quick_cart();

// What the cartridge holds before a job that writes an image to it.
enum class CartBefore { erased, the_image, another_image };

// Loads the adapter's memory as before says for image: left erased, the
// image itself, or the image with every bit inverted (a 0 where the image
// has a 1 needs an erase).
void load_before(sim::Adapter& adapter, const std::vector<uint8_t>& image, CartBefore before);
