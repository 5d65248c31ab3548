// The engine's side of the on-screen keyboard: making one hands its parameters to the shell and waits for the
// next repaint notice to show it; the queries and setters reach the shell's one keyboard; the keyboard's
// composition reaches the input manager at each repaint notice, a change told by a key press of no character.
#include <gtest/gtest.h>

#include "Platform/Shell/Keyboard.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/ShellGlue/Services/OnScreenKeyboard.h"

namespace
{
TEST(OnScreenKeyboard, AKeyboardShowsAtTheNextRepaintAndForwardsToTheShell)
{
    QuarnKeyboardReset();
    OnScreenKeyboard::RepaintNotice();
    OnScreenKeyboard keyboard("12", 4, false, false, true, false, "Code");
    EXPECT_TRUE(OnScreenKeyboard::IsShowPending());
    EXPECT_EQ(QuarnKeyboardState().type, 4);
    EXPECT_TRUE(QuarnKeyboardState().secure);
    EXPECT_EQ(QuarnKeyboardState().placeholder, "Code");
    keyboard.SetActive(false);
    EXPECT_FALSE(keyboard.IsActive());
    OnScreenKeyboard::RepaintNotice();
    EXPECT_FALSE(OnScreenKeyboard::IsShowPending());
    EXPECT_TRUE(keyboard.IsActive()) << "shown by the repaint";
    OnScreenKeyboard::RepaintNotice();
    EXPECT_TRUE(keyboard.IsActive());

    keyboard.SetText("1234");
    EXPECT_EQ(keyboard.GetText(), "1234");
    QuarnKeyboardUserCancel();
    EXPECT_TRUE(keyboard.WasCanceled());
    EXPECT_TRUE(keyboard.IsDone());
    EXPECT_EQ(keyboard.GetText(), "12") << "the text it was opened with";
    OnScreenKeyboard::SetInputHidden(true);
    EXPECT_TRUE(QuarnKeyboardState().hideInputRequest);
    QuarnKeyboardReset();
}

TEST(OnScreenKeyboard, TheCompositionReachesTheInputManagerAtTheNextRepaintAndGoesWithTheKeyboard)
{
    QuarnKeyboardReset();
    InputManager input{kMemBaseObject, kCreateObjectDefault};
    SetManagerInSlot(kInputManagerSlot, &input);
    GUIEventManager& events = GetGUIEventManager();
    events.Clear();
    OnScreenKeyboard keyboard("", 0, false, false, false, false, "");
    OnScreenKeyboard::RepaintNotice();
    ASSERT_TRUE(QuarnKeyboardUserCompose("\xE3\x81\x8B"));
    EXPECT_EQ(input.GetCompositionString(), "") << "not before the repaint";
    EXPECT_EQ(events.GetEventCount(), 0);
    OnScreenKeyboard::RepaintNotice();
    EXPECT_EQ(input.GetCompositionString(), "\xE3\x81\x8B");
    // The change is told as an input method tells it: a key press of no key and no character.
    ASSERT_EQ(events.GetEventCount(), 1);
    EXPECT_EQ(events.GetEventAt(0).type, kInputEventKeyDown);
    EXPECT_EQ(events.GetEventAt(0).keyCode, 0);
    EXPECT_EQ(events.GetEventAt(0).character, 0);
    OnScreenKeyboard::RepaintNotice();
    EXPECT_EQ(events.GetEventCount(), 1) << "nothing changed, nothing told";
    QuarnKeyboardUserDone();
    OnScreenKeyboard::RepaintNotice();
    EXPECT_EQ(input.GetCompositionString(), "") << "a finished keyboard composes nothing";
    EXPECT_EQ(events.GetEventCount(), 2);
    events.Clear();
    SetManagerInSlot(kInputManagerSlot, nullptr);
    OnScreenKeyboard::RepaintNotice();
    QuarnKeyboardReset();
}
} // namespace
