#include "resources/BaseResource.h"

#include <algorithm>
#include <vector>

namespace Engine {

namespace {
std::vector<BaseResource*>& Registry() {
    static std::vector<BaseResource*> registry;
    return registry;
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

int BaseResource::LiveCount() { return static_cast<int>(Registry().size()); }

} // namespace Engine
