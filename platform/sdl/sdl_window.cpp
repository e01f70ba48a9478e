// SDL backend of the seam: the clock, the window and its messages, and the keys.
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "app/setup.h"
#include "gfx/frame.h"
#include "gfx/surface.h"
#include "menu/menu.h"
#include "platform/sdl/sdl_backend.h"
#include "res/embedded.h"
#include "res/resource_ids.h"

namespace {

PlatformWindow g_mainWindow = {nullptr};
uint32_t g_quitEvent = 0;  // the event the Exit item posts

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
    return !drawsNowhere || SDL_getenv("SDL_VIDEODRIVER") != nullptr;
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

uint32_t TickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u +
                        static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

bool IsKeyDown(int32_t key)
{
    if (g_mainWindow.window == nullptr || SDL_GetKeyboardFocus() != g_mainWindow.window)
        return false;
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    for (const auto& row : kKeyTable)
        if (row.key == key && state[row.scancode] != 0)
            return true;
    return false;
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

bool HandleOneMessage(bool* handled, int32_t* exitCode)
{
    SDL_Event event;
    *handled = SDL_PollEvent(&event) != 0;
    if (!*handled)
        return false;
    if (event.type == g_quitEvent) {
        *exitCode = event.user.code;
        return true;
    }
    // The window manager's close (or Alt+F4) ends the game as the Exit item does.
    if (event.type == SDL_QUIT) {
        *exitCode = 0;
        return true;
    }
    // The window's picture is gone when it was uncovered or made anew at another size.
    if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
        RedrawNextFrame();
    if (event.type == SDL_KEYDOWN) {
        const int32_t key = KeyOf(event.key.keysym.scancode);
        if (key != 0)
            HandleKeyDown(key);
    }
    return false;
}

void WaitForMessage(uint32_t timeoutMs)
{
    SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs));
}

SDL_Surface* WindowPixels(WindowHandle window) { return SDL_GetWindowSurface(window->window); }

void ShowMessage(const char* text, const char* caption, bool isError)
{
    const Uint32 flags = isError ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    const bool shown = SDL_ShowSimpleMessageBox(flags, caption, text, nullptr) == 0;
    if (!shown || isError)
        std::fprintf(stderr, "%s: %s%s", caption, text, text[std::strlen(text) - 1] == '\n' ? "" : "\n");
}
