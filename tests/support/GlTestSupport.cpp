#include "GlTestSupport.h"

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>

#include "FatalErrorCatcher.h"
#include "engine/Entity.h"
#include "engine/FunctionKeys.h"
#include "engine/Pass.h"

namespace GlTest {

void EngineTest::SetUp() {
    // Xvfb on our machines sometimes resets a connection opened right after another one was
    // closed (about one in ten at no delay, none after 20 ms), and SDL opens the display twice
    // in a row at start-up. SDL then either reports X11 as unavailable or silently falls back
    // to its offscreen driver, where GLEW finds no GLX display. Insist on X11 and retry the
    // start a few times, with a pause, instead of failing the test on the server's hiccup.
    setenv("SDL_VIDEODRIVER", "x11", 0);
    // No sound card here: SDL's silent driver opens where ALSA would print its complaints.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    constexpr int kAttempts = 5;
    for (int attempt = 1;; ++attempt) {
        engine = new Engine::GameEngine(width, height, false, "Kestrova GL test");
        // Tests running side by side on one display take its focus from each other: that must
        // not pause their games. The test of the focus pause turns it back on.
        engine->settings.pauseOnFocusLoss = false;
        try {
            // Only Init() is covered: the handler is back to the game's own before the clean-up.
            TestFatal::ThrowOnFatal fatal;
            engine->Init();
            return;
        } catch (const TestFatal::FatalErrorThrown& error) {
            engine->Shutdown();
            delete engine;
            engine = nullptr;
            if (attempt == kAttempts)
                FAIL() << "the engine did not start " << kAttempts << " times: " << error.what();
            SDL_Delay(100);
        }
    }
}

void EngineTest::TearDown() {
    if (!engine)
        return;
    if (engine->glContext)
        engine->Shutdown();
    delete engine;
    engine = nullptr;
}

void EngineTest::StartScene() {
    engine->rootEntity->WireUpAll();
    engine->rootEntity->InitAll();
    engine->running = true;
}

void EngineTest::Frame(int frameMs) {
    // The game's own frame, with a frame time of the test's choosing instead of the clock's.
    engine->RunFrame(frameMs);
}

void EngineTest::Frames(int count, int frameMs) {
    for (int i = 0; i < count; ++i)
        Frame(frameMs);
}

std::vector<uint8_t> ReadWindowPixels(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glFinish();
    // Mesa's software driver under Xvfb has no readable front buffer (it reads back as zeros),
    // but it keeps the image it just swapped in the back buffer: that is what the player sees.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::string SaveArtefact(const std::string& name, const std::vector<uint8_t>& rgba, int width, int height) {
    const std::filesystem::path folder = std::filesystem::current_path() / "test-artefacts";
    std::filesystem::create_directories(folder);
    // Flip to top row first for the image file.
    std::vector<uint8_t> flipped(rgba.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&rgba[static_cast<size_t>(height - 1 - y) * row], row, &flipped[static_cast<size_t>(y) * row]);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(flipped.data(), width, height, 32,
                                                              static_cast<int>(row), SDL_PIXELFORMAT_RGBA32);
    const std::string path = (folder / (name + ".png")).string();
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    return path;
}

void ExpectTilesExactly(const std::vector<glm::ivec4>& rects, const glm::ivec4& whole) {
    long covered = 0;
    for (size_t i = 0; i < rects.size(); ++i) {
        const glm::ivec4 a = rects[i];
        EXPECT_TRUE(a.x >= whole.x && a.y >= whole.y && a.x + a.z <= whole.x + whole.z &&
                    a.y + a.w <= whole.y + whole.w && a.z > 0 && a.w > 0)
            << "piece " << i;
        covered += static_cast<long>(a.z) * a.w;
        for (size_t j = 0; j < i; ++j) {
            const glm::ivec4 b = rects[j];
            const bool apart = a.x + a.z <= b.x || b.x + b.z <= a.x || a.y + a.w <= b.y || b.y + b.w <= a.y;
            EXPECT_TRUE(apart) << "pieces " << j << " and " << i << " overlap";
        }
    }
    EXPECT_EQ(covered, static_cast<long>(whole.z) * whole.w);
}

double Brightness(const std::vector<uint8_t>& rgba, int width, int height, int x, int y, int radius) {
    double sum = 0.0;
    int count = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = x + dx, py = height - 1 - (y + dy);
            if (px < 0 || px >= width || py < 0 || py >= height)
                continue;
            const uint8_t* p = &rgba[(static_cast<size_t>(py) * width + px) * 4];
            sum += (p[0] + p[1] + p[2]) / 3.0;
            ++count;
        }
    }
    return count ? sum / count : 0.0;
}

void EngineTest::Press(SDL_Scancode key) {
    engine->input.keyPressed[key] = true;
    HandleFunctionKeys(*engine);
}

GLint TextureParameter(GLuint texture, GLenum which) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, which, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

} // namespace GlTest

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
