/*
 * Keeps world matrices in step with local ones: Translate, Rotate and Scale edit the local matrix,
 * then Update() carries the change down the subtree.
 */
#include "engine/Transformation.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Entity.h"

namespace Engine {

void Transformation::OnAttach() { Update(); }

void Transformation::Update() {
    Entity* parent = entity->parent;
    worldMatrix = parent ? parent->transformation->worldMatrix * localMatrix : localMatrix;
    for (size_t i = 0; i < entity->components.size(); ++i)
        entity->components[i]->OnTransformationChanged();
    // Children come last because each reads this entity's finished worldMatrix.
    for (size_t i = 0; i < entity->children.size(); ++i)
        entity->children[i]->transformation->Update();
}

void Transformation::Translate(const glm::vec3& offset) {
    // The offset is in local axes: after a scale by 2, an offset of 1 moves 2 units in the
    // parent's space.
    localMatrix = glm::translate(localMatrix, offset);
    Update();
}

void Transformation::Rotate(float radians, const glm::vec3& axis) {
    localMatrix = glm::rotate(localMatrix, radians, axis);
    Update();
}

void Transformation::Scale(const glm::vec3& factors) {
    localMatrix = glm::scale(localMatrix, factors);
    Update();
}

} // namespace Engine
