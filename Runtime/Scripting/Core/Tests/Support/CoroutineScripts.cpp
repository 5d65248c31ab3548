// Bodies of "CoroutineScripts.dll" and the yield values of the engine's classes.
#include "Runtime/Scripting/Core/Tests/Support/CoroutineScripts.h"

#include "Platform/Tollan/Object.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestImage.h"

namespace CoroutineScripts
{
namespace
{
// Plays scripted coroutines for tests: an enumerator holds an index into a shared program list,
// and each MoveNext records a step, then runs the maker for that position to get the yielded
// value. Runner's Walk and Count build such enumerators, Walk from the yields set beforehand. The
// lists and the pass name are plain globals without a lock, so concurrent steps or resets need
// outside ordering.
struct Program
{
    std::string label;
    std::vector<YieldMaker> yields;
};

std::vector<Program> gPrograms;
std::vector<YieldMaker> gWalkYields;
std::vector<std::string> gSteps;
std::string gPassName = "call";
} // namespace

std::vector<std::string>& Steps()
{
    return gSteps;
}

void SetPassName(const std::string& name)
{
    gPassName = name;
}

// Enumerators made before a reset keep their old index, so stepping one afterwards throws from
// at() or plays a program added later.
void ResetCoroutineScripts()
{
    gPrograms.clear();
    gWalkYields.clear();
    gSteps.clear();
    gPassName = "call";
}

void SetWalkYields(std::vector<YieldMaker> yields)
{
    gWalkYields = std::move(yields);
}

ScriptingObjectPtr NewScriptedEnumerator(const std::string& label, std::vector<YieldMaker> yields)
{
    auto* enumerator = static_cast<ScriptedEnumerator*>(NewScriptingObject(GetCoroutineScriptsClasses().ScriptedEnumerator));
    // The size before the push below is the index the new program gets.
    enumerator->program = static_cast<int32_t>(gPrograms.size());
    enumerator->position = 0;
    enumerator->current = nullptr;
    gPrograms.push_back({label, std::move(yields)});
    return enumerator;
}

bool ScriptedEnumerator::MoveNext()
{
    const Program& program = gPrograms.at(size_t(this->program));
    ++position;
    // Recorded before the maker runs, so a step whose maker raises still leaves its entry. With
    // label "walk" and two yields, calls 1 and 2 return true; call 3 records "walk3 call" and
    // returns false.
    gSteps.push_back(program.label + std::to_string(position) + " " + gPassName);
    if (size_t(position) > program.yields.size())
    {
        current = nullptr;
        return false;
    }
    current = program.yields[size_t(position) - 1] ? program.yields[size_t(position) - 1]() : nullptr;
    return true;
}

tollan::Object* ScriptedEnumerator::get_Current()
{
    return current;
}

void ScriptedEnumerator::Reset()
{
    position = 0;
}

tollan::Object* Runner::Walk()
{
    // The enumerator gets its own copy of the yields, so a later SetWalkYields does not change a
    // walk already started.
    return NewScriptedEnumerator("walk", gWalkYields);
}

tollan::Object* Runner::Count(int32_t times)
{
    // Empty makers yield null: 3 gives three true steps and then the end, while zero or a negative
    // count ends at the first step.
    return NewScriptedEnumerator("count", std::vector<YieldMaker>(size_t(times > 0 ? times : 0)));
}

void Runner::Ping()
{
    ++pings;
}

void Runner::Pong()
{
    ++pongs;
}

ScriptingObjectPtr NewWaitForSeconds(float seconds)
{
    auto* wait = static_cast<ScriptingTests::WaitForSeconds*>(
        NewScriptingObject(ScriptingTests::GetQuarnEngineClasses().WaitForSeconds));
    wait->m_Seconds = seconds;
    return wait;
}

ScriptingObjectPtr NewWaitForFixedUpdate()
{
    return NewScriptingObject(ScriptingTests::GetQuarnEngineClasses().WaitForFixedUpdate);
}

ScriptingObjectPtr NewWaitForEndOfFrame()
{
    return NewScriptingObject(ScriptingTests::GetQuarnEngineClasses().WaitForEndOfFrame);
}

ScriptingObjectPtr NewAsyncOperationHandle(void* operation)
{
    // The store below lands directly behind the object header, where the class must keep its
    // native pointer.
    ScriptingObjectPtr handle = NewScriptingObject(ScriptingTests::GetQuarnEngineClasses().AsyncOperation);
    *reinterpret_cast<void**>(reinterpret_cast<char*>(handle) + sizeof(tollan::Object)) = operation;
    return handle;
}

ScriptingObjectPtr NewWWWHandle(void* download)
{
    ScriptingObjectPtr handle = NewScriptingObject(ScriptingTests::GetQuarnEngineClasses().WWW);
    *reinterpret_cast<void**>(reinterpret_cast<char*>(handle) + sizeof(tollan::Object)) = download;
    return handle;
}
} // namespace CoroutineScripts
