// SPDX-License-Identifier: MIT
// The scale frames are shown at, and the place of an enlarged frame.
#include <algorithm>
#include <cmath>

#include "seam/game.h"

namespace {

constexpr double kPlainDpi = 96;

}  // namespace

int32_t ChooseScale(int32_t scaleOption, float desktopScale)
{
    if (scaleOption != 0)
        return scaleOption;
    const auto desktop = static_cast<int32_t>(desktopScale + 0.5f);
    return std::clamp(desktop, 1, kLargestScale);
}

float ScaleOfDpi(double dpi)
{
    const bool plausible = std::isfinite(dpi) && dpi > 0 && dpi < 100 * kPlainDpi;
    return plausible ? static_cast<float>(dpi / kPlainDpi) : 0.0f;
}

FramePlace PlaceFrame(int32_t width, int32_t height, int32_t windowedScale, bool fullscreen)
{
    const int32_t fits = std::min(width / kFrameWidth, height / kFrameHeight);
    const int32_t scale = std::max(1, fullscreen ? fits : std::min(windowedScale, fits));
    return {scale, (width - kFrameWidth * scale) / 2, (height - kFrameHeight * scale) / 2};
}
