// The engine starts a real GL 3.3 core context and links both materials from the working directory.

#include "GlTestSupport.h"

#include <btBulletDynamicsCommon.h>

#include "render/DepthPass.h"
#include "render/RenderPass.h"
#include "render/ShaderProgram.h"

// The GL tests' own engine fixture, under the name of the unit these tests are about.
using GameEngine = GlTest::EngineTest;

TEST_F(GameEngine, InitCreatesACoreContextTheWorldAndLinksBothMaterials) {
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);

    for (GLuint program : {engine->renderPass->program->programId, engine->depthPass->program->programId}) {
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
    }
    EXPECT_NE(engine->depthPass->mvpLocation, -1);
    EXPECT_NE(engine->renderPass->Uniforms().modelLocation, -1);

    ASSERT_NE(engine->physics.scene, nullptr);
    EXPECT_FLOAT_EQ(engine->physics.scene->getGravity().y(), -9.81f);
    EXPECT_FLOAT_EQ(engine->physics.timeScale, 0.0033333336f);
}

TEST_F(GameEngine, AnEmptySceneRunsFramesAndShutsDownCleanly) {
    StartScene();
    Frames(3);
    engine->Shutdown();
    EXPECT_EQ(engine->physics.scene, nullptr);
    EXPECT_EQ(engine->glContext, nullptr);
}
