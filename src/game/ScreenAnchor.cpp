/*
 * Computes where a full-screen image sits in a window and rebuilds its matrix when the window
 * changes. Place builds the matrix from PlaceIn and FitIn and stores the size in placedFor.
 * OnViewResized uses that size to undo the old placement, so Place has to run first.
 */
#include "game/ScreenAnchor.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Entity.h"
#include "engine/Transformation.h"

namespace Game {

float ScreenAnchor::FitIn(int width, int height) const {
    if (imageSize.x <= 0.0f || imageSize.y <= 0.0f)
        return 1.0f;
    // The tighter axis decides: 1000 x 800 in a 500 x 600 window gives min(1, 0.5, 0.75) = 0.5.
    return std::min({1.0f, static_cast<float>(width) / imageSize.x, static_cast<float>(height) / imageSize.y});
}

glm::vec3 ScreenAnchor::PlaceIn(int width, int height) const {
    const glm::vec2 place(std::floor(fraction.x * static_cast<float>(width)),
                          std::floor(fraction.y * static_cast<float>(height)));
    return glm::vec3(place + offset * FitIn(width, height), 0.0f);
}

void ScreenAnchor::Place(int width, int height) {
    Engine::Transformation* transformation = entity->transformation;
    const float scale = FitIn(width, height);
    transformation->localMatrix =
        glm::scale(glm::translate(glm::mat4(1.0f), PlaceIn(width, height)), glm::vec3(scale, scale, 1.0f));
    transformation->Update();
    placedFor = {width, height};
}

void ScreenAnchor::OnViewResized(int width, int height) {
    // The screen's matrix is place × scale × the moves made since, each move in the screen's
    // own pixels (Translate multiplies on the right): recover the moves, then rebuild.
    Engine::Transformation* transformation = entity->transformation;
    // Read before Place overwrites placedFor. At scale 0.5, 50 window pixels come back as a move
    // of 100. Only translation is kept.
    const glm::vec3 moved =
        (glm::vec3(transformation->localMatrix[3]) - PlaceIn(placedFor.x, placedFor.y)) / FitIn(placedFor.x, placedFor.y);
    Place(width, height);
    transformation->localMatrix = glm::translate(transformation->localMatrix, moved);
    transformation->Update();
}

} // namespace Game
