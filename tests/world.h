// SPDX-License-Identifier: MIT
// Test helpers: a fresh game world, pieces placed by hand, and the model's invariants.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/input.h"
#include "game/playfield.h"
#include "game/rows.h"
#include "keys/keys.h"
#include "menu/best_scores.h"
#include "menu/menu.h"
#include "platform/fake/fake_platform.h"

// A fresh game at level 1 and difficulty Easy with the menu closed and no piece yet: tables
// cleared, the playfield and the menu markers laid out as window creation does, keys up.
inline void ResetWorld()
{
    for (Cell& cell : g_well)
        cell = {0, 0, 0};
    for (Cell& square : g_preview)
        square = {0, 0, 0};
    for (int32_t i = 0; i < 4; ++i) {
        g_piece[i] = {};
        g_previous[i] = {};
    }
    g_nextShape = 0;
    g_nextColor = 1;
    g_score = 0;
    g_linePoints = 100;
    g_nextLevelScore = 1600;
    g_level = 1;
    g_blockStyle = 1;
    g_startLevel = 1;
    g_difficulty = 1;
    g_inMenu = 0;
    g_paused = 0;
    g_gameOver = 0;
    g_flashing = 0;
    g_flashRect = {0, 0, 0, 0};
    g_softDropSound = 0;
    g_menuScreen = 0;
    g_menuPanelY = 0;
    g_menuCursor = 0;
    g_difficultyCursor = 0;
    g_scores = {};
    LayOutPlayfield();
    LayOutMenuMarkers();
    FakeSetTick(0);
    FakeReleaseAllKeys();
    FakeTakeEvents();
}

// One keyboard poll as the frame loop makes it: PollInput, then the end of the poll, after which
// the key state answers afresh.
inline void Poll()
{
    PollInput();
    EndKeyPoll();
}

// Places a falling piece with its pivot at `pivot` and blocks 1 to 3 at the given offsets,
// flags set by the edge rule, and writes it into the well.
inline void PutPiece(int32_t shape, int32_t rotation, int32_t pivot, std::array<int32_t, 3> offsets,
                     int32_t color = 3)
{
    g_piece[0].shape = shape;
    g_piece[0].rotation = rotation;
    g_piece[0].falling = 1;
    for (int32_t i = 0; i < 4; ++i) {
        g_piece[i].cell = pivot + (i == 0 ? 0 : offsets[i - 1]);
        g_piece[i].color = color;
        g_previous[i].cell = g_piece[i].cell;
    }
    SetEdgeFlags();
    WritePiece();
}

inline std::array<int32_t, 4> PieceCells()
{
    return {g_piece[0].cell, g_piece[1].cell, g_piece[2].cell, g_piece[3].cell};
}

// Marks cells as settled blocks.
inline void Settle(std::initializer_list<int32_t> cells, int32_t color = 2)
{
    for (int32_t cell : cells)
        g_well[cell].color = color;
}

inline void FillRow(int32_t row, int32_t color = 2)
{
    for (int32_t column = 0; column < 10; ++column)
        g_well[10 * row + column].color = color;
}

// The edge flags a block must have, worked out from the piece's cells: "B", "R", "L" for
// checkBelow, checkRight and checkLeft set, "." for clear.
inline std::string FlagsOf(const PieceBlock& block)
{
    std::string flags;
    flags += block.checkBelow == 1 ? 'B' : '.';
    flags += block.checkRight == 1 ? 'R' : '.';
    flags += block.checkLeft == 1 ? 'L' : '.';
    return flags;
}

inline bool IsOwnCell(int32_t cell)
{
    for (const PieceBlock& block : g_piece)
        if (block.cell == cell)
            return true;
    return false;
}

// Empty when the edge-flag rule holds for every block, else a description of the first fault.
inline std::string EdgeFlagFault()
{
    for (int32_t i = 0; i < 4; ++i) {
        const PieceBlock& block = g_piece[i];
        const struct { uint8_t flag; int32_t neighbour; const char* name; } checks[] = {
            {block.checkBelow, block.cell + 10, "checkBelow"},
            {block.checkRight, block.cell + 1, "checkRight"},
            {block.checkLeft, block.cell - 1, "checkLeft"},
        };
        for (const auto& check : checks)
            if ((check.flag == 1) == IsOwnCell(check.neighbour))
                return "block " + std::to_string(i) + " " + check.name;
    }
    return "";
}
