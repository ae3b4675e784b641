#pragma once
// CollectingPlaceBehaviour: the spinning, translucent arrow where logs are delivered. Its
// operation runs first in the logic pass, so a delivery happens before the logs' own
// operations could read the same E press as "drop".

#include "engine/Component.h"
#include "engine/Operation.h"

namespace Game {

class Player;

class CollectingPlaceBehaviour : public Engine::Component {
public:
    Player* player; // whose carried log may be delivered here (not owned)

    explicit CollectingPlaceBehaviour(Player* player) : player(player) {}
    void Init() override;
};

class CollectingPlaceOperation : public Engine::Operation {
public:
    explicit CollectingPlaceOperation(CollectingPlaceBehaviour* place) : Operation(place) {}
    void Execute() override;
    int GetOrder() override { return -1000; }
};

} // namespace Game
