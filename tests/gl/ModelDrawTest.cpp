// Model drawing: culling against the rendering camera, the HUD filter, meshes whose materials
// cannot be drawn, shadow-map exclusion of transparent models, additive blending, texture units
// after the shadow maps, primitive restart, and the near and far models of one object. Draws
// are counted with GL primitive queries.

#include "GlTestSupport.h"
#include "SceneBuilders.h"

#include <limits>

#include "engine/Entity.h"
#include "engine/Operation.h"
#include "engine/Pass.h"
#include "engine/Transformation.h"
#include "render/Camera.h"
#include "render/Model.h"
#include "render/RenderPass.h"
#include "render/ShaderProgram.h"

using namespace GlTest;

namespace {

// Most tests build a small scene, call StartScene and count the primitives of a frame. A quad is
// two triangles, so the counts are multiples of two, and they tell which passes drew which meshes
// even where nothing can be seen on screen.
class ModelDraw : public EngineTest {
protected:
    // Null until AddCamera runs, so a test has to call that before it uses the pointer.
    Engine::Camera* camera = nullptr;

    // Camera at (0, 10, 30) looking at the origin.
    void AddCamera() { camera = AddMainCamera(engine, glm::vec3(0.0f, 10.0f, 30.0f), glm::vec3(0.0f)); }

    // Primitives sent to the GPU during one frame (all cameras and passes).
    GLuint PrimitivesInFrame() {
        GLuint query = 0;
        glGenQueries(1, &query);
        // The query encloses the whole frame, so shadow map draws are counted along with the scene
        // pass.
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        Frame();
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint count = 0;
        // Asking for GL_QUERY_RESULT waits until the GPU has finished, so the count is final when
        // it is returned.
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
        glDeleteQueries(1, &query);
        return count;
    }

    // A flat quad with sides of 10 units. The centre goes into the vertices themselves and is
    // separate from the position that AddModel gives the model.
    GeneratedResource* Quad(const glm::vec3& centre = glm::vec3(0.0f), uint8_t r = 200, uint8_t g = 200,
                            uint8_t b = 200) {
        return new GeneratedResource({HorizontalQuad(centre, glm::vec2(10.0f), SolidTexture(r, g, b))});
    }

    // A square of 16 by 16 around its own origin, drawn in pixel coordinates: the model's position
    // is the pixel on which it is centred. Normals and tangents are zero, as the sprite is shown
    // unlit.
    GeneratedResource* Sprite(uint8_t r, uint8_t g, uint8_t b) {
        auto* mesh = new Engine::Mesh();
        const glm::vec3 n(0.0f);
        mesh->vertices = {{{-8, 8, 0}, n, {0, 1}, n, n},
                          {{-8, -8, 0}, n, {0, 0}, n, n},
                          {{8, 8, 0}, n, {1, 1}, n, n},
                          {{8, -8, 0}, n, {1, 0}, n, n}};
        mesh->indices = {0, 1, 2, 2, 3, 1};
        mesh->renderType = Engine::kRenderSprite;
        mesh->diffuseTexture.push_back(SolidTexture(r, g, b));
        auto* resource = new GeneratedResource({mesh});
        resource->castsShadows = false;
        return resource;
    }

    // For a sampler uniform the value is the number of the texture unit it reads. The result stays
    // -1 if the location is not valid in the program.
    GLint UniformValue(GLint location) {
        GLint value = -1;
        glGetUniformiv(engine->renderPass->program->programId, location, &value);
        return value;
    }
};

} // namespace

TEST_F(ModelDraw, ACullableMeshBehindTheCameraIsSkippedOnlyWhileCullingIsOn) {
    AddCamera();
    AddModel(engine, Quad(glm::vec3(0.0f, 0.0f, 80.0f)), glm::vec3(0.0f), true);
    StartScene();
    EXPECT_EQ(PrimitivesInFrame(), 0u);
    engine->debug.frustumCulling = false;
    EXPECT_EQ(PrimitivesInFrame(), 2u);
}

