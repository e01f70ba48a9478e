// SPDX-License-Identifier: MIT
// The replay viewer's bar: composed over a copy of the frame's bottom edge and shown from there,
// so that the back buffer, which the next frame is composed on, keeps the frame alone.
#include "gfx/viewer_bar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gfx/frame.h"
#include "gfx/surface.h"
#include "res/resource_ids.h"

namespace {

Surface g_barSheet;
Surface g_overFrame;  // the frame's size, so that a strip of it lies where it lies on the window

// The bar's sheet, as tools/make_resources.py draws it: the bar with its empty track, the filled
// track below it, then the glyphs in a row.
constexpr int32_t kTrackX = 150, kTrackY = 10, kTrackWidth = 260, kTrackHeight = 4;
constexpr int32_t kFilledTrackY = kViewerBarHeight;
constexpr int32_t kGlyphsY = kFilledTrackY + kTrackHeight;
constexpr int32_t kGlyphWidth = 8, kGlyphHeight = 14;
constexpr char kGlyphs[] = "0123456789:/x";
constexpr int32_t kQuarterGlyph = 13, kHalfGlyph = 14, kPauseGlyph = 15, kPlayGlyph = 16;

// Where the bar's parts lie, from its top-left corner.
constexpr int32_t kSignX = 6, kTimeX = 20, kSpeedRight = 474, kTextY = 5;

FrameArea Strip() { return {0, kFrameHeight - kViewerBarHeight, kFrameWidth, kViewerBarHeight}; }

void DrawGlyph(int32_t glyph, int32_t x, int32_t y)
{
    CopyRect(g_overFrame.DeviceContext(), x, y, kGlyphWidth, kGlyphHeight, g_barSheet.DeviceContext(),
             glyph * kGlyphWidth, kGlyphsY);
}

// Draws `text` of the sheet's glyphs from x on; returns where it ends.
int32_t DrawText(const char* text, int32_t x, int32_t y)
{
    for (; *text != '\0'; ++text, x += kGlyphWidth)
        DrawGlyph(static_cast<int32_t>(std::strchr(kGlyphs, *text) - kGlyphs), x, y);
    return x;
}

// "m:ss", the minutes as many as they are.
void FormatTime(uint32_t ms, char* text, size_t size)
{
    const uint32_t seconds = ms / 1000;
    std::snprintf(text, size, "%u:%02u", seconds / 60, seconds % 60);
}

void DrawSpeed(uint32_t times, uint32_t over, int32_t top)
{
    const int32_t right = kSpeedRight - kGlyphWidth;  // the times sign's place
    DrawGlyph(static_cast<int32_t>(std::strchr(kGlyphs, 'x') - kGlyphs), right, top + kTextY);
    if (over == 4 || over == 2) {
        DrawGlyph(over == 4 ? kQuarterGlyph : kHalfGlyph, right - kGlyphWidth, top + kTextY);
        return;
    }
    char digits[12];
    std::snprintf(digits, sizeof digits, "%u", times);
    DrawText(digits, right - kGlyphWidth * static_cast<int32_t>(std::strlen(digits)), top + kTextY);
}

void ShowStripFrom(WindowHandle window, const Surface& frame)
{
    const FrameArea strip = Strip();
    const CanvasHandle windowCanvas = TakeWindowCanvas(window);
    ShowFrameRects(window, windowCanvas, frame.DeviceContext(), &strip, 1);
    GiveBackWindowCanvas(window, windowCanvas);
}

}  // namespace

void SetUpViewerBar(WindowHandle window)
{
    const CanvasHandle windowCanvas = TakeWindowCanvas(window);
    g_barSheet.LoadFromResource(g_instance, windowCanvas, IDB_VIEWER_BAR);
    g_overFrame.CreateBlank(windowCanvas, kFrameWidth, kFrameHeight);
    GiveBackWindowCanvas(window, windowCanvas);
}

void ShowViewerBar(WindowHandle window, const ViewerBar& bar)
{
    const FrameArea strip = Strip();
    const CanvasHandle over = g_overFrame.DeviceContext();
    CopyRect(over, strip.x, strip.y, strip.width, strip.height, g_backBuffer.DeviceContext(), strip.x, strip.y);
    const int32_t top = strip.y + std::clamp(bar.sunkPx, 0, kViewerBarHeight);
    CopyRect(over, 0, top, strip.width, kFrameHeight - top, g_barSheet.DeviceContext(), 0, 0);
    const uint32_t lengthMs = std::max(bar.lengthMs, 1u);
    const auto filled = static_cast<int32_t>(uint64_t{kTrackWidth} * std::min(bar.ms, lengthMs) / lengthMs);
    CopyRect(over, kTrackX, top + kTrackY, filled, kTrackHeight, g_barSheet.DeviceContext(), 0, kFilledTrackY);

    DrawGlyph(bar.paused ? kPauseGlyph : kPlayGlyph, kSignX, top + kTextY);
    char now[16], length[16];
    FormatTime(bar.ms, now, sizeof now);
    FormatTime(bar.lengthMs, length, sizeof length);
    const int32_t slashX = DrawText(now, kTimeX, top + kTextY);
    DrawText("/", slashX, top + kTextY);
    DrawText(length, slashX + kGlyphWidth, top + kTextY);
    DrawSpeed(bar.speedTimes, bar.speedOver, top);
    ShowStripFrom(window, g_overFrame);
}

void HideViewerBar(WindowHandle window) { ShowStripFrom(window, g_backBuffer); }

bool ViewerBarMsAt(int32_t x, int32_t y, uint32_t lengthMs, uint32_t* ms)
{
    const FrameArea strip = Strip();
    if (y < strip.y || y >= strip.y + strip.height || x < kTrackX - kGlyphWidth || x >= kTrackX + kTrackWidth + kGlyphWidth)
        return false;
    const int32_t along = std::clamp(x - kTrackX, 0, kTrackWidth);
    *ms = static_cast<uint32_t>(uint64_t{lengthMs} * static_cast<uint32_t>(along) / kTrackWidth);
    return true;
}
