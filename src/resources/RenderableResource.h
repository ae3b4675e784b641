#pragma once
// RenderableResource: a resource that produces meshes for drawing (models, terrain, sprites).

#include <vector>

#include "resources/BaseResource.h"

namespace Engine {

struct Mesh;

class RenderableResource : public BaseResource {
public:
    std::vector<Mesh*> meshes; // in the order Load() produced them
    bool castsShadows = true;  // model drawing also registers depth-pass draws

    explicit RenderableResource(std::string name) : BaseResource(std::move(name)) {}
};

} // namespace Engine
