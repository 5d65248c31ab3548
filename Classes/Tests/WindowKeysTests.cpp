// The window's keyboard: every SDL key the window names reaches the key state under a name of the engine's
// key-name table, and under an X server the test starts itself (Xvfb), key events pushed into the window's
// queue while a frame runs come back in the next frame through the key queries (down, held, up) and move the
// default axes; typed text reaches the window's text handler.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Classes/Input/WindowKeys.h"
#include "Platform/Display/FrameSink.h"
#include "Platform/Shell/Keyboard.h"
#include "Platform/Shell/MonotonicClock.h"
#include "Platform/Shell/TextInput.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/KeyNames.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
TEST(WindowKeyNames, EveryNamedKeyHasItsNameInTheKeyNameTable)
{
    const struct
    {
        SDL_Keycode key;
        const char* name;
    } cases[] = {{SDLK_RIGHT, "right"},       {SDLK_LEFT, "left"},         {SDLK_UP, "up"},
                 {SDLK_DOWN, "down"},         {SDLK_SPACE, "space"},       {SDLK_RETURN, "return"},
                 {SDLK_ESCAPE, "escape"},     {SDLK_TAB, "tab"},           {SDLK_BACKSPACE, "backspace"},
                 {SDLK_a, "a"},               {SDLK_z, "z"},               {SDLK_0, "0"},
                 {SDLK_9, "9"},               {SDLK_LSHIFT, "left shift"}, {SDLK_RSHIFT, "right shift"},
                 {SDLK_LCTRL, "left ctrl"},   {SDLK_RCTRL, "right ctrl"},  {SDLK_F1, "f1"},
                 {SDLK_F15, "f15"},           {SDLK_KP_4, "[4]"},          {SDLK_KP_ENTER, "enter"},
                 {SDLK_PAGEDOWN, "page down"}, {SDLK_DELETE, "delete"},    {SDLK_SLASH, "/"},
                 {SDLK_LEFTBRACKET, "["},     {SDLK_BACKQUOTE, "`"},       {233, "world 73"}};
    for (const auto& c : cases)
    {
        const char* name = WindowKeyName(c.key);
        ASSERT_NE(name, nullptr) << c.name;
        EXPECT_STREQ(name, c.name);
    }
    // Keys the table has no name for are not reported; every name given is one of the table's.
    for (SDL_Keycode key : {SDL_Keycode(SDLK_PERCENT), SDL_Keycode(SDLK_F16), SDL_Keycode(SDLK_VOLUMEUP),
                            SDL_Keycode(SDLK_AUDIOPLAY), SDL_Keycode(0), SDL_Keycode(-1), SDL_Keycode(300)})
        EXPECT_EQ(WindowKeyName(key), nullptr) << key;
    int named = 0;
    for (SDL_Keycode key = 0; key < 0x40000200; key = key < 0x1000 ? key + 1 : key == 0x1000 ? 0x40000000 : key + 1)
        if (const char* name = WindowKeyName(key))
        {
            ++named;
            EXPECT_NE(KeyNameToKeyCode(name), 0) << name;
        }
    EXPECT_GT(named, 100);
}

