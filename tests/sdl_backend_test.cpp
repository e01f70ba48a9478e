// SPDX-License-Identifier: MIT
// The Linux backend headless, on SDL's dummy video: its key events reaching the key state, the
// keys as the game reads them, a virtual gamepad playing, and what the backend does with a
// failing SDL or a bad file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "game/gravity.h"
#include "game/input.h"
#include "game/playfield.h"
#include "gfx/frame.h"
#include "gfx/surface.h"
#include "keys/keys.h"
#include "menu/menu.h"
#include "platform/sdl/sdl_backend.h"
#include "replay/journal.h"
#include "seam/inputs.h"
#include "res/embedded.h"
#include "res/resource_ids.h"
#include "sdl_allocations.h"

namespace {

// Runs the SDL backend without a screen or a sound device and checks it from both sides: events,
// virtual pads, pictures and errors go in, and messages, polled keys, decoded pixels and exit
// codes come out. Most tests share this one window, and the key state behind it, so a test pushes
// events, takes the messages until none is left, asks the poll and then ends it with EndKeyPoll.
// Readers of waves, pictures and icons are fed files built byte by byte. What happens before the
// window exists or as the process ends runs in child processes, which make a window of their own
// if they need one.
WindowHandle g_window = nullptr;

// Has to run before the window is made, because SDL reads these variables when it starts its video
// and sound. The 1 replaces a value already in the environment.
void UseDummyDrivers()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy video gives no window the keyboard focus, and SDL drops a pad's presses while no
    // window has it; this stands in for the focus the test pushes below.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
}

// Carries the window's own ID, as SDL's events do, so the window must exist before the call.
void PushWindowEvent(Uint8 what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.windowID = SDL_GetWindowID(g_window->window);
    SDL_PushEvent(&event);
}

// Only queues an event: SDL's own table of held keys does not change, so the backend has to learn
// of the key from the event. The key symbol stays zero, which leaves the scancode and the
// modifiers to go by.
void PushKey(SDL_Scancode scancode, bool down, Uint16 modifiers = KMOD_NONE)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.windowID = SDL_GetWindowID(g_window->window);
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
}

// As the game takes them: the pads read, their key-downs, then SDL's messages.
std::vector<Message> TakeAllMessages()
{
    // Taking until nothing is left also lets the backend work through everything queued, so
    // callers use it for that effect and drop the result.
    std::vector<Message> messages;
    Message message{};
    while (TakeMessage(&message))
        messages.push_back(message);
    return messages;
}

std::vector<int32_t> KeyDownsIn(const std::vector<Message>& messages)
{
    std::vector<int32_t> keys;
    for (const Message& message : messages)
        if (message.kind == MessageKind::kKeyDown)
            keys.push_back(message.value);
    return keys;
}

// What the game does with a message.
void Act(const Message& message)
{
    // The pad's A button has a key of its own because its meaning depends on the moment: Enter in
    // the menu, Up, the turn, in play. Messages other than key-downs are left out.
    if (message.kind == MessageKind::kKeyDown)
        HandleKeyDown(message.value == kKeyPadA ? (g_inMenu != 0 ? kKeyEnter : kKeyUp) : message.value);
}

class SdlBackend : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The order matters: the allocator has to be watched before SDL allocates anything, and
        // the drivers chosen before the window starts SDL.
        WatchSdlAllocations();
        UseDummyDrivers();
        g_window = CreateMainWindow(nullptr, 0, {});
    }

    // Tests with a table of cases also call this by hand at the top of their loop, so that a key
    // held in one case cannot reach the next.
    void SetUp() override
    {
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // lets go of every key
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        TakeAllMessages();
        // Ends the poll as well, because an answer already given would otherwise stand into the
        // test.
        EndKeyPoll();
    }
};

// ---- The key latch ----

TEST_F(SdlBackend, EveryQuestionOfAPollGetsTheSameAnswer)
{
    const struct {
        const char* name;
        bool downBefore;
    } cases[] = {
        {"let go between two questions", true},
        {"pressed between two questions", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.downBefore)
            PushKey(SDL_SCANCODE_DOWN, true);
        // The first question fixes the answer for the whole poll. The opposite event pushed next
        // must not show until EndKeyPoll, or one pass of the game could see a key both held and
        // free.
        const bool first = KeyDownAtPoll(kKeyDown);
        PushKey(SDL_SCANCODE_DOWN, !c.downBefore);
        EXPECT_EQ(KeyDownAtPoll(kKeyDown), first);
        EXPECT_EQ(first, c.downBefore);
        EndKeyPoll();
        // Lets go of the key for the case that pressed it second. In the other case it is already
        // up and this changes nothing.
        PushKey(SDL_SCANCODE_DOWN, false);
    }
}

// By the time of the poll the key is up again, so its present state alone would miss the tap. The
// press is remembered for one poll, and once that poll has ended it is gone.
TEST_F(SdlBackend, ATapIsSeenBeforeItsMessagesAreTaken)
{
    // Messages are taken one a pass; the poll of the same pass must already see the tap.
    PushKey(SDL_SCANCODE_ESCAPE, true);
    PushKey(SDL_SCANCODE_ESCAPE, false);
    EXPECT_TRUE(KeyDownAtPoll(kKeyEscape));
    EndKeyPoll();
    EXPECT_FALSE(KeyDownAtPoll(kKeyEscape)) << "once";
}

