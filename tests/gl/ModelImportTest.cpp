// Model import through Assimp on small OBJ/MTL files written by the tests: mesh order, texture
// paths (with "/" or "\") and sharing, missing texture coordinates, and import failures that
// leave no meshes.

#include "FatalErrorCatcher.h"
#include "GlTestSupport.h"
#include "TempFolder.h"

#include <SDL_image.h>

#include "resources/Mesh.h"
#include "resources/ModelResource.h"
#include "resources/TextureResource.h"

using GlTest::EngineTest;

namespace {

using ModelResource = EngineTest;

// Writes small models, materials and images into a temporary folder, loads them through
// ModelResource::EnsureLoaded(), and checks the meshes, the textures and the console output. Text
// helpers build the OBJ and MTL contents, and this one writes a 2 by 2 image of one colour,
// creating its folder first. The files a model needs must be on disk before EnsureLoaded() runs,
// and output capture has to surround that call, since load messages and errors are checked as
// text. Tests that expect a fatal error also need their guard object alive during the load. The
// last test looks at path handling alone and loads nothing.
void WritePng(const std::string& path, uint8_t r, uint8_t g, uint8_t b) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, r, g, b));
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
}

// One triangle per object, with normals and texture coordinates, each object with its material.
std::string Triangles(const std::vector<std::pair<std::string, std::string>>& objectsAndMaterials,
                      const std::string& mtl = "model.mtl") {
    // The library path is resolved from the model's folder, so the default expects the material
    // file beside the model, while "../paint.mtl" reaches one folder up.
    std::string obj = "mtllib " + mtl + "\n";
    int base = 0;
    for (const auto& [object, material] : objectsAndMaterials) {
        obj += "o " + object + "\n";
        // Three identical normals are written so that positions, texture coordinates and normals
        // advance together, and one number can index all three lists.
        obj += "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.25 0.75\nvt 1 0.75\nvt 0.25 1\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\n";
        obj += "usemtl " + material + "\n";
        // OBJ indices start at 1 and run on through the whole file instead of restarting with each
        // object. The first object's face is "1/1/1 2/2/2 3/3/3"; base is then 3, so the second
        // one's is "4/4/4 5/5/5 6/6/6".
        const std::string a = std::to_string(base + 1), b = std::to_string(base + 2), c = std::to_string(base + 3);
        obj += "f " + a + "/" + a + "/" + a + " " + b + "/" + b + "/" + b + " " + c + "/" + c + "/" + c + "\n";
        base += 3;
    }
    return obj;
}

// The result ends with a newline, so several materials can be joined with + into one file, and
// lines may itself hold several statements separated by newlines.
std::string Material(const std::string& name, const std::string& lines) {
    return "newmtl " + name + "\nKd 1 1 1\n" + lines + "\n";
}

int Count(const std::string& text, const std::string& needle) {
    int count = 0;
    // The search resumes one character after the last match, not behind it, so overlapping matches
    // would count separately.
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

} // namespace

