// SPDX-License-Identifier: MIT
// SDL backend of the seam: its keys and gamepads, told to the key state in the game's keys, and
// what the game's wait watches for a pad's news.
//
// What holds each key down is told from SDL's events at the moment SDL makes them (an event
// watch), not when the game takes them, so that a poll sees every press made before it, also
// one already let go. A pad is read when its device has something to say, or a device came or
// went; one with no device of its own to watch (a virtual one) is read at every pass.
#include <fcntl.h>
#include <linux/netlink.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/sdl/sdl_backend.h"
#include "seam/game.h"

namespace {

// The keyboard's keys the game knows; the keypad's arrows count only with NumLock off.
const struct {
    SDL_Scancode scancode;
    Key key;
    bool onlyWithoutNumLock;
} kKeyboardKeys[] = {
    {SDL_SCANCODE_RETURN, kKeyEnter, false},
    {SDL_SCANCODE_KP_ENTER, kKeyEnter, false},
    {SDL_SCANCODE_ESCAPE, kKeyEscape, false},
    {SDL_SCANCODE_SPACE, kKeySpace, false},
    {SDL_SCANCODE_LEFT, kKeyLeft, false},
    {SDL_SCANCODE_UP, kKeyUp, false},
    {SDL_SCANCODE_RIGHT, kKeyRight, false},
    {SDL_SCANCODE_DOWN, kKeyDown, false},
    {SDL_SCANCODE_KP_4, kKeyLeft, true},
    {SDL_SCANCODE_KP_8, kKeyUp, true},
    {SDL_SCANCODE_KP_6, kKeyRight, true},
    {SDL_SCANCODE_KP_2, kKeyDown, true},
};

// The replay viewer's keys, the sound's and the best scores', which only ever come as key-downs:
// the punctuation, M and B by the character they type, as a video site reads them; Home, End and
// the volume's digits by their place, as the top row's 9 and 0 type other characters on some
// layouts.
const struct {
    SDL_Keycode keycode;
    Key key;
} kViewerKeys[] = {
    {SDLK_PERIOD, kKeyPeriod},
    {SDLK_COMMA, kKeyComma},
    {SDLK_LEFTBRACKET, kKeyBracketLeft},
    {SDLK_RIGHTBRACKET, kKeyBracketRight},
    {SDLK_MINUS, kKeyMinus},
    {SDLK_EQUALS, kKeyEquals},
    {SDLK_HOME, kKeyHome},
    {SDLK_END, kKeyEnd},
    {SDLK_m, kKeyMute},
    {SDLK_b, kKeyScores},
};
const struct {
    SDL_Scancode scancode;
    Key key;
} kKeysByPlace[] = {
    {SDL_SCANCODE_9, kKeyVolumeDown},
    {SDL_SCANCODE_0, kKeyVolumeUp},
};

// A pad's buttons as SDL's standard controller names them.
const struct {
    SDL_GameControllerButton button;
    PadButton padButton;
} kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadRight},
    {SDL_CONTROLLER_BUTTON_A, kPadA},
    {SDL_CONTROLLER_BUTTON_START, kPadStart},
    {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
    {SDL_CONTROLLER_BUTTON_X, kPadX},
    {SDL_CONTROLLER_BUTTON_Y, kPadY},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLeftStickPress},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRightStickPress},
};

// The pads' moves reach the game from their state, read at each pass; their events would only
// wake the loop for nothing.
constexpr Uint32 kPadMoveEvents[] = {
    SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP, SDL_JOYAXISMOTION,
    SDL_JOYBALLMOTION,        SDL_JOYHATMOTION,         SDL_JOYBUTTONDOWN,     SDL_JOYBUTTONUP,
};

// The pads plugged in, by SDL's instance id, which the key state knows them by too, each with
// its device opened to be watched beside SDL's reading of it (-1 when it has none, or it cannot
// be opened).
struct Pad {
    SDL_JoystickID id;
    SDL_GameController* controller;
    int device;
};
Pad g_pads[kMostPads];
size_t g_padCount = 0;

// What tells of a device plugged in or out: the device manager's announcements (those SDL
// listens to, made once it has set a device up), and the device folder itself (which SDL
// watches where there is no device manager).
int g_announcements = -1;
int g_deviceFolder = -1;

// udev's group of announcements, after it has set a device up.
constexpr uint32_t kDeviceManagerGroup = 2;

int ListenToAnnouncements()
{
    const int announcements = socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
    sockaddr_nl group = {};
    group.nl_family = AF_NETLINK;
    group.nl_groups = kDeviceManagerGroup;
    if (announcements >= 0 && bind(announcements, reinterpret_cast<sockaddr*>(&group), sizeof group) != 0) {
        close(announcements);
        return -1;
    }
    return announcements;
}

int WatchDeviceFolder()
{
    const int folder = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (folder >= 0 && inotify_add_watch(folder, "/dev/input", IN_CREATE | IN_DELETE | IN_MOVE | IN_ATTRIB) < 0) {
        close(folder);
        return -1;
    }
    return folder;
}

