#pragma once
// Operation: one item of per-frame work, registered with (and owned by) a Pass.
// It refers to the component it works for without owning it.

namespace Engine {

class Component;
class Pass;

class Operation {
public:
    Component* component = nullptr; // never null (not owned)
    Pass* pass = nullptr;           // set when registered (not owned)

    explicit Operation(Component* component);
    virtual ~Operation() = default;

    virtual void Execute() = 0;
    // Sort key within the pass; lower runs earlier.
    virtual int GetOrder() { return 0; }
    // Frees GL objects made for this operation's work while the context still exists; called
    // by its pass's Release().
    virtual void Release() {}
};

} // namespace Engine