TEST_F(ModelDraw, AMeshThatIsNotCullableIsDrawnWherever) {
    AddCamera();
    // The same quad behind the camera as in the test before, but not cullable, so it is sent to
    // the GPU with culling left on.
    AddModel(engine, Quad(glm::vec3(0.0f, 0.0f, 80.0f)), glm::vec3(0.0f), false);
    StartScene();
    EXPECT_EQ(PrimitivesInFrame(), 2u);
}

TEST_F(ModelDraw, SpritesAreNeverCulledAndOnlyCamerasWithAHudDrawThem) {
    AddCamera();
    // Pixel coordinates: as a world box this lies far outside the 3D frustum.
    AddModel(engine, Sprite(0, 255, 0), glm::vec3(160.0f, 120.0f, 0.0f), true);
    StartScene();
    EXPECT_EQ(PrimitivesInFrame(), 2u);
    const std::vector<uint8_t> pixels = ReadWindowPixels(width, height);
    // Pixel (160, 120) counted from the top left. The rows read back start at the bottom, so row
    // 120 is found at height - 1 - 120.
    const uint8_t* centre = &pixels[(static_cast<size_t>(height - 1 - 120) * width + 160) * 4];
    EXPECT_EQ(centre[1], 255) << "the sprite shows its texture unlit at its pixel position";
    // The sprite is the only model in the scene, so switching the HUD off for this camera has to
    // bring the count down to zero.
    camera->drawHud = false;
    EXPECT_EQ(PrimitivesInFrame(), 0u);
}

TEST_F(ModelDraw, AMeshWithoutExactlyOneDiffuseTextureIsReportedOnceAndSkipped) {
    AddCamera();
    Engine::Mesh* bare = HorizontalQuad(glm::vec3(0.0f), glm::vec2(10.0f), nullptr);
    bare->name = "bare";
    Engine::Mesh* twoSpeculars = HorizontalQuad(glm::vec3(0.0f), glm::vec2(10.0f), SolidTexture(1, 1, 1));
    twoSpeculars->name = "shiny";
    twoSpeculars->specularTexture = {SolidTexture(2, 2, 2), SolidTexture(3, 3, 3)};
    Engine::Mesh* fine = HorizontalQuad(glm::vec3(0.0f), glm::vec2(10.0f), SolidTexture(4, 4, 4));
    auto* resource = new GeneratedResource({bare, twoSpeculars, fine});
    resource->name = "objects/odd/odd.obj";
    AddModel(engine, resource, glm::vec3(0.0f), false);
    AddModel(engine, resource, glm::vec3(5.0f, 0.0f, 0.0f), false);
    AddSearchLight(engine, glm::vec3(0.0f, 50.0f, 0.0f), glm::vec3(0.0f)); // the depth pass skips them too
    StartScene();
    testing::internal::CaptureStdout();
    const GLuint first = PrimitivesInFrame();
    const GLuint second = PrimitivesInFrame();
    const std::string output = testing::internal::GetCapturedStdout();
    // Two models × one drawable quad, in the scene pass and the shadow map; the second frame
    // keeps the map, since nothing in it moved.
    EXPECT_EQ(first, 8u);
    EXPECT_EQ(second, 4u);
    for (const char* mesh : {"\"bare\" has 0 diffuse and 0 specular", "\"shiny\" has 1 diffuse and 2 specular"}) {
        const std::string line = std::string("Model objects/odd/odd.obj: mesh ") + mesh;
        const size_t at = output.find(line);
        EXPECT_NE(at, std::string::npos) << output;
        EXPECT_EQ(output.find(line, at + 1), std::string::npos) << "reported once: " << output;
    }
}

