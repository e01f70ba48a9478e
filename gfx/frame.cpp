// SPDX-License-Identifier: MIT
// Frame composition: the menu or the game as the list of what it draws, the flash, and of each
// frame only what differs from the frame on the window composed in the back buffer and shown.
#include "gfx/frame.h"

#include <algorithm>
#include <cstdio>

#include "game/playfield.h"
#include "game/rows.h"
#include "gfx/surface.h"
#include "menu/menu.h"
#include "res/resource_ids.h"
#include "sound/cues.h"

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
const Spot kSoundNoticeAt = {170, 3};   // over the frame's top edge, in the menu as in play

// The sound's notices, one under another in their sheet: Sound off, Sound on, then the volume
// from off to 100%, a row a tenth.
constexpr int32_t kSoundNoticeWidth = 140, kSoundNoticeHeight = 24;
constexpr int32_t kSoundOffRow = 0, kSoundOnRow = 1, kVolumeRows = 2;
// About a second and a half of frames, counted as the frame clock runs, shown or not: a
// replay shows each notice for the same frames as the game it recorded.
constexpr int32_t kSoundNoticeFrames = 44;

int32_t g_soundNoticeRow = -1;  // -1 while none shows
int32_t g_soundNoticeFramesLeft = 0;

// Everything a frame shows. A frame whose inputs equal those of the frame on the window would
// come out the same to the pixel, so it is not composed again.
struct FrameInputs {
    int32_t inMenu, menuScreen, menuPanelY, menuCursor, difficultyCursor;
    uint32_t startLevel, blockStyle, score, level;
    int32_t paused, gameOver, flashing, soundNoticeRow;
    int32_t wellColors[kVisibleCells];
    int32_t previewColors[kPreviewCells];

    bool operator==(const FrameInputs&) const = default;
};

FrameInputs g_shownInputs;
bool g_frameShown = false;
int32_t g_firstChangedRow = 0;  // since the checksums last asked

FrameInputs CurrentInputs()
{
    FrameInputs inputs = {g_inMenu, g_menuScreen, g_menuPanelY, g_menuCursor, g_difficultyCursor,
                          g_startLevel, g_blockStyle, g_score, g_level,
                          g_paused, g_gameOver, g_flashing, g_soundNoticeRow, {}, {}};
    for (int32_t k = 0; k < kVisibleCells; ++k)
        inputs.wellColors[k] = g_well[k].color;
    for (int32_t k = 0; k < kPreviewCells; ++k)
        inputs.previewColors[k] = g_preview[k].color;
    return inputs;
}

constexpr int32_t kFlashStep = 20;
constexpr int32_t kFlashGrowth = 3;

// One drawing of a frame: an opaque copy of a rectangle of a picture, or the flash outline. The
// pictures drawn from do not change while the game runs, so two equal drawings put the same
// pixels in the same place.
struct Drawing {
    const Surface* from;   // null for the outline
    int32_t fromX, fromY;  // the copy's top-left source pixel; for the outline, fromX is its grey
    FrameArea to;          // the copy's place, or the rectangle the outline runs round
    bool operator==(const Drawing&) const = default;
};

// A frame's drawings in the order it draws them. The most a frame draws: the background, 210
// well cells, 12 preview squares, the two panels, two numbers of at most ten digits, the
// outline and a sound notice.
constexpr int32_t kMostDrawings = 256;
struct Drawings {
    Drawing items[kMostDrawings];
    int32_t count;
};

// The frame being composed, and the frame on the window.
Drawings g_frames[2];
Drawings* g_drawing = &g_frames[0];
Drawings* g_shown = &g_frames[1];

// Where a frame may differ from the one shown. Past this many rectangles, or this share of the
// frame, it is composed and shown whole.
constexpr int32_t kMostRects = 64;
constexpr int64_t kMostChangedPixels = 480 * 480 / 2;
struct Changes {
    FrameArea rects[kMostRects];
    int32_t count;
    int64_t pixels;
    bool whole;
};

void Add(const Surface& from, int32_t fromX, int32_t fromY, FrameArea to)
{
    if (g_drawing->count < kMostDrawings)
        g_drawing->items[g_drawing->count++] = {&from, fromX, fromY, to};
}

