// SPDX-License-Identifier: MIT
// Frame composition: the menu or the game into the back buffer, the flash, then to the window.
#include "gfx/frame.h"

#include <cstdio>

#include "game/playfield.h"
#include "game/rows.h"
#include "gfx/surface.h"
#include "menu/menu.h"
#include "res/resource_ids.h"

int32_t g_clientWidth = 480;
int32_t g_clientHeight = 480;
int32_t g_flashLevel = 255;
uint32_t g_framesComposed = 0;

namespace {

struct Sprite {
    int32_t x, y, width, height;  // where it lies in its sheet
};

//                                               x    y  width height
const Sprite kMainLeftMarker =                 { 0, 600, 13, 26};
const Sprite kMainRightMarker =                {19, 600, 13, 26};
const Sprite kDifficultyLeftMarker =           {34, 600,  9, 16};
const Sprite kDifficultyRightMarker =          {48, 600,  9, 16};
const Sprite kDigit =                          { 0,   0, 17, 18};  // digit d at x = 17 d
const Sprite kBlock =                          { 0,   0, 20, 20};  // colour c, style s at (20 c, 20 (s - 1))
constexpr int32_t kMenuPanelWidth = 198, kMenuPanelHeight = 150;

struct Spot {
    int32_t x, y;  // window pixels
};

const Spot kMenuPanelAt = {143, 232};
const Spot kStartLevelAt = {242, 313};  // units digit
const Spot kSignPanelAt = {31, 250};    // pause and game over
const Spot kScoreAt = {393, 393};       // units digit
const Spot kLevelAt = {391, 241};       // units digit

// Everything a frame shows. A frame whose inputs equal those of the frame on the window would
// come out the same to the pixel, so it is not composed again.
struct FrameInputs {
    int32_t inMenu, menuScreen, menuPanelY, menuCursor, difficultyCursor;
    uint32_t startLevel, blockStyle, score, level;
    int32_t paused, gameOver, flashing;
    int32_t wellColors[kVisibleCells];
    int32_t previewColors[kPreviewCells];

