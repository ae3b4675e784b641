// The three screen images the game shows at its own pixel size: the intro (goal and
// controls, drawn opaque low on a 1280 × 720 window), the win screen (opaque, centred)
// and the lost screen (drawn additively at a tenth of its brightness, so it is bright
// text on black: black adds nothing). Text comes from the DejaVu fonts through SDL_ttf.
#include "Generators.h"

#include "Image.h"
#include "Layout.h"
#include "game/GameRules.h"
#include "game/HudLayout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace Datagen {

namespace {

// A text's coverage mask (0..1 per pixel), rendered anti-aliased.
struct Mask {
    // The values lie row by row, width × height of them. A width of 0 means there is nothing to
    // draw.
    int width = 0, height = 0;
    std::vector<float> cover;
};

// Returns an empty mask when rendering or conversion fails; Text checks for that and draws
// nothing.
Mask RenderMask(TTF_Font* font, const char* text) {
    Mask mask;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    if (!rendered)
        return mask;
    // RGBA32 fixes the byte order as R, G, B, A on any machine, so the coverage, which a blended
    // text surface keeps in its alpha, is found at byte 3 of each pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba)
        return mask;
    mask.width = rgba->w;
    mask.height = rgba->h;
    mask.cover.resize(static_cast<size_t>(mask.width) * mask.height);
    // Rows are stepped by pitch, because a surface row can be longer than 4 × width bytes.
    const uint8_t* pixels = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            mask.cover[static_cast<size_t>(y) * mask.width + x] = pixels[y * rgba->pitch + 4 * x + 3] / 255.0f;
    SDL_FreeSurface(rgba);
    return mask;
}

// Spreads a mask by `radius` pixels (a soft halo for shadows and glows).
Mask Blur(const Mask& in, int radius) {
    // The result is larger by `radius` on every side, so input pixel (0, 0) lands at (radius,
    // radius). The caller must shift the blurred mask back by that much.
    Mask out;
    out.width = in.width + 2 * radius;
    out.height = in.height + 2 * radius;
    out.cover.assign(static_cast<size_t>(out.width) * out.height, 0.0f);
    // A box average over the full window: radius 2 takes 25 samples, each weighing 0.04. The cost
    // grows with the square of the window, 361 samples a pixel at radius 9.
    float norm = 1.0f / ((2 * radius + 1) * (2 * radius + 1));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            float sum = 0.0f;
            for (int dy = -radius; dy <= radius; ++dy) {
                for (int dx = -radius; dx <= radius; ++dx) {
                    int sx = x - radius + dx, sy = y - radius + dy;
                    // Samples beyond the input count as zero while the divisor stays the same,
                    // which makes the halo fade out at its rim.
                    if (sx >= 0 && sy >= 0 && sx < in.width && sy < in.height)
                        sum += in.cover[static_cast<size_t>(sy) * in.width + sx];
                }
            }
            // The gain of 1.8 thickens the halo, so a pixel is already full when about 56% of its
            // window is covered: 14 of 25 samples give 1.008, cut to 1.
            out.cover[static_cast<size_t>(y) * out.width + x] = std::min(1.0f, sum * norm * 1.8f);
        }
    }
    return out;
}

// Blends one colour in, weighted by coverage × strength. The parameters come as left, top in
// pixels of the target, but Blend takes the row first.
void Stamp(Image& image, const Mask& mask, int left, int top, const Rgb& colour, float strength) {
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            image.Blend(top + y, left + x, colour, mask.cover[static_cast<size_t>(y) * mask.width + x] * strength);
}

// Owns both font weights at a fixed set of sizes and draws text with them. SDL_ttf must be
// initialised before one is built and stay so until it is destroyed. Pass it by reference, since
// the destructor closes the fonts.
class Writer {
public:
    Writer() {
        // A size used with Text has to be in this list; otherwise Font quietly hands back the
        // first entry, 18. A font that fails to open is stored as null, for Ok to find.
        for (int size : {18, 22, 26, 30, 44, 64, 96}) {
            regular.push_back({size, TTF_OpenFont(Layout::kFontRegular, size)});
            bold.push_back({size, TTF_OpenFont(Layout::kFontBold, size)});
        }
    }
    ~Writer() {
        for (auto* list : {&regular, &bold})
            for (auto& f : *list)
                if (f.second)
                    TTF_CloseFont(f.second);
    }
    // Check this before the first Text call: one missing font out of the 14 makes it false.
    bool Ok() const {
        for (auto* list : {&regular, &bold})
            for (auto& f : *list)
                if (!f.second)
                    return false;
        return true;
    }

