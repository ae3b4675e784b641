#include "resources/DetailImage.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Engine {

namespace {
// 1 as a byte: the middle of 0 … 255, so that factors 0 … 2 fit.
constexpr double kOne = 127.5;

// A layer's brightness on the detail image's grid, resampled to kSize × kSize (nearest texel,
// the game's layers are kSize already), as a flat array x × kSize + y.
std::vector<float> Brightness(const SplatLayer& layer) {
    const int n = DetailImage::kSize;
    std::vector<float> out(static_cast<size_t>(n) * n);
    std::vector<size_t> column(static_cast<size_t>(n));
    for (int y = 0; y < n; ++y)
        column[static_cast<size_t>(y)] = 3 * static_cast<size_t>(static_cast<long long>(y) * layer.height / n);
    for (int x = 0; x < n; ++x) {
        const int a = static_cast<int>(static_cast<long long>(x) * layer.width / n);
        const uint8_t* row = layer.pixels + 3 * static_cast<size_t>(a) * layer.height;
        for (int y = 0; y < n; ++y) {
            const uint8_t* texel = row + column[static_cast<size_t>(y)];
            // Rec. 601 luma: how bright the texel looks, whatever its hue.
            out[static_cast<size_t>(x) * n + y] = 0.299f * texel[0] + 0.587f * texel[1] + 0.114f * texel[2];
        }
    }
    return out;
}

// The average of each texel's kAverageWindow-square neighbourhood, wrapping around the edges:
// a running sum along y, then along x.
std::vector<float> NeighbourhoodAverage(const std::vector<float>& values) {
    const int n = DetailImage::kSize, half = DetailImage::kAverageWindow / 2;
    const int window = 2 * half + 1;
    auto wrap = [n](int i) { return ((i % n) + n) % n; };
    std::vector<float> alongY(values.size()), out(values.size());
    for (int x = 0; x < n; ++x) {
        const float* row = &values[static_cast<size_t>(x) * n];
        float sum = 0.0f;
        for (int d = -half; d <= half; ++d)
            sum += row[wrap(d)];
        for (int y = 0; y < n; ++y) {
            alongY[static_cast<size_t>(x) * n + y] = sum;
            sum += row[wrap(y + half + 1)] - row[wrap(y - half)];
        }
    }
    // Along x a whole row of sums at a time, so that every pass reads memory in order.
    std::vector<float> sums(static_cast<size_t>(n), 0.0f);
    for (int d = -half; d <= half; ++d)
        for (int y = 0; y < n; ++y)
            sums[static_cast<size_t>(y)] += alongY[static_cast<size_t>(wrap(d)) * n + y];
    const float area = static_cast<float>(window * window);
    for (int x = 0; x < n; ++x) {
        const float* entering = &alongY[static_cast<size_t>(wrap(x + half + 1)) * n];
        const float* leaving = &alongY[static_cast<size_t>(wrap(x - half)) * n];
        float* row = &out[static_cast<size_t>(x) * n];
        for (int y = 0; y < n; ++y) {
            row[y] = sums[static_cast<size_t>(y)] / area;
            sums[static_cast<size_t>(y)] += entering[y] - leaving[y];
        }
    }
    return out;
}

// The factors of one layer, each texel over its neighbourhood, stretched by kContrast and
// scaled so that they average to exactly 1 before they are stored as bytes.
void BuildChannel(const SplatLayer& layer, uint8_t* out, int channel) {
    const std::vector<float> brightness = Brightness(layer);
    const std::vector<float> average = NeighbourhoodAverage(brightness);
    std::vector<float> factor(brightness.size());
    double sum = 0.0;
    for (size_t i = 0; i < factor.size(); ++i) {
        // A black neighbourhood has no grain to show: factor 1.
        const float ratio = average[i] > 1.0f ? brightness[i] / average[i] : 1.0f;
        factor[i] = std::clamp(1.0f + DetailImage::kContrast * (ratio - 1.0f), 0.0f, 2.0f);
        sum += factor[i];
    }
    const double mean = sum / static_cast<double>(factor.size());
    // Each texel's rounding error is carried to the next, so that the bytes keep the mean of
    // the factors exactly: rounding alone would shift a layer's whole detail by up to half a
    // byte, and the painting's colour with it.
    double carried = 0.0;
    for (size_t i = 0; i < factor.size(); ++i) {
        const double wanted = std::clamp(factor[i] / mean, 0.0, 2.0) * kOne + carried;
        const double stored = std::clamp(std::round(wanted), 0.0, 255.0);
        carried = wanted - stored;
        out[3 * i + static_cast<size_t>(channel)] = static_cast<uint8_t>(stored);
    }
}
} // namespace

void DetailImage::Build(const std::vector<SplatLayer>& layers, uint8_t* out) {
    assert(out != nullptr && layers.size() <= static_cast<size_t>(kMaxLayers));
    const size_t texels = static_cast<size_t>(kSize) * kSize;
    for (int channel = 0; channel < 3; ++channel) {
        if (static_cast<size_t>(channel) < layers.size()) {
            const SplatLayer& layer = layers[static_cast<size_t>(channel)];
            assert(layer.pixels != nullptr && layer.width > 0 && layer.height > 0);
            BuildChannel(layer, out, channel);
        } else {
            // No layer: a factor of 1 (127 and 128 alternate so that the average stays 127.5).
            for (size_t i = 0; i < texels; ++i)
                out[3 * i + static_cast<size_t>(channel)] = static_cast<uint8_t>(127 + (i + i / kSize) % 2);
        }
    }
}

} // namespace Engine
