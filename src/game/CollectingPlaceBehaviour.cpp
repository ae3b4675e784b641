/*
 * Each run of the operation turns the place about its y axis, then hands over the carried log if E
 * was pressed with the eye near enough. Init gives the operation to the logic pass, which owns it.
 */
#include "game/CollectingPlaceBehaviour.h"

#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "engine/Pass.h"
#include "engine/Transformation.h"
#include "game/GameRules.h"
#include "game/Player.h"
#include "game/WoodInteraction.h"
#include "render/Camera.h"

namespace Game {

void CollectingPlaceBehaviour::Init() {
    entity->engine->logicPass->AddOperation(new CollectingPlaceOperation(this));
}

void CollectingPlaceOperation::Execute() {
    auto* place = static_cast<CollectingPlaceBehaviour*>(component);
    Engine::GameEngine* engine = place->entity->engine;
    Engine::Transformation* transformation = place->entity->transformation;

    // At 0.1 degrees per millisecond a 16 ms frame turns 1.6 degrees; a 0 ms frame skips the
    // subtree update.
    const float degrees = static_cast<float>(engine->frameMs) * Level::kCollectingPlaceSpin;
    if (degrees != 0.0f)
        transformation->Rotate(glm::radians(degrees), {0.0f, 1.0f, 0.0f});

    WoodInteraction* carried = place->player->carriedWood;
    if (engine->input.keyPressed[SDL_SCANCODE_E] && carried) {
        const float distance = glm::distance(engine->playerCamera->EyePosition(), transformation->WorldPosition());
        // Height counts in this distance, and exactly 120 units is too far.
        if (distance < Level::kDeliveryDistance)
            carried->Deliver(place);
    }
}

} // namespace Game
