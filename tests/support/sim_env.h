// A simulated adapter installed as the current host for one test.
#pragma once

#include "sim/sim_adapter.h"

class SimEnv {
public:
    explicit SimEnv(const sim::CartConfig& cart = sim::CartConfig{});
    ~SimEnv();
    SimEnv(const SimEnv&) = delete;
    SimEnv& operator=(const SimEnv&) = delete;

    sim::Adapter adapter;
    sim::SimHost host;
};