TEST_F(SdlBackend, LosingTheFocusForgetsTheKeys)
{
    const struct {
        const char* name;
        bool letGoBeforeTheFocusGoes;
    } cases[] = {
        {"held", false},
        {"tapped", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        PushKey(SDL_SCANCODE_LEFT, true);
        // A tap is normally remembered until the next poll, as the test above shows. Losing the
        // focus has to drop that memory too, not only the keys still held.
        if (c.letGoBeforeTheFocusGoes)
            PushKey(SDL_SCANCODE_LEFT, false);
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        const std::vector<Message> messages = TakeAllMessages();
        EXPECT_EQ(messages.back().kind, MessageKind::kFocusLost);
        EXPECT_FALSE(KeyDownAtPoll(kKeyLeft));
        EndKeyPoll();
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        TakeAllMessages();
        EXPECT_FALSE(KeyDownAtPoll(kKeyLeft)) << "the focus coming back presses nothing";
        EndKeyPoll();
        // The key comes up only after the checks, as for a player who held it while another window
        // had the focus.
        PushKey(SDL_SCANCODE_LEFT, false);
    }
}

// ---- The keys as the game reads them ----

TEST_F(SdlBackend, KeysAsTheWindowsBuildReadsThem)
{
    // A key reaches the game in two ways that need not agree: as a message when it goes down, and
    // as a held key when polled. Alt+Left gives no key-down yet counts as held, while Up gives a
    // key-down but is not among the four polled keys, so its last field is 0.
    const struct {
        const char* name;
        SDL_Scancode scancode;
        Uint16 modifiers;
        Message message;   // what taking the key-down gives
        int32_t polledKey; // the polled key it holds down, 0 for none
    } cases[] = {
        {"Left", SDL_SCANCODE_LEFT, KMOD_NONE, {MessageKind::kKeyDown, kKeyLeft}, kKeyLeft},
        {"keypad 4 without NumLock: Left", SDL_SCANCODE_KP_4, KMOD_NONE, {MessageKind::kKeyDown, kKeyLeft}, kKeyLeft},
        {"keypad 6 without NumLock: Right", SDL_SCANCODE_KP_6, KMOD_NONE, {MessageKind::kKeyDown, kKeyRight}, kKeyRight},
        {"keypad 2 without NumLock: Down", SDL_SCANCODE_KP_2, KMOD_NONE, {MessageKind::kKeyDown, kKeyDown}, kKeyDown},
        {"keypad 8 without NumLock: Up", SDL_SCANCODE_KP_8, KMOD_NONE, {MessageKind::kKeyDown, kKeyUp}, 0},
        {"keypad 4 with NumLock: a digit", SDL_SCANCODE_KP_4, KMOD_NUM, {MessageKind::kOther, 0}, 0},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_NUM, {MessageKind::kKeyDown, kKeyEnter}, 0},
        {"Alt+Up: no turn", SDL_SCANCODE_UP, KMOD_LALT, {MessageKind::kOther, 0}, 0},
        {"Alt+Left: no key-down, but held for the poll", SDL_SCANCODE_LEFT, KMOD_RALT, {MessageKind::kOther, 0},
         kKeyLeft},
        {"Alt+Space: no pause", SDL_SCANCODE_SPACE, KMOD_LALT, {MessageKind::kOther, 0}, 0},
        {"Alt+F4: the window's close", SDL_SCANCODE_F4, KMOD_LALT, {MessageKind::kQuit, 0}, 0},
        {"a letter", SDL_SCANCODE_A, KMOD_NONE, {MessageKind::kOther, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        PushKey(c.scancode, true, c.modifiers);
        const std::vector<Message> messages = TakeAllMessages();
        // One press is one message, even for a key the game has no use for, which comes as kOther.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].kind, c.message.kind);
        EXPECT_EQ(messages[0].value, c.message.value);
        // Goes through the polled keys and expects only the named one to be down. A 0 matches none
        // of them, so all four must then be up.
        for (int32_t key : {kKeyEscape, kKeyLeft, kKeyRight, kKeyDown})
            EXPECT_EQ(KeyDownAtPoll(key), key == c.polledKey) << "polled key " << key;
        EndKeyPoll();
        PushKey(c.scancode, false, c.modifiers);
        TakeAllMessages();
    }
}

TEST_F(SdlBackend, ExitQuitsEvenWhenSdlRefusesEvents)
{
    // A filter that returns 0 makes SDL drop every event pushed, so the quit message has to reach
    // the game by a way that does not depend on SDL's queue.
    SDL_SetEventFilter([](void*, SDL_Event*) { return 0; }, nullptr);  // SDL_PushEvent now fails
    PostQuit(3);
    const std::vector<Message> messages = TakeAllMessages();
    // Removed before the first check, because a failed ASSERT leaves the test at once and the
    // filter would then swallow the events of later tests.
    SDL_SetEventFilter(nullptr, nullptr);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].kind, MessageKind::kQuit);
    EXPECT_EQ(messages[0].value, 3);
}

// ---- A gamepad ----

// A virtual pad with every button and axis of SDL's standard controller, mapped one to one.
struct VirtualPad {
    // The instance ID, which stays with the pad while it is plugged in. The device index can shift
    // as other pads come and go, so it is looked up again when needed.
    SDL_JoystickID id;
};

VirtualPad PlugInPad()
{
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One bit for each button from 0 up to the last: shifting 1 by the count and taking 1 away
    // sets all the bits below it. The axes are marked the same way.
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    const VirtualPad pad = {SDL_JoystickGetDeviceInstanceID(index)};
    TakeAllMessages();  // the backend opens it
    return pad;
}

// Detaching wants the present device index, so the pads are searched for the ID. The messages are
// taken afterwards so that the backend sees the pad go.
void UnplugPad(const VirtualPad& pad)
{
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
        if (SDL_JoystickGetDeviceInstanceID(index) == pad.id)
            SDL_JoystickDetachVirtual(index);
    TakeAllMessages();
}

// Works only once the backend has opened the pad, since SDL finds just opened joysticks by their
// ID. The new state counts from SDL's next update of the joysticks, so callers take the messages
// before they look at the keys.
void SetButton(const VirtualPad& pad, SDL_GameControllerButton button, bool down)
{
    SDL_JoystickSetVirtualButton(SDL_JoystickFromInstanceID(pad.id), button, down ? 1 : 0);
}

void SetAxis(const VirtualPad& pad, SDL_GameControllerAxis axis, Sint16 value)
{
    SDL_JoystickSetVirtualAxis(SDL_JoystickFromInstanceID(pad.id), axis, value);
}

