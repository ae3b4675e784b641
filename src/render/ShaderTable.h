#pragma once
// The facts the engine and its GLSL sources share, each stated once, here: the scene
// material's limits and texture units, the render types (resources/Mesh.h), and the shader
// files. The GLSL does not write these numbers itself: ShaderProgram puts Preamble() in front
// of every source it compiles, as #define lines under the names given below. (The shadow map
// samplers are declared one by one under their own names; the material stops compiling if
// MAX_SHADOW_MAPS no longer matches them.)
//
// The scene material's texture units during one run of the scene pass:
//   from kFirstShadowMap   the shadow maps, one per shadow-casting spot light, in registration
//                          order, at most kShadowMaps;
//   the next kMaterialMaps the drawn mesh's diffuse and specular maps, right after the shadow
//                          maps bound this run (RenderPass::firstFreeUnit);
//   kWaterNormalMap, kWaterDudvMap  the sea's normal and du/dv maps;
//   kReflection, kRefraction        the water cameras' reflection and refraction;
//   kGroundDetail, kLayerShares     the terrain's fine detail and its layers' shares.
// The depth material samples nothing.

#include <string>

namespace Engine::ShaderLimit {
// MAX_SPOT_LIGHTS: the spot lights the scene material has uniforms for; later ones never light.
inline constexpr int kMaxSpotLights = 16;
// MAX_SHADOW_MAPS: one sampler per shadow-casting spot light, "shadowMap0" … "shadowMap6".
inline constexpr int kShadowMaps = 7;
// SHADOW_MAP_SIZE: texels on a side of every search light's square shadow map.
inline constexpr int kShadowMapSize = 1024;
} // namespace Engine::ShaderLimit

namespace Engine::ShaderLook {
// The scene material's specular exponent ("material.shininess"). A power of two: the material
// raises to it by SHININESS_SQUARINGS squarings, since pow() costs the software renderer a
// logarithm and an exponential in every lane of every pixel.
inline constexpr int kShininessSquarings = 6; // SHININESS_SQUARINGS
inline constexpr float kShininess = static_cast<float>(1 << kShininessSquarings);
// HORIZON: the dusk haze, the colour distance fog fades to (the sky box's horizon). The water
// pictures hold it too while the sea is out of sight, so that a sea coming into view shows a
// plain evening sea for the frame or two until its pictures are drawn again.
inline constexpr float kHorizon[3] = {0.29f, 0.22f, 0.30f};
// The ground's fine detail (the builds with SCENE_GROUND_DETAIL): at full strength up to
// GROUND_DETAIL_FADE_START world units from the eye, fading to nothing at GROUND_DETAIL_FADE_END,
// where the painted texture's own texels have shrunk to a few pixels. Terrain blocks lying
// wholly beyond the end draw with the build without it. The detail image repeats every
// kGroundDetailTile units (GROUND_DETAIL_REPEATS times across the island's texture): its texels
// are then about as large as a pixel at the fade's end, and a few pixels at the player's feet.
inline constexpr float kGroundDetailFadeStart = 8.0f;
inline constexpr float kGroundDetailFadeEnd = 22.0f;
inline constexpr float kGroundDetailTile = 16.0f;
} // namespace Engine::ShaderLook

namespace Engine::TextureUnit {
inline constexpr int kFirstShadowMap = 0; // UNIT_FIRST_SHADOW_MAP
inline constexpr int kShadowMaps = ShaderLimit::kShadowMaps;
inline constexpr int kMaterialMaps = 2;    // diffuse, specular
inline constexpr int kWaterNormalMap = 10; // UNIT_WATER_NORMAL_MAP
inline constexpr int kWaterDudvMap = 11;   // UNIT_WATER_DUDV_MAP
inline constexpr int kReflection = 12;     // UNIT_REFLECTION
inline constexpr int kRefraction = 13;     // UNIT_REFRACTION
// The terrain's fine detail and its layers' shares, for the ground-detail builds: the last two
// of the 16 units every GL 3.3 context has.
inline constexpr int kGroundDetail = 14;
inline constexpr int kLayerShares = 15;

// The material's maps move up with every shadow map: with all of them they still must not
// reach the sea's units.
static_assert(kFirstShadowMap + kShadowMaps + kMaterialMaps <= kWaterNormalMap,
              "the material's maps would share a unit with the sea's");
} // namespace Engine::TextureUnit

namespace Engine::ShaderFile {
// Read at start-up from the working directory. A line `#include "name"` in them reads the part
// `name` from the same folder (ShaderProgram).
inline constexpr const char* kSceneVertex = "materials/default_material.vert";
inline constexpr const char* kSceneFragment = "materials/default_material.frag";
inline constexpr const char* kDepthVertex = "materials/depth_material.vert";
inline constexpr const char* kDepthFragment = "materials/depth_material.frag";
} // namespace Engine::ShaderFile

namespace Engine::ShaderTable {
// The limits, texture units and render types above as GLSL #define lines, one a line, without
// a newline after the last: MAX_SPOT_LIGHTS, MAX_SHADOW_MAPS, SHADOW_MAP_SIZE (a float),
// RENDER_LIT, RENDER_SPRITE, RENDER_WATER, RENDER_SKYBOX, the UNIT_ names and the ground
// detail's GROUND_DETAIL_FADE_START, GROUND_DETAIL_FADE_END and GROUND_DETAIL_REPEATS (floats).
std::string Preamble();
} // namespace Engine::ShaderTable
