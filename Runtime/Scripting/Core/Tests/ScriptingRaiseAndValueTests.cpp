// Exceptions raised from native code towards scripts (classes, messages, the 5119-character cut), managed
// strings turned into UTF-8 (surrogates, zero bytes, null), array element sizes and addresses, and objects
// made with and without their constructor.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingExceptions.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingMethodQueries.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"
#include "Runtime/Scripting/Core/InternalCalls.h"
#include "Runtime/Scripting/Core/Tests/RaiseTestsClasses.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestFixture.h"

// The directive below stays within this file's namespace: a jumbo unit shares the global one.
namespace ScriptingRaiseAndValueCases
{
using namespace ScriptingTests;

namespace
{
// Internal calls as the engine's bindings raise from them.
void RaiseIndexOutOfRange()
{
    RaiseIndexOutOfRangeException("index %d is outside 0..%d", 7, 3);
}
void RaiseNull()
{
    RaiseNullException("no %s", "target");
}
void RaiseInvalidOperation()
{
    RaiseInvalidOperationException("not %s", "now");
}
void RaiseNullForObject(tollan::Object* object)
{
    RaiseNullExceptionForObject(object);
}
void RaiseQuarnFormatted()
{
    RaiseQuarnException("%s %d", "code", 5);
}
void* CheckHandleNotNull(void* handle)
{
    return reinterpret_cast<void*>(CheckScriptingArgumentNotNull(reinterpret_cast<intptr_t>(handle)));
}

/// "Raisers" of "RaiseTests.dll" (declared in RaiseTestsClasses.decl), its internal calls registered first.
ScriptingClassPtr Raisers()
{
    static const ScriptingClassPtr raisers = [] {
        const std::pair<const char*, const void*> calls[] = {
            {"Raisers::IndexOutOfRange", reinterpret_cast<const void*>(&RaiseIndexOutOfRange)},
            {"Raisers::Null", reinterpret_cast<const void*>(&RaiseNull)},
            {"Raisers::InvalidOperation", reinterpret_cast<const void*>(&RaiseInvalidOperation)},
            {"Raisers::NullForObject", reinterpret_cast<const void*>(&RaiseNullForObject)},
            {"Raisers::QuarnFormatted", reinterpret_cast<const void*>(&RaiseQuarnFormatted)},
            {"Raisers::CheckHandleNotNull", reinterpret_cast<const void*>(&CheckHandleNotNull)},
        };
        for (const auto& call : calls)
            RegisterInternalCall(call.first, call.second);
        return GetRaiseTestsClasses().Raisers;
    }();
    return raisers;
}

class ScriptingRaiseTest : public ScriptingFixture
{
protected:
    /// Calls the method quietly and gives what it raised.
    static ScriptingExceptionPtr Raised(ScriptingInvocation& invocation)
    {
        invocation.logException = false;
        ScriptingExceptionPtr raised = nullptr;
        invocation.Invoke(raised);
        return raised;
    }
    static std::string MessageOf(ScriptingExceptionPtr exception)
    {
        return ScriptingStringToUTF8(tollan::GetExceptionMessage(exception));
    }
    static std::string ClassOf(ScriptingExceptionPtr exception)
    {
        return exception != nullptr ? GetScriptingClassName(GetScriptingObjectClass(exception)) : "(none)";
    }
};

TEST_F(ScriptingRaiseTest, EachRaiseGivesItsClassWithTheFormattedMessage)
{
    struct Case
    {
        const char* method;
        const char* className;
        const char* message;
    };
    const Case cases[] = {
        {"IndexOutOfRange", "IndexOutOfRangeException", "index 7 is outside 0..3"},
        {"Null", "NullReferenceException", "no target"},
        {"InvalidOperation", "InvalidOperationException", "not now"},
        {"NullForObject", "NullReferenceException", ""},
        {"QuarnFormatted", "QuarnException", "code 5"},
    };
    for (const Case& c : cases)
    {
        ScriptingInvocation invocation(Raisers(), c.method);
        ASSERT_NE(invocation.method, nullptr) << c.method;
        if (GetScriptingMethodParamCount(invocation.method) == 1)
            invocation.arguments.AddObject(nullptr);
        ScriptingExceptionPtr raised = Raised(invocation);
        ASSERT_NE(raised, nullptr) << c.method;
        EXPECT_EQ(ClassOf(raised), c.className) << c.method;
        EXPECT_EQ(MessageOf(raised), c.message) << c.method;
    }
    // QuarnException comes from the first loaded assembly, the others from the core library.
    ScriptingInvocation quarn(Raisers(), "QuarnFormatted");
    EXPECT_EQ(GetScriptingObjectClass(Raised(quarn)), Image().quarnException);
    ScriptingInvocation argument(Image().testCalls, "RaiseLongArgument");
    argument.arguments.AddInt(1);
    EXPECT_EQ(GetScriptingObjectClass(Raised(argument)), tollan::GetCoreClasses().argumentException);
}

TEST_F(ScriptingRaiseTest, LongMessagesAreCutAt5119Characters)
{
    for (int32_t length : {5118, 5119, 5120, 6000})
    {
        ScriptingInvocation invocation(Image().testCalls, "RaiseLongArgument");
        invocation.arguments.AddInt(length);
        ScriptingExceptionPtr raised = Raised(invocation);
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(MessageOf(raised), std::string(size_t(std::min(length, 5119)), 'x')) << length;
    }
}

TEST_F(ScriptingRaiseTest, NullArgumentChecksRaiseWithTheNullTextAndPassOtherValuesThrough)
{
    ScriptingInvocation object(Image().testCalls, "CheckNotNull");
    object.arguments.AddObject(nullptr);
    ScriptingExceptionPtr raised = Raised(object);
    EXPECT_EQ(ClassOf(raised), "NullReferenceException");
    EXPECT_EQ(MessageOf(raised), "(null)");

    ScriptingObjectPtr value = NewScriptingObject(Image().spinner);
    ScriptingInvocation passing(Image().testCalls, "CheckNotNull");
    passing.arguments.AddObject(value);
    ScriptingExceptionPtr none = nullptr;
    EXPECT_EQ(passing.Invoke(none), value);
    EXPECT_EQ(none, nullptr);

    ScriptingInvocation handle(Raisers(), "CheckHandleNotNull");
    handle.arguments.AddIntPtr(nullptr);
    EXPECT_EQ(MessageOf(Raised(handle)), "(null)");
}

TEST_F(ScriptingRaiseTest, StringsConvertToUtf8LenientlyAndKeepZeroBytes)
{
    struct Case
    {
        std::u16string units;
        std::string utf8;
    };
    const Case cases[] = {
        {u"plain", "plain"},
        {u"\u00e9\u20ac", "\xC3\xA9\xE2\x82\xAC"},
        // A surrogate pair is one 4-byte sequence.
        {std::u16string{char16_t(0xD83D), char16_t(0xDE00)}, "\xF0\x9F\x98\x80"},
        // Lone surrogates become 3-byte sequences of their own, wherever they stand.
        {std::u16string{u'A', char16_t(0xD800), u'B'}, "A\xED\xA0\x80" "B"},
        {std::u16string{char16_t(0xDC00)}, "\xED\xB0\x80"},
        {std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, "\xED\xB8\x80\xED\xA0\xBD"},
        {std::u16string{char16_t(0xD800)}, "\xED\xA0\x80"},
        {u"", ""},
    };
    for (const Case& c : cases)
    {
        ScriptingStringPtr string = tollan::NewStringFromUTF16(c.units.data(), int32_t(c.units.size()));
        EXPECT_EQ(ScriptingStringToUTF8(string), c.utf8);
        EXPECT_EQ(GetScriptingStringLength(string), int32_t(c.units.size()));
    }

    EXPECT_EQ(ScriptingStringToUTF8(nullptr), "");
    EXPECT_EQ(GetScriptingStringLength(nullptr), 0);
    ScriptingStringPtr zeros = CreateScriptingStringWithLength("a\0b", 3);
    EXPECT_EQ(GetScriptingStringLength(zeros), 3);
    EXPECT_EQ(ScriptingStringToUTF8(zeros), std::string("a\0b", 3));
    EXPECT_EQ(CreateScriptingStringWithLength(nullptr, 2), nullptr);
    EXPECT_EQ(ScriptingStringToUTF8(CreateScriptingString("h\xC3\xA9")), "h\xC3\xA9");

    ScriptingStringArg none;
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(none.ToUTF8(), "");
    ScriptingStringArg some{CreateScriptingString("text")};
    EXPECT_FALSE(some.IsNull());
    EXPECT_EQ(some.GetUTF8(), "text");
}

TEST_F(ScriptingRaiseTest, ArrayElementSizesAndAddressesFollowTheElementClass)
{
    const tollan::CoreClasses& core = tollan::GetCoreClasses();
    struct Case
    {
        ScriptingClassPtr klass;
        int32_t size;
    };
    const Case cases[] = {
        {core.boolean, 1}, {core.byte, 1},   {core.sbyte, 1},   {core.charClass, 2},   {core.int16, 2},
        {core.uint16, 2},  {core.int32, 4},  {core.uint32, 4},  {core.single, 4},      {core.int64, 8},
        {core.uint64, 8},  {core.doubleClass, 8}, {core.intPtr, 8}, {core.string, 8}, {core.object, 8},
        {Image().spinner, 8},
        // A value type takes its value size (instance size less the header), an enumeration its underlying
        // type's size.
        {Image().vector2, 8}, {Image().spinMode, 4},
        {core.voidClass, 0}, {nullptr, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetScriptingArrayElementSize(c.klass), c.size) << (c.klass ? GetScriptingClassName(c.klass) : "null");

    ScriptingArrayPtr points = NewScriptingArray(Image().vector2, 0, 3);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(GetScriptingArrayLength(points), 3);
    EXPECT_EQ(GetScriptingArrayElementAddress(points, 2, 8), reinterpret_cast<char*>(points) + 32 + 16);
    EXPECT_EQ(GetScriptingArrayLength(nullptr), 0);
    EXPECT_EQ(NewScriptingArray(core.int32, 4, -1), nullptr);

    ScriptingArrayPtr strings = NewScriptingArray(core.string, 8, 2);
    ScriptingObjectPtr text = CreateScriptingString("second");
    SetScriptingArrayObjectElement(strings, 1, text);
    EXPECT_EQ(GetScriptingArrayObjectElement(strings, 1), text);
    EXPECT_EQ(GetScriptingArrayObjectElement(strings, 0), nullptr);
    EXPECT_EQ(GetScriptingArrayElement(strings, 2), nullptr) << "the checked form refuses an index past the end";
    EXPECT_EQ(GetScriptingArrayClass(core.single, 1), tollan::GetArrayClass(core.single));
}

TEST_F(ScriptingRaiseTest, ObjectsAreMadeWithoutTheirConstructorAndConstructorFailuresAreCaughtOrLogged)
{
    ScriptingObjectPtr broken = NewScriptingObject(Image().brokenConstruction);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(GetScriptingObjectClass(broken), Image().brokenConstruction);
    EXPECT_EQ(NewScriptingObject(nullptr), nullptr);
    EXPECT_EQ(NewScriptingObject(Image().testCalls), nullptr) << "an abstract class has no instances";

    ScriptingExceptionPtr raised = nullptr;
    EXPECT_FALSE(RunScriptingDefaultConstructorCatch(broken, &raised));
    EXPECT_EQ(ClassOf(raised), "InvalidOperationException");
    EXPECT_EQ(MessageOf(raised), "construction failed");

    RunDefaultConstructorAndLog(broken);
    RunDefaultConstructorAndLog(nullptr);
    std::vector<LoggedEntry> entries = LoggedEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].exceptionEntry);
    EXPECT_EQ(entries[0].message, "InvalidOperationException: construction failed");
    EXPECT_EQ(entries[0].instanceID, 0);

    Vector2 point{3.0f, 4.0f};
    ScriptingObjectPtr boxed = BoxScriptingValue(Image().vector2, &point);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(static_cast<Vector2*>(UnboxScriptingValue(boxed))->y, 4.0f);
    EXPECT_EQ(BoxScriptingValue(Image().spinner, &point), nullptr) << "only value classes box";
    EXPECT_EQ(UnboxScriptingValue(nullptr), nullptr);
}
} // namespace

} // namespace ScriptingRaiseAndValueCases