/// An X server of the test's own on a display it picks; its window sink, the input and time managers.
class WindowKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (access("/usr/bin/Xvfb", X_OK) != 0)
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs xvfb)";
        // The server picks a free display number itself and writes it to the pipe once it listens: tests that
        // start at the same time never race for one number.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        m_Server = fork();
        if (m_Server == 0)
        {
            close(ready[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(ready[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                  nullptr);
            _exit(127);
        }
        close(ready[1]);
        ASSERT_GT(m_Server, 0);
        std::string number;
        char digit = 0;
        while (read(ready[0], &digit, 1) == 1 && digit != '\n')
            number += digit;
        close(ready[0]);
        if (number.empty())
            GTEST_SKIP() << "Xvfb could not be started";
        const std::string display = ":" + number;
        setenv("DISPLAY", display.c_str(), 1);
        // No session bus here: without an address D-Bus would try to launch one over X.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/no-session-bus", 1);
        SetMonotonicClockSource(&Now);
        SetManagerInSlot(kTimeManagerSlot, &m_Time);
        SetManagerInSlot(kInputManagerSlot, &m_Input);
        m_Time.ResetTime();
        EndFrame();
        EndFrame();
        m_Sink = CreateWindowFrameSink();
        ASSERT_NE(m_Sink, nullptr);
        InstallWindowKeys();
        const std::vector<uint8_t> pixels(8 * 8 * 4, 128);
        ASSERT_TRUE(m_Sink->PutFrame(FrameImage{pixels.data(), 8, 8, 32}));
    }
    void TearDown() override
    {
        RemoveWindowKeys();
        SetWindowTextHandler(nullptr);
        m_Sink.reset();
        SetManagerInSlot(kInputManagerSlot, nullptr);
        SetManagerInSlot(kTimeManagerSlot, nullptr);
        SetMonotonicClockSource(nullptr);
        unsetenv("DISPLAY");
        if (m_Server > 0)
        {
            kill(m_Server, SIGTERM);
            waitpid(m_Server, nullptr, 0);
        }
    }

    static double Now() { return gNow; }
    /// The end of one 0.02 s frame: this frame's edges go, time moves on.
    void EndFrame()
    {
        m_Input.InputEndFrame();
        gNow += 0.02;
        m_Time.Update();
    }
    /// Puts a key event into the window's queue.
    static void Push(SDL_Keycode key, bool down, bool repeat = false)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    /// The rest of this frame (its present to the window, its end), the run-loop turn reading the window's events
    /// between frames, and the next frame's input step. Events pushed before come in during this frame.
    void Frame()
    {
        const std::vector<uint8_t> pixels(8 * 8 * 4, 128);
        EXPECT_TRUE(m_Sink->PutFrame(FrameImage{pixels.data(), 8, 8, 32}));
        EndFrame();
        EXPECT_FALSE(m_Sink->TakeCloseRequest());
        m_Input.ProcessInput();
    }
    struct KeyState
    {
        bool held, down, up;
        bool operator==(const KeyState&) const = default;
    };
    KeyState Key(const char* name) const
    {
        const int32_t code = KeyNameToKeyCode(name);
        return {m_Input.GetKey(code), m_Input.GetKeyDown(code), m_Input.GetKeyUp(code)};
    }

    static inline double gNow = 100.0;
    pid_t m_Server = -1;
    TimeManager m_Time{kMemBaseObject, kCreateObjectDefault};
    InputManager m_Input{kMemBaseObject, kCreateObjectDefault};
    std::unique_ptr<FrameSink> m_Sink;
};

TEST_F(WindowKeys, KeysComeBackDownHeldAndUpAndMoveTheAxes)
{
    const KeyState pressed{true, true, false}, held{true, false, false}, released{false, false, true},
        idle{false, false, false};
    // Right and space go down: down edges, "Horizontal" moves 3 × 0.02 toward the right, "Jump" is pressed.
    Push(SDLK_RIGHT, true);
    Push(SDLK_SPACE, true);
    Frame();
    EXPECT_EQ(Key("right"), pressed);
    EXPECT_EQ(Key("space"), pressed);
    EXPECT_NEAR(m_Input.GetAxis("Horizontal"), 0.06f, 1e-5f);
    EXPECT_FLOAT_EQ(m_Input.GetAxis("Jump"), 1.0f);
    // Held across a frame without events, and through the system's repeats: no new edges, the axis goes on.
    Frame();
    Push(SDLK_RIGHT, true, true);
    Frame();
    EXPECT_EQ(Key("right"), held);
    EXPECT_EQ(Key("space"), held);
    EXPECT_NEAR(m_Input.GetAxis("Horizontal"), 0.18f, 1e-5f);
    // Both up, left shift and "a" down: up edges; "a" is the alternative left, so the axis snaps to 0 first.
    Push(SDLK_RIGHT, false);
    Push(SDLK_SPACE, false);
    Push(SDLK_LSHIFT, true);
    Push(SDLK_a, true);
    Frame();
    EXPECT_EQ(Key("right"), released);
    EXPECT_EQ(Key("space"), released);
    EXPECT_EQ(Key("left shift"), pressed);
    EXPECT_EQ(Key("a"), pressed);
    EXPECT_FLOAT_EQ(m_Input.GetAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(m_Input.GetAxis("Fire3"), 1.0f);
    EXPECT_FLOAT_EQ(m_Input.GetAxisRaw("Jump"), 0.0f);
    Frame();
    EXPECT_EQ(Key("right"), idle);
    EXPECT_EQ(Key("left shift"), held);
    EXPECT_EQ(Key("a"), held);
    EXPECT_NEAR(m_Input.GetAxis("Horizontal"), -0.06f, 1e-5f);
    // Pressed and released between two frames: held for that frame, with both edges.
    Push(SDLK_LSHIFT, false);
    Push(SDLK_a, false);
    Push(SDLK_F1, true);
    Push(SDLK_F1, false);
    Frame();
    EXPECT_EQ(Key("left shift"), released);
    EXPECT_EQ(Key("a"), released);
    EXPECT_EQ(Key("f1"), (KeyState{true, true, true}));
}

TEST_F(WindowKeys, TypedTextReachesTheTextHandler)
{
    static std::string typed;
    typed.clear();
    SetWindowTextHandler([](const char* utf8) { typed += utf8; });
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, "h\xC3\xA9", sizeof(event.text.text));
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    Frame();
    EXPECT_EQ(typed, "h\xC3\xA9");
}
TEST_F(WindowKeys, AnOpenKeyboardTakesTypedTextReturnEscapeAndBackspace)
{
    QuarnKeyboardReset();
    SetWindowTextHandler(&QuarnReportTextInput);
    QuarnKeyboardSetParams(0, 0, 0, 0, 0, "ab", "");
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, "c\xC3\xA9", sizeof(event.text.text));
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    Push(SDLK_BACKSPACE, true);
    Push(SDLK_BACKSPACE, false);
    Frame();
    EXPECT_EQ(QuarnKeyboardGetText(), "abc") << "the typed text, then one character (two bytes) erased";
    EXPECT_EQ(Key("backspace"), (KeyState{false, false, false})) << "the keyboard took the key";
    Push(SDLK_RETURN, true);
    Frame();
    EXPECT_TRUE(QuarnKeyboardIsDone());
    EXPECT_FALSE(QuarnKeyboardWasCanceled());
    EXPECT_EQ(Key("return"), (KeyState{false, false, false}));
    Push(SDLK_RETURN, false);
    Frame();

    QuarnKeyboardSetParams(0, 0, 0, 0, 0, "ab", "");
    QuarnReportTextInput("x");
    Push(SDLK_ESCAPE, true);
    Frame();
    EXPECT_TRUE(QuarnKeyboardWasCanceled());
    EXPECT_EQ(QuarnKeyboardGetText(), "ab");
    // With the keyboard down the keys reach the engine again.
    Push(SDLK_ESCAPE, false);
    Push(SDLK_BACKSPACE, true);
    Frame();
    EXPECT_EQ(Key("backspace"), (KeyState{true, true, false}));
    QuarnKeyboardReset();
}
} // namespace
