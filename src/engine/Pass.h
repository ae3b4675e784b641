#pragma once
// Pass: an ordered list of operations that run together: the logic pass, the camera pass,
// the scene render pass and the shadow depth pass. Owns its operations.

#include <vector>

namespace Engine {

class GameEngine;
class Operation;

class Pass {
public:
    std::vector<Operation*> operations; // by GetOrder() ascending, then registration (owned)
    GameEngine* engine = nullptr;       // (not owned)

    explicit Pass(GameEngine* engine);
    virtual ~Pass();

    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    virtual void Begin() {}
    virtual void End() {}
    // Creates the pass's GL resources; called once after the GL context exists.
    virtual void Init() {}
    // Frees the pass's GL resources while the context still exists; called by Shutdown().
    // Releases every operation; passes with GL objects of their own release those too.
    virtual void Release();
    // Lets go of the scene for a new game: every operation is released and deleted; the pass
    // keeps its own GL objects (its shader programs). Passes that remember parts of the scene
    // (lights, the sea) forget them too.
    virtual void ClearScene();

    // Takes ownership and re-sorts the whole list by the operations' current order values;
    // operations of equal order stay in registration order.
    void AddOperation(Operation* operation);
    // Begin(), every operation in list order, End().
    virtual void Run();
};

} // namespace Engine
