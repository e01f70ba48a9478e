// SPDX-License-Identifier: MIT
// Win32 backend of the seam: pictures as GDI bitmaps, canvases as memory device contexts, the
// window's device context, the opaque copy, the flash outline, the frame's rectangles put on the
// window, and message boxes.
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

PictureHandle LoadFilePicture(CanvasHandle, const char* path)
{
    return FromObject(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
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

CanvasHandle TakeWindowCanvas(WindowHandle window) { return FromDc(GetDC(AsWindow(window))); }

void GiveBackWindowCanvas(WindowHandle window, CanvasHandle canvas)
{
    ReleaseDC(AsWindow(window), AsDc(canvas));
}

void CopyRect(CanvasHandle to, int32_t toX, int32_t toY, int32_t width, int32_t height,
              CanvasHandle from, int32_t fromX, int32_t fromY)
{
    BitBlt(AsDc(to), toX, toY, width, height, AsDc(from), fromX, fromY, SRCCOPY);
}

void ShowFrameRects(WindowHandle, CanvasHandle windowCanvas, CanvasHandle frame, const FrameArea* rects,
                    int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        BitBlt(AsDc(windowCanvas), rects[i].x, rects[i].y, rects[i].width, rects[i].height, AsDc(frame),
               rects[i].x, rects[i].y, SRCCOPY);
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

// The canvas's picture is copied into one of known layout, since a picture selected into a
// device context cannot be read directly.
bool ReadCanvasRgb(CanvasHandle canvas, int32_t width, int32_t height, uint8_t* rgb)
{
    BITMAPINFO layout = {};
    layout.bmiHeader.biSize = sizeof layout.bmiHeader;
    layout.bmiHeader.biWidth = width;
    layout.bmiHeader.biHeight = -height;  // top row first
    layout.bmiHeader.biPlanes = 1;
    layout.bmiHeader.biBitCount = 32;
    layout.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP copy = CreateDIBSection(nullptr, &layout, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (copy == nullptr)
        return false;
    const HDC copyDc = CreateCompatibleDC(AsDc(canvas));
    const HGDIOBJ previous = SelectObject(copyDc, copy);
    const bool copied = BitBlt(copyDc, 0, 0, width, height, AsDc(canvas), 0, 0, SRCCOPY) != 0;
    GdiFlush();
    const auto* bgrx = static_cast<const uint8_t*>(bits);
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t pixel = 0; copied && pixel < pixels; ++pixel) {
        rgb[3 * pixel + 0] = bgrx[4 * pixel + 2];
        rgb[3 * pixel + 1] = bgrx[4 * pixel + 1];
        rgb[3 * pixel + 2] = bgrx[4 * pixel + 0];
    }
    SelectObject(copyDc, previous);
    DeleteDC(copyDc);
    DeleteObject(copy);
    return copied;
}
