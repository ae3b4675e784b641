// Every model through Assimp with the game's import flags: one diffuse texture per mesh
// that exists beside the model, normals and texture coordinates, and the sizes the
// level loader's placements assume.
#include "GeneratedData.h"
#include "game/GameFiles.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <utility>

namespace DatagenTest {
namespace {

namespace fs = std::filesystem;

// The game's flags: tangent space, triangulation, flipped texture v (0x800009).
constexpr unsigned kImportFlags = aiProcess_CalcTangentSpace | aiProcess_Triangulate | aiProcess_FlipUVs;
static_assert(kImportFlags == 0x800009, "the game's import flags");

struct Bounds {
    aiVector3D min{FLT_MAX, FLT_MAX, FLT_MAX}, max{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    void Add(const aiVector3D& p) {
        min = aiVector3D(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
        max = aiVector3D(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
    }
    aiVector3D Size() const { return max - min; }
    aiVector3D Centre() const { return (max + min) * 0.5f; }
};

Bounds BoundsOf(const aiScene* scene) {
    Bounds b;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        for (unsigned v = 0; v < scene->mMeshes[m]->mNumVertices; ++v)
            b.Add(scene->mMeshes[m]->mVertices[v]);
    return b;
}

class Import {
public:
    explicit Import(const std::string& file) : path(FirstRun() + "/" + file) {
        scene = importer.ReadFile(path, kImportFlags);
    }
    std::string Folder() const { return path.substr(0, path.rfind('/')); }
    std::string Error() const { return importer.GetErrorString(); }

    std::string path;
    Assimp::Importer importer;
    const aiScene* scene = nullptr;
};

struct Range {
    float lo, hi;
};

struct ModelCase {
    const char* file;
    Range sizeX, sizeY, sizeZ; // extents, world units at the game's placement scale (before its own scaling)
    Range minY;                // lowest point relative to the placement point
    size_t maxTriangles;       // drawn by up to seven cameras a frame on a software renderer
};

std::ostream& operator<<(std::ostream& out, const ModelCase& c) { return out << c.file; }

class ModelFile : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ModelFile, ImportsWithOneExistingDiffuseTexturePerMesh) {
    Import model(GetParam().file);
    ASSERT_NE(model.scene, nullptr) << model.Error();
    ASSERT_EQ(model.scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE, 0u);
    ASSERT_NE(model.scene->mRootNode, nullptr);
    ASSERT_GT(model.scene->mNumMeshes, 0u);
    size_t triangles = 0;
    for (unsigned m = 0; m < model.scene->mNumMeshes; ++m) {
        const aiMesh* mesh = model.scene->mMeshes[m];
        SCOPED_TRACE(mesh->mName.C_Str());
        EXPECT_TRUE(mesh->HasNormals());
        EXPECT_TRUE(mesh->HasTextureCoords(0));
        EXPECT_TRUE(mesh->HasTangentsAndBitangents());
        EXPECT_GT(mesh->mNumFaces, 0u);
        for (unsigned f = 0; f < mesh->mNumFaces; ++f)
            ASSERT_EQ(mesh->mFaces[f].mNumIndices, 3u);
        for (unsigned v = 0; v < mesh->mNumVertices && mesh->HasNormals(); ++v)
            ASSERT_NEAR(mesh->mNormals[v].Length(), 1.0f, 0.01f);
        triangles += mesh->mNumFaces;

        const aiMaterial* material = model.scene->mMaterials[mesh->mMaterialIndex];
        ASSERT_EQ(aiGetMaterialTextureCount(material, aiTextureType_DIFFUSE), 1u);
        EXPECT_LE(aiGetMaterialTextureCount(material, aiTextureType_SPECULAR), 1u);
        aiString texture;
        ASSERT_EQ(aiGetMaterialTexture(material, aiTextureType_DIFFUSE, 0, &texture), aiReturn_SUCCESS);
        // The game joins the path to the model's folder exactly as written.
        Picture picture = LoadPicture(model.Folder() + "/" + texture.C_Str());
        ASSERT_TRUE(picture.ok) << texture.C_Str() << ": " << picture.error;
        EXPECT_TRUE(picture.bytesPerPixel == 3 || picture.bytesPerPixel == 4);
    }
    EXPECT_LE(triangles, GetParam().maxTriangles);
}

TEST_P(ModelFile, HasTheSizeItsPlacementAssumes) {
    Import model(GetParam().file);
    ASSERT_NE(model.scene, nullptr) << model.Error();
    Bounds b = BoundsOf(model.scene);
    const ModelCase& c = GetParam();
    aiVector3D size = b.Size();
    auto within = [](float value, Range r, const char* what) {
        EXPECT_TRUE(value >= r.lo - 1e-4f && value <= r.hi + 1e-4f)
            << what << " " << value << " is outside " << r.lo << " .. " << r.hi;
    };
    within(size.x, c.sizeX, "size along x");
    within(size.y, c.sizeY, "size along y");
    within(size.z, c.sizeZ, "size along z");
    within(b.min.y, c.minY, "lowest y");
}

INSTANTIATE_TEST_SUITE_P(
    Objects, ModelFile,
    ::testing::Values(
        // Palms: sunk 4 into the ground, trunk to about 60, crown about 50 across.
        ModelCase{Game::Files::kPalmModel, {35, 70}, {56, 68}, {35, 70}, {-6, 0}, 2000},
        ModelCase{Game::Files::kSecondPalmModel, {35, 70}, {56, 68}, {35, 70}, {-6, 0}, 2000},
        // Their far cuts: the same sizes from far fewer triangles.
        ModelCase{Game::Files::kFarPalmModel, {35, 70}, {56, 68}, {35, 70}, {-6, 0}, 450},
        ModelCase{Game::Files::kSecondFarPalmModel, {35, 70}, {56, 68}, {35, 70}, {-6, 0}, 300},
        // Helicopter: 45–50 long from the nose (+z) to the tail (z ≈ −35).
        ModelCase{Game::Files::kHelicopterBodyModel, {6, 14}, {8, 16}, {45, 52}, {-3, 0}, 4000},
        ModelCase{Game::Files::kMainRotorModel, {30, 48}, {0.2f, 3}, {30, 48}, {-1.5f, 0}, 600},
        ModelCase{Game::Files::kTailRotorModel, {0.2f, 2}, {1, 12}, {1, 12}, {-6, -0.5f}, 400},
        // The arrow is scaled by 10: 8–12 tall here is 80–120 in the world.
        ModelCase{Game::Files::kArrowModel, {4, 10}, {8, 12}, {4, 10}, {-1, 1}, 400},
        // The rock is scaled by 6–25 and gets a box 3 × its scale across.
        ModelCase{Game::Files::kRockModel, {2.4f, 3.6f}, {1.5f, 3.6f}, {2.4f, 3.6f}, {-1.2f, 0}, 1000},
        // The log bundle matches its 90 × 4 × 20 box.
        ModelCase{Game::Files::kWoodModel, {85, 92}, {4, 6}, {18, 22}, {-3, -2}, 2000},
        // The sky box is scaled by 280 around the player.
        ModelCase{Game::Files::kSkyboxModel, {2, 2}, {2, 2}, {2, 2}, {-1, -1}, 12}));

size_t Triangles(const aiScene* scene) {
    size_t triangles = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        triangles += scene->mMeshes[m]->mNumFaces;
    return triangles;
}

// A far cut stands in for its near model beyond a few hundred units: the same box to within a
// unit on every side (the outline the player sees switch), the same materials, and at most
// 40 % of the triangles, which is what it is for.
TEST(PalmModels, EachFarCutKeepsItsNearModelsBoxAndMaterialsFromFewerTriangles) {
    const std::pair<const char*, const char*> pairs[] = {
        {Game::Files::kPalmModel, Game::Files::kFarPalmModel},
        {Game::Files::kSecondPalmModel, Game::Files::kSecondFarPalmModel},
    };
    for (const auto& [nearFile, farFile] : pairs) {
        SCOPED_TRACE(farFile);
        Import nearModel(nearFile), farModel(farFile);
        ASSERT_TRUE(nearModel.scene && farModel.scene);
        const Bounds a = BoundsOf(nearModel.scene), b = BoundsOf(farModel.scene);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(b.min[axis], a.min[axis], 1.0f) << "axis " << axis;
            EXPECT_NEAR(b.max[axis], a.max[axis], 1.0f) << "axis " << axis;
        }
        EXPECT_LE(Triangles(farModel.scene) * 10, Triangles(nearModel.scene) * 4);
        ASSERT_EQ(farModel.scene->mNumMeshes, nearModel.scene->mNumMeshes);
        for (unsigned m = 0; m < nearModel.scene->mNumMeshes; ++m) {
            aiString nearTexture, farTexture;
            aiGetMaterialTexture(nearModel.scene->mMaterials[nearModel.scene->mMeshes[m]->mMaterialIndex],
                                 aiTextureType_DIFFUSE, 0, &nearTexture);
            aiGetMaterialTexture(farModel.scene->mMaterials[farModel.scene->mMeshes[m]->mMaterialIndex],
                                 aiTextureType_DIFFUSE, 0, &farTexture);
            EXPECT_STREQ(farTexture.C_Str(), nearTexture.C_Str()) << "mesh " << m;
        }
    }
}

float NearestVertex(const aiScene* scene, const aiVector3D& point) {
    float best = FLT_MAX;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        for (unsigned v = 0; v < scene->mMeshes[m]->mNumVertices; ++v)
            best = std::min(best, (scene->mMeshes[m]->mVertices[v] - point).Length());
    return best;
}

TEST(HelicopterModel, BodyReachesBothRotorHubsAndRotorsAreCentred) {
    Import body(Game::Files::kHelicopterBodyModel), main(Game::Files::kMainRotorModel),
        side(Game::Files::kTailRotorModel);
    ASSERT_TRUE(body.scene && main.scene && side.scene);
    // Where the level loader hangs the rotors: the mast and the tail must be right there.
    EXPECT_LT(NearestVertex(body.scene, aiVector3D(-2.5f, 9.676f, 9.347f)), 1.5f);
    EXPECT_LT(NearestVertex(body.scene, aiVector3D(-0.1404f, 5.2074f, -34.8371f)), 1.5f);
    Bounds b = BoundsOf(body.scene);
    EXPECT_GT(b.max.z, 8.0f);  // the nose leads along +z
    EXPECT_LT(b.min.z, -33.0f);
    // Rotors spin about their hubs: centred there, with blades reaching out to a disc.
    Bounds m = BoundsOf(main.scene), s = BoundsOf(side.scene);
    EXPECT_LT(std::fabs(m.Centre().x), 0.6f);
    EXPECT_LT(std::fabs(m.Centre().z), 0.6f);
    EXPECT_LT(std::fabs(s.Centre().y), 0.6f);
    EXPECT_LT(std::fabs(s.Centre().z), 0.6f);
    auto reach = [](const aiScene* scene, int axis) {
        float r = 0.0f;
        for (unsigned k = 0; k < scene->mNumMeshes; ++k)
            for (unsigned v = 0; v < scene->mMeshes[k]->mNumVertices; ++v) {
                aiVector3D p = scene->mMeshes[k]->mVertices[v];
                p[axis] = 0.0f; // distance from the spin axis
                r = std::max(r, p.Length());
            }
        return r;
    };
    EXPECT_GT(reach(main.scene, 1), 16.0f);
    EXPECT_LT(reach(main.scene, 1), 24.0f);
    EXPECT_GT(reach(side.scene, 0), 3.0f);
    EXPECT_LT(reach(side.scene, 0), 6.0f);
}

TEST(ArrowModel, PointsDownWithItsTipUnderTheShaft) {
    Import arrow(Game::Files::kArrowModel);
    ASSERT_NE(arrow.scene, nullptr) << arrow.Error();
    Bounds b = BoundsOf(arrow.scene);
    float widestY = 0.0f, widest = 0.0f;
    for (unsigned m = 0; m < arrow.scene->mNumMeshes; ++m) {
        const aiMesh* mesh = arrow.scene->mMeshes[m];
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            const aiVector3D& p = mesh->mVertices[v];
            float across = std::max(std::fabs(p.x), std::fabs(p.z));
            if (p.y < b.min.y + 0.01f) {
                EXPECT_LT(across, 0.6f) << "the lowest point is the tip on the axis";
            }
            if (across > widest)
                widest = across, widestY = p.y;
        }
    }
    // The head is the widest part, just above the tip and well below the top.
    EXPECT_GT(widestY, b.min.y + 2.0f);
    EXPECT_LT(widestY, b.min.y + b.Size().y / 2.0f);
}

TEST(WoodModel, IsCentredOnItsCollisionBox) {
    Import wood(Game::Files::kWoodModel);
    ASSERT_NE(wood.scene, nullptr) << wood.Error();
    aiVector3D centre = BoundsOf(wood.scene).Centre();
    EXPECT_LT(std::fabs(centre.x), 1.5f);
    EXPECT_LT(std::fabs(centre.y), 0.5f);
    EXPECT_LT(std::fabs(centre.z), 0.5f);
    EXPECT_GE(wood.scene->mNumMeshes, 2u) << "bark and end grain";
}

TEST(SkyboxModel, FacesInwardWithADuskOnEverySide) {
    Import sky(Game::Files::kSkyboxModel);
    ASSERT_NE(sky.scene, nullptr) << sky.Error();
    ASSERT_EQ(sky.scene->mNumMeshes, 6u);
    int sides = 0;
    for (unsigned m = 0; m < sky.scene->mNumMeshes; ++m) {
        const aiMesh* mesh = sky.scene->mMeshes[m];
        SCOPED_TRACE(mesh->mName.C_Str());
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            EXPECT_LT(mesh->mNormals[v] * mesh->mVertices[v], 0.0f) << "normal faces out";
            // Triangles wind counter-clockwise as seen from the middle of the cube.
        }
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            aiVector3D a = mesh->mVertices[face.mIndices[0]], b = mesh->mVertices[face.mIndices[1]],
                       c = mesh->mVertices[face.mIndices[2]];
            EXPECT_LT(((b - a) ^ (c - a)) * a, 0.0f);
        }
        if (std::fabs(mesh->mNormals[0].y) > 0.5f)
            continue; // the top and bottom faces
        ++sides;
        aiString texture;
        aiGetMaterialTexture(sky.scene->mMaterials[mesh->mMaterialIndex], aiTextureType_DIFFUSE, 0, &texture);
        Picture p = LoadPicture(sky.Folder() + "/" + texture.C_Str());
        ASSERT_TRUE(p.ok) << p.error;
        auto rowMean = [&](int row, int channel) {
            float sum = 0.0f;
            for (int c = 0; c < p.width; ++c)
                sum += p.At(row, c)[channel];
            return sum / p.width;
        };
        int top = 2, horizon = p.height / 2 - 3, low = p.height - 3;
        EXPECT_GT(rowMean(horizon, 0), rowMean(horizon, 2)) << "a warm horizon";
        EXPECT_GT(rowMean(top, 2), rowMean(top, 0)) << "a blue sky above";
        EXPECT_LT(rowMean(low, 0) + rowMean(low, 1) + rowMean(low, 2),
                  rowMean(horizon, 0) + rowMean(horizon, 1) + rowMean(horizon, 2))
            << "darker below the horizon";
    }
    EXPECT_EQ(sides, 4);
}

} // namespace
} // namespace DatagenTest
