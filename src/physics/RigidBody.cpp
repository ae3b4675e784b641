#include "physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/Entity.h"
#include "engine/Transformation.h"

namespace Engine {

RigidBody::~RigidBody() {}

void RigidBody::Init() {}

void RigidBody::WritePoseToEntity() {
    btTransform pose = actor->getWorldTransform() * principal.inverse();
    btScalar m[16];
    pose.getOpenGLMatrix(m);
    Transformation* transformation = entity->transformation;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            transformation->localMatrix[column][row] = m[column * 4 + row];
    transformation->Update();
}

} // namespace Engine
