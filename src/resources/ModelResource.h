#pragma once
// ModelResource: a model file (Wavefront OBJ under objects/) imported with Assimp into meshes
// with their material textures. Shared by every Model component showing that file; imported
// once, when the first of them initialises. Owns its meshes.

#include <string>
#include <vector>

#include "resources/RenderableResource.h"

struct aiMaterial;
struct aiMesh;
struct aiNode;
struct aiScene;

namespace Engine {

class TextureResource;

class ModelResource : public RenderableResource {
public:
    std::vector<TextureResource*> loadedTextures; // created by this import, so each file loads once (not owned)

    explicit ModelResource(std::string fileName);
    // The live model of this file, or a new one: a new game shows the models the last one loaded.
    static ModelResource* Shared(const std::string& fileName);
    ~ModelResource() override;

    void Load() override;

    // The model file's folder: the name up to its last "/" (the whole name if it has none).
    std::string GetDirectory() const;

private:
    void ProcessNode(const aiNode* node, const aiScene* scene);
    Mesh* ProcessMesh(const aiMesh* mesh, const aiScene* scene);
    std::vector<TextureResource*> LoadMaterialTextures(const aiMaterial* material, int type);
};

} // namespace Engine