    // Draws text with its top at `top`, centred on `centre` (or starting at `left` when
    // centre < 0), with a soft dark shadow or a coloured glow behind it.
    int Text(Image& image, const char* text, int size, bool heavy, int centre, int left, int top, const Rgb& colour,
             const Rgb& halo, float haloStrength) {
        // Returns the row just below the text, so callers can stack lines by adding a gap to it.
        // If nothing was rendered it returns `top` unchanged and the next line moves up.
        Mask mask = RenderMask(Font(size, heavy), text);
        if (mask.width == 0)
            return top;
        int x = centre >= 0 ? centre - mask.width / 2 : left;
        // The halo grows with the letters: size 22 gives 2 pixels, 44 gives 4 and 96 gives 9.
        int radius = std::max(2, size / 10);
        // Taking off the radius lines the blurred mask up with the letters; the extra 1 and 2 push
        // it right and down. It must be stamped first, or it would cover the text.
        Stamp(image, Blur(mask, radius), x - radius + 1, top - radius + 2, halo, haloStrength);
        Stamp(image, mask, x, top, colour, 1.0f);
        return top + mask.height;
    }

private:
    TTF_Font* Font(int size, bool heavy) const {
        for (auto& f : heavy ? bold : regular)
            if (f.first == size)
                return f.second;
        return (heavy ? bold : regular).front().second;
    }
    std::vector<std::pair<int, TTF_Font*>> regular, bold;
};

// An opaque panel: a vertical dusk-blue gradient with a warm frame.
void Panel(Image& image, const Rgb& top, const Rgb& bottom, const Rgb& frame) {
    // The divisor makes the last row exactly `bottom`, and needs an image more than one row high.
    for (int r = 0; r < image.height; ++r) {
        Rgb colour = Mix(top, bottom, r / float(image.height - 1));
        for (int c = 0; c < image.width; ++c)
            image.Set(r, c, colour, 255.0f);
    }
    // The frame is four nested one-pixel outlines that fade inwards, mixing 0, 0.25, 0.5 and 0.75
    // of the top colour into the frame colour.
    for (int k = 0; k < 4; ++k) {
        Rgb edge = Mix(frame, top, k / 4.0f);
        image.FillRect(k, k, 1, image.width - 2 * k, edge);
        image.FillRect(image.height - 1 - k, k, 1, image.width - 2 * k, edge);
        image.FillRect(k, k, image.height - 2 * k, 1, edge);
        image.FillRect(k, image.width - 1 - k, image.height - 2 * k, 1, edge);
    }
}

const Rgb kWhite{245, 242, 235}, kGold{255, 190, 90}, kShadow{0, 0, 0}, kMuted{200, 205, 220};

Image Intro(Writer& w) {
    Image image(1120, 360, 4);
    Panel(image, {20, 28, 52}, {40, 30, 48}, {230, 140, 60});
    const int mid = image.width / 2;
    int y = w.Text(image, "KESTROVA", 44, true, mid, 0, 14, kGold, kShadow, 0.8f);
    y = w.Text(image, "Bring six wood logs to the spinning arrow.", 26, false, mid, 0, y + 10, kWhite, kShadow,
               0.7f);
    y = w.Text(image, "Stay out of the helicopters' search lights.", 26, false, mid, 0, y + 2, kWhite, kShadow,
               0.7f);
    image.FillRect(y + 14, 80, 2, image.width - 160, Rgb{120, 90, 80});
    // The rows below are spaced from this fixed start, not from what Text returns, so the two
    // columns stay level whatever the height of each text.
    int rowTop = y + 30;
    const char* left[] = {"Mouse  —  look around", "W  A  S  D  —  walk", "Space  or  Q  —  jump"};
    const char* right[] = {"E  —  take, drop or deliver a log", "F1  —  help", "Escape  —  quit"};
    for (int k = 0; k < 3; ++k) {
        w.Text(image, left[k], 22, false, -1, 150, rowTop + 34 * k, kMuted, kShadow, 0.6f);
        w.Text(image, right[k], 22, false, -1, 590, rowTop + 34 * k, kMuted, kShadow, 0.6f);
    }
    w.Text(image, "Press Return to start", 30, true, mid, 0, rowTop + 3 * 34 + 20, kGold, kShadow, 0.8f);
    return image;
}