TEST_F(SdlBackend, APadsButtonsAndStickAreTheGameKeys)
{
    const VirtualPad pad = PlugInPad();
    ASSERT_NE(SDL_JoystickFromInstanceID(pad.id), nullptr) << "the backend opens the pad: " << SDL_GetError();
    // The stick acts as a key past about a quarter of its way: of 32768 that is 8192, so -9000
    // presses Left and 8000 does nothing. Negative values are left and up.
    const struct {
        const char* name;
        int button;   // or -1 for the axis
        SDL_GameControllerAxis axis;
        Sint16 value;
        std::vector<int32_t> keyDowns;
        int32_t polledKey;
    } cases[] = {
        {"A", SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_AXIS_INVALID, 0, {kKeyPadA}, 0},
        {"Start pauses", SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_AXIS_INVALID, 0, {kKeySpace}, 0},
        {"Back is Esc", SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_AXIS_INVALID, 0, {kKeyEscape}, kKeyEscape},
        {"D-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_AXIS_INVALID, 0, {kKeyLeft}, kKeyLeft},
        {"D-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_AXIS_INVALID, 0, {kKeyRight}, kKeyRight},
        {"D-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_AXIS_INVALID, 0, {kKeyUp}, 0},
        {"D-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_AXIS_INVALID, 0, {kKeyDown}, kKeyDown},
        {"B: nothing", SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_AXIS_INVALID, 0, {}, 0},
        {"left shoulder: volume down", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_AXIS_INVALID, 0,
         {kKeyVolumeDown}, 0},
        {"right shoulder: volume up", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_AXIS_INVALID, 0,
         {kKeyVolumeUp}, 0},
        {"stick left past a quarter", -1, SDL_CONTROLLER_AXIS_LEFTX, -9000, {kKeyLeft}, kKeyLeft},
        {"stick right within the dead zone", -1, SDL_CONTROLLER_AXIS_LEFTX, 8000, {}, 0},
        {"stick fully right", -1, SDL_CONTROLLER_AXIS_LEFTX, 32767, {kKeyRight}, kKeyRight},
        {"stick up", -1, SDL_CONTROLLER_AXIS_LEFTY, -20000, {kKeyUp}, 0},
        {"stick down", -1, SDL_CONTROLLER_AXIS_LEFTY, 20000, {kKeyDown}, kKeyDown},
        {"right stick: nothing", -1, SDL_CONTROLLER_AXIS_RIGHTX, -32768, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.button >= 0)
            SetButton(pad, static_cast<SDL_GameControllerButton>(c.button), true);
        else
            SetAxis(pad, c.axis, c.value);
        EXPECT_EQ(KeyDownsIn(TakeAllMessages()), c.keyDowns);
        for (int32_t key : {kKeyEscape, kKeyLeft, kKeyRight, kKeyDown})
            EXPECT_EQ(KeyDownAtPoll(key), key == c.polledKey) << "polled key " << key;
        // Ends the poll before the button is let go, because its answers hold until then and the
        // key would still read as down below.
        EndKeyPoll();
        if (c.button >= 0)
            SetButton(pad, static_cast<SDL_GameControllerButton>(c.button), false);
        else
            SetAxis(pad, c.axis, 0);
        EXPECT_EQ(KeyDownsIn(TakeAllMessages()), std::vector<int32_t>{}) << "letting go sends nothing";
        // For cases with no polled key this asks about key 0, which must be up like the rest.
        EXPECT_FALSE(KeyDownAtPoll(c.polledKey));
        EndKeyPoll();
    }
    UnplugPad(pad);
}

TEST_F(SdlBackend, APadPlaysAGame)
{
    const VirtualPad pad = PlugInPad();
    // Only a press hands its messages on to the game. Letting go has to take them as well, so that
    // the backend sees the button come up, but there is nothing in them to act on.
    const auto press = [&](SDL_GameControllerButton button) {
        SetButton(pad, button, true);
        for (const Message& message : TakeAllMessages())
            Act(message);
    };
    const auto release = [&](SDL_GameControllerButton button) {
        SetButton(pad, button, false);
        TakeAllMessages();
    };
    // Sets the menu by hand, since other tests may have left the game in another state. With the
    // cursor on Start, the pad's A is turned into Enter and begins the game.
    g_inMenu = 1;
    g_paused = 0;
    g_menuScreen = kScreenMain;
    g_menuCursor = kItemStart;

    press(SDL_CONTROLLER_BUTTON_A);  // Enter on Start
    release(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(g_inMenu, 0);
    // Chosen before the tick that brings the piece in. A shape that looks the same after a turn
    // would make the later comparison fail.
    g_nextShape = 4;  // a T, which a turn changes
    GravityTick();    // the first piece enters
    ASSERT_EQ(g_piece[0].cell, 15);

    press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    // The piece moves by the poll of the held key. The key-down of the same press also went to
    // HandleKeyDown, and the two together must come to one column: cell 15 to 14.
    PollInput();
    EndKeyPoll();
    release(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(g_piece[0].cell, 14) << "one column left";

    // All four cells are kept, because a turn leaves the pivot, the piece's first cell, where it
    // is and only the other three can show it.
    int32_t before[4];
    for (int i = 0; i < 4; ++i)
        before[i] = g_piece[i].cell;
    press(SDL_CONTROLLER_BUTTON_A);  // a turn in play
    release(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(g_piece[0].cell, 14) << "it turns about its pivot";
    EXPECT_NE(std::vector<int32_t>(before, before + 4),
              (std::vector<int32_t>{g_piece[0].cell, g_piece[1].cell, g_piece[2].cell, g_piece[3].cell}));

    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(g_paused, 1);
    UnplugPad(pad);
}

TEST_F(SdlBackend, APadPluggedOutLetsGoOfItsKeys)
{
    const VirtualPad pad = PlugInPad();
    SetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    TakeAllMessages();
    EXPECT_TRUE(KeyDownAtPoll(kKeyDown));
    EndKeyPoll();
    // The button is still down when the pad goes, and no event will tell of its release. The
    // backend has to let go of the key itself, or the piece would keep falling fast with nobody
    // holding anything.
    UnplugPad(pad);
    EXPECT_FALSE(KeyDownAtPoll(kKeyDown));
    EndKeyPoll();

    const VirtualPad another = PlugInPad();  // plugged in while the game runs
    SetButton(another, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    EXPECT_EQ(KeyDownsIn(TakeAllMessages()), std::vector<int32_t>{kKeyRight});
    EXPECT_TRUE(KeyDownAtPoll(kKeyRight));
    EndKeyPoll();
    UnplugPad(another);
}

// ---- Sounds ----

TEST(SoundDrivers, StartedAsSdlWouldSaveAnAlsaThatCannotPlay)
{
    // The list stands in the order of SDL's own tries. The disk and dummy drivers come last and
    // are not to be tried, as they play nothing anyone could hear.
    const std::vector<std::string> sdls = {"pulseaudio", "alsa", "sndio", "pipewire", "dsp", "disk", "dummy"};
    const struct {
        const char* name;
        std::vector<std::string> drivers;
        AlsaState alsa;
        std::vector<std::string> tried;
        // How often the state of ALSA is asked for: once when the list has ALSA, and not at all
        // when it does not.
        int alsaAsked;
    } cases[] = {
        {"ALSA can play: up to ALSA, which always starts", sdls, AlsaState::kCanPlay, {"pulseaudio", "alsa"}, 1},
        {"ALSA cannot play: nothing from ALSA on", sdls, AlsaState::kCannotPlay, {"pulseaudio"}, 1},
        {"no ALSA library: those after it, as SDL goes past it", sdls, AlsaState::kMissing,
         {"pulseaudio", "sndio", "pipewire", "dsp"}, 1},
        {"no ALSA driver: never asked", {"pulseaudio", "pipewire", "disk", "dummy"}, AlsaState::kCannotPlay,
         {"pulseaudio", "pipewire"}, 0},
        {"ALSA first, unable to play: none", {"alsa", "pulseaudio"}, AlsaState::kCannotPlay, {}, 1},
    };
    for (const auto& c : cases) {
        int asked = 0;
        // The state comes through a function rather than a value so that the test can count the
        // questions.
        const std::vector<std::string> tried = SoundDriversToTry(c.drivers, [&] {
            ++asked;
            return c.alsa;
        });
        EXPECT_EQ(tried, c.tried) << c.name;
        EXPECT_EQ(asked, c.alsaAsked) << c.name;
    }
}

// A WAVE file of `frames` frames of PCM, every sample at the middle level.
std::vector<uint8_t> BuildWave(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames)
{
    // The bytes of one frame, a sample for each channel. A hundred frames of 16-bit stereo take 4
    // bytes each, so the data is 400 bytes and the file 444.
    const uint16_t blockBytes = static_cast<uint16_t>(channels * bits / 8);
    const uint32_t dataBytes = frames * blockBytes;
    // The header takes 44 bytes. Silence is 0x80 in 8-bit waves, whose samples are unsigned, and 0
    // in 16-bit ones, whose samples are signed.
    std::vector<uint8_t> wave(44 + dataBytes, bits == 8 ? 0x80 : 0);
    const auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&wave[at], &v, 2); };
    const auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&wave[at], &v, 4); };
    std::memcpy(&wave[0], "RIFF", 4);
    // The size in a RIFF header leaves out the first eight bytes, the tag and the size itself.
    put32(4, static_cast<uint32_t>(wave.size() - 8));
    std::memcpy(&wave[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, channels);
    put32(24, rate);
    put32(28, rate * blockBytes);
    put16(32, blockBytes);
    put16(34, bits);
    std::memcpy(&wave[36], "data", 4);
    put32(40, dataBytes);
    return wave;
}

TEST(Sounds, WavesComeOutAsTheDevicePlaysThem)
{
    // The samples expected equal the frames, not the bytes: everything comes out as one channel at
    // the device's rate, so 100 frames of stereo give 100 samples. A file that cannot be read or
    // converted gives an empty result.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        size_t samples;
    } cases[] = {
        {"16-bit mono at 22050 Hz, as it is", BuildWave(1, 22050, 16, 100), 100},
        {"8-bit mono", BuildWave(1, 22050, 8, 100), 100},
        {"stereo, mixed to one channel", BuildWave(2, 22050, 16, 100), 100},
        {"nine channels: read, but no conversion exists", BuildWave(9, 22050, 16, 100), 0},
        {"not a WAVE", std::vector<uint8_t>(64, 'x'), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeWave(c.file).size(), c.samples) << c.name;
}

// ---- Pictures from outside ----

// A 24-bit BMP of `width` x `height` (negative: stored top row first), with its pixels only when
// `withPixels`.
std::vector<uint8_t> BuildBmp(int32_t width, int32_t height, bool withPixels)
{
    // Rows in a BMP are padded to a multiple of 4 bytes: a width of 2 needs 6 and takes 8. The sum
    // is done in size_t, so the widest case here, 402653184 bytes a row, does not overflow.
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    // Without its pixels the file has 16 bytes after the header whatever size it declares, so a
    // test can claim a huge picture without holding one.
    const size_t pixelBytes = withPixels ? rowBytes * static_cast<size_t>(std::abs(height)) : 16;
    std::vector<uint8_t> bmp(54 + pixelBytes, 0x40);
    const auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&bmp[at], &v, 2); };
    const auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bmp[at], &v, 4); };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<uint32_t>(bmp.size()));
    put32(6, 0);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    put16(26, 1);
    put16(28, 24);
    put32(30, 0);
    put32(34, static_cast<uint32_t>(pixelBytes));
    // The vector was filled with 0x40 to give the pixels a colour, so the header fields not set
    // above have to be cleared or they would hold that filler as numbers.
    for (size_t at = 38; at < 54; ++at)
        bmp[at] = 0;
    return bmp;
}

