#pragma once
// Entity: a node of the scene tree. Owns its components (the Transformation first) and its
// children; destroying it destroys the children first, then the components, in list order.

#include <typeinfo>
#include <vector>

namespace Engine {

class Component;
class GameEngine;
class Transformation;

class Entity {
public:
    std::vector<Component*> components; // in order of attachment; [0] is the Transformation (owned)
    std::vector<Entity*> children;      // in creation order (owned)
    Entity* parent = nullptr;           // null for the root entity (not owned)
    GameEngine* engine = nullptr;       // the same engine for the whole tree (not owned)
    Transformation* transformation = nullptr; // == components[0] (not owned)

    explicit Entity(GameEngine* engine);
    virtual ~Entity();

    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // Takes ownership; returns the same pointer so calls can be chained.
    Component* AddComponent(Component* component);
    Entity* CreateChild();

    // Fills an empty slot with the first component of this entity whose most-derived type is
    // exactly the requested one (a derived type does not match its base). Fatal if none.
    void WireUpComponent(Component*& slot, const std::type_info& type);
    template <class T> void WireUpComponent(T*& slot) {
        Component* found = slot;
        WireUpComponent(found, typeid(T));
        slot = static_cast<T*>(found);
    }

    // Start-up walks: depth first, pre-order; the engine runs the whole WireUpAll() before InitAll().
    void WireUpAll();
    void InitAll();
    // OnViewResized() on every component of the tree, in the same order.
    void ViewResizedAll(int width, int height);
};

} // namespace Engine
