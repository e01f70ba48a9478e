// SPDX-License-Identifier: MIT
// The seam's window, surfaces and drawing for the fuzzers: every pixel drawn says where it came
// from, every copy is checked against the sizes of the pictures built into the game, and what
// is shown reaches a window of the canvas's own.
#include "fuzz/checking_canvas.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>
#include <utility>

#include "fuzz/fault.h"
#include "res/embedded.h"
#include "res/resource_ids.h"

// A picture loaded from a resource holds no pixels: each one is worked out from its place.
struct PlatformPicture {
    // The name serves the fault messages, and ShowFrameRects also tells the back buffer from other
    // pictures by it.
    std::string name;
    int32_t width, height;
    int32_t resourceId;         // 0 for a blank picture, whose pixels are held
    std::vector<Pixel> pixels;  // a blank picture's
};

// A canvas points at the picture selected into it and does not own it: FreeCanvas deletes the
// canvas alone, and the picture lives on until FreePicture.
struct PlatformCanvas {
    // Starts as "a surface" and is overwritten by SelectPicture with the selected picture's name,
    // so that a fault names what was being copied.
    std::string name;
    PlatformPicture* picture;  // null when the picture could not be loaded
};

struct PlatformWindow {
    PlatformCanvas canvas;
    PlatformPicture picture;
    // True between TakeWindowCanvas and GiveBackWindowCanvas. The canvas's address is fixed and
    // known outside that span, so this flag, not the pointer, decides whether its use is a fault.
    bool canvasTaken;
};