TEST_F(SdlBackend, PicturesLargerThanAnySheetAreRefusedBeforeDecoding)
{
    const struct {
        const char* name;
        int32_t width, height;
        bool withPixels;
        int32_t loadedWidth;  // 0: refused
    } cases[] = {
        {"as wide as the window", 480, 2, true, 480},
        {"a pixel wider", 481, 2, true, 0},
        {"as tall as the menu sheet", 2, 700, true, 2},
        {"a pixel taller", 2, 701, true, 0},
        {"stored top row first, as tall as allowed", 2, -700, true, 2},
        {"stored top row first, taller", 2, -701, true, 0},
        {"134217728 x 10 declared, 16 bytes there", 134217728, 10, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept in a variable because SDL reads the bytes where they lie and makes no copy of them.
        const std::vector<uint8_t> bmp = BuildBmp(c.width, c.height, c.withPixels);
        // Cleared for each case, since the watch keeps the largest request seen so far, which
        // could come from an earlier picture or from the window.
        g_largestAllocation = 0;
        SDL_Surface* decoded = DecodePicture(SDL_RWFromConstMem(bmp.data(), static_cast<int>(bmp.size())));
        EXPECT_EQ(decoded != nullptr ? decoded->w : 0, c.loadedWidth);
        // The largest picture allowed, 480 x 700 at 4 bytes a pixel, takes 1344000 bytes, which is
        // under this limit of 2097152. A decoder that asked for memory before checking the
        // declared size would go over it, even if it then failed.
        EXPECT_LT(g_largestAllocation, size_t{2} << 20) << "no more than a sheet's pixels asked for";
        SDL_FreeSurface(decoded);
    }
}

// A BMP of 8 bits a pixel, `width` x `height` stored bottom row first, with the palette's
// colours (0xRRGGBB) and the rows of indices given top row first; `colours` goes into the
// header as the number of colours used (0: all 256, the palette then padded with black).
std::vector<uint8_t> BuildIndexedBmp(int32_t width, const std::vector<uint32_t>& palette, uint32_t colours,
                                     const std::vector<std::vector<uint8_t>>& rowsTopFirst)
{
    const auto height = static_cast<int32_t>(rowsTopFirst.size());
    const size_t rowBytes = (static_cast<size_t>(width) + 3) / 4 * 4;
    const size_t paletteEntries = colours == 0 ? 256 : colours;
    // The pixels follow the 54 bytes of headers and the palette at 4 bytes an entry: two colours
    // put them at byte 62.
    const size_t offset = 54 + 4 * paletteEntries;
    // Borrows the headers of the 24-bit builder and then corrects what differs: the file's size,
    // the offset of the pixels, the bits of a pixel and the number of colours.
    std::vector<uint8_t> bmp = BuildBmp(width, height, false);
    bmp.resize(offset + rowBytes * static_cast<size_t>(height), 0);
    const auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&bmp[at], &v, 2); };
    const auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bmp[at], &v, 4); };
    put32(2, static_cast<uint32_t>(bmp.size()));
    put32(10, static_cast<uint32_t>(offset));
    put16(28, 8);
    put32(46, colours);
    for (size_t i = 0; i < palette.size(); ++i) {
        bmp[54 + 4 * i] = static_cast<uint8_t>(palette[i]);  // blue, green, red, unused
        bmp[54 + 4 * i + 1] = static_cast<uint8_t>(palette[i] >> 8);
        bmp[54 + 4 * i + 2] = static_cast<uint8_t>(palette[i] >> 16);
    }
    // The file holds its bottom row first, so row y of the input goes to place height - 1 - y.
    // Each row starts on a multiple of rowBytes and leaves its padding alone.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(&bmp[offset + rowBytes * static_cast<size_t>(height - 1 - y)], rowsTopFirst[y].data(),
                    rowsTopFirst[y].size());
    return bmp;
}

// The pixels of a 32-bit surface, top row first, without the bytes past each row.
std::vector<uint32_t> PixelsOfSurface(const SDL_Surface* surface)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < surface->h; ++y) {
        // Steps by the pitch, which may be larger than the width times 4, so a row has to be found
        // in bytes and only then read as pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                            y * surface->pitch);
        pixels.insert(pixels.end(), row, row + surface->w);
    }
    return pixels;
}

