// SPDX-License-Identifier: MIT
// Plays the games that tests/replays keeps and records them through the game's own journal, the
// way the game records a player: the rules, the loop and the set-up are the game's, the backend
// is the headless one, and only the player (the clock, the keys and the messages) is this
// program's.
//
//   make_replays long FILE   a long game at a player's pace: menu visits, a pause, row clears of
//                            one to four rows, level-ups, a game over and a restart
//   make_replays caps FILE   a game to the level cap and the score cap
//   make_replays kept FILE   the long game, its game over entered into the best scores that the
//                            player's folders keep, with its recording
//
// The caps take over six thousand pieces, more than anyone plays: that game's clock is made up,
// each reading chosen so that just the steps wanted come due, and every piece is an I.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "game/input.h"
#include "game/playfield.h"
#include "game/rotation.h"
#include "game/spawn.h"
#include "menu/menu.h"
#include "platform/headless/headless.h"
#include "seam/game.h"

namespace {

// ---- The player's keys ----

void Press(uint64_t atMs, int32_t key, uint64_t holdMs)
{
    HeadlessQueueKey(atMs, key, true);
    HeadlessQueueKey(atMs + holdMs, key, false);
}

bool HasPendingKeys() { return HeadlessEventsWait(); }

// ---- The made-up clock of the caps game ----
// Every clock starts at kBase. Of the three readings after a pass's message, the first tells the
// frame clock, the second the input clock and the third the gravity clock whether it is due; a
// fourth after a gravity step is the seed of the next piece, and one when nothing ran is the wait.

constexpr uint32_t kBase = 0x10000000u;
struct PassPlan {
    bool frame, input, gravity;
};
PassPlan g_pass = {false, false, false};
int32_t g_readingsInPass = -1;  // -1 before the first pass: the set-up's seed

uint32_t SeedForAnI(uint32_t from)
{
    for (uint32_t seed = from;; ++seed) {
        SeedRandom(seed);
        if (NextRandom() % 7 == kShapeI)
            return seed;
    }
}

uint32_t ForgedReading()
{
    const int32_t reading = g_readingsInPass < 0 ? -1 : g_readingsInPass++;
    switch (reading) {
    case -1:
        g_readingsInPass = 4;  // the loop's first clock starts come next
        return SeedForAnI(kBase);
    case 0: return g_pass.frame ? kBase + 34 : kBase;
    case 1: return g_pass.input ? kBase + 51 : kBase;
    case 2: return g_pass.gravity ? kBase + GravityIntervalMs() + 1 : kBase;
    case 3: return g_pass.gravity ? SeedForAnI(kBase + 100) : kBase;
    default: return kBase;
    }
}

// ---- The players ----

struct Placement {
    int32_t turns, pivotColumn;
};

struct Weights {
    double height, lines, holes, bumpiness, wellColumn;
};

int32_t ColumnOf(int32_t cell) { return cell % kWellWidth; }

// A lock and the next spawn happen in one gravity step, so a new piece shows as a piece that
// is suddenly higher than the last one seen, or one falling where none was.
struct PieceWatch {
    int32_t lastRow = 0;
    uint8_t wasFalling = 0;

