// Debug and Logger through the engine's log: the filter's cases as a table, the null message's text, the
// master switch, and the log type's flags as the log sink receives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Scripting/Bindings/TimeAndInput/TimeAndInputBindings.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingClassSource.h"
#include "Runtime/Scripting/Core/ScriptingStackTrace.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace
{
using QuarnEngine::Debug;
using QuarnEngine::Logger;
using QuarnEngine::LogType;

struct Logged
{
    std::string message;
    int32_t mode;
};
std::vector<Logged> gLogged;

void Capture(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t mode, int32_t)
{
    gLogged.push_back({message != nullptr ? message : "", mode});
}

class LoggingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EngineApiTests::StartEngineApi();
        gLogged.clear();
        SetLogPreprocessHook(&Capture);
    }
    void TearDown() override
    {
        SetLogPreprocessHook(nullptr);
        Logger* logger = Debug::get_logger().Get();
        logger->set_logEnabled(true);
        logger->set_filterLogType(LogType::Log);
    }
};

TEST_F(LoggingTest, TheThresholdPassesTypesUpToItAndExceptionsAlways)
{
    Logger* logger = Debug::get_logger().Get();
    EXPECT_TRUE(logger->get_logEnabled());
    EXPECT_EQ(logger->get_filterLogType(), LogType::Log);
    const LogType types[] = {LogType::Error, LogType::Assert, LogType::Warning, LogType::Log, LogType::Exception};
    const struct
    {
        LogType filter;
        bool enabled;
        bool passes[5];
    } cases[] = {
        {LogType::Log, true, {true, true, true, true, true}},
        {LogType::Error, true, {true, false, false, false, true}},
        {LogType::Warning, true, {true, true, true, false, true}},
        {LogType::Log, false, {false, false, false, false, false}},
    };
    for (const auto& c : cases)
    {
        logger->set_filterLogType(c.filter);
        logger->set_logEnabled(c.enabled);
        for (int i = 0; i < 5; ++i)
        {
            gLogged.clear();
            logger->Log(types[i], tollan::NewString("text"));
            EXPECT_EQ(logger->LogTypePassesFilter(types[i]), c.passes[i]) << int(c.filter) << " " << i;
            EXPECT_EQ(gLogged.size(), c.passes[i] ? 1u : 0u) << int(c.filter) << " " << i;
        }
    }
    // The master switch holds back exceptions too.
    gLogged.clear();
    Debug::LogException(static_cast<tollan::ExceptionObject*>(static_cast<void*>(
        tollan::CreateCoreException("InvalidOperationException", "held back"))));
    EXPECT_TRUE(gLogged.empty());
}

TEST_F(LoggingTest, MessagesReachTheLogWithTheirTypesFlags)
{
    Debug::Log(nullptr);
    Debug::LogWarning(tollan::NewString("careful"));
    Debug::LogError(tollan::NewString("broken"));
    ASSERT_EQ(gLogged.size(), 3u);
    EXPECT_EQ(gLogged[0].message, "Null");
    EXPECT_EQ(gLogged[0].mode, ScriptLogFlagsForLogType(3));
    EXPECT_EQ(gLogged[1].message, "careful");
    EXPECT_EQ(gLogged[1].mode, ScriptLogFlagsForLogType(2));
    EXPECT_EQ(gLogged[2].mode, ScriptLogFlagsForLogType(0));

    // A behaviour's print is a plain log through the same logger, dropped while the logger is off.
    gLogged.clear();
    QuarnEngine::MonoBehaviour::Print(tollan::NewString("printed"));
    Debug::get_logger()->set_logEnabled(false);
    QuarnEngine::MonoBehaviour::Print(tollan::NewString("silenced"));
    Debug::get_logger()->set_logEnabled(true);
    ASSERT_EQ(gLogged.size(), 1u);
    EXPECT_EQ(gLogged[0].message, "printed");
    EXPECT_EQ(gLogged[0].mode, ScriptLogFlagsForLogType(3));

    // An unknown type is logged with the assert flags; a non-engine context is not taken as an engine object.
    gLogged.clear();
    Debug::get_logger()->set_filterLogType(static_cast<LogType>(7));
    Debug::get_logger()->LogWithContext(static_cast<LogType>(7), tollan::NewString("seven"), tollan::NewString("ctx"));
    ASSERT_EQ(gLogged.size(), 1u);
    EXPECT_EQ(gLogged[0].mode, ScriptLogFlagsForLogType(1));

    // Drawing does nothing in the player and raises nothing.
    EXPECT_EQ(EngineApiTests::RaisedClass([] { Debug::DrawRayWhite({0, 0, 0}, {1, 0, 0}); }), "");
}
} // namespace

