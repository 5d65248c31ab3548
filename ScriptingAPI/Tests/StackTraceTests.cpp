// Stack-trace text: frames formatted from methods, raw traces cleaned line by line, and an exception folded
// into one message and one trace.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Library/Diagnostics.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Diagnostics/StackTraceText.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace
{
using QuarnEngine::StackTraceUtility;

// Cuts each UTF-16 unit to one byte, which is right for ASCII only; the texts in these tests are
// all ASCII.
std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

class StackTraceTest : public ::testing::Test
{
protected:
    // The tests look up classes in the engine's image and create managed strings, so the engine
    // must be running before each of them.
    void SetUp() override { EngineApiTests::StartEngineApi(); }
};

TEST_F(StackTraceTest, FramesShowTypeMethodAndParameterTypes)
{
    tollan::Image* image = tollan::FindImage("QuarnEngine.dll");
    // The last argument is the number of parameters, which picks the overload.
    const tollan::Method* clamp = tollan::FindMethod(tollan::FindClass(image, "QuarnEngine", "Vector3"), "ClampMagnitude", 2);
    const tollan::Method* zero = tollan::FindMethod(tollan::FindClass(image, "QuarnEngine", "Vector3"), "GetZero", 0);
    ASSERT_NE(clamp, nullptr);
    ASSERT_NE(zero, nullptr);
    // The null in the middle stands for a frame without a method and gives no line, not even a
    // blank one. The declaring type is written with its namespace, the parameter types without.
    EXPECT_EQ(Narrow(QuarnEngine::FormatStackFrames({clamp, nullptr, zero})),
              "QuarnEngine.Vector3:ClampMagnitude(Vector3, Single)\nQuarnEngine.Vector3:GetZero()\n");
}

TEST_F(StackTraceTest, PostprocessingCleansEachLine)
{
    const std::u16string folder = u"/Project/";
    struct Case
    {
        const char16_t* text;
        // When set, the trace ends at the first QuarnEditor line, so Game.C:D() after it is lost
        // too, and a leading line that is only an offset is dropped. When not set, both stay.
        bool strip;
        const char* expected;
    };
    // The first rows cover cleaning that does not depend on the flag: outer spaces, a leading
    // "at", offsets and unknown positions go, native, wrapper, unknown and blank lines are left
    // out, and a known position becomes "(from Assets/Hero.cs:12)" with the folder cut off and
    // slashes turned. The two Debug:Log rows differ: the bare line is dropped, while the one with
    // a position stays and loses only the position.
    const Case cases[] = {
        {u"  Game.Hero:Jump() src /Project/Assets\\Hero.cs:12  \n", false, "Game.Hero:Jump() (from Assets/Hero.cs:12)\n"},
        {u"at Game.Hero:Jump () [0x0001c] src <unknown>:0", false, "Game.Hero:Jump ()\n"},
        {u"(native) Game.Hero:Native()\n\nGame.Hero:Run()", false, "Game.Hero:Run()\n"},
        {u"Game.A:B()\n(wrapper invoke) X\n<unknown method>\nGame.C:D()", false, "Game.A:B()\nGame.C:D()\n"},
        {u"Game.A:B()\nQuarnEditor.View:Render()\nGame.C:D()", true, "Game.A:B()\n"},
        {u"Game.A:B()\nQuarnEditor.View:Render()\nGame.C:D()", false, "Game.A:B()\nQuarnEditor.View:Render()\nGame.C:D()\n"},
        {u"QuarnEngine.Debug:Log(Object)\nQuarnEngine.Logger:Log(LogType, Object)\nGame.A:B()", true,
         "QuarnEngine.Logger:Log(LogType, Object)\nGame.A:B()\n"},
        {u"QuarnEngine.Debug:Log(Object) (from x.cs:3)\nGame.A:B()", true, "QuarnEngine.Debug:Log(Object)\nGame.A:B()\n"},
        {u"[0x00010]\nGame.A:B()", true, "Game.A:B()\n"},
        {u"[0x00010]\nGame.A:B()", false, "[0x00010]\nGame.A:B()\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Narrow(QuarnEngine::PostprocessStackTraceText(c.text, c.strip, folder)), c.expected) << Narrow(c.text);

    // The project folder is static state that outlives the call and the test, so it is set before
    // the functions that use it.
    StackTraceUtility::SetProjectFolder(tollan::NewString("TOLLANTOBEIMPLEMENTED"));
    // A null trace is accepted here and does not raise, unlike in FormatStackTrace.
    EXPECT_EQ(tollan::StringToUTF8(StackTraceUtility::PostprocessStacktrace(nullptr, true)), "");
    EXPECT_EQ(tollan::StringToUTF8(StackTraceUtility::PostprocessStacktrace(tollan::NewString("a\\b"), false)), "a/b\n");
    StackTraceUtility::SetProjectFolder(tollan::NewString(""));
    EXPECT_EQ(EngineApiTests::RaisedClass([] { StackTraceUtility::PostprocessStacktrace(tollan::NewString("x"), false); }),
              "System.ArgumentException");
    // The block above changed the shared folder, so it is set again for whatever runs next.
    StackTraceUtility::SetProjectFolder(tollan::NewString("TOLLANTOBEIMPLEMENTED"));
}

TEST_F(StackTraceTest, ExceptionChainsFoldInnermostFirst)
{
    using QuarnEngine::ExceptionLevel;
    // The levels are listed from the outermost to the innermost, the order in which a chain is
    // walked; folding turns them round.
    const std::vector<ExceptionLevel> levels = {
        {u"OuterException", u"outer", true, u"Game.A:Outer()"},
        {u"MiddleException", u"   ", true, u"Game.A:Middle()"},
        {u"InnerException", u"inner", true, u"Game.A:Inner()"},
    };
    std::u16string message, trace;
    QuarnEngine::FoldExceptionChain(levels, u"Game.Caller:Run()\n", message, trace);
    // Only the innermost level supplies the message; the outer ones appear in the trace alone.
    EXPECT_EQ(Narrow(message), "InnerException: inner");
    // The blank message of the middle level leaves its line without a colon and text. The caller's
    // trace comes once, at the very end.
    EXPECT_EQ(Narrow(trace), "Game.A:Inner()\nRaised again as MiddleException\nGame.A:Middle()\n"
                             "Raised again as OuterException: outer\nGame.A:Outer()\nGame.Caller:Run()\n");

    tollan::String* text = nullptr;
    tollan::String* stack = nullptr;
    tollan::Object* raised = tollan::CreateCoreException("InvalidOperationException", "no way");
    StackTraceUtility::ExtractStringFromExceptionInternal(raised, &text, &stack);
    EXPECT_EQ(tollan::StringToUTF8(text), "InvalidOperationException: no way");
    // Null and an object that is no exception are both refused. The string goes through void*
    // because the C++ types are not related as far as the compiler is told.
    for (tollan::Object* bad : {static_cast<tollan::Object*>(nullptr), static_cast<tollan::Object*>(static_cast<void*>(tollan::NewString("x")))})
        EXPECT_EQ(EngineApiTests::RaisedClass([&] { StackTraceUtility::ExtractStringFromExceptionInternal(bad, &text, &stack); }),
                  "System.ArgumentException");
}
} // namespace

namespace
{
// The same folding as above, but starting from real exception objects, whose inner exceptions and
// traces must be read correctly first.
TEST_F(StackTraceTest, AnExceptionWithTwoInnerOnesGivesTheInnermostAndTwoRethrowLines)
{
    tollan::Object* innermost = tollan::CreateCoreException("FormatException", "bad digit");
    tollan::Object* middle = tollan::CreateCoreException("InvalidOperationException", "parse failed");
    tollan::Object* outer = tollan::CreateCoreException("ArgumentException", "load failed");
    tollan::SetExceptionInnerException(middle, innermost);
    tollan::SetExceptionInnerException(outer, middle);
    // These exceptions are never thrown, so they have no trace of their own and each gets one by
    // hand.
    static_cast<tollan::ExceptionObject*>(innermost)->stackTrace = tollan::NewString("Game.Parser:Digit()");
    static_cast<tollan::ExceptionObject*>(middle)->stackTrace = tollan::NewString("Game.Parser:Parse()");
    static_cast<tollan::ExceptionObject*>(outer)->stackTrace = tollan::NewString("Game.Level:Load()");
    tollan::String* text = nullptr;
    tollan::String* stack = nullptr;
    StackTraceUtility::ExtractStringFromExceptionInternal(outer, &text, &stack);
    EXPECT_EQ(tollan::StringToUTF8(text), "FormatException: bad digit");
    // Each rethrow line stands between the trace of the inner exception and that of the one named
    // in it.
    EXPECT_EQ(tollan::StringToUTF8(stack), "Game.Parser:Digit()\nRaised again as InvalidOperationException: parse failed\n"
                                           "Game.Parser:Parse()\nRaised again as ArgumentException: load failed\n"
                                           "Game.Level:Load()\n");

    // A chain that comes back to one of its members ends there instead of running forever.
    tollan::SetExceptionInnerException(innermost, outer);
    // The chain is now outer, middle, innermost and outer again. The walk has to stop at the
    // repeated one, so the innermost exception and its message stay the same as before.
    StackTraceUtility::ExtractStringFromExceptionInternal(outer, &text, &stack);
    EXPECT_EQ(tollan::StringToUTF8(text), "FormatException: bad digit");
}

TEST_F(StackTraceTest, StackTraceObjectsFormatWithFilePositionsOutsideTheLoggingTypes)
{
    tollan::Image* image = tollan::FindImage("QuarnEngine.dll");
    const tollan::Method* clamp = tollan::FindMethod(tollan::FindClass(image, "QuarnEngine", "Vector3"), "ClampMagnitude", 2);
    // A method of a logging type, whose frame is to appear without its file position.
    const tollan::Method* log = tollan::FindMethod(tollan::FindClass(image, "QuarnEngine", "Debug"), "Log", 1);
    const tollan::Method* zero = tollan::FindMethod(tollan::FindClass(image, "QuarnEngine", "Vector3"), "GetZero", 0);
    ASSERT_NE(log, nullptr);
    StackTraceUtility::SetProjectFolder(tollan::NewString("/Project/"));
    // One row for each way a frame can print: file inside the project, logging type, no method,
    // file outside the project, and no file at all.
    const struct
    {
        const tollan::Method* method;
        const char* file;
        int32_t line;
    } frames[] = {
        {clamp, "/Project/Assets/Hero.cs", 12},
        {log, "/Project/Assets/Debug.cs", 3},
        {nullptr, "/Project/x.cs", 1},
        {zero, "/Elsewhere/Zero.cs", 7},
        {zero, nullptr, 0},
    };
    tollan::StackTraceObject* trace = tollan::StackTraceObject::New(0, false);
    // The trace is created without real frames of interest, then its array is replaced, so the
    // result depends on the table and not on the test's own call stack.
    trace->_frames = tollan::NewArray(tollan::StackFrameObject::ManagedClass(), 5);
    for (int i = 0; i < 5; ++i)
    {
        auto* frame = static_cast<tollan::StackFrameObject*>(tollan::NewObject(tollan::StackFrameObject::ManagedClass()));
        frame->_method = tollan::MethodBaseObject::Of(frames[i].method);
        // A missing file stays null and is not turned into a string, as a real frame without a
        // position would have it.
        frame->_fileName = frames[i].file != nullptr ? tollan::NewString(frames[i].file) : nullptr;
        frame->_line = frames[i].line;
        static_cast<tollan::StackFrameObject**>(tollan::GetArrayData(trace->_frames))[i] = frame;
    }
    // Five frames give four lines, since the one without a method is skipped although it has a
    // file. Only paths below /Project/ are shortened; the other is printed whole.
    EXPECT_EQ(tollan::StringToUTF8(StackTraceUtility::FormatStackTrace(trace)),
              "QuarnEngine.Vector3:ClampMagnitude(Vector3, Single) (from Assets/Hero.cs:12)\n"
              "QuarnEngine.Debug:Log(Object)\n"
              "QuarnEngine.Vector3:GetZero() (from /Elsewhere/Zero.cs:7)\n"
              "QuarnEngine.Vector3:GetZero()\n");
    StackTraceUtility::SetProjectFolder(tollan::NewString(""));
    EXPECT_EQ(EngineApiTests::RaisedClass([] { StackTraceUtility::FormatStackTrace(nullptr); }),
              "System.NullReferenceException");
}
} // namespace
