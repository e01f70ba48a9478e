// SDL backend of the seam: the clock, the window and its messages, and the keys.
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "app/options.h"
#include "app/setup.h"
#include "gfx/frame.h"
#include "gfx/surface.h"
#include "platform/sdl/sdl_backend.h"
#include "res/embedded.h"
#include "res/resource_ids.h"

namespace {

PlatformWindow g_mainWindow = {nullptr};
uint32_t g_quitEvent = 0;  // the event the Exit item posts
bool g_tapped[SDL_NUM_SCANCODES] = {};  // pressed since the last poll ended

// The keys the game knows, by the physical key that makes them.
const struct {
    SDL_Scancode scancode;
    Key key;
} kKeyTable[] = {
    {SDL_SCANCODE_RETURN, kKeyEnter},
    {SDL_SCANCODE_KP_ENTER, kKeyEnter},
    {SDL_SCANCODE_ESCAPE, kKeyEscape},
    {SDL_SCANCODE_SPACE, kKeySpace},
    {SDL_SCANCODE_LEFT, kKeyLeft},
    {SDL_SCANCODE_UP, kKeyUp},
    {SDL_SCANCODE_RIGHT, kKeyRight},
    {SDL_SCANCODE_DOWN, kKeyDown},
};

int32_t KeyOf(SDL_Scancode scancode)
{
    for (const auto& row : kKeyTable)
        if (row.scancode == scancode)
            return row.key;
    return 0;
}

SDL_HitTestResult DragAnywhere(SDL_Window*, const SDL_Point*, void*) { return SDL_HITTEST_DRAGGABLE; }

// The icon resource is an icon file: one 32 x 32 image of 8 bits with its transparency mask.
void SetWindowIcon(SDL_Window* window)
{
    const std::span<const uint8_t> ico = LookUpResource(ResourceType::kIcon, IDI_MAIN_ICON);
    if (ico.size() < 22)
        return;
    uint32_t imageAt = 0;
    std::memcpy(&imageAt, &ico[18], 4);
    const uint8_t* image = ico.data() + imageAt;
    const uint8_t* palette = image + 40;
    const uint8_t* colours = palette + 256 * 4;
    const uint8_t* mask = colours + 32 * 32;
    if (imageAt + 40 + 256 * 4 + 32 * 32 + 32 * 4 > ico.size())
        return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr)
        return;
    for (int y = 0; y < 32; ++y) {
        auto* row = static_cast<uint8_t*>(icon->pixels) + y * icon->pitch;
        const int storedRow = 31 - y;
        for (int x = 0; x < 32; ++x) {
            const uint8_t* entry = palette + 4 * colours[storedRow * 32 + x];
            const bool transparent = (mask[storedRow * 4 + x / 8] >> (7 - x % 8)) & 1;
            row[4 * x + 0] = entry[2];
            row[4 * x + 1] = entry[1];
            row[4 * x + 2] = entry[0];
            row[4 * x + 3] = transparent ? 0 : 255;
        }
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// SDL falls back on drivers that draw nowhere when there is no display; a window there
// would be a game nobody sees, so only a driver asked for by name may be one of those.
bool HasRealDisplay()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr)
        return false;
    const bool drawsNowhere = SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
    return !drawsNowhere || SDL_getenv("SDL_VIDEODRIVER") != nullptr || g_options.headless;
}

Message Translate(const SDL_Event& event)
{
    if (event.type == g_quitEvent)
        return {MessageKind::kQuit, event.user.code};
    // The window manager's close (or Alt+F4) ends the game as the Exit item does.
    if (event.type == SDL_QUIT)
        return {MessageKind::kQuit, 0};
    if (event.type == SDL_WINDOWEVENT) {
        // The window's picture is gone when it was uncovered or made anew at another size.
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            return {MessageKind::kRedraw, 0};
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            return {MessageKind::kFocusLost, 0};
    }
    if (event.type == SDL_KEYDOWN) {
        const int32_t key = KeyOf(event.key.keysym.scancode);
        g_tapped[event.key.keysym.scancode] = true;
        if (key != 0)
            return {MessageKind::kKeyDown, key};
    }
    return {MessageKind::kOther, 0};
}

[[noreturn]] void FailCreation()
{
    const char* reason = SDL_GetError();
    if (reason != nullptr && reason[0] != '\0')
        std::fprintf(stderr, "%s: %s\n", g_windowTitle, reason);
    ShowMessage("CreateWindow failed!", g_windowTitle, true);
    std::exit(-1);
}

}  // namespace

uint32_t LiveTickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u +
                        static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

bool LiveKeyDown(int32_t key)
{
    if (g_mainWindow.window == nullptr || SDL_GetKeyboardFocus() != g_mainWindow.window)
        return false;
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    for (const auto& row : kKeyTable)
        if (row.key == key && (state[row.scancode] != 0 || g_tapped[row.scancode]))
            return true;
    return false;
}

void EndKeyPoll()
{
    for (bool& tapped : g_tapped)
        tapped = false;
}

void PostQuit(int32_t exitCode)
{
    SDL_Event event{};
    event.type = g_quitEvent;
    event.user.code = exitCode;
    SDL_PushEvent(&event);
}

WindowHandle CreateMainWindow(ModuleHandle instance, int32_t)
{
    g_instance = instance;
    if (g_options.headless)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // The plain window surface: under X without a GPU, the accelerated path costs far more.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !HasRealDisplay())
        FailCreation();
    std::atexit(SDL_Quit);
    g_quitEvent = SDL_RegisterEvents(1);

    g_mainWindow.window = SDL_CreateWindow(g_windowTitle, 0, 0, g_clientWidth, g_clientHeight,
                                           SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (g_mainWindow.window == nullptr)
        FailCreation();
    SetWindowIcon(g_mainWindow.window);
    SDL_SetCursor(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
    SDL_SetWindowHitTest(g_mainWindow.window, DragAnywhere, nullptr);
    OpenSound();

    SetUpGame(&g_mainWindow);
    SDL_ShowWindow(g_mainWindow.window);
    return &g_mainWindow;
}

bool TakeLiveMessage(Message* message)
{
    SDL_Event event;
    if (SDL_PollEvent(&event) == 0)
        return false;
    *message = Translate(event);
    return true;
}

void WaitForLiveMessage(uint32_t dueTick)
{
    const int32_t aheadMs = static_cast<int32_t>(dueTick - LiveTickCount());
    if (aheadMs > 0)
        SDL_WaitEventTimeout(nullptr, aheadMs);
}

SDL_Surface* WindowPixels(WindowHandle window) { return SDL_GetWindowSurface(window->window); }

void ShowMessage(const char* text, const char* caption, bool isError)
{
    const Uint32 flags = isError ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    const bool shown = SDL_ShowSimpleMessageBox(flags, caption, text, nullptr) == 0;
    if (!shown || isError)
        std::fprintf(stderr, "%s: %s%s", caption, text, text[std::strlen(text) - 1] == '\n' ? "" : "\n");
}
