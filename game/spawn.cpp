// SPDX-License-Identifier: MIT
// Spawning, the next-piece preview and the random generator.
#include "game/spawn.h"

#include "game/playfield.h"
#include "seam/inputs.h"

namespace {

uint32_t g_randomState = 0;

// The cells each shape enters on: the pivot first, then blocks 1 to 3.
const int32_t kEntryCells[7][4] = {
    /* Z */ {15, 5, 14, 24},
    /* S */ {15, 25, 14, 4},
    /* J */ {15, 5, 25, 24},
    /* L */ {15, 5, 25, 26},
    /* T */ {15, 5, 14, 16},
    /* O */ {15, 5, 4, 14},
    /* I */ {14, 13, 15, 16},
};

// The preview squares lit for each shape. The T is shown pointing right, unlike its entry.
const int32_t kPreviewSquares[7][4] = {
    /* Z */ {2, 5, 6, 9},
    /* S */ {1, 5, 6, 10},
    /* J */ {2, 6, 9, 10},
    /* L */ {1, 5, 9, 10},
    /* T */ {1, 5, 6, 9},
    /* O */ {5, 6, 9, 10},
    /* I */ {4, 5, 6, 7},
};

}  // namespace

void SeedRandom(uint32_t seed) { g_randomState = seed; }

uint32_t RandomState() { return g_randomState; }

int32_t NextRandom()
{
    g_randomState = g_randomState * 214013u + 2531011u;
    return static_cast<int32_t>((g_randomState >> 16) & 32767u);
}

void DrawNextPiece()
{
    // Reseeding at every choice is the game's own rule: two choices in one millisecond agree.
    SeedRandom(TickCount());
    g_nextShape = NextRandom() % 7;
    g_nextColor = NextRandom() % 6 + 1;
}

void ChooseNextPiece()
{
    for (Cell& square : g_preview)
        square.color = 0;
    DrawNextPiece();
    for (int32_t square : kPreviewSquares[g_nextShape])
        g_preview[square].color = g_nextColor;
}

void SpawnPiece()
{
    g_piece[0].shape = g_nextShape;
    g_piece[0].color = g_nextColor;
    g_piece[0].rotation = 0;
    for (int32_t i = 0; i < 4; ++i) {
        g_piece[i].cell = kEntryCells[g_nextShape][i];
        g_piece[i].color = g_piece[0].color;
        g_previous[i].cell = g_piece[i].cell;
    }
    SetEdgeFlags();
    WritePiece();
    g_piece[0].falling = 1;
    ChooseNextPiece();
}

bool IsEntryBlocked()
{
    for (int32_t cell : kEntryCells[g_nextShape])
        if (IsOccupied(cell))
            return true;
    return false;
}
