#include "engine/Pass.h"

#include <algorithm>

#include "engine/Operation.h"

namespace Engine {

Pass::Pass(GameEngine* engine) : engine(engine) {}

Pass::~Pass() {
    for (Operation* operation : operations)
        delete operation;
}

void Pass::AddOperation(Operation* operation) {
    operations.push_back(operation);
    operation->pass = this;
    // Order values are read now and never again: the camera pass relies on the player's camera
    // being set at registration time. Stable, so operations of equal order keep
    // the order they were registered in: the scene pass breaks its draw-order ties by it.
    std::stable_sort(operations.begin(), operations.end(),
                     [](Operation* a, Operation* b) { return a->GetOrder() < b->GetOrder(); });
}

void Pass::Release() {
    for (Operation* operation : operations)
        operation->Release();
}

void Pass::ClearScene() {
    for (Operation* operation : operations) {
        operation->Release();
        delete operation;
    }
    operations.clear();
}

void Pass::Run() {
    Begin();
    for (Operation* operation : operations)
        operation->Execute();
    End();
}

} // namespace Engine
