#include "game/WinTimes.h"

#include <cstdio>

#include "engine/Entity.h"
#include "engine/Transformation.h"
#include "game/HudLayout.h"
#include "render/Model.h"
#include "resources/SpriteResource.h"
#include "resources/TextureResource.h"

namespace Game {

using namespace HudLayout;

namespace {
// One time, its first glyph's top-left corner at (left, top) of the win image.
void ShowTime(Engine::Entity* winScreen, int left, int top, uint64_t ms) {
    int glyphLeft = left;
    for (const char c : FormatPlayingTime(ms)) {
        Engine::Entity* glyph = winScreen->CreateChild();
        // From the image's centre; glyph sizes are even, so their centres fall between pixels
        // as the screen's does.
        const int x = glyphLeft + GlyphWidth(c) / 2 - kWinWidth / 2;
        const int y = top + kGlyphHeight / 2 - kWinHeight / 2;
        glyphLeft += GlyphWidth(c);
        glyph->transformation->Translate(glm::vec3(x, y, 0));
        auto* texture = Engine::TextureResource::Shared(TimeGlyphFile(c), true);
        auto* model = new Engine::Model(Engine::SpriteResource::Shared(texture), false, true);
        glyph->AddComponent(model);
    }
}
} // namespace

std::string FormatPlayingTime(uint64_t ms) {
    const uint64_t tenths = ms / 100;
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02llu.%llu", static_cast<unsigned long long>(tenths / 600),
                  static_cast<unsigned long long>(tenths / 10 % 60), static_cast<unsigned long long>(tenths % 10));
    return text;
}

std::string TimeGlyphFile(char c) {
    const std::string name = c == ':' ? kTimeColon : c == '.' ? kTimeDot : std::string(1, c);
    return std::string(kTimeGlyphPrefix) + name + kTimeGlyphSuffix;
}

void ShowWinTimes(Engine::Entity* winScreen, uint64_t timeMs, uint64_t bestMs) {
    ShowTime(winScreen, kTimeLeft, kTimeTop, timeMs);
    ShowTime(winScreen, kBestLeft, kBestTop, bestMs);
}

} // namespace Game
