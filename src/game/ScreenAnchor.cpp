#include "game/ScreenAnchor.h"

#include <cmath>

#include "engine/Entity.h"
#include "engine/Transformation.h"

namespace Game {

glm::vec3 ScreenAnchor::PlaceIn(int width, int height) const {
    return glm::vec3(std::floor(fraction.x * static_cast<float>(width)) + offset.x,
                     std::floor(fraction.y * static_cast<float>(height)) + offset.y, 0.0f);
}

void ScreenAnchor::Place(int width, int height) {
    entity->transformation->Translate(PlaceIn(width, height));
    placedFor = {width, height};
}

void ScreenAnchor::OnViewResized(int width, int height) {
    entity->transformation->Translate(PlaceIn(width, height) - PlaceIn(placedFor.x, placedFor.y));
    placedFor = {width, height};
}

} // namespace Game