    bool SeesNewPiece()
    {
        const int32_t row = g_piece[0].cell / kWellWidth;
        const bool fresh = g_piece[0].falling != 0 && (wasFalling == 0 || row < lastRow);
        lastRow = row;
        wasFalling = g_piece[0].falling;
        return fresh;
    }
};

// Where a piece lands, and how good the well is then, tried on the game's own tables and put
// back after: only rules that read nothing from outside.
double Evaluate(const Weights& weights)
{
    int32_t heights[kWellWidth] = {};
    int32_t holes = 0, fullRows = 0;
    for (int32_t column = 0; column < kWellWidth; ++column) {
        bool roof = false;
        for (int32_t row = 0; row < 21; ++row) {
            const bool taken = g_well[10 * row + column].color > 0;
            if (taken && !roof) {
                roof = true;
                heights[column] = 21 - row;
            }
            holes += roof && !taken ? 1 : 0;
        }
    }
    for (int32_t row = 0; row < 21; ++row) {
        int32_t taken = 0;
        for (int32_t column = 0; column < kWellWidth; ++column)
            taken += g_well[10 * row + column].color > 0 ? 1 : 0;
        fullRows += taken == kWellWidth ? 1 : 0;
    }
    // Four rows at once score most: the stack leaves the right-hand column free for an I, so
    // the step down into it does not count as a bump, until the stack grows high.
    int32_t total = 0, bumpiness = 0, highest = 0;
    for (int32_t column = 0; column < kWellWidth; ++column) {
        total += heights[column];
        highest = std::max(highest, heights[column]);
        if (column > 0 && column < kWellWidth - 1)
            bumpiness += std::abs(heights[column] - heights[column - 1]);
    }
    const double well = highest > 12 ? 0.0 : fullRows >= 4 ? 10.0 : -heights[9];
    return -weights.height * total + weights.lines * fullRows * fullRows - weights.holes * holes -
           weights.bumpiness * bumpiness + weights.wellColumn * well;
}

Placement PlanPlacement(const Weights& weights, std::mt19937& random, bool careless)
{
    Cell well[kWellCells];
    PieceBlock piece[4], previous[4];
    std::copy(std::begin(g_well), std::end(g_well), well);
    std::copy(std::begin(g_piece), std::end(g_piece), piece);
    std::copy(std::begin(g_previous), std::end(g_previous), previous);
    Placement best = {0, ColumnOf(g_piece[0].cell)};
    double bestScore = -1e18;
    for (int32_t turns = 0; turns < 4; ++turns)
        for (int32_t shift = -5; shift <= 5; ++shift) {
            for (int32_t turn = 0; turn < turns; ++turn)
                RotatePiece();
            for (int32_t step = 0; step < std::abs(shift); ++step)
                ShiftPiece(shift < 0 ? kLeft : kRight);
            while (!IsBlockedBelow())
                MovePiece(kBelow);
            const double score = careless ? std::uniform_real_distribution<>(0, 1)(random)
                                          : Evaluate(weights);
            if (score > bestScore) {
                bestScore = score;
                best = {turns, ColumnOf(g_piece[0].cell)};
            }
            std::copy(std::begin(well), std::end(well), g_well);
            std::copy(std::begin(piece), std::end(piece), g_piece);
            std::copy(std::begin(previous), std::end(previous), g_previous);
        }
    return best;
}

// The long game, scene by scene: what the player does in the menu, and how many pieces it plays.
struct Scene {
    enum Kind { kMenuTaps, kPlay, kPlayCarelessly, kLeaveForMenu, kRestartAfterGameOver, kAgainUntil } kind;
    std::vector<int32_t> taps;  // kMenuTaps
    int32_t pieces;             // kPlay; kAgainUntil: the seconds of play after which it goes on
    int32_t pauseAtPiece;       // kPlay: Space, and Space again a while later
};

const Scene kLongGame[] = {
    // Starting Level 3, Difficulty Normal, Start.
    {Scene::kMenuTaps, {kKeyDown, kKeyEnter, kKeyUp, kKeyUp, kKeyEnter, kKeyDown, kKeyDown, kKeyEnter,
                        kKeyDown, kKeyEnter, kKeyUp, kKeyUp, kKeyUp, kKeyEnter}, 0, 0},
    {Scene::kPlay, {}, 30, 12},
    {Scene::kLeaveForMenu, {}, 0, 0},
    // A look at Controls, Starting Level back to 1, Difficulty Easy, Start.
    {Scene::kMenuTaps, {kKeyDown, kKeyDown, kKeyEnter, kKeyEnter, kKeyUp, kKeyEnter, kKeyDown,
                        kKeyDown, kKeyEnter, kKeyDown, kKeyDown, kKeyEnter, kKeyUp, kKeyEnter,
                        kKeyUp, kKeyUp, kKeyUp, kKeyEnter}, 0, 0},
    {Scene::kPlay, {}, 160, 0},
    {Scene::kPlayCarelessly, {}, 0, 0},
    {Scene::kRestartAfterGameOver, {}, 0, 0},
    {Scene::kPlay, {}, 10, 0},
    {Scene::kLeaveForMenu, {}, 0, 0},
    // The cursor to Exit, and out.
    {Scene::kMenuTaps, {kKeyEscape, kKeyEnter}, 0, 0},
};

// Ten minutes of games at Easy from level 1, each played carelessly to its end and started again.
const Scene kTenMinutes[] = {
    {Scene::kMenuTaps, {kKeyEnter}, 0, 0},
    {Scene::kPlayCarelessly, {}, 0, 0},
    {Scene::kRestartAfterGameOver, {}, 0, 0},
    {Scene::kAgainUntil, {}, 600, 0},  // back to the careless game, until ten minutes have passed
    {Scene::kLeaveForMenu, {}, 0, 0},
    {Scene::kMenuTaps, {kKeyEscape, kKeyEnter}, 0, 0},
};
constexpr size_t kAgainFrom = 1;
constexpr uint64_t kStartMs = 86'400'000;  // a machine up for a day

std::span<const Scene> g_scenes = kLongGame;

// The long game's player: it plays each piece as a person does, a turn tapped at a time, a
// sideways key held until the piece is over its column, Down held until it lands.
struct Player {
    std::mt19937 random{20261218};
    size_t scene = 0;
    bool sceneStarted = false;
    int32_t pieces = 0;
    Placement target = {0, 0};
    enum class Doing { kSteering, kDropping } doing = Doing::kDropping;
    int32_t steerKey = 0;
    uint64_t readyAtMs = 0;
    PieceWatch watch;