namespace {

// The error Windows gives for a resource that is not in the module.
constexpr uint32_t kResourceNotFound = 1814;

struct PictureName {
    int32_t id;
    const char* name;
};

const PictureName kPictureNames[] = {
    {IDB_PLAYFIELD, "the playfield"},
    {IDB_BLOCK_SHEET, "the block sheet"},
    {IDB_DIGIT_STRIP, "the digit strip"},
    {IDB_GAME_OVER, "the game-over panel"},
    {IDB_PAUSE, "the pause panel"},
    {IDB_MENU_BACKGROUND, "the menu background"},
    {IDB_MENU_SHEET, "the menu sheet"},
    {IDB_BEST_SCORES, "the best scores' sheet"},
    {IDB_FOOTER_LINES, "the footer lines"},
};

// The pixels start at 0, the value for a place where nothing has been drawn. The canvas's picture
// stays null until the first TakeWindowCanvas points it at the picture beside it.
PlatformWindow g_window = {{"the window", nullptr}, {"the window", 480, 480, 0, std::vector<Pixel>(480 * 480)}, false};
Drawing g_drawing;

std::string NameOf(int32_t resourceId)
{
    for (const PictureName& row : kPictureNames)
        if (row.id == resourceId)
            return row.name;
    return "picture " + std::to_string(resourceId);
}

int32_t Read32(std::span<const uint8_t> bytes, size_t at)
{
    // Puts the bytes together lowest first, as bitmap headers store them: E0 01 00 00 gives 0xE0 +
    // 0x100 = 480. Each byte is widened to unsigned before its shift, so that a top byte of 0x80
    // or more does not shift into the sign of an int.
    return static_cast<int32_t>(uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 |
                                uint32_t{bytes[at + 2]} << 16 | uint32_t{bytes[at + 3]} << 24);
}

// The picture of a bitmap file at the size its header gives; null when there is no such bitmap.
PlatformPicture* PictureOf(int32_t resourceId)
{
    const std::span<const uint8_t> bytes = LookUpResource(ResourceType::kBitmap, resourceId);
    // 26 bytes reach just past the height, which takes bytes 22 to 25. The size is tested first,
    // so an empty span is turned away before its first byte is read.
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M')
        return nullptr;
    // A negative height says the rows run from the top.
    return new PlatformPicture{NameOf(resourceId), Read32(bytes, 18), std::abs(Read32(bytes, 22)), resourceId, {}};
}

// For blank pictures with (x, y) inside them: a picture from a resource has an empty pixel vector,
// and the pointer would lead nowhere.
Pixel* PixelAt(PlatformPicture* picture, int32_t x, int32_t y)
{
    return picture->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(picture->width) + x;
}

// Copies a rectangle, known to lie inside both pictures and the target to be a blank one, as a
// blit does.
void CopyPixels(PlatformPicture* to, int32_t toX, int32_t toY, int32_t width, int32_t height,
                PlatformPicture* from, int32_t fromX, int32_t fromY)
{
    if (from->resourceId != 0) {
        for (int32_t y = 0; y < height; ++y) {
            // The column sits in the lowest 12 bits of a picture's pixel, so a step to the right
            // adds 1. From column 10, the fourth pixel copied is first + 3, which reads as column
            // 13, and PicturePixel is worked out once a row.
            const Pixel first = PicturePixel(from->resourceId, fromX, fromY + y);
            Pixel* out = PixelAt(to, toX, toY + y);
            for (int32_t x = 0; x < width; ++x)
                out[x] = first + static_cast<Pixel>(x);
        }
        return;
    }
    // A copy within one picture to a lower place goes from the bottom row up. Moving rows 0 to 2
    // onto rows 1 to 3 from the top would overwrite row 1 before it had been read.
    const bool downwards = to != from || toY <= fromY;
    for (int32_t k = 0; k < height; ++k) {
        const int32_t y = downwards ? k : height - 1 - k;
        std::copy_n(PixelAt(from, fromX, fromY + y), width, PixelAt(to, toX, toY + y));
    }
}

void CheckReference(CanvasHandle dc)
{
    if (dc != &g_window.canvas || !g_window.canvasTaken)
        Fault("a surface is filled with a reference other than the window's canvas, taken");
}

std::string Describe(CanvasHandle canvas)
{
    // Reads through `canvas`, so a caller must have ruled out null; a canvas with no picture
    // selected is described as such.
    const PlatformPicture* picture = canvas->picture;
    return canvas->name + " (" + (picture == nullptr ? std::string("no picture") :
                                  std::to_string(picture->width) + " x " + std::to_string(picture->height)) + ")";
}

void CheckCanvas(CanvasHandle canvas, const char* role)
{
    // Null is ruled out first because Fault does not return: past this check, Inside and Describe
    // can read the canvas's picture.
    if (canvas == nullptr)
        Fault(std::string("a copy ") + role + " no canvas");
    if (canvas == &g_window.canvas && !g_window.canvasTaken)
        Fault(std::string("a copy ") + role + " the window's canvas while it is not taken");
}

bool Inside(CanvasHandle canvas, int32_t x, int32_t y, int32_t width, int32_t height)
{
    const PlatformPicture* picture = canvas->picture;
    // The size is subtracted from the picture's side rather than added to x or y, so a huge
    // coordinate cannot overflow the sum. A 20-wide rectangle fits a 480-wide picture up to x =
    // 460. A width or height of 0 counts as outside.
    return picture != nullptr && x >= 0 && y >= 0 && width > 0 && height > 0 &&
           x <= picture->width - width && y <= picture->height - height;
}

std::string Rect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    return std::to_string(width) + " x " + std::to_string(height) + " at (" + std::to_string(x) +
           ", " + std::to_string(y) + ")";
}

}  // namespace

Pixel PicturePixel(int32_t resourceId, int32_t x, int32_t y)
{
    // Eight bits of resource id, twelve of row, twelve of column: picture 3 at (5, 2) is
    // 0x03002005. The parts stay apart while the id is below 255, 0xFF being the outlines' mark,
    // and both coordinates are from 0 to 4095.
    return static_cast<Pixel>(resourceId) << 24 | static_cast<Pixel>(y) << 12 | static_cast<Pixel>(x);
}

