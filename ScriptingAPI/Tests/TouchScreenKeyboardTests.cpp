// TouchScreenKeyboard over stand-in engine keyboards: what each Open form hands the constructor's call, the
// queries reaching the instance's own keyboard, one release per keyboard, and the supported platforms.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tollan/InternalCalls.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Input/KeyboardPlatforms.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace
{
using QuarnEngine::TouchScreenKeyboard;
using QuarnEngine::TouchScreenKeyboard_InternalConstructorHelperArguments;
using QuarnEngine::TouchScreenKeyboardType;

struct StandInKeyboard
{
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments;
    std::string text;
    std::string placeholder;
    int32_t active = 0;
};

int gTouchScreenKeyboardReleased = 0;
int32_t gHideInput = -1;

StandInKeyboard* Of(TouchScreenKeyboard* self) { return static_cast<StandInKeyboard*>(self->m_Ptr); }

void CreateKeyboard(TouchScreenKeyboard* self, TouchScreenKeyboard_InternalConstructorHelperArguments* arguments,
            tollan::String* text, tollan::String* placeholder)
{
    self->m_Ptr = new StandInKeyboard{*arguments, tollan::StringToUTF8(text), tollan::StringToUTF8(placeholder)};
}
void DestroyKeyboard(TouchScreenKeyboard* self)
{
    delete Of(self);
    ++gTouchScreenKeyboardReleased;
}
tollan::String* GetKeyboardText(TouchScreenKeyboard* self) { return tollan::NewString(Of(self)->text.c_str()); }
void SetKeyboardText(TouchScreenKeyboard* self, tollan::String* value) { Of(self)->text = tollan::StringToUTF8(value); }
// Booleans cross as one byte each way.
void SetHideInput(bool value) { gHideInput = value ? 1 : 0; }
bool GetActive(TouchScreenKeyboard* self) { return Of(self)->active != 0; }
void SetActive(TouchScreenKeyboard* self, bool value) { Of(self)->active = value ? 1 : 0; }
bool GetDone(TouchScreenKeyboard*) { return false; }
bool GetCanceled(TouchScreenKeyboard*) { return true; }

void TouchScreenKeyboardRegisterStandIns()
{
    const std::string prefix = "QuarnEngine.TouchScreenKeyboard::";
    const auto add = [&](const char* name, const void* function) {
        tollan::RegisterInternalCall((prefix + name).c_str(), function);
    };
    add("TouchScreenKeyboard_InternalConstructorHelper", reinterpret_cast<const void*>(&CreateKeyboard));
    add("Destroy", reinterpret_cast<const void*>(&DestroyKeyboard));
    add("get_text", reinterpret_cast<const void*>(&GetKeyboardText));
    add("set_text", reinterpret_cast<const void*>(&SetKeyboardText));
    add("set_hideInput", reinterpret_cast<const void*>(&SetHideInput));
    add("get_active", reinterpret_cast<const void*>(&GetActive));
    add("set_active", reinterpret_cast<const void*>(&SetActive));
    add("get_done", reinterpret_cast<const void*>(&GetDone));
    add("get_wasCanceled", reinterpret_cast<const void*>(&GetCanceled));
}

class TouchScreenKeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The stand-ins are registered before the image is sealed (StartEngineApi).
        EngineApiTests::StartEngineApi();
        gTouchScreenKeyboardReleased = 0;
    }
};

TEST_F(TouchScreenKeyboardTest, EachOpenFormHandsItsFlagsAndPlaceholderToANewKeyboard)
{
    tollan::String* text = tollan::NewString("name");
    TouchScreenKeyboard* keyboards[] = {
        TouchScreenKeyboard::Open(text, TouchScreenKeyboardType::EmailAddress, true, true),
        TouchScreenKeyboard::Open(text, TouchScreenKeyboardType::NumberPad, false, false, true),
        TouchScreenKeyboard::Open(text, TouchScreenKeyboardType::Default, true, false, true, true,
                                  tollan::NewString("your name")),
    };
    const struct
    {
        uint32_t type, autocorrection, multiline, secure, alert;
        const char* placeholder;
    } expected[] = {{7, 1, 1, 0, 0, ""}, {4, 0, 0, 1, 0, ""}, {0, 1, 0, 1, 1, "your name"}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_NE(keyboards[i], nullptr);
        const StandInKeyboard* native = Of(keyboards[i]);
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

    keyboards[1]->set_text(tollan::NewString("1234"));
    keyboards[1]->set_active(true);
    EXPECT_EQ(tollan::StringToUTF8(keyboards[1]->get_text()), "1234");
    EXPECT_EQ(tollan::StringToUTF8(keyboards[0]->get_text()), "name");
    EXPECT_TRUE(keyboards[1]->get_active());
    EXPECT_EQ(Of(keyboards[1])->active, 1);
    EXPECT_FALSE(keyboards[0]->get_active());
    EXPECT_FALSE(keyboards[1]->get_done());
    EXPECT_TRUE(keyboards[1]->get_wasCanceled());
    TouchScreenKeyboard::set_hideInput(true);
    EXPECT_EQ(gHideInput, 1);
    TouchScreenKeyboard::set_hideInput(false);
    EXPECT_EQ(gHideInput, 0);

    // The finalizer releases each keyboard once, however often it runs.
    for (TouchScreenKeyboard* keyboard : keyboards)
    {
        keyboard->Finalize();
        keyboard->Finalize();
    }
    EXPECT_EQ(gTouchScreenKeyboardReleased, 3);
}

TEST_F(TouchScreenKeyboardTest, SupportedOnTheKeyboardPlatformsOnly)
{
    for (const int32_t code : {8, 11, 21, 22, 23, 26, 30, 31})
        EXPECT_TRUE(QuarnEngine::KeyboardSupportedOn(code)) << code;
    for (const int32_t code : {-1, 0, 7, 9, 10, 12, 20, 24, 25, 27, 29, 32, INT32_MAX})
        EXPECT_FALSE(QuarnEngine::KeyboardSupportedOn(code)) << code;
    EXPECT_TRUE(TouchScreenKeyboard::get_isSupported()); // this player reports platform code 8
}
} // namespace

void EngineApiTests::RegisterKeyboardStandIns()
{
    TouchScreenKeyboardRegisterStandIns();
}
