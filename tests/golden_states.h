// SPDX-License-Identifier: MIT
// The game states the golden frames of tests/golden show, shared by every build that draws them.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "game/playfield.h"
#include "game/rows.h"
#include "gfx/frame.h"
#include "menu/best_scores.h"
#include "menu/menu.h"

// The title menu on Start over an empty well, no flash: where every golden frame starts.
inline void ResetToGoldenStart()
{
    for (int32_t k = 0; k < kVisibleCells; ++k)
        g_well[k].color = 0;
    for (Cell& square : g_preview)
        square.color = 0;
    g_inMenu = 1;
    g_menuScreen = 0;
    g_menuPanelY = 0;
    g_menuCursor = 0;
    g_difficultyCursor = 0;
    g_startLevel = 1;
    g_paused = 0;
    g_gameOver = 0;
    g_score = 0;
    g_level = 1;
    g_blockStyle = 1;
    g_flashing = 0;
    g_flashLevel = 255;
    g_scores = {};
}

// A well with a stack in every colour, a falling S, an I in the preview, style 3.
inline void LayOutKnownGame()
{
    g_inMenu = 0;
    const char* rows[] = {
        "....55....",  // row 13
        "...55.....",
        "..........",
        "1.......6.",
        "12....3.66",
        "122.4333.6",
        "1.24445566",
        "6612345.66",
    };
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t c = 0; c < 10; ++c)
            if (rows[r][c] != '.')
                g_well[10 * (13 + r) + c].color = rows[r][c] - '0';
    for (int32_t k : {4, 5, 6, 7})
        g_preview[k].color = 2;
    g_score = 99999999;
    g_level = 23;
    g_blockStyle = 3;
}

// A game of the best scores, on the 19th of December 2026.
inline TableGame ScoresRow(int32_t difficulty, uint32_t score, uint32_t level, uint32_t rows, bool watchable = false)
{
    TableGame game = {difficulty, score, level, rows, {'2', '0', '2', '6', '-', '1', '2', '-', '1', '9'}, watchable};
    return game;
}

// The best scores after a game over at Hard that entered at place 3, of six; the first can be
// watched; and Easy's two.
inline ScoresTable KnownScores(int32_t enteredPlace)
{
    ScoresTable table{};
    table.enteredPlace = enteredPlace;
    const TableGame games[] = {
        ScoresRow(1, 2400, 2, 21), ScoresRow(1, 800, 1, 7),
        ScoresRow(3, 4294967295u, 99, 99999, true), ScoresRow(3, 186400, 24, 1410), ScoresRow(3, 52000, 11, 388),
        ScoresRow(3, 51000, 10, 377), ScoresRow(3, 900, 1, 9), ScoresRow(3, 100, 1, 1),
    };
    for (const TableGame& game : games)
        table.games[table.count++] = game;
    return table;
}