// The top byte 0xFF marks an outline, so grey 0 still differs from an undrawn pixel; grey 235 is
// 0xFF0000EB.
Pixel OutlinePixel(int32_t grey) { return Pixel{0xFF} << 24 | static_cast<Pixel>(grey); }

const std::vector<Pixel>* CanvasPixels(CanvasHandle canvas)
{
    // For a picture loaded from a resource this is an empty vector, not null, since its pixels are
    // not held.
    return canvas != nullptr && canvas->picture != nullptr ? &canvas->picture->pixels : nullptr;
}

const std::vector<Pixel>& WindowShows() { return g_window.picture.pixels; }

WindowHandle CheckingWindow() { return &g_window; }
CanvasHandle CheckingWindowCanvas() { return &g_window.canvas; }

Drawing TakeDrawing()
{
    Drawing drawing;
    // Swapping with a fresh Drawing sets the running counts back to 0, so two calls in a row give
    // the second one nothing.
    std::swap(drawing, g_drawing);
    return drawing;
}

WindowHandle CreateMainWindow(ModuleHandle, int32_t, const PlatformOptions&) { return &g_window; }

bool WindowPlaceNow(WindowHandle, int32_t*, int32_t*) { return false; }

CanvasHandle TakeWindowCanvas(WindowHandle window)
{
    if (window != &g_window)
        Fault("the window's canvas is asked of another window");
    if (g_window.canvasTaken)
        Fault("the window's canvas is taken twice");
    g_window.canvasTaken = true;
    // The pointer is left in place when the canvas is given back; canvasTaken is what ends its
    // use.
    g_window.canvas.picture = &g_window.picture;
    return &g_window.canvas;
}

void GiveBackWindowCanvas(WindowHandle window, CanvasHandle canvas)
{
    if (window != &g_window || canvas != &g_window.canvas || !g_window.canvasTaken)
        Fault("the window's canvas is given back without having been taken");
    g_window.canvasTaken = false;
}

void CopyRect(CanvasHandle to, int32_t toX, int32_t toY, int32_t width, int32_t height,
              CanvasHandle from, int32_t fromX, int32_t fromY)
{
    // The canvases are checked before the rectangles, since Inside reads through both pointers.
    // Nothing is written or counted until every check has passed.
    CheckCanvas(to, "to");
    CheckCanvas(from, "from");
    if (!Inside(from, fromX, fromY, width, height))
        Fault("a copy of " + Rect(fromX, fromY, width, height) + " reaches outside its source, " +
              Describe(from));
    if (!Inside(to, toX, toY, width, height))
        Fault("a copy to " + Rect(toX, toY, width, height) + " reaches outside its destination, " +
              Describe(to));
    // A resource's picture has no pixels to write to, so the copy must stop here rather than reach
    // PixelAt.
    if (to->picture->resourceId != 0)
        Fault("a copy into " + Describe(to) + ", which is one of the game's pictures");
    CopyPixels(to->picture, toX, toY, width, height, from->picture, fromX, fromY);
    g_drawing.copies += 1;
}

void OutlineRect(CanvasHandle to, int32_t left, int32_t top, int32_t right, int32_t bottom,
                 int32_t grey)
{
    // An outline may reach past the canvas's edges: the seam clips it.
    if (to == nullptr || to->picture == nullptr || to->picture->resourceId != 0 || left >= right ||
        top >= bottom || grey < 0 || grey > 255)
        Fault("an outline with no blank picture to draw on, no inside or a grey out of range");
    PlatformPicture* picture = to->picture;
    // Fills columns x0 to x1 - 1 and rows y0 to y1 - 1, cut to the picture: a left edge of -3
    // starts at column 0, and a bar wholly outside draws nothing.
    const auto fill = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = std::max(y0, 0); y < std::min(y1, picture->height); ++y)
            for (int32_t x = std::max(x0, 0); x < std::min(x1, picture->width); ++x)
                *PixelAt(picture, x, y) = OutlinePixel(grey);
    };
    // Four bars one pixel thick. Right and bottom are exclusive, so an outline from 10 to 20 has
    // its last column and row at 19. The corners are written twice in the same grey.
    fill(left, top, right, top + 1);
    fill(left, bottom - 1, right, bottom);
    fill(left, top, left + 1, bottom);
    fill(right - 1, top, right, bottom);
    g_drawing.outlines += 1;
}

