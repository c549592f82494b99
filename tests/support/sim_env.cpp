/*
 * Keeps its simulated host current for exactly the object's lifetime.
 */
#include "support/sim_env.h"

SimEnv::SimEnv(const sim::CartConfig& cart) : adapter(cart), host(adapter)
{
    host::set_current(&host);
}

SimEnv::~SimEnv()
{
    host::set_current(nullptr);
}