    bool operator==(const FrameInputs&) const = default;
};

FrameInputs g_shownInputs;
bool g_frameShown = false;

FrameInputs CurrentInputs()
{
    FrameInputs inputs = {g_inMenu, g_menuScreen, g_menuPanelY, g_menuCursor, g_difficultyCursor,
                          g_startLevel, g_blockStyle, g_score, g_level,
                          g_paused, g_gameOver, g_flashing, {}, {}};
    for (int32_t k = 0; k < kVisibleCells; ++k)
        inputs.wellColors[k] = g_well[k].color;
    for (int32_t k = 0; k < kPreviewCells; ++k)
        inputs.previewColors[k] = g_preview[k].color;
    return inputs;
}

constexpr int32_t kFlashStep = 20;
constexpr int32_t kFlashGrowth = 3;

void Copy(Spot to, const Sprite& from, const Surface& sheet)
{
    CopyRect(g_backBuffer.DeviceContext(), to.x, to.y, from.width, from.height,
             sheet.DeviceContext(), from.x, from.y);
}

void CopyWhole(const Surface& picture, Spot to)
{
    CopyRect(g_backBuffer.DeviceContext(), to.x, to.y, picture.Width(), picture.Height(),
             picture.DeviceContext(), 0, 0);
}

void DrawMenu()
{
    CopyRect(g_backBuffer.DeviceContext(), 0, 0, g_clientWidth, g_clientHeight,
             g_menuBackground.DeviceContext(), 0, 0);
    CopyRect(g_backBuffer.DeviceContext(), kMenuPanelAt.x, kMenuPanelAt.y, kMenuPanelWidth,
             kMenuPanelHeight, g_menuSheet.DeviceContext(), 0, g_menuPanelY);
    if (g_menuScreen == kScreenMain) {
        const MarkerPos left = g_menuArrowLeft[g_menuCursor];
        const MarkerPos right = g_menuArrowRight[g_menuCursor];
        Copy({left.x, left.y}, kMainLeftMarker, g_menuSheet);
        Copy({right.x, right.y}, kMainRightMarker, g_menuSheet);
    }
    if (g_menuScreen == kScreenStartLevel)
        DrawNumber(kStartLevelAt.x, kStartLevelAt.y, static_cast<int32_t>(g_startLevel));
    if (g_menuScreen == kScreenDifficulty) {
        const MarkerPos left = g_difficultyArrowLeft[g_difficultyCursor];
        const MarkerPos right = g_difficultyArrowRight[g_difficultyCursor];
        Copy({left.x, left.y}, kDifficultyLeftMarker, g_menuSheet);
        Copy({right.x, right.y}, kDifficultyRightMarker, g_menuSheet);
    }
}

void DrawBlocks(const Cell* cells, int32_t count)
{
    const int32_t styleY = (static_cast<int32_t>(g_blockStyle) - 1) * kBlock.height;
    for (int32_t k = 0; k < count; ++k)
        if (cells[k].color > 0)
            Copy({cells[k].x, cells[k].y},
                 {cells[k].color * kBlock.width, styleY, kBlock.width, kBlock.height}, g_blockSheet);
}

// One step of the row-clear outline: it fades by 20 and grows by 3 a side each game frame.
void StepFlash()
{
    if (g_flashLevel == 255)
        PlayCue(IDR_SOUND_SELECT);
    if (g_flashLevel <= kFlashStep) {
        g_flashLevel = 255;
        g_flashing = 0;
        return;
    }
    g_flashLevel -= kFlashStep;
    OutlineRect(g_backBuffer.DeviceContext(), g_flashRect.left, g_flashRect.top,
                g_flashRect.right, g_flashRect.bottom, g_flashLevel);
    g_flashRect.left -= kFlashGrowth;
    g_flashRect.top -= kFlashGrowth;
    g_flashRect.right += kFlashGrowth;
    g_flashRect.bottom += kFlashGrowth;
}

void DrawGame()
{
    CopyRect(g_backBuffer.DeviceContext(), 0, 0, g_clientWidth, g_clientHeight,
             g_playfieldBackground.DeviceContext(), 0, 0);
    DrawBlocks(g_well, kVisibleCells);
    DrawBlocks(g_preview, kPreviewCells);
    // The pause panel goes last, so it lies on top when the game is also over.
    if (g_gameOver != 0)
        CopyWhole(g_gameOverPanel, kSignPanelAt);
    if (g_paused != 0)
        CopyWhole(g_pausePanel, kSignPanelAt);
    DrawNumber(kScoreAt.x, kScoreAt.y, static_cast<int32_t>(g_score));
    DrawNumber(kLevelAt.x, kLevelAt.y, static_cast<int32_t>(g_level));
    if (g_flashing != 0)
        StepFlash();
}

}  // namespace

void DrawNumber(int32_t x, int32_t y, int32_t value)
{
    char text[12];
    const int length = std::snprintf(text, sizeof text, "%d", value);
    for (int i = length - 1; i >= 0; --i) {
        const int32_t digit = text[i] - '0';
        Copy({x, y}, {digit * kDigit.width, kDigit.y, kDigit.width, kDigit.height}, g_digitStrip);
        x -= kDigit.width;
    }
}

void RedrawNextFrame() { g_frameShown = false; }

void DrawFrame(WindowHandle window)
{
    // A running flash changes every game frame; anything else may leave the frame as it is.
    const FrameInputs inputs = CurrentInputs();
    const bool flashMoves = g_flashing != 0 && g_inMenu == 0;
    if (g_frameShown && !flashMoves && inputs == g_shownInputs)
        return;
    g_shownInputs = inputs;
    g_frameShown = true;
    g_framesComposed += 1;

    const CanvasHandle windowCanvas = TakeWindowCanvas(window);
    if (g_inMenu != 0)
        DrawMenu();
    else
        DrawGame();
    CopyRect(windowCanvas, 0, 0, g_clientWidth, g_clientHeight, g_backBuffer.DeviceContext(), 0, 0);
    GiveBackWindowCanvas(window, windowCanvas);
}
