#include "resources/ModelResource.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <iostream>
#include <memory>

#include "resources/Mesh.h"
#include "resources/TextureResource.h"

namespace Engine {

namespace {
// Tangent space for later normal mapping, triangles only, and v flipped because image rows
// are stored top first while GL's texture origin is the bottom left. (0x800009)
constexpr unsigned int kImportFlags = aiProcess_CalcTangentSpace | aiProcess_Triangulate | aiProcess_FlipUVs;
static_assert(kImportFlags == 0x800009, "the model files are authored for exactly these steps");

glm::vec3 ToVec3(const aiVector3D& v) { return glm::vec3(v.x, v.y, v.z); }

void Append(std::vector<TextureRenderable*>& list, const std::vector<TextureResource*>& textures) {
    list.insert(list.end(), textures.begin(), textures.end());
}
} // namespace

ModelResource::ModelResource(std::string fileName) : RenderableResource(std::move(fileName)) {}

ModelResource* ModelResource::Shared(const std::string& fileName) {
    ModelResource* model = Find<ModelResource>(fileName);
    return model ? model : new ModelResource(fileName);
}

ModelResource::~ModelResource() {
    // The meshes are ours; the textures are resources of their own, released with all others.
    for (Mesh* mesh : meshes)
        delete mesh;
}

void ModelResource::Load() {
    // The importer owns the imported scene and frees it when it goes out of scope.
    Assimp::Importer importer;
    std::cout << "Load Model " << name << std::endl;
    const aiScene* scene = importer.ReadFile(name, kImportFlags);
    if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->mRootNode) {
        // Not fatal: the model simply draws nothing and the game goes on.
        std::cout << "ERROR::ASSIMP:: " << importer.GetErrorString() << std::endl;
        return;
    }
    ProcessNode(scene->mRootNode, scene);
    for (Mesh* mesh : meshes)
        mesh->SetupBuffers();
}

std::string ModelResource::GetDirectory() const {
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(0, slash);
}

// Depth first, a node's own meshes before its children's. Node transformations are not
// applied: our model files keep every mesh in the model's own coordinates.
void ModelResource::ProcessNode(const aiNode* node, const aiScene* scene) {
    for (unsigned int i = 0; i < node->mNumMeshes; ++i)
        meshes.push_back(ProcessMesh(scene->mMeshes[node->mMeshes[i]], scene));
    for (unsigned int i = 0; i < node->mNumChildren; ++i)
        ProcessNode(node->mChildren[i], scene);
}

Mesh* ModelResource::ProcessMesh(const aiMesh* source, const aiScene* scene) {
    // Held by a smart pointer until complete: a texture that fails to load ends the program
    // through the fatal path, which tests turn into an exception.
    auto mesh = std::make_unique<Mesh>();
    mesh->name = source->mName.C_Str();

    const bool hasTexCoords = source->HasTextureCoords(0);
    const bool hasTangents = source->HasTangentsAndBitangents() && source->mNumVertices > 0;
    const bool hasNormals = source->HasNormals();
    mesh->vertices.reserve(source->mNumVertices);
    for (unsigned int j = 0; j < source->mNumVertices; ++j) {
        Vertex vertex;
        vertex.position = ToVec3(source->mVertices[j]);
        // A file without normals gets upward normals: lit like flat ground rather than garbage.
        vertex.normal = hasNormals ? ToVec3(source->mNormals[j]) : glm::vec3(0.0f, 1.0f, 0.0f);
        vertex.texCoords = hasTexCoords ? glm::vec2(source->mTextureCoords[0][j].x, source->mTextureCoords[0][j].y)
                                        : glm::vec2(0.0f);
        vertex.tangent = hasTangents ? ToVec3(source->mTangents[j]) : glm::vec3(0.0f);
        vertex.bitangent = hasTangents ? ToVec3(source->mBitangents[j]) : glm::vec3(0.0f);
        mesh->vertices.push_back(vertex);
    }
    for (unsigned int f = 0; f < source->mNumFaces; ++f) {
        const aiFace& face = source->mFaces[f];
        mesh->indices.insert(mesh->indices.end(), face.mIndices, face.mIndices + face.mNumIndices);
    }

    const aiMaterial* material = scene->mMaterials[source->mMaterialIndex];
    Append(mesh->diffuseTexture, LoadMaterialTextures(material, aiTextureType_DIFFUSE));
    Append(mesh->specularTexture, LoadMaterialTextures(material, aiTextureType_SPECULAR));
    // Our OBJ files carry normal maps in the "bump" slot, which the importer reports as height.
    Append(mesh->normalTexture, LoadMaterialTextures(material, aiTextureType_HEIGHT));
    Append(mesh->heightTexture, LoadMaterialTextures(material, aiTextureType_AMBIENT));
    return mesh.release();
}

std::vector<TextureResource*> ModelResource::LoadMaterialTextures(const aiMaterial* material, int type) {
    std::vector<TextureResource*> textures;
    const aiTextureType textureType = static_cast<aiTextureType>(type);
    for (unsigned int i = 0; i < aiGetMaterialTextureCount(material, textureType); ++i) {
        aiString path;
        aiGetMaterialTexture(material, textureType, i, &path);
        // Material files written on Windows separate folders with "\": the same relative path as
        // with "/", the only separator here. Otherwise joined as written, without normalising
        // "." or "..".
        std::string relative = path.C_Str();
        std::replace(relative.begin(), relative.end(), '\\', '/');
        const std::string fullPath = GetDirectory() + "/" + relative;
        TextureResource* shared = nullptr;
        for (TextureResource* texture : loadedTextures) {
            if (texture->name == fullPath) {
                shared = texture;
                break;
            }
        }
        if (!shared) {
            std::cout << "Load Texture " << fullPath << std::endl;
            shared = new TextureResource(fullPath, true);
            // Loaded now, so its GL texture exists before any mesh buffer is set up.
            shared->EnsureLoaded();
            loadedTextures.push_back(shared);
        }
        textures.push_back(shared);
    }
    return textures;
}

} // namespace Engine
