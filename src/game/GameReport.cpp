/*
 * Formats the player's state and counters first, then appends one position for each log component
 * found on the root's direct children.
 */
#include "game/GameReport.h"

#include <cstdio>
#include <typeinfo>

#include "engine/Entity.h"
#include "engine/Transformation.h"
#include "game/Player.h"
#include "game/WoodInteraction.h"

namespace Game {

std::string DescribeGame(const Player& player, const Engine::Entity& root) {
    // Won hides lost, and either hides the intro.
    const char* state = player.won ? "won" : player.lost ? "lost" : player.introActive ? "intro" : "playing";
    char text[96];
    std::snprintf(text, sizeof text, "Game: %s, delivered %d, blood %.4f, logs", state, player.woodDelivered,
                  player.bloodLevel);
    std::string line = text;
    for (const Engine::Entity* child : root.children) {
        for (const Engine::Component* component : child->components) {
            // An exact type match: a class derived from WoodInteraction would not be listed.
            if (typeid(*component) != typeid(WoodInteraction))
                continue;
            const glm::vec3 at = child->transformation->WorldPosition();
            // The buffer is free for reuse, since line already holds a copy.
            std::snprintf(text, sizeof text, " (%.1f %.1f %.1f)", at.x, at.y, at.z);
            line += text;
        }
    }
    return line;
}

} // namespace Game