// Behind the playing time and the best time, which the game lays over it a glyph at a time.
const Rgb kTimeBox{12, 22, 20};

Image Win(Writer& w) {
    using namespace Game::HudLayout;
    Image image(kWinWidth, kWinHeight, 4);
    Panel(image, {24, 46, 40}, {56, 44, 30}, {250, 200, 90});
    const int mid = image.width / 2;
    int y = w.Text(image, "YOU WIN", 64, true, mid, 0, 24, kGold, kShadow, 0.8f);
    y = w.Text(image, "Six logs are stacked at the arrow.", 30, false, mid, 0, y + 14, kWhite, kShadow, 0.7f);
    w.Text(image, "The island is yours — the helicopters can search elsewhere.", 22, false, mid, 0, y + 8, kMuted,
           kShadow, 0.6f);
    // The box and its labels sit at the shared layout's positions, not below the last line, so
    // longer text above must still end before kTimeBoxTop.
    image.FillRect(kTimeBoxTop, kTimeBoxLeft, kTimeBoxHeight, kTimeBoxWidth, kTimeBox);
    // The 2 pixels match the offset of the character inside each TimeGlyph image, and the font is
    // the same, so a glyph image placed at kTimeTop lines up with its label.
    w.Text(image, "Time", 30, true, -1, kTimeBoxLeft + 40, kTimeTop + 2, kMuted, kShadow, 0.6f);
    w.Text(image, "Best", 30, true, -1, kTimeBoxLeft + 40, kBestTop + 2, kGold, kShadow, 0.6f);
    w.Text(image, "Press R to play again    Escape quits", 26, true, mid, 0, kTimeBoxTop + kTimeBoxHeight + 26, kGold,
           kShadow, 0.8f);
    return image;
}

// One character of a time, on the time box's colour.
Image TimeGlyph(Writer& w, const char* text) {
    using namespace Game::HudLayout;
    // The width comes from the shared layout, not from the font, and only the first byte is looked
    // at, so `text` must be a single ASCII character.
    const int width = GlyphWidth(text[0]);
    Image image(width, kGlyphHeight, 4);
    image.FillRect(0, 0, kGlyphHeight, width, kTimeBox);
    w.Text(image, text, 30, true, width / 2, 0, 2, kWhite, kShadow, 0.6f);
    return image;
}

Image Lost(Writer& w) {
    // Black and fully transparent around the letters: whatever the blending, only the
    // bright text adds to the picture.
    Image image(1000, 400, 4);
    const Rgb red{255, 50, 30}, hot{255, 235, 220};
    // The halo here is a red glow at full strength instead of a shadow, as black would add nothing
    // to the picture.
    int y = w.Text(image, "SPOTTED", 96, true, image.width / 2, 0, 60, hot, red, 1.0f);
    y = w.Text(image, "The search lights found you.", 44, true, image.width / 2, 0, y + 30, hot, red, 1.0f);
    w.Text(image, "Press R to try again    Escape quits", 30, true, image.width / 2, 0, y + 40, {255, 200, 120}, red,
           1.0f);
    // Alpha follows brightness so a shader that weighs by texture alpha shows the same.
    for (int r = 0; r < image.height; ++r) {
        // This reads the finished colours, so it must follow all the drawing. A half-lit glow
        // pixel of (128, 25, 15) gets alpha 128, and black gets 0.
        for (int c = 0; c < image.width; ++c) {
            uint8_t* p = image.At(r, c);
            p[3] = std::max({p[0], p[1], p[2]});
        }
    }
    return image;
}


