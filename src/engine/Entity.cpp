#include "engine/Entity.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/GameEngine.h"
#include "engine/Transformation.h"
#include "platform/FatalError.h"

namespace Engine {

namespace {
// "Engine::Camera" reads better in an error message than the mangled "N6Engine6CameraE".
std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? demangled.get() : type.name();
}
} // namespace

Entity::Entity(GameEngine* engine) : engine(engine) {
    transformation = new Transformation();
    AddComponent(transformation);
}

Entity::~Entity() {
    // Children first, then our own components: a child's components may still look at ours.
    for (Entity* child : children)
        delete child;
    for (Component* component : components)
        delete component;
}

Component* Entity::AddComponent(Component* component) {
    component->entity = this;
    components.push_back(component);
    component->OnAttach();
    if (engine && engine->running)
        engine->pendingComponents.push_back(component);
    return component;
}

Entity* Entity::CreateChild() {
    Entity* child = new Entity(engine);
    child->parent = this;
    children.push_back(child);
    return child;
}

void Entity::WireUpComponent(Component*& slot, const std::type_info& type) {
    if (slot)
        return;
    for (Component* component : components) {
        // Exact type only: a request for a base class never matches a derived component.
        if (typeid(*component) == type) {
            slot = component;
            return;
        }
    }
    FatalError("Could not WireUp Component " + ReadableTypeName(type));
}

// The walks index the lists instead of iterating them, so that a hook which attaches a
// component or creates a child cannot invalidate the loop.
void Entity::WireUpAll() {
    for (size_t i = 0; i < components.size(); ++i)
        components[i]->WireUp();
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->WireUpAll();
}

void Entity::InitAll() {
    for (size_t i = 0; i < components.size(); ++i)
        components[i]->Init();
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->InitAll();
}

void Entity::ViewResizedAll(int width, int height) {
    for (size_t i = 0; i < components.size(); ++i)
        components[i]->OnViewResized(width, height);
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->ViewResizedAll(width, height);
}

} // namespace Engine
