// SPDX-License-Identifier: MIT
// The well, the falling piece, the next piece and the counters that every rule of the game shares.
#pragma once

#include <cstdint>

// One square of the well or the preview: its top-left pixel and its colour index.
struct Cell {
    int32_t x;
    int32_t y;
    int32_t color;  // 0 empty, 1..6 a block colour, 99 the floor
};

// One block of the falling piece; shape, rotation and falling mean something in block 0 only.
struct PieceBlock {
    int32_t cell;
    int32_t color;
    int32_t shape;
    int32_t rotation;
    uint8_t falling;
    uint8_t checkBelow;
    uint8_t checkRight;
    uint8_t checkLeft;
};

enum Shape : int32_t { kShapeZ, kShapeS, kShapeJ, kShapeL, kShapeT, kShapeO, kShapeI };

constexpr int32_t kWellWidth = 10;
constexpr int32_t kVisibleCells = 210;  // 21 rows of 10
constexpr int32_t kWellCells = 220;     // plus the floor row
constexpr int32_t kPreviewCells = 12;   // 3 rows of 4
constexpr int32_t kFloorColor = 99;
constexpr int32_t kLeftWallX = 30;
constexpr int32_t kRightWallX = 210;
constexpr int32_t kSpawnCell = 15;

constexpr int32_t kBelow = 10;
constexpr int32_t kLeft = -1;
constexpr int32_t kRight = 1;

extern Cell g_well[kWellCells];
extern Cell g_preview[kPreviewCells];
extern PieceBlock g_piece[4];
extern PieceBlock g_previous[4];
extern int32_t g_nextShape;
extern int32_t g_nextColor;

extern uint32_t g_score;
extern uint32_t g_linePoints;
extern uint32_t g_nextLevelScore;
extern uint32_t g_level;
extern uint32_t g_blockStyle;
extern uint32_t g_startLevel;
extern int32_t g_difficulty;
extern int32_t g_inMenu;
extern int32_t g_paused;
extern int32_t g_gameOver;

// Gives every visible cell and preview square its pixel position and the floor its colour.
void LayOutPlayfield();

// Milliseconds between gravity steps at the current level and difficulty.
uint32_t GravityIntervalMs();

inline bool IsOccupied(int32_t cell) { return g_well[cell].color > 0; }

// True when a block on the piece's edge toward `direction` (kBelow, kLeft or kRight) has an
// occupied cell beyond it.
bool IsBlockedToward(int32_t direction);

// True when a block on the piece's lower edge stands on an occupied cell.
inline bool IsBlockedBelow() { return IsBlockedToward(kBelow); }

// Moves the whole piece by `offset` cells: erase where it was, step, write it again.
void MovePiece(int32_t offset);

// Sets all twelve edge flags from the piece's present cells.
void SetEdgeFlags();

// Writes the piece's colour into the well at its cells.
void WritePiece();

// Clears the cells at which the piece was last written.
void ErasePiece();
