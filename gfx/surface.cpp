// SPDX-License-Identifier: MIT
// The parts of a surface every backend shares, and the eight surfaces of the game.
#include "gfx/surface.h"

// Constructed in this order before the game starts, destroyed in the reverse order at exit.
Surface g_menuBackground;
Surface g_playfieldBackground;
Surface g_menuSheet;
Surface g_blockSheet;
Surface g_backBuffer;
Surface g_digitStrip;
Surface g_gameOverPanel;
Surface g_pausePanel;

Surface::Surface() { Reset(); }

Surface::~Surface()
{
    if (m_dc != nullptr)
        Release();
}

void Surface::Reset()
{
    m_dc = nullptr;
    m_bitmap = nullptr;
    m_oldBitmap = nullptr;
    m_width = 0;
    m_height = 0;
}

ModuleHandle g_instance = nullptr;
