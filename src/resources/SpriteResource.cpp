#include "resources/SpriteResource.h"

#include "render/TextureRenderable.h"
#include "resources/Mesh.h"

namespace Engine {

SpriteResource::SpriteResource(TextureRenderable* texture) : RenderableResource(""), texture(texture) {}

SpriteResource* SpriteResource::Shared(TextureRenderable* texture) {
    SpriteResource* sprite =
        Find<SpriteResource>("", [texture](SpriteResource& candidate) { return candidate.texture == texture; });
    return sprite ? sprite : new SpriteResource(texture);
}

SpriteResource::~SpriteResource() {
    for (Mesh* mesh : meshes)
        delete mesh;
}

void SpriteResource::Load() {
    texture->Prepare();
    // Screens are drawn over the scene; they have no place in a shadow map.
    castsShadows = false;

    Mesh* mesh = new Mesh();
    // Half sizes in whole pixels: an odd-sized image loses its last pixel column or row
    // rather than landing between pixels.
    const float hw = static_cast<float>(texture->GetWidth() / 2);
    const float hh = static_cast<float>(texture->GetHeight() / 2);
    // The screen projection points y down the screen, so the lower-left corner (+hh) takes
    // texture row 1, the last row of the uploaded image: the picture comes out upright.
    const glm::vec3 none(0.0f);
    mesh->vertices = {
        Vertex{glm::vec3(-hw, hh, 0.0f), none, glm::vec2(0.0f, 1.0f), none, none},
        Vertex{glm::vec3(-hw, -hh, 0.0f), none, glm::vec2(0.0f, 0.0f), none, none},
        Vertex{glm::vec3(hw, hh, 0.0f), none, glm::vec2(1.0f, 1.0f), none, none},
        Vertex{glm::vec3(hw, -hh, 0.0f), none, glm::vec2(1.0f, 0.0f), none, none},
    };
    mesh->indices = {0, 1, 2, 2, 3, 1};
    mesh->diffuseTexture.push_back(texture);
    mesh->renderType = kRenderSprite;
    mesh->SetupBuffers();
    meshes.push_back(mesh);
}

} // namespace Engine
