#include "support/sim_env.h"

SimEnv::SimEnv(const sim::CartConfig& cart) : adapter(cart), host(adapter)
{
    host::set_current(&host);
}

SimEnv::~SimEnv()
{
    host::set_current(nullptr);
}

sim::CartConfig quick_cart()
{
    sim::CartConfig cart;
    cart.erase_reads = 1;
    return cart;
}

void load_before(sim::Adapter& adapter, const std::vector<uint8_t>& image, CartBefore before)
{
    if (before == CartBefore::the_image)
        adapter.load_memory(image.data(), image.size());
    if (before == CartBefore::another_image) {
        std::vector<uint8_t> other(image);
        for (uint8_t& b : other)
            b = static_cast<uint8_t>(~b);
        adapter.load_memory(other.data(), other.size());
    }
}
