#include "resources/SplatPainter.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>
#include <thread>

namespace Engine {

// The colour of a texel depends only on its height byte (256 values) and on its texel position.
// So the layer rules are resolved once per byte value, and the painting itself is a walk over
// spans of equal rule along each row: plain copies out of one layer row, or a blend of two.
//
// The rules, per height h = byte / 255, over the layers in order: a layer whose range holds h
// paints its texel; if the next layer starts at or below h, the two are blended and the walk
// stops; otherwise a later layer whose range also holds h paints over it.

namespace {
// Texels painted below this count are not worth a second thread.
constexpr long long kMinTexelsForThreads = 1 << 16;

enum class Rule : uint8_t {
    Black,   // in no layer's range
    Copy,    // the texel of one layer
    Blend,   // layer k towards layer k + 1
    Invalid, // a blend factor outside [0, 1]: the layers do not overlap as they must
};

struct HeightRule {
    Rule rule = Rule::Black;
    int layer = 0;      // Copy: the layer; Blend: the lower of the two
    double scale = 0.0; // Blend: weight of layer k + 1
    double keep = 1.0;  // Blend: 1 - scale, weight of layer k
    int group = -1;     // equal groups paint equally along a row: spans are merged by it
};

HeightRule RuleFor(int byte, const std::vector<SplatLayer>& layers) {
    const double h = byte / 255.0;
    HeightRule result;
    for (size_t k = 0; k < layers.size(); ++k) {
        // Float bounds against the double height, as the layer ranges were given.
        if (!(layers[k].minHeight <= h && h <= layers[k].maxHeight))
            continue;
        if (k + 1 < layers.size() && h >= layers[k + 1].minHeight) {
            // The denominator is formed in single precision from the stored bounds.
            const float span = layers[k].maxHeight - layers[k + 1].minHeight;
            const double scale = (h - layers[k + 1].minHeight) / span;
            result.layer = static_cast<int>(k);
            result.group = 1000 + byte;
            if (scale >= 0 && scale <= 1) {
                result.rule = Rule::Blend;
                result.scale = scale;
            } else {
                result.rule = Rule::Invalid;
                result.scale = scale;
            }
            result.keep = 1.0 - result.scale;
            return result;
        }
        result.rule = Rule::Copy;
        result.layer = static_cast<int>(k);
        result.group = static_cast<int>(k);
    }
    return result;
}

struct PaintPlan {
    std::vector<HeightRule> rules; // by height byte
    std::vector<int> rowSample;    // a for each texel row r
    std::vector<int> runStart;     // texel columns where the height sample b changes
    std::vector<int> runSample;    // b of each run
};

void PaintBlend(uint8_t* out, const uint8_t* lowRow, int lowHeight, const uint8_t* highRow, int highHeight,
                int start, int end, double keep, double scale) {
    int lowY = start % lowHeight, highY = start % highHeight;
    for (int c = start; c < end; ++c) {
        const uint8_t* a = lowRow + 3 * lowY;
        const uint8_t* b = highRow + 3 * highY;
        uint8_t* texel = out + 3 * c;
        // The reference formula, term for term, in double; the truncation is the conversion.
        texel[0] = static_cast<uint8_t>(static_cast<int>(a[0] * keep + b[0] * scale));
        texel[1] = static_cast<uint8_t>(static_cast<int>(a[1] * keep + b[1] * scale));
        texel[2] = static_cast<uint8_t>(static_cast<int>(a[2] * keep + b[2] * scale));
        if (++lowY == lowHeight)
            lowY = 0;
        if (++highY == highHeight)
            highY = 0;
    }
}

void PaintCopy(uint8_t* out, const uint8_t* layerRow, int layerHeight, int start, int end) {
    int c = start;
    while (c < end) {
        // Runs along the layer row until it wraps around its height.
        const int y = c % layerHeight;
        const int count = std::min(end - c, layerHeight - y);
        std::memcpy(out + 3 * static_cast<size_t>(c), layerRow + 3 * static_cast<size_t>(y),
                    3 * static_cast<size_t>(count));
        c += count;
    }
}

void PaintRows(const SplatPainter& painter, const PaintPlan& plan, uint8_t* out, int firstRow, int endRow,
               std::atomic<int>* rowsDone, const std::function<void()>& afterRow) {
    const int H = painter.heightHeight;
    const size_t bpp = static_cast<size_t>(painter.heightBytesPerPixel);
    const size_t layerCount = painter.layers.size();
    std::vector<const uint8_t*> layerRows(layerCount);
    const int runs = static_cast<int>(plan.runStart.size());
    const HeightRule* rules = plan.rules.data();

    for (int r = firstRow; r < endRow; ++r) {
        const uint8_t* heights = painter.heightPixels + bpp * static_cast<size_t>(plan.rowSample[r]) * H;
        for (size_t k = 0; k < layerCount; ++k) {
            const SplatLayer& layer = painter.layers[k];
            layerRows[k] = layer.pixels + 3 * static_cast<size_t>(r % layer.width) * layer.height;
        }
        uint8_t* row = out + 3 * static_cast<size_t>(r) * painter.splatHeight;

        int q = 0;
        while (q < runs) {
            const HeightRule& rule = rules[heights[bpp * plan.runSample[q]]];
            const int start = plan.runStart[q];
            ++q;
            while (q < runs && rules[heights[bpp * plan.runSample[q]]].group == rule.group)
                ++q;
            const int end = q < runs ? plan.runStart[q] : painter.splatHeight;

            switch (rule.rule) {
            case Rule::Black:
                std::memset(row + 3 * static_cast<size_t>(start), 0, 3 * static_cast<size_t>(end - start));
                break;
            case Rule::Copy:
                PaintCopy(row, layerRows[rule.layer], painter.layers[rule.layer].height, start, end);
                break;
            case Rule::Invalid: {
                const double scale = rule.scale;
                assert(scale >= 0 && scale <= 1);
                // Without assertions: paint the nearer layer rather than wrapped-around bytes.
                PaintBlend(row, layerRows[rule.layer], painter.layers[rule.layer].height,
                           layerRows[rule.layer + 1], painter.layers[rule.layer + 1].height, start, end,
                           scale < 0 ? 1.0 : 0.0, scale < 0 ? 0.0 : 1.0);
                break;
            }
            case Rule::Blend:
                PaintBlend(row, layerRows[rule.layer], painter.layers[rule.layer].height,
                           layerRows[rule.layer + 1], painter.layers[rule.layer + 1].height, start, end,
                           rule.keep, rule.scale);
                break;
            }
        }
        rowsDone->fetch_add(1, std::memory_order_relaxed);
        if (afterRow)
            afterRow();
    }
}
} // namespace

void SplatPainter::Paint(uint8_t* out) const {
    assert(out != nullptr && splatWidth > 0 && splatHeight > 0);
    assert(heightPixels != nullptr && heightWidth > 0 && heightHeight > 0);
#ifndef NDEBUG
    for (const SplatLayer& layer : layers)
        assert(layer.pixels != nullptr && layer.width > 0 && layer.height > 0);
#endif

    PaintPlan plan;
    plan.rules.resize(256);
    for (int byte = 0; byte < 256; ++byte)
        plan.rules[byte] = RuleFor(byte, layers);
    // Sample indices in double, as the texel's share of the splat scaled to the height map.
    plan.rowSample.resize(splatWidth);
    for (int r = 0; r < splatWidth; ++r)
        plan.rowSample[r] = static_cast<int>(static_cast<double>(r) / splatWidth * heightWidth);
    for (int c = 0; c < splatHeight; ++c) {
        const int b = static_cast<int>(static_cast<double>(c) / splatHeight * heightHeight);
        if (plan.runSample.empty() || plan.runSample.back() != b) {
            plan.runStart.push_back(c);
            plan.runSample.push_back(b);
        }
    }

    int threads = threadCount > 0 ? threadCount : static_cast<int>(std::thread::hardware_concurrency());
    threads = std::max(1, std::min(threads, splatWidth));
    if (static_cast<long long>(splatWidth) * splatHeight < kMinTexelsForThreads)
        threads = 1;

    std::atomic<int> rowsDone{0};
    int reportedTenths = 0;
    auto report = [&]() {
        if (!onProgress)
            return;
        const long long done = rowsDone.load(std::memory_order_relaxed);
        while (reportedTenths < 10 && done * 10 >= static_cast<long long>(reportedTenths + 1) * splatWidth) {
            ++reportedTenths;
            onProgress(reportedTenths * 10);
        }
    };

    // Row bands are independent (each writes its own rows, reads shared input), so the result
    // is the same bytes for any thread count. The calling thread paints the first band and
    // reports progress for all of them.
    std::vector<std::thread> workers;
    const int band = (splatWidth + threads - 1) / threads;
    for (int t = 1; t < threads; ++t) {
        const int first = std::min(splatWidth, t * band), end = std::min(splatWidth, first + band);
        workers.emplace_back(PaintRows, std::cref(*this), std::cref(plan), out, first, end, &rowsDone,
                             std::function<void()>());
    }
    PaintRows(*this, plan, out, 0, std::min(splatWidth, band), &rowsDone, report);
    for (std::thread& worker : workers)
        worker.join();
    report();
}

void SplatPainter::PaintLayerShares(uint8_t* out) const {
    assert(layers.size() <= 3);
    // Painting layers of pure red, green and blue, one texel per height sample, gives each
    // layer's share in its own channel: the same rules and the same rounding as the colours.
    static const uint8_t kPrimaries[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    SplatPainter shares = *this;
    shares.onProgress = nullptr;
    shares.splatWidth = heightWidth;
    shares.splatHeight = heightHeight;
    for (size_t k = 0; k < shares.layers.size(); ++k) {
        shares.layers[k].pixels = kPrimaries[k];
        shares.layers[k].width = shares.layers[k].height = 1;
    }
    shares.Paint(out);
}

} // namespace Engine
