#pragma once
// The scene's texture units and shader files in one table. The GLSL sources name the same
// units in their comments (materials/default_material.frag): a change here goes there too.
//
// The scene material's units during one run of the scene pass:
//   0 … 6    the shadow maps, one per shadow-casting spot light, in registration order;
//   next 2   the drawn mesh's diffuse and specular maps, right after the shadow maps bound
//            this run (RenderPass::firstFreeUnit): 0 and 1 without shadows, at most 7 and 8;
//   10, 11   the sea's normal and du/dv maps;
//   12, 13   the water cameras' reflection and refraction.
// The depth material samples nothing.

namespace Engine::TextureUnit {
inline constexpr int kFirstShadowMap = 0;
inline constexpr int kShadowMaps = 7;   // "shadowMap0" … "shadowMap6"
inline constexpr int kMaterialMaps = 2; // diffuse, specular
inline constexpr int kWaterNormalMap = 10;
inline constexpr int kWaterDudvMap = 11;
inline constexpr int kReflection = 12;
inline constexpr int kRefraction = 13;

// The material's maps move up with every shadow map: with all of them they still must not
// reach the sea's units.
static_assert(kFirstShadowMap + kShadowMaps + kMaterialMaps <= kWaterNormalMap,
              "the material's maps would share a unit with the sea's");
} // namespace Engine::TextureUnit

namespace Engine::ShaderFile {
// Read at start-up from the working directory.
inline constexpr const char* kSceneVertex = "materials/default_material.vert";
inline constexpr const char* kSceneFragment = "materials/default_material.frag";
inline constexpr const char* kDepthVertex = "materials/depth_material.vert";
inline constexpr const char* kDepthFragment = "materials/depth_material.frag";
} // namespace Engine::ShaderFile