Image Paused(Writer& w) {
    using namespace Game::HudLayout;
    Image image(kPausedWidth, kPausedHeight, 4);
    Panel(image, {20, 28, 52}, {34, 30, 50}, {120, 170, 230});
    const int mid = image.width / 2;
    // Only the panel's size comes from the layout; the lines stack from the top, so a lower
    // kPausedHeight must still leave room for all three.
    int y = w.Text(image, "PAUSED", 64, true, mid, 0, 30, kWhite, kShadow, 0.8f);
    y = w.Text(image, "Press P to play on", 30, true, mid, 0, y + 18, kGold, kShadow, 0.8f);
    w.Text(image, "R starts a new game    Escape quits", 22, false, mid, 0, y + 14, kMuted, kShadow, 0.6f);
    return image;
}

// A small dark panel for the HUD: translucent-looking dusk blue, a thin light edge.
void HudPanel(Image& image) {
    // Like Panel, this divides by height - 1 and needs at least two rows.
    for (int r = 0; r < image.height; ++r)
        for (int c = 0; c < image.width; ++c)
            image.Set(r, c, Mix(Rgb{18, 22, 38}, Rgb{28, 26, 40}, r / float(image.height - 1)), 255.0f);
    const Rgb edge{110, 120, 150};
    image.FillRect(0, 0, 1, image.width, edge);
    image.FillRect(image.height - 1, 0, 1, image.width, edge);
    image.FillRect(0, 0, image.height, 1, edge);
    image.FillRect(0, image.width - 1, image.height, 1, edge);
}

// A log lying on its side, seen from the front: bark with a lighter cut end.
void LogIcon(Image& image, int left, int top, int length, int thickness) {
    const Rgb bark{96, 62, 34}, barkDark{60, 38, 22}, cut{214, 174, 116}, ring{160, 118, 70};
    const float radius = thickness / 2.0f;
    for (int r = 0; r < thickness; ++r) {
        // With a thickness of 20, row 0 gives -0.95 and row 10 gives 0.05, so the log darkens
        // towards both long edges.
        const float v = (r + 0.5f - radius) / radius; // -1 … 1 across the log
        // Every fifth row is darker, as a bark groove. At thickness 20 the sum peaks in row 0 at
        // 0.76 + 0.2 = 0.96, still within the mix.
        const Rgb shade = Mix(bark, barkDark, std::fabs(v) * 0.8f + (r % 5 == 0 ? 0.2f : 0.0f));
        // The bark stops at the centre of the cut end, which then covers its square edge. For
        // length 44 and thickness 20 that is 34 columns.
        for (int c = 0; c < length - static_cast<int>(radius); ++c)
            image.Set(top + r, left + c, shade, 255.0f);
    }
    // The cut end: an ellipse with a ring.
    const float cx = left + length - radius, cy = top + radius;
    for (int r = 0; r < thickness; ++r) {
        for (int c = 0; c < thickness; ++c) {
            // The ellipse is squeezed to 0.7 of the radius across, as a round end seen at an
            // angle. At thickness 20 it reaches 7 pixels to each side and 10 up and down.
            const float dx = (left + length - thickness + c + 0.5f - cx) / (radius * 0.7f);
            const float dy = (top + r + 0.5f - cy) / radius;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Pixels outside the ellipse are left alone, so the bark and the panel still show
            // around it.
            if (d <= 1.0f)
                image.Set(top + r, left + length - thickness + c, d > 0.45f && d < 0.6f ? ring : cut, 255.0f);
        }
    }
}

Image HudLogs(Writer& w, int delivered) {
    using namespace Game::HudLayout;
    using Game::PlayerRules::kLogsToWin;
    Image image(kLogsWidth, kLogsHeight, 4);
    HudPanel(image);
    // The icon takes columns 12 to 55, and the count starts at 70; lengthening the log means
    // moving the text.
    LogIcon(image, 12, 14, 44, 20);
    const std::string text = std::to_string(delivered) + " / " + std::to_string(kLogsToWin);
    w.Text(image, text.c_str(), 30, true, -1, 70, 6, delivered >= kLogsToWin ? kGold : kWhite, kShadow, 0.7f);
    return image;
}

