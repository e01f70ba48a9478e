// SPDX-License-Identifier: MIT
// A game that plays itself on the headless backend's clock, recorded through the journal: the
// replay that docs/make_screenshots.sh plays back in the real program.
//
// The player opens the Starting Level screen, raises the level, starts, and stacks each piece
// where it leaves no hole and the surface flattest, keeping the right-hand column free. Once the
// stack stands high, the next long piece goes down that column and clears four rows. The clock
// stands still twice, so that the played-back program shows one frame for a while: the first
// menu frame, and the third frame of the flash over the four rows. Which frames those are, and
// the score and level the game ends with, are written to CAPTURES, for the screenshot script to
// find the frames' checksums. With --checksum, it prints the game's own checksum of a file of
// red, green and blue bytes (a screenshot, 480 pixels a row), as a checksum line gives it, to
// compare with those.
//
// usage: scripted_game REPLAY CAPTURES [START-LEVEL [FIRST-TICK]]
//        scripted_game --checksum RGB-FILE
#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/checksums.h"
#include "game/input.h"
#include "game/playfield.h"
#include "game/rotation.h"
#include "game/rows.h"
#include "gfx/frame.h"
#include "platform/headless/headless.h"
#include "seam/game.h"

namespace {

constexpr uint32_t kMenuHoldMs = 8000;        // long enough to be caught on screen
constexpr uint32_t kGameHoldMs = 600000;      // the script ends the program before this ends
constexpr uint32_t kKeyGapMs = 180;           // between the menu keys, as a player types them
constexpr int32_t kFreeColumn = 9;
constexpr int32_t kStackBeforeClear = 11;     // rows every column but the free one stands first
constexpr int32_t kFlashFramesShown = 3;
constexpr int32_t kFlashStep = 20;
constexpr uint32_t kLongestGameMs = 900000;   // a game that gets nowhere is given up

// What the player holds down at this poll, decided at its first question.
bool g_holdLeft = false, g_holdRight = false, g_holdDown = false;

// The piece the player is placing, and where it wants it.
int32_t g_lastPivotCell = 1000;
int32_t g_targetColumn = -1;
bool g_clearing = false;   // this piece goes down the free column and clears four rows
bool g_holdArmed = false;  // it has: the player lets go and waits for the flash's third frame
bool g_quitting = false;

bool g_menuHeld = false;
bool g_gameHeld = false;
uint32_t g_menuFrame = 0;
uint32_t g_gameFrame = 0;
uint32_t g_playerStartLevel = 12;

uint32_t NowMs() { return static_cast<uint32_t>(HeadlessNowMs()); }

void Queue(uint32_t atMs, MessageKind kind, int32_t value)
{
    HeadlessQueueMessage(atMs, {kind, value});
}

// ---- Looking at the well, and trying a placement on a copy of the game's state ----

struct Saved {
    std::array<Cell, kWellCells> well;
    std::array<PieceBlock, 4> piece, previous;
};

Saved Save()
{
    Saved saved;
    std::copy(std::begin(g_well), std::end(g_well), saved.well.begin());
    std::copy(std::begin(g_piece), std::end(g_piece), saved.piece.begin());
    std::copy(std::begin(g_previous), std::end(g_previous), saved.previous.begin());
    return saved;
}

void Restore(const Saved& saved)
{
    std::copy(saved.well.begin(), saved.well.end(), std::begin(g_well));
    std::copy(saved.piece.begin(), saved.piece.end(), std::begin(g_piece));
    std::copy(saved.previous.begin(), saved.previous.end(), std::begin(g_previous));
}

int32_t ColumnHeight(int32_t column)
{
    for (int32_t row = 0; row < 21; ++row)
        if (IsOccupied(10 * row + column))
            return 21 - row;
    return 0;
}

bool Filled(int32_t row, int32_t column)
{
    if (column < 0 || column > 9 || row > 20)
        return true;  // the walls and the floor
    return IsOccupied(10 * row + column);
}

int32_t FullRows()
{
    int32_t rows = 0;
    for (int32_t row = 0; row < 21; ++row) {
        bool full = true;
        for (int32_t column = 0; column < 10; ++column)
            full = full && Filled(row, column);
        rows += full ? 1 : 0;
    }
    return rows;
}

int32_t LowestOfStack()
{
    int32_t lowest = 21;
    for (int32_t column = 0; column < kFreeColumn; ++column)
        lowest = std::min(lowest, ColumnHeight(column));
    return lowest;
}

// How much the player likes the well with the piece come to rest: the usual measures of a tidy
// stack (how high the piece lies, changes between filled and empty along rows and columns,
// holes, narrow wells), and the right-hand column kept free for the four-row clear.
double Liking()
{
    double landing = 0;
    for (const PieceBlock& block : g_piece)
        landing += 21 - block.cell / 10;
    landing /= 4;
    int32_t rowChanges = 0, columnChanges = 0, holes = 0, wells = 0, inFreeColumn = 0;
    for (int32_t row = 0; row < 21; ++row)
        for (int32_t column = 0; column <= 10; ++column)
            rowChanges += Filled(row, column - 1) != Filled(row, column) ? 1 : 0;
    for (int32_t column = 0; column < 10; ++column) {
        bool covered = false;
        for (int32_t row = 0; row < 21; ++row) {
            columnChanges += Filled(row, column) != Filled(row + 1, column) ? 1 : 0;
            covered = covered || Filled(row, column);
            holes += covered && !Filled(row, column) ? 1 : 0;
            inFreeColumn += column == kFreeColumn && Filled(row, column) ? 1 : 0;
        }
        if (column == kFreeColumn)
            continue;
        int32_t depth = 0;
        for (int32_t row = 0; row < 21; ++row) {
            const bool walled = Filled(row, column - 1) && Filled(row, column + 1);
            const bool well = !Filled(row, column) && walled;
            depth = well ? depth + 1 : 0;
            wells += depth;
        }
    }
    return -4.5 * landing + 3.4 * FullRows() - 3.2 * rowChanges - 9.3 * columnChanges -
           7.9 * holes - 3.4 * wells - 40.0 * inFreeColumn;
}

struct Plan {
    int32_t turns = 0;
    int32_t column = 0;
    bool clearsFour = false;
    double liking = -1e9;
};

// Tries every number of turns and every column the piece can reach from where it stands.
Plan PlanPiece()
{
    const Saved start = Save();
    const bool stackReady = LowestOfStack() >= kStackBeforeClear;
    Plan best;
    for (int32_t turns = 0; turns < 4; ++turns) {
        Restore(start);
        for (int32_t t = 0; t < turns; ++t)
            RotatePiece();
        const Saved turned = Save();
        for (int32_t direction : {kLeft, kRight}) {
            Restore(turned);
            do {
                const Saved here = Save();
                while (!IsBlockedBelow())
                    MovePiece(kBelow);
                const bool clearsFour = stackReady && FullRows() == 4;
                const double liking = clearsFour ? 1e6 : Liking();
                if (liking > best.liking)
                    best = {turns, g_piece[0].cell % 10, clearsFour, liking};
                Restore(here);
            } while (ShiftPiece(direction));
        }
    }
    Restore(start);
    return best;
}

// ---- The player: menu keys on a timetable, then each piece planned as it enters ----

void QueueMenuKeys(uint32_t fromMs)
{
    uint32_t at = fromMs + 600;
    const auto key = [&](int32_t code) {
        Queue(at, MessageKind::kKeyDown, code);
        at += kKeyGapMs;
    };
    key(kKeyDown);   // to Level
    key(kKeyEnter);  // the Starting Level screen
    for (uint32_t level = 1; level < g_playerStartLevel; ++level)
        key(kKeyUp);
    key(kKeyEnter);  // back to the main menu
    key(kKeyUp);     // to Start
    key(kKeyEnter);  // and play
}

void WatchForNewPiece()
{
    if (g_inMenu != 0 || g_gameOver != 0 || g_piece[0].falling == 0 || g_holdArmed)
        return;
    const int32_t pivot = g_piece[0].cell;
    const bool entered = pivot < g_lastPivotCell - 5;
    g_lastPivotCell = pivot;
    if (!entered)
        return;
    if (g_clearing) {  // the piece before cleared the four rows
        g_holdArmed = true;
        g_targetColumn = -1;
        return;
    }
    const Plan plan = PlanPiece();
    g_targetColumn = plan.column;
    g_clearing = plan.clearsFour;
    for (int32_t t = 0; t < plan.turns; ++t)
        Queue(NowMs(), MessageKind::kKeyDown, kKeyUp);
}

void DecidePoll()
{
    g_holdLeft = g_holdRight = g_holdDown = false;
    if (g_inMenu != 0 || g_piece[0].falling == 0 || g_targetColumn < 0)
        return;
    const int32_t column = g_piece[0].cell % 10;
    g_holdLeft = column > g_targetColumn;
    g_holdRight = column < g_targetColumn;
    g_holdDown = column == g_targetColumn;
}

// The clock stands still after the first menu frame, and after the flash's third frame.
uint32_t HoldMs()
{
    if (!g_menuHeld && g_framesComposed >= 1) {
        g_menuHeld = true;
        g_menuFrame = g_framesComposed;
        QueueMenuKeys(NowMs() + kMenuHoldMs);
        return kMenuHoldMs;
    }
    if (!g_gameHeld && g_holdArmed && g_flashing != 0 &&
        g_flashLevel <= 255 - kFlashFramesShown * kFlashStep) {
        g_gameHeld = true;
        g_gameFrame = g_framesComposed;
        // Quitting a little after the hold, not at its end: the first thing read after the
        // clock's jump must be the clock itself, which the playback then waits for.
        Queue(NowMs() + kGameHoldMs + 100, MessageKind::kQuit, 0);
        return kGameHoldMs;
    }
    return 0;
}

// The player holds what it decided at the poll's first question; the key state asks for every
// key then, before the poll acts.
bool Holds(int32_t key)
{
    DecidePoll();
    switch (key) {
    case kKeyLeft: return g_holdLeft;
    case kKeyRight: return g_holdRight;
    case kKeyDown: return g_holdDown;
    default: return false;
    }
}

// Where the loop would sleep: the clock's holds, or the end of a game that got nowhere.
uint32_t StandsStillMs()
{
    if (const uint32_t holdMs = HoldMs(); holdMs != 0)
        return holdMs;
    if (!g_quitting && !g_gameHeld && (g_gameOver != 0 || NowMs() > kLongestGameMs)) {
        g_quitting = true;
        Queue(NowMs(), MessageKind::kQuit, 1);
    }
    return 0;
}

int PrintChecksum(const char* path)
{
    std::vector<uint8_t> rgb;
    std::FILE* file = std::fopen(path, "rb");
    if (file != nullptr) {
        uint8_t chunk[65536];
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            rgb.insert(rgb.end(), chunk, chunk + got);
        std::fclose(file);
    }
    const int32_t rowBytes = kFrameWidth * 3;
    if (rgb.empty() || rgb.size() % static_cast<size_t>(rowBytes) != 0) {
        std::fprintf(stderr, "scripted_game: cannot read %s as rows of %d pixels\n", path, kFrameWidth);
        return 1;
    }
    const PixelRows rows = {rgb.data(), rowBytes, 3, 0, 1, 2};
    const auto height = static_cast<int32_t>(rgb.size() / static_cast<size_t>(rowBytes));
    std::printf("%s:%016" PRIx64 "\n", kChecksumName, ColourChecksum(rows, kFrameWidth, height));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--checksum")
        return PrintChecksum(argv[2]);
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: scripted_game REPLAY CAPTURES [START-LEVEL [FIRST-TICK]]\n"
                             "       scripted_game --checksum RGB-FILE\n");
        return 2;
    }
    if (argc > 3)
        g_playerStartLevel = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10));
    HeadlessSetNowMs(argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 1000);
    PlayHeadless({WatchForNewPiece, Holds, StandsStillMs, nullptr, nullptr});
    // Played from the defaults, whatever this machine keeps.
    const char* const gameArgs[] = {"lodestack", "--no-save", "--record", argv[1]};
    const int32_t exitCode = RunGame(nullptr, 0, 4, gameArgs);
    if (exitCode != 0 || !g_gameHeld) {
        std::fprintf(stderr, "scripted_game: at %u ms the game ended, four rows not cleared:\n",
                     NowMs());
        for (int32_t row = 0; row < 21; ++row) {
            for (int32_t column = 0; column < 10; ++column)
                std::fputc(IsOccupied(10 * row + column) ? '#' : '.', stderr);
            std::fputc('\n', stderr);
        }
        return 1;
    }
    std::FILE* captures = std::fopen(argv[2], "w");
    if (captures == nullptr)
        return 1;
    std::fprintf(captures, "menu %u\ngame %u\nscore %u level %u\n", g_menuFrame, g_gameFrame,
                 g_score, g_level);
    int32_t blocks = 0, holes = 0;
    for (int32_t cell = 0; cell < kVisibleCells; ++cell) {
        blocks += IsOccupied(cell) ? 1 : 0;
        const auto isAbove = [&](const PieceBlock& block) { return block.cell == cell - 10; };
        const bool underPiece = std::any_of(std::begin(g_piece), std::end(g_piece), isAbove);
        holes += !IsOccupied(cell) && cell >= 10 && IsOccupied(cell - 10) && !underPiece ? 1 : 0;
    }
    std::fprintf(stderr, "scripted_game: level %u, score %u, %d blocks and %d holes left, "
                         "the flash at frame %u\n",
                 g_level, g_score, static_cast<int>(blocks), static_cast<int>(holes), g_gameFrame);
    return std::fclose(captures) == 0 ? 0 : 1;
}