TEST_F(SdlBackend, APlainPictureDecodesToItsColoursInTheWindowsFormat)
{
    // Indices 0 and 1 of a two-colour palette; the rows are 3 pixels, padded to 4 bytes in the file.
    const std::vector<uint8_t> bmp = BuildIndexedBmp(3, {0x102030, 0xA0B0C0}, 2, {{0, 1, 1}, {1, 0, 0}});
    // The whole 32 bits are compared, so the unused top byte must be 0 as well. The second format
    // swaps red and blue: 0x102030 becomes 0x302010.
    const struct {
        const char* name;
        uint32_t format;
        std::vector<uint32_t> pixels;
    } cases[] = {
        {"red in the third byte", SDL_PIXELFORMAT_RGB888,
         {0x102030, 0xA0B0C0, 0xA0B0C0, 0xA0B0C0, 0x102030, 0x102030}},
        {"red in the first byte", SDL_PIXELFORMAT_BGR888,
         {0x302010, 0xC0B0A0, 0xC0B0A0, 0xC0B0A0, 0x302010, 0x302010}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* decoded = DecodePlainPicture(bmp, c.format);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(PixelsOfSurface(decoded), c.pixels);
        SDL_FreeSurface(decoded);
    }
}

// Every picture of the game is plain, and decodes to what SDL's loading and conversion make of it.
TEST_F(SdlBackend, TheGamesPicturesDecodeAsSdlDecodesThem)
{
    // Every one of these must take the direct way. A picture stored in a form the direct decoder
    // refuses makes it return null and fails the check below.
    const int32_t pictures[] = {IDB_PLAYFIELD, IDB_BLOCK_SHEET, IDB_DIGIT_STRIP, IDB_GAME_OVER, IDB_PAUSE,
                                IDB_MENU_BACKGROUND, IDB_MENU_SHEET, IDB_SOUND_NOTICES, IDB_BEST_SCORES,
                                IDB_FOOTER_LINES, IDB_VIEWER_BAR};
    for (const uint32_t format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888})
        for (const int32_t id : pictures) {
            SCOPED_TRACE(std::to_string(id) + " in " + SDL_GetPixelFormatName(format));
            const std::span<const uint8_t> file = LookUpResource(ResourceType::kBitmap, id);
            SDL_Surface* loaded = DecodePicture(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())));
            ASSERT_NE(loaded, nullptr);
            // The reference: SDL's own loading followed by its conversion to the same format. The
            // direct decoder must match it bit for bit, so that either way puts the same frame on
            // the screen.
            SDL_Surface* bySdl = SDL_ConvertSurfaceFormat(loaded, format, 0);
            SDL_Surface* decoded = DecodePlainPicture(file, format);
            ASSERT_NE(decoded, nullptr);
            EXPECT_EQ(PixelsOfSurface(decoded), PixelsOfSurface(bySdl));
            SDL_FreeSurface(decoded);
            SDL_FreeSurface(bySdl);
            SDL_FreeSurface(loaded);
        }
}

// Anything else is left to SDL's loading and conversion, as every picture was before.
TEST_F(SdlBackend, OnlyPlainPicturesAreDecodedStraight)
{
    // The palette has entries 0 and 1, so index 2 names a colour that is not there.
    std::vector<uint8_t> indexBeyond = BuildIndexedBmp(2, {0x102030, 0xA0B0C0}, 2, {{0, 2}});
    std::vector<uint8_t> topRowFirst = BuildBmp(4, -2, true);
    std::vector<uint8_t> rowMissing = BuildBmp(4, 2, true);
    rowMissing.resize(rowMissing.size() - 1);
    std::vector<uint8_t> compressed = BuildIndexedBmp(2, {0x102030}, 1, {{0, 0}});
    // Byte 30 begins the compression field of the header, where 1 means run-length coding. The
    // rows themselves are left as they were, so the refusal must come from the header.
    compressed[30] = 1;
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        uint32_t format;
    } cases[] = {
        {"an index beyond the palette", indexBeyond, SDL_PIXELFORMAT_RGB888},
        {"stored top row first", topRowFirst, SDL_PIXELFORMAT_RGB888},
        {"its last byte missing", rowMissing, SDL_PIXELFORMAT_RGB888},
        {"run-length compressed", compressed, SDL_PIXELFORMAT_RGB888},
        {"a window with alpha", BuildBmp(4, 2, true), SDL_PIXELFORMAT_ARGB8888},
        {"a window of 16 bits a pixel", BuildBmp(4, 2, true), SDL_PIXELFORMAT_RGB565},
        {"wider than any sheet", BuildBmp(481, 2, true), SDL_PIXELFORMAT_RGB888},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodePlainPicture(c.file, c.format), nullptr) << c.name;
    // The control case: the picture that two of the formats above were refused with is accepted
    // here, so it was the format that turned it away.
    SDL_Surface* plain = DecodePlainPicture(BuildBmp(4, 2, true), SDL_PIXELFORMAT_RGB888);
    EXPECT_NE(plain, nullptr) << "the same picture, plain";
    SDL_FreeSurface(plain);
}

// While the first frame is made, a picture waits to be decoded until a frame copies from it, or
// until the first frame is on the screen; a missing one says so at once, in its turn.
TEST_F(SdlBackend, PicturesWaitForTheFirstFrameButAMissingOneSaysSoInItsTurn)
{
    const CanvasHandle canvas = TakeWindowCanvas(g_window);
    Surface shown, later, missing, reference;
    // Loaded before the waiting begins, so it is decoded at once and can serve as the picture that
    // the late one is compared with.
    reference.LoadFromResource(nullptr, canvas, IDB_PLAYFIELD);
    LetPicturesWait();
    shown.LoadFromResource(nullptr, canvas, IDB_MENU_BACKGROUND);
    later.LoadFromResource(nullptr, canvas, IDB_PLAYFIELD);
    ::testing::internal::CaptureStderr();
    // No picture has this number. The error has to be printed during the call itself, although
    // decoding is put off, so the output is captured around this one line.
    missing.LoadFromResource(nullptr, canvas, 103);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("LoadResource failed: error code 1814"),
              std::string::npos);
    // Waiting means that the surface knows its size from the header but has no pixels yet.
    EXPECT_EQ(later.DeviceContext()->selected->pixels, nullptr) << "still waiting";
    EXPECT_EQ(later.Width(), 480) << "measured from its header";
    EXPECT_EQ(later.Height(), 480);

    // Copying from a waiting picture decodes it first. Only the source of the copy is affected;
    // the other picture stays as it was.
    CopyRect(canvas, 0, 0, 8, 8, shown.DeviceContext(), 0, 0);
    EXPECT_NE(shown.DeviceContext()->selected->pixels, nullptr) << "decoded for the frame that copies from it";
    EXPECT_EQ(later.DeviceContext()->selected->pixels, nullptr);

    // Decodes what still waits and ends the waiting, so a picture loaded after this is decoded
    // straight away, as the surface below shows.
    DecodeWaitingPictures();
    ASSERT_NE(later.DeviceContext()->selected->pixels, nullptr);
    EXPECT_EQ(PixelsOfSurface(later.DeviceContext()->selected->pixels),
              PixelsOfSurface(reference.DeviceContext()->selected->pixels));
    Surface afterwards;
    afterwards.LoadFromResource(nullptr, canvas, IDB_PAUSE);
    EXPECT_NE(afterwards.DeviceContext()->selected->pixels, nullptr) << "decoded as it is loaded";
    GiveBackWindowCanvas(g_window, canvas);
}

