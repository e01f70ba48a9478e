// SPDX-License-Identifier: MIT
// Win32 backend of the seam: pictures as GDI bitmaps, canvases as memory device contexts, the
// opaque copy and the flash outline, a canvas's pixels read, and message boxes.
#include "platform/win32/win32_handles.h"

CanvasHandle NewCanvas(CanvasHandle reference) { return FromDc(CreateCompatibleDC(AsDc(reference))); }

void FreeCanvas(CanvasHandle canvas) { DeleteDC(AsDc(canvas)); }

PictureHandle LoadResourcePicture(ModuleHandle module, CanvasHandle, int32_t resourceId, uint32_t* errorCode)
{
    const HANDLE bitmap = LoadImageA(AsInstance(module), MAKEINTRESOURCEA(resourceId), IMAGE_BITMAP, 0, 0,
                                     LR_DEFAULTCOLOR);
    if (bitmap == nullptr)
        *errorCode = static_cast<uint32_t>(GetLastError());
    return FromObject(bitmap);
}

// Compatible with the window's device context, not a fresh one, to get the display's colours.
PictureHandle MakeBlankPicture(CanvasHandle reference, int32_t width, int32_t height)
{
    return FromObject(CreateCompatibleBitmap(AsDc(reference), width, height));
}

void FreePicture(PictureHandle picture) { DeleteObject(AsObject(picture)); }

PictureHandle SelectPicture(CanvasHandle canvas, PictureHandle picture)
{
    return FromObject(SelectObject(AsDc(canvas), AsObject(picture)));
}

void MeasurePicture(PictureHandle picture, int32_t* width, int32_t* height)
{
    BITMAP description = {};
    GetObjectA(AsObject(picture), sizeof description, &description);
    *width = description.bmWidth;
    *height = description.bmHeight;
}

void ShowMessage(const char* text, const char* caption, bool isError)
{
    MessageBoxA(nullptr, text, caption, isError ? MB_ICONERROR : MB_OK);
}

void CopyRect(CanvasHandle to, int32_t toX, int32_t toY, int32_t width, int32_t height,
              CanvasHandle from, int32_t fromX, int32_t fromY)
{
    BitBlt(AsDc(to), toX, toY, width, height, AsDc(from), fromX, fromY, SRCCOPY);
}

void OutlineRect(CanvasHandle to, int32_t left, int32_t top, int32_t right, int32_t bottom,
                 int32_t grey)
{
    const HDC dc = AsDc(to);
    const BYTE level = static_cast<BYTE>(grey);
    SelectObject(dc, CreatePen(PS_SOLID, 1, RGB(level, level, level)));
    LOGBRUSH hollow = {BS_HOLLOW, 0, 0};
    SelectObject(dc, CreateBrushIndirect(&hollow));
    Rectangle(dc, left, top, right, bottom);
    // Putting the stock objects back hands over the pen and brush made above, to be deleted.
    DeleteObject(SelectObject(dc, GetStockObject(BLACK_PEN)));
    DeleteObject(SelectObject(dc, GetStockObject(BLACK_BRUSH)));
}

namespace {

// A picture of known layout, blue, green, red and a spare byte a pixel, top row first, that a
// canvas's picture is copied into to be read: one selected into a device context cannot be read
// directly. Made once, at the size read.
struct ReadableCopy {
    HBITMAP bitmap;
    HDC dc;
    void* bits;
    int32_t width, height;
};
ReadableCopy g_readable = {nullptr, nullptr, nullptr, 0, 0};

bool MakeReadable(HDC reference, int32_t width, int32_t height)
{
    if (g_readable.bitmap != nullptr && g_readable.width == width && g_readable.height == height)
        return true;
    if (g_readable.bitmap != nullptr) {
        DeleteDC(g_readable.dc);
        DeleteObject(g_readable.bitmap);
    }
    BITMAPINFO layout = {};
    layout.bmiHeader.biSize = sizeof layout.bmiHeader;
    layout.bmiHeader.biWidth = width;
    layout.bmiHeader.biHeight = -height;  // top row first
    layout.bmiHeader.biPlanes = 1;
    layout.bmiHeader.biBitCount = 32;
    layout.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &layout, DIB_RGB_COLORS, &bits, nullptr, 0);
    g_readable = {bitmap, nullptr, bits, width, height};
    if (bitmap == nullptr)
        return false;
    g_readable.dc = CreateCompatibleDC(reference);
    SelectObject(g_readable.dc, g_readable.bitmap);
    return true;
}

}  // namespace

bool ReadCanvasPixels(CanvasHandle canvas, int32_t width, int32_t height, PixelRows* rows)
{
    BITMAP picture = {};
    const HGDIOBJ selected = GetCurrentObject(AsDc(canvas), OBJ_BITMAP);
    if (selected == nullptr || GetObjectA(selected, sizeof picture, &picture) == 0 || picture.bmWidth < width ||
        picture.bmHeight < height || !MakeReadable(AsDc(canvas), width, height))
        return false;
    if (BitBlt(g_readable.dc, 0, 0, width, height, AsDc(canvas), 0, 0, SRCCOPY) == 0)
        return false;
    GdiFlush();
    *rows = {static_cast<const uint8_t*>(g_readable.bits), width * 4, 4, 2, 1, 0};
    return true;
}