    uint64_t After(uint64_t fromMs, uint64_t toMs)
    {
        return std::max(HeadlessNowMs(), readyAtMs) + std::uniform_int_distribution<uint64_t>(fromMs, toMs)(random);
    }

    void Tap(int32_t key)
    {
        const uint64_t at = After(160, 320);
        Press(at, key, 40 + random() % 40);
        readyAtMs = at + 80;
    }

    void NextScene()
    {
        scene += 1;
        sceneStarted = false;
        pieces = 0;
    }

    void Begin(const Scene& now)
    {
        sceneStarted = true;
        if (now.kind == Scene::kMenuTaps)
            for (int32_t key : now.taps)
                Tap(key);
        if (now.kind == Scene::kLeaveForMenu)
            Press(After(100, 200), kKeyEscape, 120);  // held through a poll
        if (now.kind == Scene::kRestartAfterGameOver) {
            readyAtMs = HeadlessNowMs() + 2000;
            Tap(kKeySpace);
        }
    }

    void PlanPiece(bool careless)
    {
        pieces += 1;
        const Weights weights = {0.51, 0.76, 3.0, 0.18, 0.6};
        target = PlanPlacement(weights, random, careless);
        readyAtMs = HeadlessNowMs();
        for (int32_t turn = 0; turn < target.turns; ++turn)
            Tap(kKeyUp);
        doing = Doing::kSteering;
    }

    // Holds the key toward the piece's column until it is there, then Down.
    void Steer()
    {
        if (HeadlessNowMs() < readyAtMs || HasPendingKeys())
            return;
        const int32_t column = ColumnOf(g_piece[0].cell);
        const int32_t wanted = column < target.pivotColumn   ? kKeyRight
                               : column > target.pivotColumn ? kKeyLeft
                                                             : 0;
        if (steerKey != 0 && wanted == steerKey)
            return;
        if (steerKey != 0) {
            HeadlessQueueKey(After(3, 12), steerKey, false);
            steerKey = 0;
        } else if (wanted != 0) {
            HeadlessQueueKey(After(20, 60), wanted, true);
            steerKey = wanted;
        } else {
            HeadlessQueueKey(After(60, 200), kKeyDown, true);
            doing = Doing::kDropping;
            if (std::getenv("MAKE_REPLAYS_TRACE"))
                std::fprintf(stderr, "piece %d shape %d: turns %d to column %d, at column %d rotation %d\n", pieces,
                             g_piece[0].shape, target.turns, target.pivotColumn, column, g_piece[0].rotation);
        }
    }

