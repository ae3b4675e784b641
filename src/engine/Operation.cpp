/*
 * Binds an operation to its component, which must not be null.
 */
#include "engine/Operation.h"

#include <cassert>

namespace Engine {

Operation::Operation(Component* component) : component(component) {
    assert(component != nullptr);
}

} // namespace Engine
