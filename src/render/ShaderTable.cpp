/*
 * Builds the block of GLSL #define lines that hands the engine's constants to the shaders.
 * Integers come from one table of names and values; the floats follow one by one, because their
 * text needs a decimal point for GLSL to take them as floats.
 */
#include "render/ShaderTable.h"

#include <utility>

#include "engine/EngineConstants.h"
#include "resources/Mesh.h"

namespace Engine::ShaderTable {

std::string Preamble() {
    // Written without a decimal point, so GLSL reads these as int; a further integer needs only a
    // row here.
    const std::pair<const char*, int> integers[] = {
        {"MAX_SPOT_LIGHTS", ShaderLimit::kMaxSpotLights},
        {"MAX_SHADOW_MAPS", ShaderLimit::kShadowMaps},
        {"RENDER_LIT", kRenderLit},
        {"RENDER_SPRITE", kRenderSprite},
        {"RENDER_WATER", kRenderWater},
        {"RENDER_SKYBOX", kRenderSkybox},
        {"UNIT_FIRST_SHADOW_MAP", TextureUnit::kFirstShadowMap},
        {"UNIT_WATER_NORMAL_MAP", TextureUnit::kWaterNormalMap},
        {"UNIT_WATER_DUDV_MAP", TextureUnit::kWaterDudvMap},
        {"UNIT_REFLECTION", TextureUnit::kReflection},
        {"UNIT_REFRACTION", TextureUnit::kRefraction},
        {"UNIT_GROUND_DETAIL", TextureUnit::kGroundDetail},
        {"UNIT_LAYER_SHARES", TextureUnit::kLayerShares},
        {"SHININESS_SQUARINGS", ShaderLook::kShininessSquarings},
    };
    std::string text;
    for (const auto& [name, value] : integers)
        text += std::string("#define ") + name + " " + std::to_string(value) + "\n";
    // A float in GLSL: the material scales texture coordinates by it.
    text += "#define SHADOW_MAP_SIZE " + std::to_string(ShaderLimit::kShadowMapSize) + ".0\n";
    // std::to_string() writes a float with six decimals, so 8.0f becomes 8.000000, a float literal
    // in GLSL.
    text += "#define GROUND_DETAIL_FADE_START " + std::to_string(ShaderLook::kGroundDetailFadeStart) + "\n";
    text += "#define GROUND_DETAIL_FADE_END " + std::to_string(ShaderLook::kGroundDetailFadeEnd) + "\n";
    // One repeat for every 16 units of the island's width.
    text += "#define GROUND_DETAIL_REPEATS " + std::to_string(World::kIslandSizeX / ShaderLook::kGroundDetailTile) + "\n";
    const float* haze = ShaderLook::kHorizon;
    // Comes out as vec3(0.290000, 0.220000, 0.300000).
    text += "#define HORIZON vec3(" + std::to_string(haze[0]) + ", " + std::to_string(haze[1]) + ", " +
            std::to_string(haze[2]) + ")";
    return text;
}

} // namespace Engine::ShaderTable
