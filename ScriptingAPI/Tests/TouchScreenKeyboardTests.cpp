// TouchScreenKeyboard over stand-in engine keyboards: what each Open form hands the constructor's call, the
// queries reaching the instance's own keyboard, one release per keyboard, and the supported platforms.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Input/KeyboardPlatforms.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "ScriptingAPI/Tests/TouchScreenKeyboardStandIns.h"

namespace
{
using QuarnEngine::TouchScreenKeyboard;
using QuarnEngine::TouchScreenKeyboardType;

class TouchScreenKeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The stand-ins are registered before the image is sealed (StartEngineApi).
        EngineApiTests::StartEngineApi();
        // The release counter is a global shared by the tests in this process, so it starts again
        // from zero here; otherwise releases left by an earlier test would spoil the exact count
        // of 3 checked after the finalizers.
        KeyboardStandIns::gTouchScreenKeyboardReleased = 0;
    }
};

TEST_F(TouchScreenKeyboardTest, EachOpenFormHandsItsFlagsAndPlaceholderToANewKeyboard)
{
    tollan::String* text = tollan::NewString("name");
    TouchScreenKeyboard* keyboards[] = {
        (TouchScreenKeyboard::Open(text, TouchScreenKeyboardType::EmailAddress, true, true)).Get(),
        (TouchScreenKeyboard::Open(text, TouchScreenKeyboardType::NumberPad, false, false, true)).Get(),
        TouchScreenKeyboard::Open(text, TouchScreenKeyboardType::Default, true, false, true, true,
                                  tollan::NewString("your name")).Get(),
    };
    const struct
    {
        // The flags are compared as the numbers the constructor's call receives, so true arrives
        // as 1. A row also fixes what a shorter Open form fills in: the first call stops after
        // multiline, so secure and alert must arrive as 0 and the placeholder as an empty string.
        uint32_t type, autocorrection, multiline, secure, alert;
        const char* placeholder;
    } expected[] = {{7, 1, 1, 0, 0, ""}, {4, 0, 0, 1, 0, ""}, {0, 1, 0, 1, 1, "your name"}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_NE(keyboards[i], nullptr);
        const KeyboardStandIns::StandInKeyboard* native = KeyboardStandIns::Of(keyboards[i]);
        ASSERT_NE(native, nullptr);
        EXPECT_EQ(native->arguments.keyboardType, expected[i].type);
        EXPECT_EQ(native->arguments.autocorrection, expected[i].autocorrection);
        EXPECT_EQ(native->arguments.multiline, expected[i].multiline);
        EXPECT_EQ(native->arguments.secure, expected[i].secure);
        EXPECT_EQ(native->arguments.alert, expected[i].alert);
        EXPECT_EQ(native->text, "name");
        EXPECT_EQ(native->placeholder, expected[i].placeholder);
    }
    EXPECT_NE(keyboards[0]->m_Ptr, keyboards[1]->m_Ptr);

    // Only the second keyboard is written to. The first stays as the control: if both reached one
    // native record, its text would now read "1234" and it would be active.
    keyboards[1]->set_text(tollan::NewString("1234"));
    keyboards[1]->set_active(true);
    EXPECT_EQ(tollan::StringToUTF8(keyboards[1]->get_text()), "1234");
    EXPECT_EQ(tollan::StringToUTF8(keyboards[0]->get_text()), "name");
    EXPECT_TRUE(keyboards[1]->get_active());
    EXPECT_EQ(KeyboardStandIns::Of(keyboards[1])->active, 1);
    EXPECT_FALSE(keyboards[0]->get_active());
    EXPECT_FALSE(keyboards[1]->get_done());
    EXPECT_TRUE(keyboards[1]->get_wasCanceled());
    TouchScreenKeyboard::set_hideInput(true);
    EXPECT_EQ(KeyboardStandIns::gHideInput, 1);
    TouchScreenKeyboard::set_hideInput(false);
    EXPECT_EQ(KeyboardStandIns::gHideInput, 0);

    // The finalizer releases each keyboard once, however often it runs.
    for (TouchScreenKeyboard* keyboard : keyboards)
    {
        keyboard->Finalize();
        // The second call must find nothing left to release: three keyboards finalized twice make
        // six calls but three releases.
        keyboard->Finalize();
    }
    EXPECT_EQ(KeyboardStandIns::gTouchScreenKeyboardReleased, 3);
}

TEST_F(TouchScreenKeyboardTest, SupportedOnTheKeyboardPlatformsOnly)
{
    for (const int32_t code : {8, 11, 21, 22, 23, 26, 30, 31})
        EXPECT_TRUE(QuarnEngine::KeyboardSupportedOn(code)) << code;
    // These are the direct neighbours of the supported codes, such as 20 and 24 around the run 21
    // to 23, plus a negative code and the largest one, which must be answered with false too.
    for (const int32_t code : {-1, 0, 7, 9, 10, 12, 20, 24, 25, 27, 29, 32, INT32_MAX})
        EXPECT_FALSE(QuarnEngine::KeyboardSupportedOn(code)) << code;
    EXPECT_TRUE(TouchScreenKeyboard::get_isSupported()); // this player reports platform code 8
}
} // namespace
