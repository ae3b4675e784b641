#pragma once
// The game's state in one line, printed by F10 after the eye's position, for bug reports and
// for tests that compare two games: the state (intro, playing, won, lost), the logs delivered,
// the blood level, and where every log lies.
//     Game: playing, delivered 2, blood 0.0312, logs (812.0 41.3 640.0) (820.5 40.9 655.1) …

#include <string>

namespace Engine {
class Entity;
}

namespace Game {

class Player;

// `root` is the scene's root entity: the logs are its children.
std::string DescribeGame(const Player& player, const Engine::Entity& root);

} // namespace Game