void AddOutline(int32_t grey, FrameArea around)
{
    if (g_drawing->count < kMostDrawings)
        g_drawing->items[g_drawing->count++] = {nullptr, grey, 0, around};
}

void Copy(Spot to, const Sprite& from, const Surface& sheet)
{
    Add(sheet, from.x, from.y, {to.x, to.y, from.width, from.height});
}

void CopyWhole(const Surface& picture, Spot to)
{
    Add(picture, 0, 0, {to.x, to.y, picture.Width(), picture.Height()});
}

void DrawMenu()
{
    Add(g_menuBackground, 0, 0, {0, 0, kFrameWidth, kFrameHeight});
    Add(g_menuSheet, 0, g_menuPanelY, {kMenuPanelAt.x, kMenuPanelAt.y, kMenuPanelWidth, kMenuPanelHeight});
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

void DrawSoundNotice()
{
    if (g_soundNoticeRow >= 0)
        Copy(kSoundNoticeAt, {0, g_soundNoticeRow * kSoundNoticeHeight, kSoundNoticeWidth, kSoundNoticeHeight},
             g_soundNotices);
}

// A frame of the clock passes: a notice that has had its frames goes.
void StepSoundNotice()
{
    if (g_soundNoticeFramesLeft > 0)
        g_soundNoticeFramesLeft -= 1;
    else
        g_soundNoticeRow = -1;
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
        Cue(IDR_SOUND_SELECT);
    if (g_flashLevel <= kFlashStep) {
        g_flashLevel = 255;
        g_flashing = 0;
        return;
    }
    g_flashLevel -= kFlashStep;
    const PixelRect& rect = g_flashRect;
    AddOutline(g_flashLevel, {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top});
    g_flashRect.left -= kFlashGrowth;
    g_flashRect.top -= kFlashGrowth;
    g_flashRect.right += kFlashGrowth;
    g_flashRect.bottom += kFlashGrowth;
}

void DrawGame()
{
    Add(g_playfieldBackground, 0, 0, {0, 0, kFrameWidth, kFrameHeight});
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

FrameArea WholeFrame() { return {0, 0, kFrameWidth, kFrameHeight}; }

FrameArea Intersection(FrameArea a, FrameArea b)
{
    const int32_t left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int32_t right = std::min(a.x + a.width, b.x + b.width);
    const int32_t bottom = std::min(a.y + a.height, b.y + b.height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

bool IsEmpty(FrameArea rect) { return rect.width <= 0 || rect.height <= 0; }

bool Contains(FrameArea outer, FrameArea inner) { return Intersection(outer, inner) == inner; }

int64_t Area(FrameArea rect) { return int64_t{rect.width} * rect.height; }

void NoteWhole(Changes* changes)
{
    changes->rects[0] = WholeFrame();
    changes->count = 1;
    changes->pixels = Area(changes->rects[0]);
    changes->whole = true;
}

// Adds a rectangle to the changes, within the frame: one inside a rectangle noted already adds
// nothing, and a rectangle noted already inside it is dropped.
void NoteRect(FrameArea rect, Changes* changes)
{
    rect = Intersection(rect, WholeFrame());
    if (IsEmpty(rect) || changes->whole)
        return;
    int32_t kept = 0;
    for (int32_t i = 0; i < changes->count; ++i) {
        const FrameArea noted = changes->rects[i];
        if (Contains(noted, rect))
            return;
        if (Contains(rect, noted))
            changes->pixels -= Area(noted);
        else
            changes->rects[kept++] = noted;
    }
    changes->count = kept;
    changes->pixels += Area(rect);
    if (changes->count == kMostRects || changes->pixels > kMostChangedPixels)
        NoteWhole(changes);
    else
        changes->rects[changes->count++] = rect;
}

// The pixels a drawing covers: a copy's rectangle, the outline's four edges.
void NoteDrawn(const Drawing& drawing, Changes* changes)
{
    const FrameArea at = drawing.to;
    if (drawing.from != nullptr) {
        NoteRect(at, changes);
        return;
    }
    NoteRect({at.x, at.y, at.width, 1}, changes);
    NoteRect({at.x, at.y + at.height - 1, at.width, 1}, changes);
    NoteRect({at.x, at.y, 1, at.height}, changes);
    NoteRect({at.x + at.width - 1, at.y, 1, at.height}, changes);
}

// How far ahead a drawing is looked for in the other frame: a piece that enters or a row of
// blocks that goes adds or takes away a few drawings; where more change, most of the frame does.
constexpr int32_t kLookAhead = 16;

// How many drawings of `drawings` from `at` on come before one equal to `wanted`; -1 for none
// near enough.
int32_t DistanceTo(const Drawings& drawings, int32_t at, const Drawing& wanted)
{
    for (int32_t k = 0; k < kLookAhead && at + k < drawings.count; ++k)
        if (drawings.items[at + k] == wanted)
            return k;
    return -1;
}

// Where the frame drawn may differ from the frame shown. The drawings of the two are paired,
// equal with equal and in their order, and every drawing left unpaired in either frame marks
// what it covers. A pixel that only paired drawings cover has the same drawings on it in both
// frames, in the same order, so the same last one: it is the same in both.
Changes ChangedRects(const Drawings& now, const Drawings& shown)
{
    Changes changes{};
    int32_t i = 0, j = 0;
    while ((i < now.count || j < shown.count) && !changes.whole) {
        if (i < now.count && j < shown.count && now.items[i] == shown.items[j]) {
            ++i;
            ++j;
            continue;
        }
        const int32_t goneBefore = i < now.count ? DistanceTo(shown, j, now.items[i]) : -1;
        const int32_t newBefore = j < shown.count ? DistanceTo(now, i, shown.items[j]) : -1;
        if (goneBefore > 0 && (newBefore < 0 || goneBefore <= newBefore)) {
            for (int32_t k = 0; k < goneBefore; ++k)
                NoteDrawn(shown.items[j++], &changes);
        } else if (newBefore > 0) {
            for (int32_t k = 0; k < newBefore; ++k)
                NoteDrawn(now.items[i++], &changes);
        } else {
            if (i < now.count)
                NoteDrawn(now.items[i++], &changes);
            if (j < shown.count)
                NoteDrawn(shown.items[j++], &changes);
        }
    }
    return changes;
}

// Composes the frame's drawings in the back buffer within the changed rectangles, each copy cut
// to them. The outline lies over everything else in its frame, so it is drawn whole, after.
void Compose(const Drawings& drawings, const Changes& changes)
{
    const CanvasHandle backBuffer = g_backBuffer.DeviceContext();
    for (int32_t r = 0; r < changes.count; ++r)
        g_firstChangedRow = std::min(g_firstChangedRow, changes.rects[r].y);
    for (int32_t r = 0; r < changes.count; ++r)
        for (int32_t i = 0; i < drawings.count; ++i) {
            const Drawing& drawing = drawings.items[i];
            const FrameArea part = Intersection(drawing.to, changes.rects[r]);
            if (drawing.from == nullptr || IsEmpty(part))
                continue;
            CopyRect(backBuffer, part.x, part.y, part.width, part.height, drawing.from->DeviceContext(),
                     drawing.fromX + part.x - drawing.to.x, drawing.fromY + part.y - drawing.to.y);
        }
    for (int32_t i = 0; i < drawings.count && changes.count > 0; ++i) {
        const Drawing& drawing = drawings.items[i];
        if (drawing.from != nullptr)
            continue;
        g_firstChangedRow = std::min(g_firstChangedRow, drawing.to.y);
        OutlineRect(backBuffer, drawing.to.x, drawing.to.y, drawing.to.x + drawing.to.width,
                    drawing.to.y + drawing.to.height, drawing.fromX);
    }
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

void ShowSoundNotice(SoundNotice notice)
{
    switch (notice) {
    case SoundNotice::kNone:
        g_soundNoticeRow = -1;
        g_soundNoticeFramesLeft = 0;
        return;
    case SoundNotice::kSoundOff: g_soundNoticeRow = kSoundOffRow; break;
    case SoundNotice::kSoundOn: g_soundNoticeRow = kSoundOnRow; break;
    case SoundNotice::kVolume: g_soundNoticeRow = kVolumeRows + CurrentSoundChoice().volumeTenths; break;
    }
    g_soundNoticeFramesLeft = kSoundNoticeFrames;
}

int32_t TakeFirstChangedRow()
{
    const int32_t first = g_firstChangedRow;
    g_firstChangedRow = kFrameHeight;
    return first;
}

bool FrameAtRest()
{
    const bool noticeCounts = g_soundNoticeFramesLeft > 0 || g_soundNoticeRow != -1;
    const bool flashMoves = g_flashing != 0 && g_inMenu == 0;
    return g_frameShown && !noticeCounts && !flashMoves && CurrentInputs() == g_shownInputs;
}

void ShowFirstFrame(WindowHandle window)
{
    if (g_frameShown || g_inMenu == 0)
        return;
    const CanvasHandle windowCanvas = TakeWindowCanvas(window);
    g_drawing->count = 0;
    DrawMenu();
    Changes changes{};
    NoteWhole(&changes);
    Compose(*g_drawing, changes);
    ShowFrameRects(window, windowCanvas, g_backBuffer.DeviceContext(), changes.rects, changes.count);
    GiveBackWindowCanvas(window, windowCanvas);
}

namespace {

// The drawings of the next frame in g_drawing, counted; false when the frame is skipped as the
// one on the window. `whole` says it must be composed whole.
bool NextFrameDrawings(bool* whole)
{
    StepSoundNotice();
    // A running flash changes every game frame; anything else may leave the frame as it is.
    const FrameInputs inputs = CurrentInputs();
    const bool flashMoves = g_flashing != 0 && g_inMenu == 0;
    if (g_frameShown && !flashMoves && inputs == g_shownInputs)
        return false;
    *whole = !g_frameShown;
    g_shownInputs = inputs;
    g_frameShown = true;
    g_framesComposed += 1;

    g_drawing->count = 0;
    if (g_inMenu != 0)
        DrawMenu();
    else
        DrawGame();
    DrawSoundNotice();
    return true;
}

// Composes `changes` of the frame `drawings` in the back buffer and shows them on the window.
void ComposeAndShow(WindowHandle window, const Drawings& drawings, const Changes& changes)
{
    const CanvasHandle windowCanvas = TakeWindowCanvas(window);
    Compose(drawings, changes);
    ShowFrameRects(window, windowCanvas, g_backBuffer.DeviceContext(), changes.rects, changes.count);
    GiveBackWindowCanvas(window, windowCanvas);
}

}  // namespace

void DrawFrame(WindowHandle window)
{
    bool whole = false;
    if (!NextFrameDrawings(&whole))
        return;
    Changes changes{};
    if (whole)
        NoteWhole(&changes);
    else
        changes = ChangedRects(*g_drawing, *g_shown);
    ComposeAndShow(window, *g_drawing, changes);
    std::swap(g_drawing, g_shown);
}

void PassFrameUnseen()
{
    bool whole = false;
    if (NextFrameDrawings(&whole))
        std::swap(g_drawing, g_shown);
}

void ShowFrameAgain(WindowHandle window)
{
    Changes changes{};
    NoteWhole(&changes);
    if (g_framesComposed != 0) {
        ComposeAndShow(window, *g_shown, changes);
        return;
    }
    // Before the first frame the window shows the title menu, as ShowFirstFrame put it there.
    g_drawing->count = 0;
    DrawMenu();
    ComposeAndShow(window, *g_drawing, changes);
}

// The composition's memory is plain data, its two pointers into its own pair of frames, so a
// copy of its bytes taken in this run brings it back whole.
const StatePart kCompositionState[] = {
    {&g_shownInputs, sizeof g_shownInputs},
    {&g_frameShown, sizeof g_frameShown},
    {g_frames, sizeof g_frames},
    {&g_drawing, sizeof g_drawing},
    {&g_shown, sizeof g_shown},
    {&g_flashLevel, sizeof g_flashLevel},
    {&g_framesComposed, sizeof g_framesComposed},
    {&g_soundNoticeRow, sizeof g_soundNoticeRow},
    {&g_soundNoticeFramesLeft, sizeof g_soundNoticeFramesLeft},
};

std::span<const StatePart> CompositionState() { return kCompositionState; }
