// SPDX-License-Identifier: MIT
// Off-screen pictures: a picture selected into a canvas of its own, with its size.
#pragma once

#include <cstdint>

#include "seam/platform.h"

class Surface {
public:
    Surface();
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    void Reset();
    void Release();
    void LoadFromResource(ModuleHandle instance, CanvasHandle dc, int32_t resourceId);
    void CreateBlank(CanvasHandle dc, int32_t width, int32_t height);

    CanvasHandle DeviceContext() const { return m_dc; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }

private:
    CanvasHandle m_dc;
    PictureHandle m_bitmap;
    PictureHandle m_oldBitmap;
    int32_t m_width;
    int32_t m_height;
};

extern Surface g_menuBackground;
extern Surface g_playfieldBackground;
extern Surface g_menuSheet;
extern Surface g_blockSheet;
extern Surface g_backBuffer;
extern Surface g_digitStrip;
extern Surface g_gameOverPanel;
extern Surface g_pausePanel;
extern Surface g_soundNotices;
extern Surface g_bestScores;
extern Surface g_footerLines;

// The module whose resources hold every picture and sound; set once before the window exists.
extern ModuleHandle g_instance;