TEST_F(ModelResource, MeshesFollowTheFileAndShareATextureNamedTwice) {
    TestFiles::TempFolder folder;
    // Three objects use two materials, and both materials name shared.png. Sharing is thus tested
    // between meshes of one material (hull and mast) and across materials (hull and deck).
    const std::string model = folder.Write("boat/model.obj", Triangles({{"hull", "wood"}, {"deck", "planks"},
                                                                       {"mast", "wood"}}));
    folder.Write("boat/model.mtl", Material("wood", "map_Kd shared.png\nmap_Ks shine.png") +
                                       Material("planks", "map_Kd shared.png"));
    WritePng(folder.File("boat/shared.png"), 120, 80, 40);
    WritePng(folder.File("boat/shine.png"), 255, 255, 255);

    auto* resource = new Engine::ModelResource(model);
    testing::internal::CaptureStdout();
    resource->EnsureLoaded();
    const std::string output = testing::internal::GetCapturedStdout();

    // Searching backwards from position 0 can match nowhere but at the start, so this requires the
    // model's line to come first in the output.
    EXPECT_EQ(output.rfind("Load Model " + model + "\n", 0), 0u) << output;
    // The newline in the searched text makes the path end the line, so a longer file name could
    // not be counted by mistake.
    EXPECT_EQ(Count(output, "Load Texture " + folder.File("boat/shared.png") + "\n"), 1) << output;
    EXPECT_EQ(Count(output, "Load Texture " + folder.File("boat/shine.png") + "\n"), 1) << output;
    ASSERT_EQ(resource->meshes.size(), 3u);
    EXPECT_EQ(resource->meshes[0]->name, "hull");
    EXPECT_EQ(resource->meshes[1]->name, "deck");
    EXPECT_EQ(resource->meshes[2]->name, "mast");
    // Two distinct images for three meshes: shared.png comes first, as the name check below
    // confirms, and shine.png second.
    ASSERT_EQ(resource->loadedTextures.size(), 2u);
    for (Engine::Mesh* mesh : resource->meshes) {
        ASSERT_EQ(mesh->diffuseTexture.size(), 1u);
        EXPECT_EQ(mesh->diffuseTexture[0], resource->loadedTextures[0]) << mesh->name;
        EXPECT_NE(mesh->vao, 0u) << "buffers are set up after the walk";
        EXPECT_EQ(mesh->drawMode, static_cast<GLenum>(GL_TRIANGLES));
        EXPECT_EQ(mesh->restartIndex, Engine::Mesh::kNoRestart);
    }
    // The hull's material has a map_Ks line and the deck's has none, so the deck's specular list
    // stays empty.
    EXPECT_EQ(resource->meshes[0]->specularTexture.size(), 1u);
    EXPECT_TRUE(resource->meshes[1]->specularTexture.empty());
    // The texture exists on the GPU before any mesh needs it.
    EXPECT_TRUE(glIsTexture(resource->loadedTextures[0]->textureId));
    EXPECT_EQ(resource->loadedTextures[0]->name, folder.File("boat/shared.png"));

    // Triangulated, and v flipped because images are stored top row first.
    const Engine::Mesh* hull = resource->meshes[0];
    ASSERT_EQ(hull->vertices.size(), 3u);
    EXPECT_EQ(hull->indices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_FLOAT_EQ(hull->vertices[0].texCoords.x, 0.25f);
    // The file gives this corner "vt 0.25 0.75": u stays 0.25 and v becomes 1 - 0.75 = 0.25. A v
    // of 0.5 would look the same flipped or not.
    EXPECT_FLOAT_EQ(hull->vertices[0].texCoords.y, 0.25f);
    EXPECT_EQ(hull->vertices[0].normal, glm::vec3(0, 0, 1));
    // Tangents need texture coordinates that vary over the triangle; here u grows along x and v
    // along y.
    EXPECT_NE(hull->vertices[0].tangent, glm::vec3(0.0f)) << "tangents are computed";
    EXPECT_EQ(hull->boundsMax, glm::vec3(1, 1, 0));
}

TEST_F(ModelResource, TheSameTextureFileInTwoModelsIsLoadedForEach) {
    TestFiles::TempFolder folder;
    const std::string first = folder.Write("a/model.obj", Triangles({{"one", "paint"}}, "../paint.mtl"));
    const std::string second = folder.Write("b/model.obj", Triangles({{"two", "paint"}}, "../paint.mtl"));
    // The image path is taken from the model's folder, not from the material file's. From a/ or
    // b/, "../paint.png" leads to the image in the root, whereas from the material's own folder it
    // would lead outside.
    folder.Write("paint.mtl", Material("paint", "map_Kd ../paint.png"));
    WritePng(folder.File("paint.png"), 1, 2, 3);
    auto* a = new Engine::ModelResource(first);
    auto* b = new Engine::ModelResource(second);
    testing::internal::CaptureStdout();
    a->EnsureLoaded();
    b->EnsureLoaded();
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_EQ(a->loadedTextures.size(), 1u);
    ASSERT_EQ(b->loadedTextures.size(), 1u);
    // The pointers must differ: textures are shared within one model, not between two models.
    EXPECT_NE(a->loadedTextures[0], b->loadedTextures[0]);
    // Texture paths are the model's folder joined with the material's text, not normalised.
    EXPECT_EQ(a->loadedTextures[0]->name, folder.File("a") + "/../paint.png");
    EXPECT_EQ(b->loadedTextures[0]->name, folder.File("b") + "/../paint.png");
    // The search leaves out the path because the two lines name the image differently, once
    // through a/.. and once through b/.. .
    EXPECT_EQ(Count(output, "Load Texture "), 2) << output;
}

TEST_F(ModelResource, AMeshWithoutTextureCoordinatesGetsZerosAndNoTangents) {
    TestFiles::TempFolder folder;
    // "1//1" leaves the middle slot, the texture coordinate, empty and gives just position and
    // normal. The normal points along y because the triangle lies in the xz plane.
    const std::string model = folder.Write("plain.obj", "o bare\nv 0 0 0\nv 2 0 0\nv 0 0 2\nvn 0 1 0\n"
                                                        "f 1//1 2//1 3//1\n");
    auto* resource = new Engine::ModelResource(model);
    testing::internal::CaptureStdout();
    resource->EnsureLoaded();
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_EQ(resource->meshes.size(), 1u) << output;
    for (const Engine::Vertex& vertex : resource->meshes[0]->vertices) {
        EXPECT_EQ(vertex.texCoords, glm::vec2(0.0f));
        // Tangents and bitangents are derived from texture coordinates, so without those the
        // fields must hold zeros and not leftover memory.
        EXPECT_EQ(vertex.tangent, glm::vec3(0.0f));
        EXPECT_EQ(vertex.bitangent, glm::vec3(0.0f));
        EXPECT_EQ(vertex.normal, glm::vec3(0, 1, 0));
    }
    // No material file: the default material names no texture, so the mesh is undrawable.
    EXPECT_TRUE(resource->meshes[0]->diffuseTexture.empty());
    EXPECT_EQ(Count(output, "Load Texture "), 0);
}

TEST_F(ModelResource, ABrokenOrMissingFileIsReportedAndLeavesNoMeshes) {
    TestFiles::TempFolder folder;
    struct Case {
        const char* name;
        std::string path;
    };
    // The first face asks for vertex 9 of three. The second file exists but holds nothing, and the
    // third is named without ever being written.
    const Case cases[] = {
        {"face index out of range", folder.Write("broken.obj", "o x\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n")},
        {"empty file", folder.Write("empty.obj", "")},
        {"missing file", folder.File("nowhere.obj")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* resource = new Engine::ModelResource(c.path);
        testing::internal::CaptureStdout();
        EXPECT_NO_THROW(resource->EnsureLoaded());
        const std::string output = testing::internal::GetCapturedStdout();
        // The leading newline in the searched text requires the message to start on a new line,
        // not at the tail of another one.
        EXPECT_NE(output.find("\nERROR::ASSIMP:: "), std::string::npos) << output;
        EXPECT_TRUE(resource->meshes.empty());
        EXPECT_TRUE(resource->loaded) << "the load-once flag stays set after a failed import";
    }
}

TEST_F(ModelResource, AMissingTextureIsFatalAndNamesTheFile) {
    // This must be in place before EnsureLoaded(): the fatal error then arrives as an exception
    // that EXPECT_THROW can catch.
    TestFatal::ThrowOnFatal fatal;
    TestFiles::TempFolder folder;
    const std::string model = folder.Write("m/model.obj", Triangles({{"thing", "paint"}}));
    // No image is written for this name, which is what makes the load fail.
    folder.Write("m/model.mtl", Material("paint", "map_Kd gone.png"));
    auto* resource = new Engine::ModelResource(model);
    testing::internal::CaptureStdout();
    EXPECT_THROW(resource->EnsureLoaded(), TestFatal::FatalErrorThrown);
    // EXPECT_THROW has swallowed the exception by now, so the capture is always ended, and it
    // still holds what was printed before the throw.
    const std::string output = testing::internal::GetCapturedStdout();
    // The search stops after the colon, so the path must be followed by a reason whose wording is
    // left open.
    const size_t reason = output.find(folder.File("m/gone.png") + ": ");
    const size_t fatal_ = output.find("Engine Error: Could not load image\n");
    ASSERT_NE(reason, std::string::npos) << output;
    // Both positions must be valid before they are compared. npos is the largest size_t, so a
    // missing fatal message would otherwise pass the order check below.
    ASSERT_NE(fatal_, std::string::npos) << output;
    EXPECT_LT(reason, fatal_) << "the file and the reason come on the line before the error";
}

TEST_F(ModelResource, BackslashesInTexturePathsSeparateFoldersAsSlashesDo) {
    TestFatal::ThrowOnFatal fatal; // an image not found fails the case instead of ending the tests
    // Material files written on Windows; each image lies where the path with "/" points.
    struct Case {
        const char* written; // in the material file
        const char* image;   // inside the model's folder
    };
    // Doubled backslashes are C++ escapes: the material file receives ".\bark.png". The cases
    // cover the model's own folder, a folder below it and one reached by going up.
    const Case cases[] = {
        {".\\bark.png", "./bark.png"},
        {"maps\\bark.png", "maps/bark.png"},
        {"..\\shared\\maps\\bark.png", "../shared/maps/bark.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        // A fresh folder for each case keeps an image written for an earlier case from satisfying
        // a later one.
        TestFiles::TempFolder folder;
        // The second material names the same image with "/": one texture serves both.
        const std::string model =
            folder.Write("m/model.obj", Triangles({{"trunk", "bark"}, {"branch", "twig"}}));
        folder.Write("m/model.mtl", Material("bark", std::string("map_Kd ") + c.written) +
                                        Material("twig", std::string("map_Kd ") + c.image));
        // The folder m already exists through the writes above, so the third case's path,
        // "m/../shared/maps/bark.png", can be followed through it to a folder beside m.
        WritePng(folder.File(std::string("m/") + c.image), 90, 60, 30);
        auto* resource = new Engine::ModelResource(model);
        testing::internal::CaptureStdout();
        // A fatal error would arrive here as an exception and be recorded as a failure, after
        // which the captured output can still be fetched and shown.
        EXPECT_NO_THROW(resource->EnsureLoaded());
        const std::string output = testing::internal::GetCapturedStdout();
        // Only the separators change. The first case keeps its dot, so the expected name ends in
        // "m/./bark.png".
        const std::string expected = folder.File("m") + "/" + c.image;
        ASSERT_EQ(resource->loadedTextures.size(), 1u) << output;
        EXPECT_EQ(resource->loadedTextures[0]->name, expected);
        EXPECT_TRUE(glIsTexture(resource->loadedTextures[0]->textureId));
        // Both materials must arrive at the same path text for the image to be loaded once; a
        // leftover backslash in one of them would break that.
        EXPECT_EQ(Count(output, "Load Texture " + expected + "\n"), 1) << output;
        ASSERT_EQ(resource->meshes.size(), 2u);
        for (Engine::Mesh* mesh : resource->meshes) {
            ASSERT_EQ(mesh->diffuseTexture.size(), 1u) << mesh->name;
            EXPECT_EQ(mesh->diffuseTexture[0], resource->loadedTextures[0]) << mesh->name;
        }
    }
}

TEST_F(ModelResource, AMissingTextureNamedWithBackslashesIsFatalAndNamesTheFile) {
    TestFatal::ThrowOnFatal fatal;
    TestFiles::TempFolder folder;
    const std::string model = folder.Write("m/model.obj", Triangles({{"thing", "paint"}}));
    // The file receives "maps\gone.png", while the error is expected to name "maps/gone.png", the
    // path after conversion.
    folder.Write("m/model.mtl", Material("paint", "map_Kd maps\\gone.png"));
    WritePng(folder.File("m/maps/other.png"), 1, 2, 3); // the folder exists, the image does not
    auto* resource = new Engine::ModelResource(model);
    testing::internal::CaptureStdout();
    EXPECT_THROW(resource->EnsureLoaded(), TestFatal::FatalErrorThrown);
    const std::string output = testing::internal::GetCapturedStdout();
    const size_t reason = output.find(folder.File("m/maps/gone.png") + ": ");
    const size_t fatal_ = output.find("Engine Error: Could not load image\n");
    ASSERT_NE(reason, std::string::npos) << output;
    ASSERT_NE(fatal_, std::string::npos) << output;
    EXPECT_LT(reason, fatal_) << "the file and the reason come on the line before the error";
}

TEST_F(ModelResource, NodesAreWalkedDepthFirstWithoutTheirTransformations) {
    // OBJ files have no node tree, so this one is Collada: A holds mesh a and the child B
    // (moved up 10, holding mesh b); C holds meshes c and a again. The file lists the meshes
    // in the order b, a, c.
    TestFiles::TempFolder folder;
    // Each geometry is a single right triangle with positions alone, starting at the origin and
    // with its own edge length: 1 for a, 2 for b and 3 for c.
    const std::string model = folder.Write("nodes.dae", R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_geometries>
    <geometry id="tri-a" name="a"><mesh>
      <source id="pa"><float_array id="pa-arr" count="9">0 0 0 1 0 0 0 1 0</float_array>
        <technique_common><accessor source="#pa-arr" count="3" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
      <vertices id="va"><input semantic="POSITION" source="#pa"/></vertices>
      <triangles count="1"><input semantic="VERTEX" source="#va" offset="0"/><p>0 1 2</p></triangles>
    </mesh></geometry>
    <geometry id="tri-b" name="b"><mesh>
      <source id="pb"><float_array id="pb-arr" count="9">0 0 0 2 0 0 0 2 0</float_array>
        <technique_common><accessor source="#pb-arr" count="3" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
      <vertices id="vb"><input semantic="POSITION" source="#pb"/></vertices>
      <triangles count="1"><input semantic="VERTEX" source="#vb" offset="0"/><p>0 1 2</p></triangles>
    </mesh></geometry>
    <geometry id="tri-c" name="c"><mesh>
      <source id="pc"><float_array id="pc-arr" count="9">0 0 0 3 0 0 0 3 0</float_array>
        <technique_common><accessor source="#pc-arr" count="3" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
      <vertices id="vc"><input semantic="POSITION" source="#pc"/></vertices>
      <triangles count="1"><input semantic="VERTEX" source="#vc" offset="0"/><p>0 1 2</p></triangles>
    </mesh></geometry>
  </library_geometries>
  <library_visual_scenes>
    <visual_scene id="scene">
      <node id="A" name="A"><instance_geometry url="#tri-a"/>
        <node id="B" name="B"><translate>0 10 0</translate><instance_geometry url="#tri-b"/></node>
      </node>
      <node id="C" name="C"><instance_geometry url="#tri-c"/><instance_geometry url="#tri-a"/></node>
    </visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)");
    auto* resource = new Engine::ModelResource(model);
    testing::internal::CaptureStdout();
    resource->EnsureLoaded();
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_EQ(resource->meshes.size(), 4u) << output;
    // Node A gives its own mesh, then its child B follows, and C comes last with two meshes.
    // Walking level by level would give a, c, a, b instead. The expected names are the geometry
    // ids, not their name attributes.
    const char* names[] = {"tri-a", "tri-b", "tri-c", "tri-a"};
    const float sizes[] = {1.0f, 2.0f, 3.0f, 1.0f};
    for (size_t i = 0; i < 4; ++i) {
        // With B's translation applied, the second mesh would reach (2, 12, 0) instead of (2, 2,
        // 0).
        EXPECT_EQ(resource->meshes[i]->name, names[i]) << i;
        // Vertices stay where their mesh puts them: B's move up is not applied.
        EXPECT_EQ(resource->meshes[i]->boundsMax, glm::vec3(sizes[i], sizes[i], 0.0f)) << i;
    }
    // The first entry comes from node A and the last from node C. They hold equal data, so
    // comparing pointers is what shows that they are separate objects.
    EXPECT_NE(resource->meshes[0], resource->meshes[3]) << "a mesh used by two nodes is converted twice";
}

// A plain TEST without the engine fixture is enough, because the directory is worked out from the
// name alone. None of these files has to exist.
TEST(ModelResourceDirectory, IsTheNameUpToItsLastSlash) {
    // Backslashes are not separators in a model's own name, unlike in the texture paths of a
    // material file, so the last case returns unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"objects/palm/palmtree.obj", "objects/palm"},
        {"/abs/model.obj", "/abs"},
        {"model.obj", "model.obj"}, // no folder: the whole name
        {"objects\\palm\\palmtree.obj", "objects\\palm\\palmtree.obj"},
    };
    for (const auto& [name, directory] : cases) {
        Engine::ModelResource resource(name);
        EXPECT_EQ(resource.GetDirectory(), directory) << name;
    }
}
