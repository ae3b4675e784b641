#pragma once
// Component: the unit of behaviour attached to an Entity.
// Owned by its entity. Components do no per-frame work themselves: their Init() creates
// Operations and hands them to one of the engine's passes.

namespace Engine {

class Entity;

class Component {
public:
    Entity* entity = nullptr; // the entity this component belongs to; null until attached (not owned)

    virtual ~Component() = default;

    // Called after the entity's Transformation recomputed its world matrix.
    virtual void OnTransformationChanged() {}
    // Called by Entity::AddComponent right after the component joined the entity.
    virtual void OnAttach() {}
    // Called once, after every component of the same batch was wired up: GL objects,
    // physics bodies and operations are created here, never earlier.
    virtual void Init() {}
    // Called once, before Init(): resolves references to sibling components.
    virtual void WireUp() {}
    // Called when the window's picture took a new size (pixels, at least 1 × 1), before the
    // frame that first draws at that size.
    virtual void OnViewResized(int /*width*/, int /*height*/) {}
};

} // namespace Engine
