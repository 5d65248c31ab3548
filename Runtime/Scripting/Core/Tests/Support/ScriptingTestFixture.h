// Shared fixture of the scripting tests: the object-model fixture with the managed runtime started, the test
// images installed as the class source, the class records resolved, and a capture of every log entry (the
// messages that pass the log hook and the exception entries the bridge dispatches itself).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestImage.h"

namespace ScriptingTests
{
/// One captured log entry.
struct LoggedEntry
{
    std::string message;
    int32_t mode = 0;
    int32_t instanceID = 0;
    /// Processed and raw stack traces (filled by the stack-trace hook when it is on).
    std::string stackTrace;
    std::string rawStackTrace;
    /// True for entries the bridge handed to the log itself (managed exceptions).
    bool exceptionEntry = false;
};

/// The entries captured since the fixture started (any thread).
std::vector<LoggedEntry> LoggedEntries();
void ClearLoggedEntries();
/// How many captured entries contain the text and, when `mode` is not -1, have that mode.
int CountLogged(const std::string& text, int32_t mode = -1);
/// Runs the managed stack-trace log hook inside the capture, as the scripting manager installs it.
void SetStackTraceHookEnabled(bool enabled);

/// A MonoManager (manager slot 5) that loaded the named assemblies in order, with its core classes resolved
/// and the native classes mapped to managed ones; null when it could not be made.
MonoManager* CreateTestMonoManager(std::initializer_list<const char*> assemblyNames);

class ScriptingFixture : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    const TestImage& Image() const { return GetScriptingTestImage(); }
    /// The core classes resolved for this test.
    CoreScriptingClasses m_CoreClasses;
};
} // namespace ScriptingTests