TEST_F(ModelDraw, ATransparentModelIsLeftOutOfTheShadowMap) {
    AddCamera();
    Engine::Model* model = AddModel(engine, Quad(), glm::vec3(0.0f), false);
    AddSearchLight(engine, glm::vec3(0.0f, 50.0f, 0.0f), glm::vec3(0.0f));
    StartScene();
    EXPECT_EQ(PrimitivesInFrame(), 4u) << "scene pass and shadow map";
    // The alpha is changed after the scene has started, so the choice to leave the model out of
    // the shadow map has to be made at each draw, not once at setup.
    model->alpha = 0.25f;
    EXPECT_EQ(PrimitivesInFrame(), 2u) << "scene pass only";
}

TEST_F(ModelDraw, ATransparentModelAddsItsColourWhileBlendingIsOn) {
    AddCamera();
    AddSun(engine);
    AddModel(engine, Quad(glm::vec3(0.0f), 0, 0, 255), glm::vec3(0.0f), false);
    Engine::Model* glass = AddModel(engine, Sprite(0, 200, 0), glm::vec3(160.0f, 120.0f, 0.0f));
    glass->alpha = 0.25f;
    StartScene();
    auto centre = [this]() {
        const std::vector<uint8_t> pixels = ReadWindowPixels(width, height);
        const uint8_t* p = &pixels[(static_cast<size_t>(height - 1 - 120) * width + 160) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    Frame();
    const std::vector<int> blended = centre();
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "blending is switched on only around the draw";
    engine->debug.blending = false;
    Frame();
    const std::vector<int> opaque = centre();
    EXPECT_EQ(blended[1], 200);
    EXPECT_EQ(opaque[1], 200);
    EXPECT_GT(blended[2], 10) << "the blue ground shows through the additive sprite";
    EXPECT_EQ(opaque[2], 0);
}

TEST_F(ModelDraw, MaterialTexturesFollowTheShadowMapsOfTheRun) {
    AddCamera();
    Engine::TextureResource* diffuse = SolidTexture(10, 10, 10);
    Engine::TextureResource* specular = SolidTexture(20, 20, 20);
    Engine::Mesh* withSpecular = HorizontalQuad(glm::vec3(0.0f), glm::vec2(10.0f), diffuse);
    withSpecular->specularTexture.push_back(specular);
    AddModel(engine, new GeneratedResource({withSpecular}), glm::vec3(0.0f), false);
    for (int i = 0; i < 3; ++i)
        AddSearchLight(engine, glm::vec3(10.0f * i, 50.0f, 0.0f), glm::vec3(0.0f));
    StartScene();
    Frame();
    // The shadow cameras run after the main view and unbind their own unit; run the main
    // view alone once more to see what its draw left bound.
    ASSERT_EQ(engine->cameraPass->operations[0]->component, camera);
    engine->cameraPass->operations[0]->Execute();
    // Three shadow maps take units 0 to 2.
    EXPECT_EQ(engine->renderPass->firstFreeUnit, 3);
    EXPECT_EQ(UniformValue(engine->renderPass->Uniforms().materialDiffuseLocation), 3);
    EXPECT_EQ(UniformValue(engine->renderPass->Uniforms().materialSpecularLocation), 4);
    GLint bound = 0;
    glActiveTexture(GL_TEXTURE3);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), diffuse->textureId);
    glActiveTexture(GL_TEXTURE4);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), specular->textureId);
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(ModelDraw, WithoutASpecularTextureBothSamplersReadTheDiffuseOne) {
    AddCamera();
    AddModel(engine, Quad(), glm::vec3(0.0f), false);
    StartScene();
    Frame();
    EXPECT_EQ(engine->renderPass->firstFreeUnit, 0);
    EXPECT_EQ(UniformValue(engine->renderPass->Uniforms().materialDiffuseLocation), 0);
    EXPECT_EQ(UniformValue(engine->renderPass->Uniforms().materialSpecularLocation), 0);
}