    void Play(const Scene& now)
    {
        const bool newPiece = watch.SeesNewPiece();
        if (now.kind == Scene::kPlayCarelessly && g_gameOver != 0) {
            NextScene();
            return;
        }
        if (!newPiece) {
            if (doing == Doing::kSteering)
                Steer();
            return;
        }
        for (int32_t key : {int32_t{kKeyDown}, steerKey})  // let go of what the last piece needed
            if (key != 0 && HeadlessHeld(key))
                HeadlessLetGoNow(key);
        steerKey = 0;
        if (now.kind == Scene::kPlay && pieces == now.pieces) {
            NextScene();
            return;
        }
        PlanPiece(now.kind == Scene::kPlayCarelessly);
        if (pieces == now.pauseAtPiece) {
            Tap(kKeySpace);
            readyAtMs += 1500;
            Tap(kKeySpace);
        }
    }

    // What the game has shown so far, told at the end so a change to the play can be checked.
    int32_t clears[5] = {};
    int32_t gameOvers = 0, levelUps = 0;
    uint32_t lastScore = 0, lastLevel = 1, lastLinePoints = 100;
    int32_t wasGameOver = 0;

    void Tally()
    {
        if (g_score > lastScore && g_level >= lastLevel) {
            const uint32_t rows = static_cast<uint32_t>(std::lround(std::sqrt((g_score - lastScore) / double(lastLinePoints))));
            clears[std::min<uint32_t>(rows, 4)] += 1;
        }
        levelUps += g_level > lastLevel && g_score > lastScore ? 1 : 0;
        gameOvers += g_gameOver != 0 && wasGameOver == 0 ? 1 : 0;
        lastScore = g_score, lastLevel = g_level, lastLinePoints = g_linePoints, wasGameOver = g_gameOver;
    }

    void Act()
    {
        Tally();
        if (scene >= g_scenes.size())
            return;
        const Scene& now = g_scenes[scene];
        if (now.kind == Scene::kPlay && g_gameOver != 0) {
            std::fprintf(stderr, "make_replays: the game ended in scene %zu after %d pieces\n", scene, pieces);
            for (int32_t row = 0; row < 21; ++row) {
                for (int32_t column = 0; column < 10; ++column)
                    std::fputc(g_well[10 * row + column].color > 0 ? '#' : '.', stderr);
                std::fputc('\n', stderr);
            }
            std::exit(1);
        }
        if (!sceneStarted)
            Begin(now);
        switch (now.kind) {
        case Scene::kPlay:
        case Scene::kPlayCarelessly: Play(now); break;
        case Scene::kMenuTaps:
        case Scene::kLeaveForMenu:
            if (!HasPendingKeys())
                NextScene();
            break;
        case Scene::kRestartAfterGameOver:
            if (!HasPendingKeys())
                NextScene();
            break;
        case Scene::kAgainUntil:
            NextScene();
            if (HeadlessNowMs() < kStartMs + uint64_t(now.pieces) * 1000)
                scene = kAgainFrom;
            break;
        }
    }
};

Player g_player;

// The caps game's player: every piece an I, turned upright and dropped in the next of ten
// columns, so that every tenth piece clears four rows.
struct CapsPlayer {
    enum class Doing { kMenu, kTurning, kSteering, kLettingGo, kDropping, kEnding, kDone } doing = Doing::kMenu;
    std::vector<int32_t> menuKeys;
    bool firstPiece = true;
    int32_t placed = 0;  // pieces locked so far
    int32_t steerKey = 0;
    PieceWatch watch;
    int32_t endPass = 0;

    CapsPlayer()
    {
        // Level 98 on the Starting Level screen, then Start.
        menuKeys = {kKeyDown, kKeyEnter};
        for (int32_t i = 0; i < 97; ++i)
            menuKeys.push_back(kKeyUp);
        menuKeys.insert(menuKeys.end(), {kKeyEnter, kKeyUp, kKeyEnter});
    }

    int32_t TargetColumn() const
    {
        constexpr int32_t kOrder[10] = {4, 3, 5, 2, 6, 1, 7, 0, 8, 9};
        return kOrder[placed % 10];
    }