Image HudBloodFrame(Writer& w) {
    using namespace Game::HudLayout;
    Image image(kBloodWidth, kBloodHeight, 4);
    HudPanel(image);
    w.Text(image, "BLOOD", 22, true, -1, 12, 11, {235, 90, 80}, kShadow, 0.7f);
    // The empty track, sunk into the panel.
    image.FillRect(kTrackTop - 2, kTrackLeft - 2, kTrackHeight + 4, kTrackWidth + 4, Rgb{70, 74, 96});
    // Painted over the lighter rectangle, which is 2 pixels larger on each side and so remains as
    // a rim. HudBloodFill has exactly this inner size.
    image.FillRect(kTrackTop, kTrackLeft, kTrackHeight, kTrackWidth, Rgb{10, 10, 16});
    return image;
}

Image HudBloodFill() {
    using namespace Game::HudLayout;
    Image image(kTrackWidth, kTrackHeight, 4);
    for (int r = 0; r < image.height; ++r) {
        // Brightest a little above the middle: the factor is 1 at 35% of the height and falls to
        // about 0.76 at the top edge and 0.55 at the bottom.
        const float gloss = 1.0f - 0.35f * std::fabs((r + 0.5f) / image.height - 0.35f) * 2.0f;
        for (int c = 0; c < image.width; ++c) {
            // The red brightens from left to right, reaching the second colour in the last column;
            // the track must be wider than one pixel.
            const Rgb colour = Mix(Rgb{120, 10, 12}, Rgb{255, 40, 30}, c / float(image.width - 1));
            image.Set(r, c, Scale(colour, gloss), 255.0f);
        }
    }
    return image;
}

Image HudBloodMark() {
    using namespace Game::HudLayout;
    Image image(kMarkWidth, kMarkHeight, 4);
    image.FillRect(0, 0, kMarkHeight, kMarkWidth, Rgb{255, 236, 170});
    return image;
}

} // namespace

bool WriteScreens(const std::string& out) {
    Writer writer;
    if (!writer.Ok()) {
        std::cout << "datagen: cannot open the DejaVu fonts: " << TTF_GetError() << std::endl;
        return false;
    }
    // In this chain each save stands before `ok`, so a failure is remembered but the remaining
    // images are still written.
    bool ok = SaveImage(Intro(writer), out + "/" + Layout::kIntroScreen) != WriteResult::Failed;
    ok = SaveImage(Win(writer), out + "/" + Layout::kWinScreen) != WriteResult::Failed && ok;
    ok = SaveImage(Lost(writer), out + "/" + Layout::kLostScreen) != WriteResult::Failed && ok;
    using namespace Game::HudLayout;
    // Pairs a file-name part with the character drawn. They differ only for the colon and the dot,
    // whose name parts come from the shared layout.
    const std::pair<std::string, std::string> glyphs[] = {
        {"0", "0"}, {"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"},
        {"6", "6"}, {"7", "7"}, {"8", "8"}, {"9", "9"}, {kTimeColon, ":"}, {kTimeDot, "."}};
    for (const auto& [name, text] : glyphs) {
        const std::string file = std::string(kTimeGlyphPrefix) + name + kTimeGlyphSuffix;
        ok = SaveImage(TimeGlyph(writer, text.c_str()), out + "/" + file) != WriteResult::Failed && ok;
    }
    return ok;
}

// Opens its own fonts, so it doesn't depend on WriteScreens having run.
bool WriteHud(const std::string& out) {
    using namespace Game::HudLayout;
    Writer writer;
    if (!writer.Ok()) {
        std::cout << "datagen: cannot open the DejaVu fonts: " << TTF_GetError() << std::endl;
        return false;
    }
    bool ok = SaveImage(Paused(writer), out + "/" + kPausedScreen) != WriteResult::Failed;
    // The count runs up to and including the goal, since the full count has its own gold image: a
    // goal of 6 gives seven files.
    for (int delivered = 0; delivered <= Game::PlayerRules::kLogsToWin; ++delivered) {
        const std::string file = std::string(kLogsPrefix) + std::to_string(delivered) + kLogsSuffix;
        ok = SaveImage(HudLogs(writer, delivered), out + "/" + file) != WriteResult::Failed && ok;
    }
    ok = SaveImage(HudBloodFrame(writer), out + "/" + kBloodFrame) != WriteResult::Failed && ok;
    ok = SaveImage(HudBloodFill(), out + "/" + kBloodFill) != WriteResult::Failed && ok;
    ok = SaveImage(HudBloodMark(), out + "/" + kBloodMark) != WriteResult::Failed && ok;
    return ok;
}

} // namespace Datagen