TEST_F(ModelDraw, PrimitiveRestartSplitsAStripOnlyAroundItsOwnDraw) {
    AddCamera();
    auto* strip = new Engine::Mesh();
    const glm::vec3 up(0, 1, 0), zero(0.0f);
    // Each row is a strip of two unit-deep edges. Integer division gives x = 0, 0, 4, 4 for i = 0
    // to 3, and i % 2 gives z = 0, 1, 0, 1; the second row lies 3 further along z, so the strips
    // do not touch.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 4; ++i)
            strip->vertices.push_back({{static_cast<float>(i / 2) * 4.0f, 0.0f, static_cast<float>(i % 2 + row * 3)},
                                       up, {0, 0}, zero, zero});
    // The fifth entry is no vertex: the mesh has only eight. It must equal restartIndex below, or
    // GL would take it as a vertex far beyond the buffer.
    strip->indices = {0, 1, 2, 3, 0xFFFFu, 4, 5, 6, 7};
    strip->drawMode = GL_TRIANGLE_STRIP;
    strip->restartIndex = 0xFFFFu;
    strip->diffuseTexture.push_back(SolidTexture(1, 2, 3));
    AddModel(engine, new GeneratedResource({strip}), glm::vec3(0.0f), false);
    StartScene();
    // Two strips of four vertices: two triangles each. Without the restart the nine indices
    // would make seven.
    EXPECT_EQ(PrimitivesInFrame(), 4u);
    // Restart is global GL state. Left on, it would cut the draw of any later mesh that uses
    // 0xFFFF as a real index.
    EXPECT_FALSE(glIsEnabled(GL_PRIMITIVE_RESTART));
}

// A near and a far model of one object on one entity: the player's eye decides which one is
// drawn, in the scene pass and in a search light's shadow map alike (the light itself being
// farther from the object than the cut).
TEST_F(ModelDraw, ThePlayersDistanceChoosesTheNearOrTheFarModelForEveryCamera) {
    AddCamera();
    AddSearchLight(engine, glm::vec3(0.0f, 50.0f, 0.0f), glm::vec3(0.0f));
    constexpr float kCut = 40.0f;
    Engine::Model* nearModel = AddModel(engine, Quad(), glm::vec3(0.0f));
    // The far model: two quads, four triangles, so that the counts tell the two apart.
    auto* farResource = new GeneratedResource({HorizontalQuad(glm::vec3(-2.0f, 0.0f, 0.0f), glm::vec2(6.0f), SolidTexture(90, 90, 90)),
                                               HorizontalQuad(glm::vec3(2.0f, 0.0f, 0.0f), glm::vec2(6.0f), SolidTexture(90, 90, 90))});
    auto* farModel = new Engine::Model(farResource, false, true);
    nearModel->entity->AddComponent(farModel);
    nearModel->drawnUntil = kCut;
    farModel->drawnFrom = kCut;
    StartScene();

    struct Case {
        const char* what;
        glm::vec3 position; // of the object; the eye is at (0, 10, 30)
        GLuint primitives;  // scene pass and shadow map
    };
    const Case cases[] = {
        {"31.6 from the eye: the near model", glm::vec3(0.0f), 4u},
        {"43.2 from the eye: the far model", glm::vec3(0.0f, 0.0f, -12.0f), 8u},
        {"back within the cut", glm::vec3(0.0f, 0.0f, -5.0f), 4u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nearModel->entity->transformation->Translate(c.position - nearModel->entity->transformation->WorldPosition());
        EXPECT_EQ(PrimitivesInFrame(), c.primitives);
    }
    // Without a bound the near model is drawn at any distance.
    nearModel->drawnUntil = std::numeric_limits<float>::infinity();
    farModel->hidden = true;
    nearModel->entity->transformation->Translate(glm::vec3(0.0f, 0.0f, -12.0f) - nearModel->entity->transformation->WorldPosition());
    EXPECT_EQ(PrimitivesInFrame(), 4u);
}
