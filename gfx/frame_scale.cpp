// SPDX-License-Identifier: MIT
// The scale frames are shown at, and the place of an enlarged frame.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "seam/game.h"

namespace {

constexpr double kPlainDpi = 96;

}  // namespace

WindowScale ChooseScale(int32_t scaleOption, float desktopScale, const MonitorArea& screen)
{
    // Adding a half and cutting off the fraction rounds to the nearest whole: 1.25 gives 1 and 1.5
    // gives 2. An unknown 0 stays 0, which the clamp below lifts to 1.
    const auto desktop = static_cast<int32_t>(desktopScale + 0.5f);
    const int32_t asked = scaleOption != 0 ? scaleOption : std::clamp(desktop, 1, kLargestScale);
    const bool known = screen.usableWidth > 0 && screen.usableHeight > 0;
    const int32_t fits = known ? std::min(screen.usableWidth / kFrameWidth, screen.usableHeight / kFrameHeight)
                               : kLargestScale;
    // The outer max comes last because `fits` is 0 on a usable area smaller than one frame.
    const int32_t scale = std::max(1, std::min(asked, fits));
    // Only an explicit option counts as lowered; a desktop scale cut down to fit is not reported.
    return {scale, scaleOption != 0 && scale < scaleOption};
}

void DescribeLoweredScale(int32_t scaleOption, bool scaleKept, const MonitorArea& screen, int32_t scale, char* line,
                          int32_t size)
{
    std::snprintf(line, static_cast<size_t>(size), "%s %d%s does not fit this %dx%d screen: showing at %d",
                  scaleKept ? "the scale" : "--scale", static_cast<int>(scaleOption),
                  scaleKept ? " kept from a run before" : "", static_cast<int>(screen.width), static_cast<int>(screen.height),
                  static_cast<int>(scale));
}

Corner KeepInside(Corner at, int32_t width, int32_t height, const MonitorArea& screen)
{
    if (screen.usableWidth <= 0 || screen.usableHeight <= 0)
        return at;
    const auto along = [](int32_t from, int32_t length, int32_t start, int32_t room) {
        // The max is outermost so that the start edge wins when the window is longer than the
        // room: start 0, room 1000, length 1200 and from 50 give min(50, -200), then 0.
        return std::max(start, std::min(from, start + room - length));
    };
    return {along(at.x, width, screen.usableLeft, screen.usableWidth),
            along(at.y, height, screen.usableTop, screen.usableHeight)};
}

float ScaleOfDpi(double dpi)
{
    // NaN, infinities, zero, negatives and anything from 9600 up give 0; 144 gives 1.5.
    const bool plausible = std::isfinite(dpi) && dpi > 0 && dpi < 100 * kPlainDpi;
    return plausible ? static_cast<float>(dpi / kPlainDpi) : 0.0f;
}

FramePlace PlaceFrame(int32_t width, int32_t height, int32_t windowedScale, bool fullscreen)
{
    const int32_t fits = std::min(width / kFrameWidth, height / kFrameHeight);
    const int32_t scale = std::max(1, fullscreen ? fits : std::min(windowedScale, fits));
    // Where the pixels are fewer than the frame's, scale stays 1 and the corner goes negative,
    // cutting both sides about equally.
    return {scale, (width - kFrameWidth * scale) / 2, (height - kFrameHeight * scale) / 2};
}
