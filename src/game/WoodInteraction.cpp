#include "game/WoodInteraction.h"

#include <btBulletDynamicsCommon.h>

#include <iostream>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "engine/Pass.h"
#include "engine/Transformation.h"
#include "game/CollectingPlaceBehaviour.h"
#include "game/GameRules.h"
#include "game/Player.h"
#include "physics/CameraMovement.h"
#include "physics/CharacterController.h"
#include "physics/RigidBody.h"
#include "physics/RopeJoint.h"
#include "render/Camera.h"
#include "render/Model.h"

namespace Game {

WoodInteraction::~WoodInteraction() {
    // The world deletes the rope at shutdown; only forget where it would report to.
    if (joint)
        joint->holder = nullptr;
}

void WoodInteraction::WireUp() { entity->WireUpComponent(body); }

void WoodInteraction::Init() { entity->engine->logicPass->AddOperation(new WoodInteractionOperation(this)); }

void WoodInteraction::ReleaseRope() {
    if (joint) {
        entity->engine->physics.scene->removeConstraint(joint);
        delete joint; // clears `joint` through its holder
    }
    joint = nullptr;
}

void WoodInteraction::Take(float distance) {
    using namespace Level;
    if (body->isStatic) {
        // The first take: announce it, lift the log off the ground and let it move from now on.
        std::cout << distance << std::endl;
        entity->transformation->Translate({0.0f, kLiftOnFirstTake, 0.0f});
        model->cullable = false;
        body->isStatic = false;
        body->Init();
    }
    Engine::CharacterController* controller = player->cameraMovement->controller;
    const btVector3 anchor = body->BodyPointFromEntity(btVector3(kRopeAnchorAlongLog, 0, 0));
    joint = new Engine::RopeJoint(*body->actor, anchor, *controller->body, btVector3(0, 0, 0));
    joint->SetMaxDistance(kRopeLength);
    joint->holder = &joint;
    // The log and the player's body do not collide while tied: the rope keeps them apart enough.
    entity->engine->physics.scene->addConstraint(joint, true);
    player->carriedWood = this;
}

void WoodInteraction::Deliver(CollectingPlaceBehaviour* place) {
    Engine::Transformation* transformation = entity->transformation;
    const glm::vec3 above =
        place->entity->transformation->WorldPosition() + glm::vec3(0.0f, Level::kDeliveryDropHeight, 0.0f);
    transformation->localMatrix = glm::translate(glm::mat4(1.0f), above);
    transformation->Update();
    transformation->Rotate(glm::radians(90.0f), {0.0f, 1.0f, 0.0f});
    // Rebuilding the body deletes the rope on the old one.
    body->Init();
    delivered = true;
    player->woodDelivered += 1;
    ReleaseRope();
    player->carriedWood = nullptr;
}

void WoodInteractionOperation::Execute() {
    auto* wood = static_cast<WoodInteraction*>(component);
    Engine::GameEngine* engine = wood->entity->engine;
    if (!engine->input.keyPressed[SDL_SCANCODE_E] || wood->delivered)
        return;
    Player* player = wood->player;
    if (player->carriedWood) {
        // E while carrying drops the carried log, wherever the player is.
        if (wood->joint) {
            wood->ReleaseRope();
            player->carriedWood = nullptr;
        }
        return;
    }
    const glm::vec3 eye = engine->playerCamera->EyePosition();
    const float distance = glm::distance(eye, wood->entity->transformation->WorldPosition());
    if (!(distance < Level::kPickUpDistance))
        return;
    wood->Take(distance);
}

} // namespace Game