// ---- The icon ----

struct IconImage {
    int32_t width, height, bits;
    uint32_t coloursUsed;                     // as the header says; 0: all the bits allow
    std::vector<uint32_t> palette;            // 0xRRGGBB
    std::vector<std::vector<uint8_t>> rows;   // indices, top row first
    std::vector<std::vector<uint8_t>> masks;  // 1: transparent, top row first; empty: none
};

// An icon file of one image, laid out as the icon format has it.
std::vector<uint8_t> BuildIcon(const IconImage& image)
{
    // Rows of indices and rows of the mask are both padded to 32 bits. Three pixels at 4 bits are
    // 12 bits, and (12 + 31) / 32 * 4 gives 4 bytes.
    const size_t indexRowBytes = (static_cast<size_t>(image.width * image.bits) + 31) / 32 * 4;
    const size_t maskRowBytes = (static_cast<size_t>(image.width) + 31) / 32 * 4;
    const size_t rowsBytes = (indexRowBytes + maskRowBytes) * static_cast<size_t>(image.height);
    std::vector<uint8_t> body(40 + 4 * image.palette.size() + rowsBytes, 0);
    const auto put16 = [&](std::vector<uint8_t>& to, size_t at, uint32_t v) {
        to[at] = static_cast<uint8_t>(v);
        to[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    const auto put32 = [&](std::vector<uint8_t>& to, size_t at, uint32_t v) {
        put16(to, at, v & 0xFFFF);
        put16(to, at + 2, v >> 16);
    };
    put32(body, 0, 40);
    put32(body, 4, static_cast<uint32_t>(image.width));
    // An icon's header states twice the real height, because it counts the rows of colour indices
    // and those of the mask below them together.
    put32(body, 8, static_cast<uint32_t>(2 * image.height));
    put16(body, 12, 1);
    put16(body, 14, static_cast<uint32_t>(image.bits));
    put32(body, 32, image.coloursUsed);
    size_t at = 40;
    for (uint32_t colour : image.palette) {
        put32(body, at, colour);  // blue, green, red, 0 in the file's byte order
        at += 4;
    }
    // Rows are written from the bottom up, and the offset runs on from here into the mask, so the
    // two loops have to stay in this order.
    for (int32_t y = image.height - 1; y >= 0; --y, at += indexRowBytes)
        for (int32_t x = 0; x < image.width; ++x) {
            const size_t bit = static_cast<size_t>(x * image.bits);
            // The leftmost pixel sits in the highest bits of a byte. At 4 bits, pixel 0 is shifted
            // by 4 and pixel 1 by 0. From 8 bits on, a value is stored in one byte without a
            // shift.
            const int shift = image.bits >= 8 ? 0 : 8 - image.bits - static_cast<int>(bit % 8);
            body[at + bit / 8] |= static_cast<uint8_t>(image.rows[y][x] << shift);
        }
    // With no masks given, the bits stay 0, which means opaque. Their rows still take up room in
    // the file, because a reader expects a mask to be there.
    for (int32_t y = image.height - 1; y >= 0; --y, at += maskRowBytes)
        for (int32_t x = 0; x < image.width && !image.masks.empty(); ++x)
            body[at + x / 8] |= static_cast<uint8_t>(image.masks[y][x] << (7 - x % 8));

    // The first 22 bytes are the file's header of 6 and one directory entry of 16. The entry gives
    // the size of the image and the offset 22 at which it starts.
    std::vector<uint8_t> ico(22 + body.size(), 0);
    put16(ico, 2, 1);
    put16(ico, 4, 1);
    ico[6] = static_cast<uint8_t>(image.width);
    ico[7] = static_cast<uint8_t>(image.height);
    put16(ico, 10, 1);
    put16(ico, 12, static_cast<uint32_t>(image.bits));
    put32(ico, 14, static_cast<uint32_t>(body.size()));
    put32(ico, 18, 22);
    std::copy(body.begin(), body.end(), ico.begin() + 22);
    return ico;
}

// The RGBA of one pixel of a read icon.
uint32_t Rgba(const SDL_Surface* icon, int x, int y)
{
    // Reads the pixel byte by byte, so the result is the same on a machine of either byte order:
    // red in the highest byte and alpha in the lowest.
    const uint8_t* p = static_cast<const uint8_t*>(icon->pixels) + y * icon->pitch + 4 * x;
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

TEST(IconReader, ReadsWhatTheHeaderSays)
{
    constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
    const struct {
        const char* name;
        IconImage image;
        std::vector<uint32_t> rgbaTopRowFirst;
    } cases[] = {
        {"8 bits a pixel with a palette of two",
         {2, 2, 8, 2, {kRed, kBlue}, {{0, 1}, {1, 0}}, {}},
         {0xFF0000FF, 0x0000FFFF, 0x0000FFFF, 0xFF0000FF}},
        {"4 bits a pixel, sixteen greys, an odd width",
         {3, 2, 4, 0, {}, {{1, 15, 7}, {0, 0, 0}}, {}},
         {0x111111FF, 0xFFFFFFFF, 0x777777FF, 0x000000FF, 0x000000FF, 0x000000FF}},
        {"1 bit a pixel, one pixel transparent",
         {2, 2, 1, 0, {0x000000, kWhite}, {{1, 0}, {0, 1}}, {{0, 1}, {0, 0}}},
         {0xFFFFFFFF, 0x00000000, 0x000000FF, 0xFFFFFFFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IconImage image = c.image;
        // Fills in the sixteen greys that the table leaves out: index 7 becomes 7 * 0x111111 =
        // 0x777777. The header's count of 0 then stands for all 16 colours that 4 bits can name.
        if (image.bits == 4)
            for (uint32_t grey = 0; grey < 16; ++grey)
                image.palette.push_back(grey * 0x111111);
        const std::vector<uint8_t> ico = BuildIcon(image);
        SDL_Surface* icon = ReadIcon(ico, 1);
        ASSERT_NE(icon, nullptr);
        ASSERT_EQ(icon->w, image.width);
        ASSERT_EQ(icon->h, image.height);
        std::vector<uint32_t> rgba;
        for (int y = 0; y < icon->h; ++y)
            for (int x = 0; x < icon->w; ++x)
                rgba.push_back(Rgba(icon, x, y));
        // Opaque pixels end in FF. The one the mask makes transparent is expected as 0 throughout,
        // its colour included and not only its alpha.
        EXPECT_EQ(rgba, c.rgbaTopRowFirst);
        SDL_FreeSurface(icon);
    }
}

TEST(IconReader, RefusesAnIconThatDoesNotFitItsBytes)
{
    const std::span<const uint8_t> gameIcon = LookUpResource(ResourceType::kIcon, IDI_MAIN_ICON);
    const std::vector<uint8_t> game(gameIcon.begin(), gameIcon.end());
    // Overwrites the four bytes at 18, the offset of the image in the directory entry, and leaves
    // the rest of the game's icon as it is.
    const auto withOffset = [&](uint32_t offset) {
        std::vector<uint8_t> ico = game;
        std::memcpy(&ico[18], &offset, 4);
        return ico;
    };
    const auto cutShort = [&](size_t missing) {
        return std::vector<uint8_t>(game.begin(), game.end() - static_cast<std::ptrdiff_t>(missing));
    };
    const IconImage twoColours = {2, 2, 8, 2, {0xFF0000, 0x0000FF}, {{0, 1}, {1, 0}}, {}};
    // Each icon here is wrong in a single point, so a null result shows that this point is
    // checked. Index 5 is past a palette of two, and 17 colours are one more than 4 bits can name.
    IconImage indexPastPalette = twoColours;
    indexPastPalette.rows[1][1] = 5;
    IconImage paletteTooLarge = {2, 2, 4, 17, std::vector<uint32_t>(17, 0), {{0, 1}, {1, 0}}, {}};
    IconImage trueColour = {2, 2, 24, 0, {}, {{0, 0}, {0, 0}}, {}};
    // The type in the file's header: 1 is an icon and 2 a cursor, whose layout is otherwise the
    // same.
    std::vector<uint8_t> cursor = game;
    cursor[2] = 2;

    const struct {
        const char* name;
        std::vector<uint8_t> ico;
    } cases[] = {
        {"the image begins past the end", withOffset(static_cast<uint32_t>(game.size()) + 10)},
        {"offset plus size wraps in 32 bits", withOffset(0xFFFFFF00u)},
        {"the mask cut short", cutShort(10)},
        {"only the header", cutShort(game.size() - 22)},
        {"a colour index past the palette", BuildIcon(indexPastPalette)},
        {"more colours than 4 bits can name", BuildIcon(paletteTooLarge)},
        {"24 bits a pixel", BuildIcon(trueColour)},
        {"a cursor file", cursor},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadIcon(c.ico, 1), nullptr) << c.name;
}

TEST(IconReader, TheGameIconAtTwiceItsSizeIsTheSameDesign)
{
    const std::span<const uint8_t> ico = LookUpResource(ResourceType::kIcon, IDI_MAIN_ICON);
    SDL_Surface* small = ReadIcon(ico, 1);
    SDL_Surface* large = ReadIcon(ico, 2);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    ASSERT_EQ(small->w, 32);
    ASSERT_EQ(large->w, 64);
    ASSERT_EQ(large->h, 64);
    // Each pixel of the small icon must appear as a block of 2 x 2 in the large one, transparency
    // included. Halving the coordinates finds it: (5, 8) in the large icon is (2, 4) in the small.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(Rgba(large, x, y), Rgba(small, x / 2, y / 2)) << x << ", " << y;
    // A three-pixel strip along the right and bottom edges is transparent; the corner is not.
    EXPECT_EQ(Rgba(small, 0, 0) & 0xFF, 0xFFu);
    EXPECT_EQ(Rgba(small, 28, 28) & 0xFF, 0xFFu);
    // Covers columns 29 to 31 over the whole height and rows 29 to 31 over the whole width. Pixel
    // (28, 28), checked above, is the last one inside and opaque.
    for (int i = 0; i < 32; ++i)
        for (int strip = 29; strip < 32; ++strip) {
            EXPECT_EQ(Rgba(small, strip, i) & 0xFF, 0u) << "right edge " << strip << ", " << i;
            EXPECT_EQ(Rgba(small, i, strip) & 0xFF, 0u) << "bottom edge " << i << ", " << strip;
        }
    SDL_FreeSurface(small);
    SDL_FreeSurface(large);
}

// ---- The scale an X desktop asks for ----

TEST(FrameScale, AnXDesktopAsksByItsXftDpi)
{
    // The scale is the dpi divided by 96: 144 gives 1.5 and 240 gives 2.5. A 0 means that the
    // desktop asks for nothing usable, be it a missing line, a name that only ends the same, or a
    // value that is no number or out of range.
    const struct {
        const char* name;
        const char* resources;
        float scale;
    } cases[] = {
        {"no resources at all", nullptr, 0.0f},
        {"a desktop at twice", "Xft.dpi:\t192\n", 2.0f},
        {"a plain desktop", "Xft.dpi:\t96\n", 1.0f},
        {"among other resources, at one and a half",
         "Xcursor.size:\t36\nXft.dpi:\t144\nXft.antialias:\t1\n", 1.5f},
        {"a fraction, on the last line", "Xcursor.theme:\tAdwaita\nXft.dpi:\t240.0", 2.5f},
        {"resources without a dpi", "Xcursor.size:\t24\nXft.hinting:\t1\n", 0.0f},
        {"a resource whose name only ends in Xft.dpi", "Gtk.Xft.dpi:\t192\n", 0.0f},
        {"a dpi that is no number", "Xft.dpi:\tlarge\n", 0.0f},
        {"a dpi of nothing", "Xft.dpi:\t0\n", 0.0f},
        {"a dpi past any screen", "Xft.dpi:\t1e30\n", 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ScaleOfXResources(c.resources), c.scale) << c.name;
}

// ---- In fresh processes ----

// Fresh processes, for what happens before the window exists and after the game ends.
class SdlBackendAtStart : public ::testing::Test {
protected:
    // In this style the child runs the test program afresh up to the death test instead of going
    // on from a fork, so no SDL state of the parent comes with it.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// ---- At start ----

// What had been started when the window was shown, before its first frame.
struct AtShowing {
    bool shown, soundStarted, padsStarted, playfieldDecoded, menuDecoded;
};
// A global because the event watch that fills it is a plain function. It is only of use inside the
// child process that installs the watch.
AtShowing g_atShowing = {};

// SDL calls an event watch as the event is added, not when the game takes it from the queue, so
// this sees the state at the very moment of showing. Later showings are ignored, and the return
// value of a watch has no effect.
int NoteWhatWasStarted(void*, SDL_Event* event)
{
    const auto decoded = [](const Surface& surface) { return surface.DeviceContext()->selected->pixels != nullptr; };
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SHOWN && !g_atShowing.shown)
        g_atShowing = {true, SDL_WasInit(SDL_INIT_AUDIO) != 0, SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0,
                       decoded(g_playfieldBackground), decoded(g_menuBackground)};
    return 1;
}

// The sound device, the pads and the pictures the title menu does not show wait until its first
// frame is on the screen, and are all there once the window is made.
TEST_F(SdlBackendAtStart, NothingTheFirstFrameDoesNotShowIsStartedBeforeTheWindowShows)
{
    // The watch has to be in place before the window is made, since the showing happens within
    // that call. The child checks both ends, what was still waiting then and what is ready now,
    // and turns them into its exit code.
    EXPECT_EXIT(
        {
            UseDummyDrivers();
            SDL_AddEventWatch(NoteWhatWasStarted, nullptr);
            g_window = CreateMainWindow(nullptr, 0, {});
            const bool waited = g_atShowing.shown && !g_atShowing.soundStarted && !g_atShowing.padsStarted &&
                                !g_atShowing.playfieldDecoded && !g_atShowing.menuDecoded;
            const bool allThere = SDL_WasInit(SDL_INIT_AUDIO) != 0 && SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0 &&
                                  g_playfieldBackground.DeviceContext()->selected->pixels != nullptr &&
                                  g_bestScores.DeviceContext()->selected->pixels != nullptr;
            std::fprintf(stderr, "shown %d sound %d pads %d playfield %d menu %d; all there %d\n", g_atShowing.shown,
                         g_atShowing.soundStarted, g_atShowing.padsStarted, g_atShowing.playfieldDecoded,
                         g_atShowing.menuDecoded, allThere);
            std::_Exit(waited && allThere ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// ---- At exit ----

const void* g_windowPixelsStruct = nullptr;
// Only the addresses are kept, to be compared with those handed to the allocator. Nothing is read
// through them, so they may outlive what they point to.
const void* g_pictureStruct = nullptr;
bool g_pictureFreed = false;

// Runs just before each block SDL frees. The window's pixels may go only after the picture's
// surface has gone; in the other order the child ends at once with code 3 instead of carrying on
// through the rest of the exit.
void NoteExitOrder(void* memory)
{
    if (memory == g_pictureStruct)
        g_pictureFreed = true;
    if (memory == g_windowPixelsStruct && !g_pictureFreed) {
        std::fputs("SDL freed the window's pixels while a surface still held them\n", stderr);
        std::_Exit(3);
    }
}

TEST_F(SdlBackendAtStart, SdlQuitsOnlyAfterTheSurfacesAreGone)
{
    // The exit here is std::exit, which destroys the global surfaces and runs the exit handlers,
    // the very order under test. The hook is set last, so that nothing freed during the start is
    // taken for part of the exit.
    EXPECT_EXIT(
        {
            WatchSdlAllocations();
            UseDummyDrivers();
            g_window = CreateMainWindow(nullptr, 0, {});
            g_windowPixelsStruct = WindowPixels(g_window);
            g_pictureStruct = g_menuBackground.DeviceContext()->selected->pixels;
            g_onFree = NoteExitOrder;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SdlBackendAtStart, ExitQuitsWhenNoEventTypeIsLeftToRegister)
{
    // Uses up SDL's event types before the window is made, until SDL answers with the largest
    // number for none left. A quit that needed a type of its own could not be sent, so the 5 has
    // to arrive another way; without it the child ends with 1.
    EXPECT_EXIT(
        {
            while (SDL_RegisterEvents(1) != static_cast<Uint32>(-1)) {
            }
            UseDummyDrivers();
            g_window = CreateMainWindow(nullptr, 0, {});
            PostQuit(5);
            for (const Message& message : TakeAllMessages())
                if (message.kind == MessageKind::kQuit)
                    std::_Exit(message.value);
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(5), "");
}

// ---- Signals and X errors ----

// The quit message ends the game with 0, as when the window is closed.
bool NextIsQuitWith0()
{
    // Takes one message only, so the quit has to be the very next one, with nothing before it.
    Message message{};
    return TakeLiveMessage(&message) && message.kind == MessageKind::kQuit && message.value == 0;
}

// In a child process: 0 when the signal was one quit message and its own action is back.
[[noreturn]] void RaiseEndingSignal(int signal)
{
    // The signal is caught, turned into a message and then left to its default action, so a game
    // that no longer answers can still be ended by a second signal. The message has to be taken
    // first, because taking it is what uses up the caught signal.
    CatchEndingSignals(true);
    std::raise(signal);
    const bool quit = NextIsQuitWith0();
    const bool takenOnce = !EndingSignalCaught();
    struct sigaction action = {};
    // Called with no new action, this only reads the present one.
    sigaction(signal, nullptr, &action);
    std::_Exit(quit && takenOnce && action.sa_handler == SIG_DFL ? 0 : 1);
}

TEST_F(SdlBackendAtStart, AnEndingSignalIsOneQuitMessageAndASecondEndsTheProcess)
{
    for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal));
        EXPECT_EXIT(RaiseEndingSignal(signal), ::testing::ExitedWithCode(0), "");
    }
}

// X's own error codes.
constexpr int kBadWindow = 3, kBadDrawable = 9, kBadAlloc = 11, kBadGC = 13;
// Headless there is no X window: the game's window is the resource 0.
constexpr unsigned long kGameWindow = 0;

TEST_F(SdlBackendAtStart, TheWindowDestroyedByAnotherProgramEndsTheGameAsClosingItDoes)
{
    // Either error names the game's own window, so it ends the game as closing the window does,
    // with a quit message of 0. The second error in the child is a consequence of the first and
    // must add nothing: the expected error output is empty.
    const struct {
        const char* name;
        int firstError;
    } cases[] = {{"a request on the window", kBadWindow}, {"a drawing into it", kBadDrawable}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                TakeXError(c.firstError, kGameWindow, 131, 55);
                TakeXError(kBadGC, 0x400007, 72, 0);  // what follows from it means nothing
                std::_Exit(NextIsQuitWith0() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "^$");
    }
}

// Gives -1 for a file that cannot be opened, which no expected size equals, so a recording that
// was not written fails the comparison.
long SizeOfFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return -1;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return size;
}

TEST_F(SdlBackendAtStart, AnyOtherXErrorEndsTheGameWithOneLineAndItsRecordingWritten)
{
    // The second case has the same error code as a destroyed window but names another resource, so
    // it is not taken for a close. Codes without a name in X's core set are printed as numbers.
    const struct {
        const char* name;
        int error;
        unsigned long resource;
        const char* line;
    } cases[] = {
        {"the server out of memory", kBadAlloc, 0x400003, "\\(BadAlloc, request 53\\.0\\)"},
        {"a window of another program", kBadWindow, 0x600001, "\\(BadWindow, request 53\\.0\\)"},
        {"an extension's error", 160, 0x400003, "\\(error 160, request 53\\.0\\)"},
    };
    // Each case's death test runs the test again from the top in a process of its own, so each
    // has its own file, and the files are looked at after them all.
    std::vector<std::string> paths;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The number comes from the cases gone through so far, so the child, which runs the loop
        // again from its start, arrives at the same name as the parent.
        const std::string path = ::testing::TempDir() + "lodestack_x_error_" + std::to_string(paths.size()) + ".lsr";
        paths.push_back(path);
        // One tick is recorded before the error, so there is something to write. TakeXError must
        // not come back: if it did, the child would end with 0 and fail the expected code of 1.
        EXPECT_EXIT(
            {
                std::remove(path.c_str());
                std::string fault;
                StartRecording(path.c_str(), &fault);
                TickCount();
                TakeXError(c.error, c.resource, 53, 0);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(1),
            std::string("^Lodestack: the X server refused a request of the game's ") + c.line + "\n$");
    }
    for (const std::string& path : paths) {
        // The size shows that the recording was written out before the process ended: the header
        // and 5 bytes for the single tick.
        EXPECT_EQ(SizeOfFile(path), kReplayHeaderBytes + 5) << path << ": the header and the tick";
        std::remove(path.c_str());
    }
}

}  // namespace
