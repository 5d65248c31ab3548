// The test image of managed classes, written in C++ as translated code would be, until the managed engine
// API exists: "QuarnEngine.dll" with the engine classes the bridge resolves at start-up, and "TestScripts.dll"
// with test behaviours and static test calls. The runtime is started and both images are registered by the
// first call of GetScriptingTestImage, which must come from the main thread (the fixture makes it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/Services/ScriptingTypes.h"
#include "Runtime/Scripting/ScriptingClassSource.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"

namespace ScriptingTests
{
/// "Spinner": counts its callbacks.
struct Spinner : ManagedEngineObject
{
    int32_t updates;
    int32_t fixedUpdates;
    int32_t awakes;

    void Update() { ++updates; }
    void FixedUpdate() { ++fixedUpdates; }
    void Awake() { ++awakes; }
    bool IsSpinning() const { return updates > 0; }
    int32_t GetUpdates() const { return updates; }
};

/// "FaultyBehaviour": every callback raises.
struct FaultyBehaviour : ManagedEngineObject
{
    /// Raises "QuarnEngine.QuarnException" with the text "Update failed".
    void Update();
    /// Raises "System.ArgumentException" with the given text.
    void Fail(tollan::String* message);
    /// Raises before it can answer.
    bool IsBroken();
};

/// "ParameterUpdate": an Update message method that takes a parameter.
struct ParameterUpdate : ManagedEngineObject
{
    int32_t lastValue;

    void Update(int32_t value) { lastValue = value; }
};

/// "BrokenConstruction": its parameterless constructor raises "construction failed".
struct BrokenConstruction : tollan::Object
{
    void Construct();
};

/// "QuarnEngine.Vector2", a value type.
struct Vector2
{
    float x;
    float y;
};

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

/// "QuarnEngine.RectTransform" : Transform, with the static SendReapplyDrivenProperties(RectTransform) that
/// records the instance ID of the object it is given and, while RaiseOnReapply(true) holds, then raises
/// "reapply failed". It lives in an image of its own, "RectTransformTests.dll", loaded only by the scripting
/// managers that name it, so that lookups over the base images keep finding no managed class of rect
/// transforms' own.
struct RectTransformTestImage
{
    ScriptingImagePtr image;
    ScriptingClassPtr rectTransform;
};
/// Registered on the first call (main thread; the base images first).
const RectTransformTestImage& GetRectTransformTestImage();
/// The instance IDs SendReapplyDrivenProperties was given since the last call, in order (0 for null).
std::vector<int32_t> TakeReappliedInstanceIDs();
void RaiseOnReapply(bool raise);
/// A class source over the test images: the core library, then "QuarnEngine.dll", then "TestScripts.dll";
/// native class IDs map to the "QuarnEngine" class of their name, or of their nearest base's name.
const ScriptingClassSource& GetScriptingTestClassSource();

/// The folder "StackTraceUtility.SetProjectFolder" was last given ("" before).
std::string GetProjectFolderSetByStackTraceUtility();
/// How many times "UnhandledExceptionHandler.RegisterUECatcher" ran.
int32_t GetUnhandledExceptionCatcherRegistrations();
} // namespace ScriptingTests
