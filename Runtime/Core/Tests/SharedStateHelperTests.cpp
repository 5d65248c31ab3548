// Process-wide small state: the copy buffer, yes/no preferences and the user-authorization dialog hook.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Shell/UserDefaults.h"
#include "Runtime/Core/Utilities/BoolPreference.h"
#include "Runtime/Core/Utilities/CopyBuffer.h"
#include "Runtime/Core/Utilities/UserAuthorizationDialog.h"

namespace
{
TEST(CopyBuffer, SetterReplacesAndGetterCopies)
{
    // Expects that nothing else in the process has filled the buffer yet.
    EXPECT_EQ(GetCopyBuffer(), "");
    SetCopyBuffer("copied text");
    std::string copy = GetCopyBuffer();
    // Changes the returned string to show that it does not share storage with the buffer.
    copy += " changed";
    EXPECT_EQ(GetCopyBuffer(), "copied text");
    SetCopyBuffer(nullptr);
    EXPECT_EQ(GetCopyBuffer(), "");
}

TEST(BoolPreference, OnlyExactYesAndNoOverrideTheDefault)
{
    // The match is on case and full length. "YES", "1" and "yes " have a default of false, so
    // accepting any of them as a yes would show up as true.
    const struct
    {
        const char* stored;
        bool defaultValue;
        bool expected;
    } cases[] = {
        {"yes", false, true}, {"no", true, false},   {"YES", false, false}, {"Yes", true, true},
        {"", true, true},     {"1", false, false},   {"yes ", false, false},
    };
    for (const auto& c : cases)
    {
        SetUserDefaultString("pref", c.stored);
        // The quotes make a trailing space or an empty string visible in the failure message.
        EXPECT_EQ(GetBoolPreference("pref", c.defaultValue), c.expected) << "'" << c.stored << "'";
    }
    EXPECT_TRUE(GetBoolPreference("missing-key", true));
    EXPECT_FALSE(GetBoolPreference("missing-key", false));
    EXPECT_TRUE(GetBoolPreference(nullptr, true));

    // Writes the same two strings the getter accepts.
    SetBoolPreference("flag", true);
    EXPECT_EQ(GetUserDefaultString("flag", "?"), "yes");
    SetBoolPreference("flag", false);
    EXPECT_EQ(GetUserDefaultString("flag", "?"), "no");
    // The default is true, so a false here must come from the stored "no".
    EXPECT_FALSE(GetBoolPreference("flag", true));
}

TEST(UserAuthorizationDialog, StartsHiddenAndTheHookAnswersNull)
{
    // A reference to the process-wide state, so the write to shown below is seen by the hook.
    UserAuthorizationDialogState& state = GetUserAuthorizationDialogState();
    EXPECT_EQ(state.mode, 3);
    EXPECT_EQ(state.shown, 0);
    EXPECT_EQ(state.dialog, 0);
    EXPECT_EQ(GetUserAuthorizationDialog(), nullptr);
    // No dialog object can be made here: even when asked to show, the GUI dispatches as usual.
    state.shown = 1;
    EXPECT_EQ(GetUserAuthorizationDialog(), nullptr);
    EXPECT_EQ(state.dialog, 0);
    // Hides the dialog again, since the state outlives this test.
    state.shown = 0;
}
} // namespace
