#pragma once
// The HUD's images and where their parts lie. The data generator draws the images and the game
// places them, both from these numbers, so a track moved here moves in both. Pixels; the HUD
// is drawn at its own pixel size on the main view only.

namespace Game::HudLayout {

inline constexpr int kMargin = 16; // from the window's edges to the panels

// Logs delivered, top left: one panel per count, "textures/hud_logs<n>.png" for n = 0 …
// PlayerRules::kLogsToWin, each reading "n / kLogsToWin" beside a log.
inline constexpr const char* kLogsPrefix = "textures/hud_logs";
inline constexpr const char* kLogsSuffix = ".png";
inline constexpr int kLogsWidth = 176, kLogsHeight = 48;

// The blood meter, top right: the frame with its label and an empty track; the fill, stretched
// along the track from its left end; the mark of the losing threshold, drawn over the fill.
inline constexpr const char* kBloodFrame = "textures/hud_blood.png";
inline constexpr const char* kBloodFill = "textures/hud_blood_fill.png";
inline constexpr const char* kBloodMark = "textures/hud_blood_mark.png";
inline constexpr int kBloodWidth = 320, kBloodHeight = 48;
inline constexpr int kTrackLeft = 108, kTrackTop = 17;      // inside the frame, clear of the label
inline constexpr int kTrackWidth = 196, kTrackHeight = 14;  // also the fill image's size
inline constexpr int kMarkWidth = 4, kMarkHeight = 30;      // centred on the track's height
// The blood level the whole track stands for: the losing threshold sits at four fifths of it,
// so the player sees how close the end is and the fill can pass the mark.
inline constexpr double kTrackFullBlood = 0.25;

// The narrowest window with the two panels side by side at their own size, a margin apart; in
// a narrower one the whole HUD shrinks evenly to fit.
inline constexpr int kNarrowestFullSize = kMargin + kLogsWidth + kMargin + kBloodWidth + kMargin;

// Shown while the game is paused, centred, above every other screen.
inline constexpr const char* kPausedScreen = "textures/paused.png";
inline constexpr int kPausedWidth = 640, kPausedHeight = 240;

// The playing time and the best time on the win screen (Files::kWinScreen, kWinWidth ×
// kWinHeight, centred): the screen has a dark box with their labels; the game lays one image a
// character over it, "textures/time_<c>.png" for the digits 0 … 9 and for kTimeColon and
// kTimeDot, each GlyphWidth() × kGlyphHeight on the box's colour, side by side. Positions are
// the win image's pixels from its top-left corner: each time's first glyph has its top-left
// corner there.
inline constexpr int kWinWidth = 880, kWinHeight = 400;
inline constexpr const char* kTimeGlyphPrefix = "textures/time_";
inline constexpr const char* kTimeGlyphSuffix = ".png";
inline constexpr const char* kTimeColon = "colon";
inline constexpr const char* kTimeDot = "dot";
inline constexpr int kGlyphWidth = 24, kGlyphHeight = 40;
inline constexpr int kNarrowGlyphWidth = 12; // the colon and the dot: digits stay in step
inline constexpr int GlyphWidth(char c) { return c == ':' || c == '.' ? kNarrowGlyphWidth : kGlyphWidth; }
inline constexpr int kTimeBoxLeft = 250, kTimeBoxTop = 196, kTimeBoxWidth = 380, kTimeBoxHeight = 112;
inline constexpr int kTimeLeft = 456, kTimeTop = 206; // "Time"
inline constexpr int kBestLeft = 456, kBestTop = 258; // "Best"

} // namespace Game::HudLayout
