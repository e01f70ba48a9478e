// SPDX-License-Identifier: MIT
// Surfaces for tests of frame composition: they hold nothing, so every canvas is null.
#include "gfx/surface.h"

void Surface::Release() {}
void Surface::LoadFromResource(ModuleHandle, CanvasHandle, int32_t) {}
void Surface::LoadFromFile(CanvasHandle, const char*) {}

void Surface::CreateBlank(CanvasHandle, int32_t width, int32_t height)
{
    m_width = width;
    m_height = height;
}
