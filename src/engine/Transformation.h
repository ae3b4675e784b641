#pragma once
// Transformation: the component that places an entity. Every entity owns exactly one,
// first in its component list. Update() recomputes the world matrix (parent world × local),
// notifies the entity's components and then refreshes the whole subtree below.

#include <glm/glm.hpp>

#include "engine/Component.h"

namespace Engine {

class Transformation : public Component {
public:
    glm::mat4 localMatrix{1.0f}; // relative to the parent entity
    glm::mat4 worldMatrix{1.0f}; // valid after Update()

    void OnAttach() override;

    void Update();
    // Each multiplies the local matrix on the right (as glm::translate/rotate/scale), then Update().
    void Translate(const glm::vec3& offset);
    void Rotate(float radians, const glm::vec3& axis);
    void Scale(const glm::vec3& factors);

    // The translation column of the world matrix.
    glm::vec3 WorldPosition() const { return glm::vec3(worldMatrix[3]); }
};

} // namespace Engine