    // What this pass brings: a message, and which clocks are due.
    bool Plan(Message* message)
    {
        const bool newPiece = watch.SeesNewPiece();
        g_pass = {false, false, false};
        switch (doing) {
        case Doing::kMenu:
            if (menuKeys.empty()) {
                doing = Doing::kDropping;  // the first gravity step brings the first piece
                g_pass.gravity = true;
                return false;
            }
            *message = {MessageKind::kKeyDown, menuKeys.front()};
            menuKeys.erase(menuKeys.begin());
            g_pass.frame = menuKeys.size() % 20 == 0;  // now and then a frame of the menu
            return true;
        case Doing::kTurning:
            *message = {MessageKind::kKeyDown, kKeyUp};
            doing = Doing::kSteering;
            return true;
        case Doing::kSteering: {
            const int32_t column = ColumnOf(g_piece[0].cell);
            const int32_t wanted = column < TargetColumn() ? kKeyRight : column > TargetColumn() ? kKeyLeft : 0;
            if (wanted == 0) {
                doing = Doing::kLettingGo;
                return Plan(message);
            }
            HeadlessHold(wanted, true);
            steerKey = wanted;
            g_pass.input = true;
            return false;
        }
        case Doing::kLettingGo:
            if (steerKey != 0)
                HeadlessHold(steerKey, false);
            steerKey = 0;
            doing = Doing::kDropping;
            *message = {MessageKind::kOther, 0};
            return true;
        case Doing::kDropping:
            if (newPiece) {
                placed += firstPiece ? 0 : 1;
                firstPiece = false;
                const bool capsReached = g_score == 99999999u && g_level == 99;
                g_pass.frame = placed % 10 == 0 || capsReached;  // a frame after each clear
                doing = capsReached ? Doing::kEnding : Doing::kTurning;
                return false;
            }
            g_pass.gravity = true;
            return false;
        case Doing::kEnding:
            return End(message);
        case Doing::kDone: break;
        }
        return false;
    }

    // Esc held through a poll opens the menu; Esc there moves to Exit, and Enter quits.
    bool End(Message* message)
    {
        endPass += 1;
        g_pass.frame = true;
        switch (endPass) {
        case 1: HeadlessHold(kKeyEscape, true); g_pass.input = true; return false;
        case 2: HeadlessHold(kKeyEscape, false); *message = {MessageKind::kOther, 0}; return true;
        case 3: *message = {MessageKind::kKeyDown, kKeyEscape}; return true;
        default: *message = {MessageKind::kKeyDown, kKeyEnter}; doing = Doing::kDone; return true;
        }
    }
};

CapsPlayer g_capsPlayer;

void CapsPass()
{
    g_readingsInPass = 0;
    if (Message message{}; g_capsPlayer.Plan(&message))
        HeadlessQueueMessage(HeadlessNowMs(), message);
}

void LongGamePass() { g_player.Act(); }

}  // namespace

int main(int argc, char** argv)
{
    const bool tenMinutes = argc == 3 && std::strcmp(argv[1], "ten_minutes") == 0;
    const bool kept = argc == 3 && std::strcmp(argv[1], "kept") == 0;
    if (argc != 3 || (std::strcmp(argv[1], "long") != 0 && std::strcmp(argv[1], "caps") != 0 && !tenMinutes && !kept)) {
        std::fprintf(stderr, "usage: make_replays long|caps|ten_minutes|kept FILE\n");
        return 2;
    }
    const bool caps = std::strcmp(argv[1], "caps") == 0;
    if (tenMinutes)
        g_scenes = kTenMinutes;
    if (caps)
        PlayHeadless({CapsPass, nullptr, nullptr, ForgedReading, nullptr});
    else
        PlayHeadless({LongGamePass, nullptr, nullptr, nullptr, nullptr});
    HeadlessSetNowMs(kStartMs);
    // Made from the defaults, whatever this machine keeps.
    const char* const recordArgs[] = {"lodestack", kept ? "--record" : "--no-save", kept ? argv[2] : "--record",
                                      argv[2]};
    const int32_t exitCode = RunGame(nullptr, 0, kept ? 3 : 4, recordArgs);
    if (!caps)
        std::fprintf(stderr, "clears of 1 to 4 rows: %d %d %d %d; level-ups %d; game overs %d; "
                     "%.0f s of play\n", g_player.clears[1], g_player.clears[2], g_player.clears[3],
                     g_player.clears[4], g_player.levelUps, g_player.gameOvers, (HeadlessNowMs() - kStartMs) / 1000.0);
    else
        std::fprintf(stderr, "score %u, level %u\n", g_score, g_level);
    return exitCode;
}
