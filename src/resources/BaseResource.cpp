#include "resources/BaseResource.h"

#include <algorithm>
#include <vector>

namespace Engine {

namespace {
// Never destroyed: a fatal error ends the process with exit() while resources are alive, and
// a registry torn down by static destruction would leave them unreachable (and reported as
// leaked) instead of owned.
std::vector<BaseResource*>& Registry() {
    static auto* registry = new std::vector<BaseResource*>;
    return *registry;
}
} // namespace

BaseResource::BaseResource(std::string name) : name(std::move(name)) { Registry().push_back(this); }

BaseResource::~BaseResource() {
    std::vector<BaseResource*>& registry = Registry();
    auto found = std::find(registry.rbegin(), registry.rend(), this);
    if (found != registry.rend())
        registry.erase(std::next(found).base());
}

void BaseResource::ReleaseAll() {
    std::vector<BaseResource*>& registry = Registry();
    while (!registry.empty())
        delete registry.back(); // the destructor unregisters it
}

BaseResource* BaseResource::Find(const std::string& name, const std::function<bool(BaseResource&)>& fits) {
    for (BaseResource* resource : Registry())
        if (resource->name == name && fits(*resource))
            return resource;
    return nullptr;
}

int BaseResource::LiveCount() { return static_cast<int>(Registry().size()); }

} // namespace Engine
