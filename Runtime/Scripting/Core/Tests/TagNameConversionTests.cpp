// Tag names from scripts: defined names give their tag value, a null name and an undefined one raise the
// managed exceptions with their messages.
#include <string>

#include "Platform/Tollan/Exception.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"
#include "Runtime/Scripting/Core/Tests/ScriptedObjectsTestSupport.h"

namespace ScriptedObjectsTests
{
namespace
{
// Gives the tests a live TagManager that knows one tag of their own, and a managed call whose
// outcome can be compared as plain values. LookUp reads whatever manager the slot holds at that
// moment, so a test can swap or clear the slot after SetUp.
class TagNameConversion : public ScriptedObjectsFixture
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, since the manager is produced and put into its slot on top
        // of what it prepares.
        ScriptedObjectsFixture::SetUp();
        tags = static_cast<TagManager*>(Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(tags, nullptr);
        tags->Reset();
        // Only "Lever" is added here; "Untagged" and "MainCamera", which the tests also expect,
        // are the manager's own.
        tags->RegisterDefaultTag(20000, "Lever");
        SetManagerInSlot(kTagManagerSlot, tags);
    }

    /// Calls the managed tag look-up with the name (null: a null string); the result and what it raised.
    struct Outcome
    {
        int32_t tag = 0;
        std::string exceptionClass; // "" when nothing was raised
        std::string message;
    };
    Outcome LookUp(const char* name) const
    {
        ScriptingInvocation invocation(Classes().tagCalls, "TagIndex");
        invocation.arguments.AddString(name);
        // Most cases raise on purpose, so the exception is handed back through `raised` and not
        // logged.
        invocation.logException = false;
        ScriptingExceptionPtr raised = nullptr;
        Outcome outcome;
        outcome.tag = invocation.InvokeInt(raised);
        if (raised != nullptr)
        {
            // The class name comes without its namespace, so the cases hold "QuarnException" and
            // not a qualified name.
            outcome.exceptionClass = GetScriptingClassName(GetScriptingObjectClass(raised));
            outcome.message = ScriptingStringToUTF8(tollan::GetExceptionMessage(raised));
        }
        return outcome;
    }

    TagManager* tags = nullptr;
};
} // namespace

TEST_F(TagNameConversion, DefinedNamesGiveTheirTagAndOthersRaise)
{
    // A null name and an empty one are different errors: null raises NullReferenceException, while
    // "" counts as an undefined name and leaves two spaces in its message. "100%s" shows that the
    // name is put into the message as text and never read as a format.
    const struct
    {
        const char* name;
        int32_t tag;
        const char* exceptionClass;
        const char* message;
    } cases[] = {
        {"Untagged", 0, "", ""},
        {"MainCamera", 5, "", ""},
        {"Lever", 20000, "", ""},
        {nullptr, 0, "NullReferenceException", "Tag: tag name is null."},
        {"player", 0, "QuarnException", "Tag: player is not defined."},
        {"", 0, "QuarnException", "Tag:  is not defined."},
        {"100%s", 0, "QuarnException", "Tag: 100%s is not defined."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
        const Outcome outcome = LookUp(c.name);
        // Checked for the raising cases too: the tag is 0 whenever the look-up raises.
        EXPECT_EQ(outcome.tag, c.tag);
        EXPECT_EQ(outcome.exceptionClass, c.exceptionClass);
        EXPECT_EQ(outcome.message, c.message);
    }
    // The QuarnException is the engine image's own class.
    ScriptingInvocation undefined(Classes().tagCalls, "TagIndex");
    undefined.arguments.AddString("Nobody");
    undefined.logException = false;
    // LookUp keeps only the class name, so this call is made directly to have the exception object
    // and compare its class by identity.
    ScriptingExceptionPtr raised = nullptr;
    undefined.Invoke(raised);
    EXPECT_EQ(GetScriptingObjectClass(raised), Image().quarnException);
}

TEST_F(TagNameConversion, WithoutATagManagerNoNameIsDefined)
{
    // With the slot empty even "Untagged", which otherwise gives 0, has to raise the ordinary
    // undefined-tag exception.
    SetManagerInSlot(kTagManagerSlot, nullptr);
    const Outcome outcome = LookUp("Untagged");
    EXPECT_EQ(outcome.exceptionClass, "QuarnException");
    EXPECT_EQ(outcome.message, "Tag: Untagged is not defined.");
}
} // namespace ScriptedObjectsTests
