// SPDX-License-Identifier: MIT
// SDL backend of the seam: the window, its messages, the quit request, and message boxes.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <utility>

#include "platform/sdl/sdl_backend.h"
#include "res/embedded.h"
#include "res/resource_ids.h"
#include "seam/game.h"

namespace {

PlatformWindow g_mainWindow = {nullptr};

// What the command line asks of the window, handed down to CreateMainWindow.
PlatformOptions g_asked;

// The Exit item's request, kept here rather than in SDL's queue, which can refuse an event.
bool g_quitPosted = false;
int32_t g_quitCode = 0;

bool g_redrawAsked = false;

// What came since the messages were last looked at; at the start, anything may have.
uint32_t g_arrivals = kAnything;

// How many events SDL has queued, counted as it queues each (an event watch, on the thread that
// queues it), and how many it had when its queue was last found empty: until it queues another,
// a look at the queue finds nothing. Before the first look, it may hold what came at the start.
std::atomic<uint32_t> g_eventsQueued = 0;
uint32_t g_queuedWhenEmpty = 0;
bool g_queueFoundEmpty = false;

int CountQueuedEvent(void*, SDL_Event*)
{
    g_eventsQueued.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

// The desktop entry's id: desktops match the window to its entry and icon by this class.
constexpr const char* kWindowClass = "io.github.lodestack.Lodestack";

// The icon resource is 32 x 32; a desktop at twice the scale shows it from a 64 x 64 image,
// which whole pixels make of the same design.
constexpr int32_t kIconScale = 2;

// SDL is shut down at exit after the surfaces, whose pixels it may own: registered before any
// surface is constructed, it runs after all their destructors.
[[gnu::constructor(101)]] void QuitSdlAfterTheSurfaces()
{
    std::atexit(SDL_Quit);
}

bool IsFullscreen(SDL_Window* window)
{
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// A press anywhere drags the window, as a press on a caption would, but where the replay viewer
// takes presses; a fullscreen one stays put.
SDL_HitTestResult DragAnywhere(SDL_Window* window, const SDL_Point* point, void*)
{
    int32_t x = 0, y = 0;
    const bool viewers = FramePixelAt(window, point->x, point->y, &x, &y) && ViewerTakesPressAt(x, y);
    return IsFullscreen(window) || viewers ? SDL_HITTEST_NORMAL : SDL_HITTEST_DRAGGABLE;
}

// A left press the window did not take to drag it, in the frame's pixels.
Message TranslatePress(const SDL_MouseButtonEvent& press)
{
    int32_t x = 0, y = 0;
    SDL_Window* window = SDL_GetWindowFromID(press.windowID);
    if (press.button != SDL_BUTTON_LEFT || window == nullptr || !FramePixelAt(window, press.x, press.y, &x, &y) ||
        !ViewerTakesPressAt(x, y))
        return {MessageKind::kOther, 0};
    return {MessageKind::kPress, x + 65536 * y};
}

void SetWindowIcon(SDL_Window* window)
{
    SDL_Surface* icon = ReadIcon(LookUpResource(ResourceType::kIcon, IDI_MAIN_ICON), kIconScale);
    if (icon == nullptr)
        return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// SDL falls back on drivers that draw nowhere (offscreen, dummy) when no display answers; a
// window there would be a game nobody sees, so only a driver asked for by name may be one.
// Wayland is tried only where a Wayland display is named: elsewhere its library only prints a
// complaint about the environment.
bool IsDisplayDriver(const char* name)
{
    const bool drawsNowhere = SDL_strcasecmp(name, "offscreen") == 0 || SDL_strcasecmp(name, "dummy") == 0 ||
                              SDL_strcasecmp(name, "evdev") == 0;
    const bool waylandNamed =
        SDL_getenv("WAYLAND_DISPLAY") != nullptr || SDL_getenv("WAYLAND_SOCKET") != nullptr;
    return !drawsNowhere && (SDL_strcasecmp(name, "wayland") != 0 || waylandNamed);
}

// Starts SDL's video on a display; false with SDL's reason (that of the first driver tried)
// left as SDL's error.
bool StartVideo(bool headless)
{
    if (headless)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (headless || SDL_getenv("SDL_VIDEODRIVER") != nullptr) {
        SDL_ClearError();
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    std::string firstReason;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!IsDisplayDriver(name))
            continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, name);
        SDL_ClearError();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
        if (firstReason.empty())
            firstReason = SDL_GetError();
    }
    SDL_SetError("%s", firstReason.empty() ? "no display driver" : firstReason.c_str());
    return false;
}

bool ShowBox(const char* text, const char* caption, bool isError)
{
    const Uint32 flags = isError ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    return SDL_ShowSimpleMessageBox(flags, caption, text, nullptr) == 0;
}

// Why no window can be opened, in the player's words: no display named at all, one named that
// does not answer, or SDL's own reason.
std::string WhyNoWindow(bool videoStarted)
{
    const std::string reason = SDL_GetError();
    if (videoStarted)
        return reason.empty() ? "the display refused it" : reason;
    const char* x = SDL_getenv("DISPLAY");
    const bool xNamed = x != nullptr && *x != '\0';
    if (!xNamed && SDL_getenv("WAYLAND_DISPLAY") == nullptr && SDL_getenv("WAYLAND_SOCKET") == nullptr)
        return "no display (DISPLAY is not set)";
    if (xNamed)
        return std::string("the display ") + x + " cannot be opened" + (reason.empty() ? "" : " (" + reason + ")");
    return reason.empty() ? "no display answers" : reason;
}

// One line saying why, the box too where one can be shown, and exit code 1.
[[noreturn]] void FailCreation(bool videoStarted)
{
    const std::string line = "cannot open a window: " + WhyNoWindow(videoStarted);
    std::fprintf(stderr, "Lodestack: %s\n", line.c_str());
    if (videoStarted)
        ShowBox(line.c_str(), kWindowTitle, true);
    std::exit(1);
}

// The monitor the window is on, in pixels; none for a window nobody sees, whose scale is the one
// asked for.
MonitorArea ScreenOf(SDL_Window* window, float pixelsPerPoint)
{
    SDL_Rect whole = {}, usable = {};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (g_asked.headless || display < 0 || SDL_GetDisplayBounds(display, &whole) != 0 ||
        SDL_GetDisplayUsableBounds(display, &usable) != 0)
        return {};
    const auto pixels = [&](int points) {
        return static_cast<int32_t>(static_cast<float>(points) * pixelsPerPoint + 0.5f);
    };
    return {pixels(whole.w), pixels(whole.h), pixels(usable.x), pixels(usable.y), pixels(usable.w), pixels(usable.h)};
}

// A scale lowered to fit is said once, where the game starts; moves after are the player's.
void SayLoweredScale(const MonitorArea& screen, int32_t scale)
{
    static bool said = false;
    if (std::exchange(said, true))
        return;
    char line[96];
    DescribeLoweredScale(g_asked.scale, g_asked.scaleKept, screen, scale, line, sizeof line);
    std::fprintf(stderr, "Lodestack: %s\n", line);
}

float PixelsPerPoint(SDL_Window* window)
{
    int points = 0, pixels = 0, unused = 0;
    SDL_GetWindowSize(window, &points, &unused);
    SDL_GetWindowSizeInPixels(window, &pixels, &unused);
    return points > 0 && pixels > 0 ? static_cast<float>(pixels) / static_cast<float>(points) : 1.0f;
}

// The window is 480N x 480N pixels at scale N, N as large as its monitor's usable area holds;
// where a point is several pixels, fewer points. Says whether its size changed.
bool SizeForScale(SDL_Window* window)
{
    if (IsFullscreen(window))
        return false;
    const float pixelsPerPoint = PixelsPerPoint(window);
    const float desktopScale = pixelsPerPoint > 1.0f ? pixelsPerPoint : X11DesktopScale(window);
    const MonitorArea screen = ScreenOf(window, pixelsPerPoint);
    const WindowScale chosen = ChooseScale(g_asked.scale, desktopScale, screen);
    if (chosen.lowered)
        SayLoweredScale(screen, chosen.scale);
    SetFrameScale(chosen.scale);
    const int32_t sidePixels = kFrameWidth * chosen.scale;
    const int32_t sidePoints = static_cast<int32_t>(static_cast<float>(sidePixels) / pixelsPerPoint + 0.5f);
    int points = 0;
    SDL_GetWindowSize(window, &points, nullptr);
    if (sidePoints == points)
        return false;
    SDL_SetWindowSize(window, sidePoints, sidePoints);
    return true;
}

// Moves the window as little as keeps it inside its monitor's usable area.
void KeepOnScreen(SDL_Window* window)
{
    const MonitorArea screen = ScreenOf(window, 1.0f);  // SDL places windows in points
    Corner at = {};
    int side = 0;
    SDL_GetWindowPosition(window, &at.x, &at.y);
    SDL_GetWindowSize(window, &side, nullptr);
    const Corner kept = KeepInside(at, side, side, screen);
    if (!(kept == at))
        SDL_SetWindowPosition(window, kept.x, kept.y);
}

// On another monitor the window takes the scale that monitor holds, and stays on it.
void FollowDisplay(SDL_Window* window)
{
    if (SizeForScale(window))
        KeepOnScreen(window);
}

void OpenGamepads(bool headless)
{
    // Pads are read at each pass (ReadPads): left to SDL, its waits would turn into a poll every
    // millisecond while a pad is plugged in.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    if (!headless && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        StartPads();
}

void ToggleFullscreen(SDL_Window* window)
{
    SDL_SetWindowFullscreen(window, IsFullscreen(window) ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    ShowWholeFrameNext();
    AskForRedraw();
}

Message TranslateKeyDown(const SDL_KeyboardEvent& key)
{
    const SDL_Scancode scancode = key.keysym.scancode;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    // Alt+F4 closes the window where no window manager took it first, as on Windows.
    if (alt && scancode == SDL_SCANCODE_F4)
        return {MessageKind::kQuit, 0};
    const bool altEnter = alt && (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER);
    if ((scancode == SDL_SCANCODE_F11 || altEnter) && key.repeat == 0) {
        ToggleFullscreen(SDL_GetWindowFromID(key.windowID));
        return {MessageKind::kOther, 0};
    }
    const int32_t gameKey = KeyDownOf(key.keysym);
    return gameKey != 0 ? Message{MessageKind::kKeyDown, gameKey} : Message{MessageKind::kOther, 0};
}

Message Translate(const SDL_Event& event)
{
    if (TranslatePadEvent(event))
        return {MessageKind::kOther, 0};
    // The window manager's close (or Alt+F4) ends the game as the Exit item does.
    if (event.type == SDL_QUIT)
        return {MessageKind::kQuit, 0};
    if (event.type == SDL_WINDOWEVENT) {
        // The window's picture is gone when it was uncovered or made anew at another size.
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            ShowWholeFrameNext();
            return {MessageKind::kRedraw, 0};
        }
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            return {MessageKind::kFocusLost, 0};
        // On another monitor the window takes the scale that monitor holds.
        if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
            FollowDisplay(SDL_GetWindowFromID(event.window.windowID));
    }
    if (event.type == SDL_KEYDOWN)
        return TranslateKeyDown(event.key);
    if (event.type == SDL_MOUSEBUTTONDOWN)
        return TranslatePress(event.button);
    return {MessageKind::kOther, 0};
}

// The quit asked for by the Exit item or the window's loss, or by a signal, which ends the game
// as closing the window does; each is taken once, as a posted quit message is.
bool TakeQuit(Message* message)
{
    if (g_quitPosted) {
        g_quitPosted = false;
        *message = {MessageKind::kQuit, g_quitCode};
        return true;
    }
    if (!TakeEndingSignal())
        return false;
    *message = {MessageKind::kQuit, 0};
    return true;
}

// Reads what came for the display since the last look, and only that: its events when some
// wait beyond the server's word that it has read a picture. Messages SDL queued itself need no
// look; the pads' news is ReadPads'.
void LookAtWhatCame()
{
    const uint32_t arrivals = std::exchange(g_arrivals, g_arrivals & kPadNews);
    const bool displayNews = (arrivals & kDisplayNews) != 0 && (!ShowsX11Pictures() || DropX11Completions());
    if ((arrivals & (kDisplayNews | kSignal)) != 0)
        NoteXlibCalled();
    if (displayNews || (arrivals & kSignal) != 0)
        SDL_PumpEvents();
}

}  // namespace

bool QuitPosted() { return g_quitPosted || EndingSignalCaught(); }

bool EventsMayWait() { return !g_queueFoundEmpty || g_eventsQueued != g_queuedWhenEmpty; }

void NoteArrival(uint32_t arrivals) { g_arrivals |= arrivals; }

void PostQuit(int32_t exitCode)
{
    g_quitPosted = true;
    g_quitCode = exitCode;
}

void AskForRedraw() { g_redrawAsked = true; }

bool WindowPlaceNow(WindowHandle window, int32_t* x, int32_t* y)
{
    // A window filling the screen goes back where it was, which SDL alone knows: none is kept.
    if (window == nullptr || window->window == nullptr || IsFullscreen(window->window) || g_asked.headless)
        return false;
    int atX = 0, atY = 0;
    SDL_GetWindowPosition(window->window, &atX, &atY);
    *x = atX;
    *y = atY;
    return true;
}

WindowHandle CreateMainWindow(ModuleHandle, int32_t, const PlatformOptions& options)
{
    // SDL reads the class from the environment when its video starts; a player's own wins.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
    // The game reads no text, so no compose sequences: Xlib would otherwise parse the locale's
    // whole compose table at start, which costs as much processor time as a second of play.
    SDL_setenv("XCOMPOSEFILE", "/dev/null", 0);
    // SDL joins the session's message bus as each of its parts starts, for input methods and the
    // screensaver. Where no bus is named, the bus library would fork and run a launcher to look
    // for one, the dearest step of the start; the game reads no text, and SDL keeps the screen
    // awake through X itself.
    SDL_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    // The plain window surface: under X without a GPU, the accelerated path costs far more.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    g_asked = options;
    ShowFramesOnWindow(!options.headless);
    CatchEndingSignals(!options.forChecksums);
    if (!StartVideo(options.headless))
        FailCreation(false);
    SDL_AddEventWatch(CountQueuedEvent, nullptr);

    SDL_ClearError();
    const Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    const int placeX = options.placeKept ? options.placeX : 0, placeY = options.placeKept ? options.placeY : 0;
    g_mainWindow.window = SDL_CreateWindow(kWindowTitle, placeX, placeY, kFrameWidth, kFrameHeight, flags);
    if (g_mainWindow.window == nullptr)
        FailCreation(true);
    SizeForScale(g_mainWindow.window);
    KeepOnScreen(g_mainWindow.window);
    WatchX11Display(g_mainWindow.window);
    StartX11Pictures(g_mainWindow.window);
    StartKeyState();

    // The pictures the first frame does not show are decoded once it is on the screen; any that
    // is missing has said so by then, as each is looked at in its turn.
    LetPicturesWait();
    SetUpGame(&g_mainWindow);
    SDL_ShowWindow(g_mainWindow.window);
    // What the first frame does not need waits until it is on the screen: the pads and the sound
    // take a while to find.
    ShowFirstFrame(&g_mainWindow);
    DecodeWaitingPictures();
    SetWindowIcon(g_mainWindow.window);
    SDL_SetCursor(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
    SDL_SetWindowHitTest(g_mainWindow.window, DragAnywhere, nullptr);
    OpenGamepads(options.headless);
    if (!options.forChecksums)
        OpenSound();
    return &g_mainWindow;
}

// The pads when their news came, or always for a pad with no device to watch.
void ReadPads()
{
    if (RunningRestedPasses())
        return;
    const bool padNews = (std::exchange(g_arrivals, g_arrivals & ~kPadNews) & kPadNews) != 0;
    if (padNews)
        DrainPadDescriptors();
    if (padNews || PadsUnwatched())
        ReadGamepads();
}

bool TakeLiveMessage(Message* message)
{
    if (RunningRestedPasses())
        return false;
    if (TakeQuit(message))
        return true;
    if (g_redrawAsked) {
        g_redrawAsked = false;
        *message = {MessageKind::kRedraw, 0};
        return true;
    }
    LookAtWhatCame();
    if (!EventsMayWait())
        return false;
    const uint32_t queued = g_eventsQueued;
    SDL_Event event;
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) {
        g_queuedWhenEmpty = queued;
        g_queueFoundEmpty = true;
        return false;
    }
    NoteXlibCalled();  // SDL may call it for what the message asks, and the game for what it means
    *message = Translate(event);
    return true;
}

SDL_Surface* WindowPixels(WindowHandle window)
{
    return ShowsX11Pictures() ? X11WindowPixels(window->window) : SDL_GetWindowSurface(window->window);
}

void ShowMessage(const char* text, const char* caption, bool isError)
{
    const bool shown = ShowBox(text, caption, isError);
    if (!shown || isError)
        std::fprintf(stderr, "%s: %s%s", caption, text, text[std::strlen(text) - 1] == '\n' ? "" : "\n");
}
