// The shell's one on-screen keyboard: parameters that open it (a null text empty, types outside the eight
// layouts taken as the default, a keyboard still up taken down first), the user's edit, Done and Cancel (the
// initial text answered after a cancel), nothing to edit while none is up, the composition that lives only
// while the keyboard is up and no edit commits it, and the hidden input line only over the layouts that allow it.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Shell/Keyboard.h"

namespace
{
class Keyboard : public ::testing::Test
{
protected:
    void SetUp() override { QuarnKeyboardReset(); }
    void TearDown() override { QuarnKeyboardReset(); }
};

TEST_F(Keyboard, ParametersOpenItAndTheUserEditsFinishesOrCancelsIt)
{
    EXPECT_FALSE(QuarnKeyboardIsActive()) << "no keyboard yet";
    EXPECT_FALSE(QuarnKeyboardUserEdit("x"));
    QuarnKeyboardShow();
    EXPECT_FALSE(QuarnKeyboardIsActive()) << "showing needs a keyboard";

    QuarnKeyboardSetParams(4, 1, 0, 1, 0, "Tom", "Your name");
    const QuarnKeyboardRecord& k = QuarnKeyboardState();
    EXPECT_TRUE(QuarnKeyboardIsActive());
    EXPECT_FALSE(QuarnKeyboardIsDone());
    EXPECT_EQ(k.type, 4);
    EXPECT_TRUE(k.autocorrection);
    EXPECT_TRUE(k.secure);
    EXPECT_EQ(k.placeholder, "Your name");
    EXPECT_EQ(QuarnKeyboardGetText(), "Tom");
    EXPECT_TRUE(QuarnKeyboardUserEdit("Tim"));
    EXPECT_EQ(QuarnKeyboardGetText(), "Tim");
    EXPECT_TRUE(QuarnKeyboardUserDone());
    EXPECT_TRUE(QuarnKeyboardIsDone());
    EXPECT_FALSE(QuarnKeyboardIsActive());
    EXPECT_FALSE(QuarnKeyboardWasCanceled());
    EXPECT_EQ(QuarnKeyboardGetText(), "Tim");
    EXPECT_FALSE(QuarnKeyboardUserEdit("late")) << "a finished keyboard takes no edit";

    // New parameters reset done and cancel; a cancelled keyboard answers its initial text.
    QuarnKeyboardSetParams(99, 0, 1, 0, 1, nullptr, nullptr);
    EXPECT_EQ(k.type, 0) << "not one of the eight layouts";
    EXPECT_EQ(QuarnKeyboardGetText(), "");
    EXPECT_FALSE(QuarnKeyboardIsDone());
    QuarnKeyboardUserEdit("typed");
    EXPECT_TRUE(QuarnKeyboardUserCancel());
    EXPECT_TRUE(QuarnKeyboardWasCanceled());
    EXPECT_TRUE(QuarnKeyboardIsDone());
    EXPECT_EQ(QuarnKeyboardGetText(), "");

    // A keyboard still up is taken down by new parameters, then opened with them.
    QuarnKeyboardSetParams(0, 0, 0, 0, 0, "a", "");
    QuarnKeyboardSetParams(0, 0, 0, 0, 0, "b", "");
    EXPECT_TRUE(QuarnKeyboardIsActive());
    EXPECT_FALSE(QuarnKeyboardIsDone());
    EXPECT_EQ(QuarnKeyboardGetText(), "b");
    QuarnKeyboardHide();
    EXPECT_TRUE(QuarnKeyboardIsDone());
    EXPECT_FALSE(QuarnKeyboardIsActive());
}

TEST_F(Keyboard, TheCompositionLivesWhileTheKeyboardIsUpUntilAnEditCommitsIt)
{
    EXPECT_FALSE(QuarnKeyboardUserCompose("ka")) << "nothing to compose into";
    EXPECT_EQ(QuarnKeyboardGetComposition(), "");
    QuarnKeyboardSetParams(0, 0, 0, 0, 0, "Tom", "");
    EXPECT_TRUE(QuarnKeyboardUserCompose("\xE3\x81\x8B"));
    EXPECT_EQ(QuarnKeyboardGetComposition(), "\xE3\x81\x8B");
    EXPECT_EQ(QuarnKeyboardGetText(), "Tom") << "composing leaves the text";
    EXPECT_TRUE(QuarnKeyboardUserCompose(""));
    EXPECT_EQ(QuarnKeyboardGetComposition(), "") << "an empty composition ends it";
    QuarnKeyboardUserCompose("ka");
    QuarnKeyboardUserEdit("Tom\xE3\x81\x8B");
    EXPECT_EQ(QuarnKeyboardGetComposition(), "") << "the edit committed it";
    // Whatever ends the keyboard ends its composition: done, cancel, hide, new parameters.
    struct Ending
    {
        const char* name;
        void (*end)();
    } endings[] = {
        {"done", [] { QuarnKeyboardUserDone(); }},
        {"cancel", [] { QuarnKeyboardUserCancel(); }},
        {"hide", [] { QuarnKeyboardHide(); }},
        {"new parameters", [] { QuarnKeyboardSetParams(0, 0, 0, 0, 0, "", ""); }},
    };
    for (const Ending& ending : endings)
    {
        QuarnKeyboardSetParams(0, 0, 0, 0, 0, "", "");
        ASSERT_TRUE(QuarnKeyboardUserCompose("ka"));
        ending.end();
        EXPECT_EQ(QuarnKeyboardGetComposition(), "") << ending.name;
        EXPECT_EQ(QuarnKeyboardState().composition, "") << ending.name;
    }
}

TEST_F(Keyboard, TheInputLineHidesOnlyOverTheLayoutsThatAllowIt)
{
    struct Row
    {
        int type;
        bool hidden;
    };
    const Row rows[] = {{0, true}, {1, true}, {2, true}, {3, true}, {4, false}, {5, false}, {6, false}, {7, true}};
    QuarnKeyboardSetInputHidden(true);
    for (const Row& row : rows)
    {
        QuarnKeyboardSetParams(row.type, 0, 0, 0, 0, "", "");
        EXPECT_EQ(QuarnKeyboardState().inputHidden, row.hidden) << row.type;
    }
    QuarnKeyboardSetInputHidden(false);
    EXPECT_FALSE(QuarnKeyboardState().inputHidden) << "applied at once to an active keyboard";
}
} // namespace
