#include "host/claim_registry.h"

#include <map>
#include <memory>
#include <mutex>

namespace host {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<Claim>> held;
};

// Never destroyed: a job may still hold a claim while statics go away.
Registry& registry()
{
    static Registry* r = new Registry;
    return *r;
}

// One share. The last one lets the lock go under the registry's mutex, so
// a claim made at that moment never finds the lock both gone from the
// registry and still held by the platform.
class Share : public Claim {
public:
    explicit Share(std::shared_ptr<Claim> lock) : lock_(std::move(lock)) {}
    ~Share() override
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> guard(r.mutex);
        lock_.reset();
    }

private:
    std::shared_ptr<Claim> lock_;
};

class Unlocked : public Claim {};

}  // namespace

std::unique_ptr<Claim> private_claim()
{
    return std::make_unique<Unlocked>();
}

ClaimResult claim_once(const std::string& key, const std::function<ClaimResult()>& take)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    auto it = r.held.find(key);
    if (it != r.held.end()) {
        if (std::shared_ptr<Claim> lock = it->second.lock())
            return {std::make_unique<Share>(std::move(lock)), 0};
        r.held.erase(it);
    }
    ClaimResult taken = take();
    if (!taken.held)
        return taken;
    std::shared_ptr<Claim> lock(std::move(taken.held));
    r.held[key] = lock;
    return {std::make_unique<Share>(std::move(lock)), 0};
}

}  // namespace host
