// The ground's fine detail on the default level, rendered as the game draws it with time frozen,
// with the detail on and off (the player's `ground_detail` setting):
// - at the feet, on sand, grass, stone and where sand passes into grass, the picture has far
//   more fine detail with it (the spread of a Laplacian of its brightness at least 4 times
//   the painting's alone), and averaged over 16 × 16 pixel blocks it is still the painting's
//   picture (RMSE at most 0.03);
// - looking out over the island from a hill, the picture is the painting's (RMSE at most 0.01):
//   the detail has faded out before any repeat of its pattern could show.
// Needs the terrain cache that the end-to-end fixture paints into the run directory.

#include "PlayedLevel.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/Entity.h"
#include "engine/Operation.h"
#include "engine/Pass.h"
#include "game/LevelLayout.h"
#include "game/Player.h"
#include "physics/CameraMovement.h"
#include "physics/CharacterController.h"
#include "resources/HeightMapResource.h"
#include "resources/TextureResource.h"

using namespace GlTest;
namespace fs = std::filesystem;

namespace {

constexpr double kFeetDetailRatio = 4.0; // Laplacian spread with the detail over without, at least
constexpr double kFeetBlockRmse = 0.03;  // of 16 × 16 pixel block means, at most
constexpr int kBlock = 16;
constexpr double kFarRmse = 0.01; // the view over the island, at most
constexpr float kEyeHeight = 5.0f;

// Brightness 0 … 1 of each pixel of an RGBA picture.
std::vector<double> Grey(const std::vector<uint8_t>& rgba) {
    std::vector<double> grey(rgba.size() / 4);
    for (size_t p = 0; p < grey.size(); ++p)
        grey[p] = (rgba[4 * p] + rgba[4 * p + 1] + rgba[4 * p + 2]) / (3.0 * 255.0);
    return grey;
}

// The standard deviation of the 4-neighbour Laplacian of the brightness over rows [firstRow,
// lastRow) (GL's rows: 0 is the bottom of the picture).
double LaplacianSpread(const std::vector<uint8_t>& rgba, int width, int firstRow, int lastRow) {
    const std::vector<double> g = Grey(rgba);
    double sum = 0.0, squares = 0.0;
    size_t count = 0;
    for (int y = std::max(firstRow, 1); y < lastRow - 1; ++y) {
        for (int x = 1; x < width - 1; ++x) {
            const size_t p = static_cast<size_t>(y) * width + x;
            const double laplacian = 4.0 * g[p] - g[p - 1] - g[p + 1] - g[p - width] - g[p + width];
            sum += laplacian;
            squares += laplacian * laplacian;
            ++count;
        }
    }
    const double mean = sum / static_cast<double>(count);
    return std::sqrt(std::max(squares / static_cast<double>(count) - mean * mean, 0.0));
}

// RMSE of the RGB channels (0 … 1) between two pictures averaged over `block` × `block`
// pixel blocks (block 1: the pictures themselves).
double BlockRmse(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width, int height, int block) {
    double sum = 0.0;
    size_t count = 0;
    for (int y0 = 0; y0 + block <= height; y0 += block) {
        for (int x0 = 0; x0 + block <= width; x0 += block) {
            for (int c = 0; c < 3; ++c) {
                double difference = 0.0;
                for (int y = y0; y < y0 + block; ++y)
                    for (int x = x0; x < x0 + block; ++x) {
                        const size_t i = 4 * (static_cast<size_t>(y) * width + x) + static_cast<size_t>(c);
                        difference += (static_cast<double>(a[i]) - b[i]) / 255.0;
                    }
                difference /= block * block;
                sum += difference * difference;
                ++count;
            }
        }
    }
    return std::sqrt(sum / static_cast<double>(count));
}

struct Place {
    std::string name;
    int a, b; // the object-map pixel the player stands on (first index along x)
};

class LevelGroundDetail : public PlayedLevel {
protected:
    LevelGroundDetail() {
        width = 640;
        height = 360;
    }

    void TearDown() override {
        engine->settings.groundDetail = true;
        PlayedLevel::TearDown();
    }

    glm::vec3 Ground(float x, float z, float above) const {
        return glm::vec3(x, terrain->GetSurfaceHeight(x, z) + above, z);
    }
    glm::vec3 OnPixel(int a, int b, float above) const {
        const float spacing = terrain->size.x / static_cast<float>(terrain->heightMap->GetWidth());
        return Ground(static_cast<float>(a) * spacing, static_cast<float>(b) * spacing, above);
    }

    // The picture from `eye` looking at `target`, with the ground's detail on or off.
    std::vector<uint8_t> Render(const glm::vec3& eye, const glm::vec3& target, bool detail) {
        engine->settings.groundDetail = detail;
        return Look(eye, target);
    }
};

} // namespace

TEST_F(LevelGroundDetail, AtTheFeetTheDetailIsFineAndTheBlocksKeepThePaintingsLook) {
    // Places where the painted ground in front of the feet shows one layer, or the blend.
    const Place places[] = {{"sand", 229, 128}, {"grass", 192, 128}, {"stone", 99, 128}, {"border", 138, 55}};
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        const glm::vec3 eye = OnPixel(place.a, place.b, kEyeHeight);
        // Down at the ground a few steps ahead, along +x.
        const glm::vec3 target = Ground(eye.x + 6.0f, eye.z, 0.0f);
        const std::vector<uint8_t> with = Render(eye, target, true);
        const std::vector<uint8_t> without = Render(eye, target, false);
        // The lower half of the picture: the ground nearest the feet.
        const double spreadWith = LaplacianSpread(with, width, 0, height / 2);
        const double spreadWithout = LaplacianSpread(without, width, 0, height / 2);
        const double blocks = BlockRmse(with, without, width, height, kBlock);
        std::cout << place.name << ": Laplacian spread " << spreadWith << " with the detail, " << spreadWithout
                  << " without (" << spreadWith / spreadWithout << " times); RMSE of " << kBlock << " x " << kBlock
                  << " blocks " << blocks << ", of pixels " << BlockRmse(with, without, width, height, 1)
                  << std::endl;
        EXPECT_GE(spreadWith, kFeetDetailRatio * spreadWithout);
        EXPECT_LE(blocks, kFeetBlockRmse);
        if (HasFailure()) {
            dir->SaveArtefact("ground-detail-" + place.name + "-on", with, width, height);
            dir->SaveArtefact("ground-detail-" + place.name + "-off", without, width, height);
        }
    }
}

TEST_F(LevelGroundDetail, OverTheIslandFromAHillThePictureIsThePaintings) {
    // Standing on the island's highest hill, looking out over the island towards the eastern
    // beach: the ground at the bottom of the view is still within the detail's reach.
    const glm::vec3 eye = OnPixel(100, 133, kEyeHeight);
    const glm::vec3 target = eye + glm::vec3(100.0f, -3.0f, 0.0f);
    const std::vector<uint8_t> with = Render(eye, target, true);
    const std::vector<uint8_t> without = Render(eye, target, false);
    const double rmse = BlockRmse(with, without, width, height, 1);
    std::cout << "over the island: RMSE " << rmse << ", Laplacian spread " << LaplacianSpread(with, width, 0, height)
              << " with the detail, " << LaplacianSpread(without, width, 0, height) << " without" << std::endl;
    EXPECT_LE(rmse, kFarRmse);
    // The two pictures are not the same picture: the nearest ground does show the detail.
    EXPECT_GT(rmse, 0.0);
    if (HasFailure()) {
        dir->SaveArtefact("ground-detail-far-on", with, width, height);
        dir->SaveArtefact("ground-detail-far-off", without, width, height);
    }
}