namespace
{
std::vector<std::string> gEntries;

/// Classes by name from the core library, then "QuarnEngine.dll", as the script manager answers them.
ScriptingClassPtr FindEngineClass(const char* nameSpace, const char* name)
{
    if (tollan::Class* klass = tollan::FindClass(tollan::GetCoreImage(), nameSpace, name))
        return klass;
    return tollan::FindClass(tollan::FindImage("QuarnEngine.dll"), nameSpace, name);
}
const ScriptingClassSource kEngineClassSource = {&FindEngineClass, nullptr, nullptr};

void RecordEntry(const char* message, const char* stackTrace, ::LogType type, bool)
{
    gEntries.push_back(std::to_string(int32_t(type)) + " " + message + "\n" + stackTrace);
}

TEST_F(LoggingTest, AnExceptionWithTwoInnerOnesIsOneEntryOfTheInnermostWithTwoRethrowLines)
{
    tollan::Object* innermost = tollan::CreateCoreException("FormatException", "bad digit");
    tollan::Object* middle = tollan::CreateCoreException("InvalidOperationException", "parse failed");
    tollan::Object* outer = tollan::CreateCoreException("ArgumentException", "load failed");
    tollan::SetExceptionInnerException(middle, innermost);
    tollan::SetExceptionInnerException(outer, middle);
    // The bridge finds the engine API's classes as the script manager shows them; its record of engine
    // classes is built first, since its lookups report what the image lacks.
    const ScriptingClassSource* previous = GetScriptingClassSource();
    SetScriptingClassSource(&kEngineClassSource);
    ReleaseCommonScriptingClasses();
    GetCommonScriptingClasses();
    gEntries.clear();
    ASSERT_TRUE(GetEngineEventCallbacks().logMessage.Register(&RecordEntry));
    Debug::LogException(static_cast<tollan::ExceptionObject*>(static_cast<void*>(outer)));
    GetEngineEventCallbacks().logMessage.Unregister(&RecordEntry);
    SetScriptingClassSource(previous);
    ReleaseCommonScriptingClasses();
    ASSERT_EQ(gEntries.size(), 1u);
    EXPECT_EQ(gEntries[0].rfind("4 FormatException: bad digit\n", 0), 0u) << gEntries[0];
    size_t rethrows = 0;
    for (size_t at = gEntries[0].find("Raised again as "); at != std::string::npos;
         at = gEntries[0].find("Raised again as ", at + 1))
        ++rethrows;
    EXPECT_EQ(rethrows, 2u) << gEntries[0];
    EXPECT_NE(gEntries[0].find("Raised again as InvalidOperationException: parse failed"), std::string::npos);
    EXPECT_NE(gEntries[0].find("Raised again as ArgumentException: load failed"), std::string::npos);
}

// Classes loaded anew (a runtime started again in one process) start without the project folder: the first
// postprocessing of a trace after them hands it over again rather than failing on the missing folder.
TEST_F(LoggingTest, ClassesLoadedAgainGetTheProjectFolderBeforeTheirFirstPostprocessing)
{
    const ScriptingClassSource* previous = GetScriptingClassSource();
    SetScriptingClassSource(&kEngineClassSource);
    ReleaseCommonScriptingClasses();
    std::string first, again;
    PostprocessScriptingStackTrace("Game.A:B()", first);
    // What fresh classes hold: no folder.
    QuarnEngine::StackTraceUtility::SetProjectFolder(nullptr);
    ReleaseCommonScriptingClasses();
    PostprocessScriptingStackTrace("Game.C:D()", again);
    SetScriptingClassSource(previous);
    ReleaseCommonScriptingClasses();
    EXPECT_EQ(first, "Game.A:B()\n");
    EXPECT_EQ(again, "Game.C:D()\n");
}
} // namespace
