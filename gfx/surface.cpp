// SPDX-License-Identifier: MIT
// Off-screen pictures over the seam's picture calls, and the nine surfaces of the game.
#include "gfx/surface.h"

#include <cstdio>

// Constructed in this order before the game starts, destroyed in the reverse order at exit.
Surface g_menuBackground;
Surface g_playfieldBackground;
Surface g_menuSheet;
Surface g_blockSheet;
Surface g_backBuffer;
Surface g_digitStrip;
Surface g_gameOverPanel;
Surface g_pausePanel;
Surface g_soundNotices;
Surface g_bestScores;
Surface g_footerLines;

Surface::Surface() { Reset(); }

// A surface that never got a canvas has nothing to give back.
Surface::~Surface()
{
    if (m_dc != nullptr)
        Release();
}

// Forgets the handles without freeing them, so it suits only a surface that owns nothing. The null
// canvas is what the other methods test for.
void Surface::Reset()
{
    m_dc = nullptr;
    m_bitmap = nullptr;
    m_oldBitmap = nullptr;
    m_width = 0;
    m_height = 0;
}

void Surface::Release()
{
    if (m_dc == nullptr)
        return;
    // The canvas's first picture goes back in before the freeing, so that m_bitmap is no longer
    // selected when it is freed.
    SelectPicture(m_dc, m_oldBitmap);
    FreePicture(m_bitmap);
    FreeCanvas(m_dc);
}

void Surface::LoadFromResource(ModuleHandle instance, CanvasHandle dc, int32_t resourceId)
{
    // A surface already in use gives up its old canvas and picture first, or the new handles would
    // overwrite them.
    if (m_dc != nullptr)
        Release();
    m_dc = NewCanvas(dc);
    uint32_t errorCode = 0;
    m_bitmap = LoadResourcePicture(instance, dc, resourceId & 0xFFFF, &errorCode);
    if (m_bitmap == nullptr) {
        char message[80];
        std::snprintf(message, sizeof message, "LoadResource failed: error code %u\n", errorCode);
        ShowMessage(message, "Error", false);
    }
    m_oldBitmap = SelectPicture(m_dc, m_bitmap);
    // The size comes from the loaded picture, as the caller passes only an id; CreateBlank keeps
    // the size it was given.
    MeasurePicture(m_bitmap, &m_width, &m_height);
}

void Surface::CreateBlank(CanvasHandle dc, int32_t width, int32_t height)
{
    if (m_dc != nullptr)
        Release();
    m_dc = NewCanvas(dc);
    m_bitmap = MakeBlankPicture(dc, width, height);
    m_oldBitmap = SelectPicture(m_dc, m_bitmap);
    m_width = width;
    m_height = height;
}

ModuleHandle g_instance = nullptr;
