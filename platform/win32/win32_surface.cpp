// SPDX-License-Identifier: MIT
// Win32 backend of the seam: surfaces over GDI memory device contexts and bitmaps, the window's
// device context, the opaque copy and the flash outline.
#include <cstdio>

#include "gfx/surface.h"
#include "platform/win32/win32_handles.h"

namespace {

// The picture's size from its description.
void SizeOf(HBITMAP bitmap, int32_t& width, int32_t& height)
{
    BITMAP description = {};
    GetObjectA(bitmap, sizeof description, &description);
    width = description.bmWidth;
    height = description.bmHeight;
}

}  // namespace

void Surface::Release()
{
    if (m_dc == nullptr)
        return;
    SelectObject(AsDc(m_dc), AsObject(m_oldBitmap));
    DeleteObject(AsObject(m_bitmap));
    DeleteDC(AsDc(m_dc));
}

void Surface::LoadFromResource(ModuleHandle instance, CanvasHandle dc, int32_t resourceId)
{
    if (m_dc != nullptr)
        Release();
    m_dc = FromDc(CreateCompatibleDC(AsDc(dc)));
    const HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageA(AsInstance(instance), MAKEINTRESOURCEA(resourceId & 0xFFFF), IMAGE_BITMAP, 0, 0,
                   LR_DEFAULTCOLOR));
    m_bitmap = FromObject(bitmap);
    if (bitmap == nullptr) {
        char message[80];
        std::snprintf(message, sizeof message, "LoadResource failed: error code %u\n",
                      static_cast<unsigned>(GetLastError()));
        MessageBoxA(nullptr, message, "Error", MB_OK);
    }
    m_oldBitmap = FromObject(SelectObject(AsDc(m_dc), bitmap));
    SizeOf(bitmap, m_width, m_height);
}

void Surface::LoadFromFile(CanvasHandle dc, const char* path)
{
    if (m_dc != nullptr)
        Release();
    m_dc = FromDc(CreateCompatibleDC(AsDc(dc)));
    const HBITMAP bitmap =
        static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    m_bitmap = FromObject(bitmap);
    if (bitmap == nullptr)
        MessageBoxA(nullptr, "Error Loading BitMap", "Bitmap Loader", MB_ICONERROR);
    m_oldBitmap = FromObject(SelectObject(AsDc(m_dc), bitmap));
    SizeOf(bitmap, m_width, m_height);
}

void Surface::CreateBlank(CanvasHandle dc, int32_t width, int32_t height)
{
    if (m_dc != nullptr)
        Release();
    m_dc = FromDc(CreateCompatibleDC(AsDc(dc)));
    // Compatible with the window's device context, not the fresh one, to get the display's colours.
    const HBITMAP bitmap = CreateCompatibleBitmap(AsDc(dc), width, height);
    m_bitmap = FromObject(bitmap);
    m_oldBitmap = FromObject(SelectObject(AsDc(m_dc), bitmap));
    m_width = width;
    m_height = height;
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
