// The test images of managed classes, declared in QuarnEngineTestClasses.decl and TestScriptsClasses.decl
// until the managed engine API exists: "QuarnEngine.dll" with the engine classes the bridge resolves at
// start-up, and "TestScripts.dll" with test behaviours and static test calls (their bodies are in
// ScriptingTestImage.cpp). The first call of GetScriptingTestImage starts the runtime on the calling thread
// (the main thread: the fixture makes it) and registers both images.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Objects/Services/ScriptingTypes.h"
#include "Runtime/Scripting/Core/ScriptingClassSource.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/Tests/Support/QuarnEngineTestClasses.h"
#include "Runtime/Scripting/Core/Tests/Support/TestScriptsClasses.h"

namespace ScriptingTests
{
struct TestImage
{
    ScriptingImagePtr engineImage;  ///< "QuarnEngine.dll"
    ScriptingImagePtr scriptsImage; ///< "TestScripts.dll"

    // "QuarnEngine" of "QuarnEngine.dll".
    ScriptingClassPtr object;        ///< fields "m_InstanceID" (16), "m_CachedPtr" (24); static op_Equality
    ScriptingClassPtr component;     ///< : Object
    ScriptingClassPtr behaviour;     ///< : Component
    ScriptingClassPtr monoBehaviour; ///< : Behaviour
    ScriptingClassPtr gameObject;    ///< : Object
    ScriptingClassPtr transform;     ///< : Component
    ScriptingClassPtr scriptableObject;
    ScriptingClassPtr quarnException; ///< : System.Exception
    ScriptingClassPtr vector2;
    ScriptingClassPtr disallowMultipleComponent; ///< attribute
    ScriptingClassPtr requireComponent;          ///< attribute; the required types are kept by the image
    ScriptingClassPtr attributeHelperEngine;
    ScriptingClassPtr stackTraceUtility;
    ScriptingClassPtr unhandledExceptionHandler;

    // Global namespace of "TestScripts.dll".
    ScriptingClassPtr spinner;            ///< : MonoBehaviour; Update, FixedUpdate, Awake, IsSpinning, GetUpdates
    ScriptingClassPtr faultyBehaviour;    ///< : MonoBehaviour; Update, Fail(string), IsBroken
    ScriptingClassPtr exclusiveBehaviour; ///< : MonoBehaviour, [DisallowMultipleComponent]
    ScriptingClassPtr exclusiveChild;     ///< : ExclusiveBehaviour
    ScriptingClassPtr dependentBehaviour; ///< : MonoBehaviour, requires Spinner and Transform
    ScriptingClassPtr parameterUpdate;    ///< : MonoBehaviour; Update(int), a message method with a parameter
    ScriptingClassPtr spinMode;           ///< enumeration over Int32
    ScriptingClassPtr genericBehaviour;   ///< "GenericBehaviour`1" : MonoBehaviour, an open generic definition
    ScriptingClassPtr brokenConstruction; ///< its constructor raises
    /// Static test calls: Echo(string), Add(int, int), ReturnTrue, ReturnFalse, RaiseLongArgument(int length),
    /// RaiseQuarn(string), CheckNotNull(object), LogFromScript(string, int mode) (file "TestCalls.cs", line
    /// 12), Convert (an open generic method, then a plain one) and Describe (one argument of every kind).
    /// An exception whose message is "break the extraction" makes StackTraceUtility's extraction raise.
    ScriptingClassPtr testCalls;

    ScriptingMethodPtr objectEquality;    ///< QuarnEngine.Object.op_Equality(Object, Object)
    ScriptingMethodPtr faultyUpdate;
    ScriptingMethodPtr spinnerUpdate;
};

/// The images; the first call starts the runtime on the calling thread and registers them.
const TestImage& GetScriptingTestImage();
/// A class source over the test images: the core library, then "QuarnEngine.dll", then "TestScripts.dll";
/// native class IDs map to the "QuarnEngine" class of their name, or of their nearest base's name.
const ScriptingClassSource& GetScriptingTestClassSource();

/// The folder "StackTraceUtility.SetProjectFolder" was last given ("" before).
std::string GetProjectFolderSetByStackTraceUtility();
/// How many times "SetupCoroutine.InvokeMember" ran, and the method name it was last given.
int32_t GetInvokeMemberCalls(std::string* lastName = nullptr);
/// How many times the test GUIStyle's InternalOnAfterDeserialize ran.
int32_t GetGUIStyleAfterDeserializeCalls();
/// Receives what "Application.CallLogCallback" is handed: (text, stack trace, log type, main-thread flag),
/// on the calling thread.
using LogCallbackRecorder = void (*)(const std::string& text, const std::string& stackTrace, int32_t type,
                                     bool invokedOnMainThread);
/// Sets the recorder (null: the calls are dropped).
void SetLogCallbackRecorder(LogCallbackRecorder recorder);
/// How many times "UnhandledExceptionHandler.RegisterUECatcher" ran.
int32_t GetUnhandledExceptionCatcherRegistrations();
} // namespace ScriptingTests