void ShowFrameRects(WindowHandle window, CanvasHandle windowCanvas, CanvasHandle frame, const FrameArea* rects,
                    int32_t count)
{
    if (window != &g_window || windowCanvas != &g_window.canvas || !g_window.canvasTaken)
        Fault("a frame is shown on a window whose canvas is not taken for it");
    if (frame == nullptr || frame->picture == nullptr || frame->picture->name != "the back buffer")
        Fault("a frame is shown from " + (frame == nullptr ? std::string("no canvas") : Describe(frame)));
    if (count < 0 || (count > 0 && rects == nullptr))
        Fault("a frame is shown with " + std::to_string(count) + " rectangles");
    for (int32_t i = 0; i < count; ++i) {
        const FrameArea rect = rects[i];
        // The rectangle has to fit at the same coordinates in both pictures, because the frame is
        // shown without being moved.
        const bool onBoth = Inside(frame, rect.x, rect.y, rect.width, rect.height) &&
                            Inside(windowCanvas, rect.x, rect.y, rect.width, rect.height);
        if (!onBoth)
            Fault("a frame's rectangle " + Rect(rect.x, rect.y, rect.width, rect.height) + " is not on the frame");
        CopyPixels(&g_window.picture, rect.x, rect.y, rect.width, rect.height, frame->picture, rect.x, rect.y);
    }
    // Counts calls, not rectangles: a call with a count of 0 is still one showing.
    g_drawing.shown += 1;
}

bool ReadCanvasPixels(CanvasHandle, int32_t, int32_t, PixelRows*) { return false; }

CanvasHandle NewCanvas(CanvasHandle reference)
{
    CheckReference(reference);
    // The caller owns the new canvas and ends it with FreeCanvas; it has no picture until
    // SelectPicture gives it one.
    return new PlatformCanvas{"a surface", nullptr};
}

void FreeCanvas(CanvasHandle canvas) { delete canvas; }

PictureHandle LoadResourcePicture(ModuleHandle, CanvasHandle reference, int32_t resourceId, uint32_t* errorCode)
{
    CheckReference(reference);
    PlatformPicture* picture = PictureOf(resourceId);
    // The error code is written on failure alone; after a success it holds whatever the caller had
    // there.
    if (picture == nullptr)
        *errorCode = kResourceNotFound;
    return picture;
}

PictureHandle MakeBlankPicture(CanvasHandle reference, int32_t width, int32_t height)
{
    CheckReference(reference);
    return new PlatformPicture{"the back buffer", width, height, 0,
                               std::vector<Pixel>(static_cast<size_t>(width) * static_cast<size_t>(height))};
}

void FreePicture(PictureHandle picture) { delete picture; }

PictureHandle SelectPicture(CanvasHandle canvas, PictureHandle picture)
{
    // Selecting null changes nothing, so a picture that failed to load leaves the canvas with the
    // one it had.
    if (picture == nullptr)
        return nullptr;
    // The picture selected before goes back to the caller, who can select it again later; it is
    // null for a new canvas.
    PlatformPicture* previous = canvas->picture;
    canvas->picture = picture;
    canvas->name = picture->name;
    return previous;
}

void MeasurePicture(PictureHandle picture, int32_t* width, int32_t* height)
{
    *width = picture != nullptr ? picture->width : 0;
    *height = picture != nullptr ? picture->height : 0;
}

// The fuzzers play with the game's own pictures, every one of which loads.
void ShowMessage(const char* text, const char*, bool) { Fault(std::string("a message box: ") + text); }
