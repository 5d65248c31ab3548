// Test scripts of coroutines: enumerators that play a scripted list of yields and record each step, and a
// behaviour class whose methods start them by name or count their calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Objects/Services/ScriptingTypes.h"
#include "Runtime/Scripting/Core/Tests/Support/CoroutineScriptsClasses.h"

namespace CoroutineScripts
{
/// Makes the value one step yields (null for `yield return null`), or raises to fail the step.
using YieldMaker = std::function<ScriptingObjectPtr()>;

/// A new enumerator: MoveNext records "<label><n>" (n counts the calls from 1, the last one being the call
/// that ends it) followed by " " and the current pass name, then yields the next value.
ScriptingObjectPtr NewScriptedEnumerator(const std::string& label, std::vector<YieldMaker> yields);
/// What Runner.Walk starts (label "walk") and what Runner.Count starts (label "count", n null yields).
void SetWalkYields(std::vector<YieldMaker> yields);

/// The steps recorded since the last clear, and the pass name written beside each.
std::vector<std::string>& Steps();
void SetPassName(const std::string& name);
/// Clears the steps and the programs.
void ResetCoroutineScripts();

/// Yield values of the engine's classes.
ScriptingObjectPtr NewWaitForSeconds(float seconds);
ScriptingObjectPtr NewWaitForFixedUpdate();
ScriptingObjectPtr NewWaitForEndOfFrame();
/// A managed AsyncOperation handle pointing at `operation`.
ScriptingObjectPtr NewAsyncOperationHandle(void* operation);
/// A managed WWW handle pointing at the native request `download` (null for none).
ScriptingObjectPtr NewWWWHandle(void* download);
} // namespace CoroutineScripts