// Reads and drops what waits on a descriptor: the news is only that something came.
void Drain(int descriptor)
{
    char unread[4096];
    while (descriptor >= 0 && read(descriptor, unread, sizeof unread) > 0) {
    }
}

// The key a keyboard key stands for in the polled state, whatever modifier is held with it.
int32_t HeldKeyOf(const SDL_Keysym& keysym)
{
    const bool numLock = (keysym.mod & KMOD_NUM) != 0;
    for (const auto& row : kKeyboardKeys)
        if (row.scancode == keysym.scancode && !(row.onlyWithoutNumLock && numLock))
            return row.key;
    return 0;
}

// Called by SDL for every event as it is queued, on the thread that pumps them. Keys held when
// the focus comes back are reported again by SDL as key-downs.
int FollowEvent(void*, SDL_Event* event)
{
    switch (event->type) {
    case SDL_KEYDOWN: HoldKey(HeldKeyOf(event->key.keysym), event->key.keysym.scancode); break;
    case SDL_KEYUP: LetGoOf(event->key.keysym.scancode); break;
    case SDL_WINDOWEVENT:
        if (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            GainFocus();
        if (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            LoseFocus();
        break;
    default: break;
    }
    return 0;
}

Pad* FindPad(SDL_JoystickID id)
{
    for (size_t i = 0; i < g_padCount; ++i)
        if (g_pads[i].id == id)
            return &g_pads[i];
    return nullptr;
}

void OpenPad(int deviceIndex)
{
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr)
        return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (FindPad(id) != nullptr || g_padCount == kMostPads) {
        SDL_GameControllerClose(controller);  // opened twice, or too many: SDL counts each open
        return;
    }
    const char* path = SDL_GameControllerPath(controller);
    const int device = path != nullptr ? open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    g_pads[g_padCount++] = {id, controller, device};
}

void ClosePad(SDL_JoystickID id)
{
    Pad* pad = FindPad(id);
    if (pad == nullptr)
        return;
    ForgetPad(id);
    SDL_GameControllerClose(pad->controller);
    if (pad->device >= 0)
        close(pad->device);
    *pad = g_pads[--g_padCount];
}

PadState StateOf(SDL_GameController* controller)
{
    PadState state = {};
    for (const auto& row : kPadButtons)
        state.buttons[row.padButton] = SDL_GameControllerGetButton(controller, row.button) != 0;
    state.stickX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    state.stickY = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
    state.leftTrigger = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    state.rightTrigger = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    return state;
}

}  // namespace

void StartKeyState()
{
    SDL_AddEventWatch(FollowEvent, nullptr);
}

void StartPads()
{
    for (Uint32 type : kPadMoveEvents)
        SDL_EventState(type, SDL_IGNORE);
    g_announcements = ListenToAnnouncements();
    g_deviceFolder = WatchDeviceFolder();
}

int PadDescriptors(pollfd* watched)
{
    int count = 0;
    for (int descriptor : {g_announcements, g_deviceFolder})
        if (descriptor >= 0)
            watched[count++] = {descriptor, POLLIN, 0};
    for (size_t i = 0; i < g_padCount; ++i)
        if (g_pads[i].device >= 0)
            watched[count++] = {g_pads[i].device, POLLIN, 0};
    return count;
}

void DrainPadDescriptors()
{
    Drain(g_announcements);
    Drain(g_deviceFolder);
    for (size_t i = 0; i < g_padCount; ++i)
        Drain(g_pads[i].device);
}

void StopWatching(int descriptor)
{
    for (size_t i = 0; i < g_padCount; ++i)
        if (g_pads[i].device == descriptor && descriptor >= 0) {
            close(descriptor);
            g_pads[i].device = -1;
        }
}

bool PadsUnwatched()
{
    for (size_t i = 0; i < g_padCount; ++i)
        if (g_pads[i].device < 0)
            return true;
    return false;
}

int32_t KeyDownOf(const SDL_Keysym& keysym)
{
    // With Alt a key is a system key, as on Windows, and not the game's key-down.
    if ((keysym.mod & KMOD_ALT) != 0)
        return 0;
    int32_t key = HeldKeyOf(keysym);
    for (const auto& row : kViewerKeys)
        if (key == 0 && row.keycode == keysym.sym)
            key = row.key;
    for (const auto& row : kKeysByPlace)
        if (key == 0 && row.scancode == keysym.scancode)
            key = row.key;
    const bool shift = (keysym.mod & KMOD_SHIFT) != 0;
    return key != 0 && shift ? key | kKeyWithShift : key;
}

bool TranslatePadEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: OpenPad(event.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: ClosePad(event.cdevice.which); return true;
    default: break;
    }
    return event.type >= SDL_JOYAXISMOTION && event.type < SDL_FINGERDOWN;
}

void ReadGamepads()
{
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0)
        return;
    SDL_GameControllerUpdate();
    for (size_t i = 0; i < g_padCount; ++i)
        NotePad(g_pads[i].id, StateOf(g_pads[i].controller));
}

// SDL's keyboard is told by its events; it keeps no state of its own that the game asks.
bool KeyHeldNow(int32_t) { return false; }
