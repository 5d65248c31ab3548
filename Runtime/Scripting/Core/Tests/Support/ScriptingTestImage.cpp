// The test images: the classes, their methods as translated code would implement them, and a class source.
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestImage.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CallStack.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/Runtime.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Scripting/Core/InternalCalls.h"
#include "Runtime/Scripting/Core/ScriptingExceptions.h"

namespace ScriptingTests
{
namespace
{
using tollan::Array;
using tollan::Class;
using tollan::String;

// Backs the scripting tests with a small managed world: it starts the runtime once, gathers the
// engine and script classes into one shared record, and implements the methods those classes
// expose. GetScriptingTestImage must run before the class source is used, because the lookups read
// the images from that record and do not fill it themselves. The method bodies leave traces a test
// can read back, such as counters, a project folder or a recorder call, or they raise on purpose
// to exercise the error paths.
TestImage gImage{};
// Guards the project folder and the catcher count only. The image record is written inside the
// call_once of GetScriptingTestImage instead.
std::mutex gStateMutex;
std::string gProjectFolder;
int32_t gCatcherRegistrations = 0;
/// The types a class's RequireComponent attribute names (attributes here carry no arguments).
std::map<const Class*, std::vector<Class*>> gRequiredComponents;

// Passes a bare C string, so text after an embedded null character would be lost.
String* Text(const std::string& text)
{
    return tollan::NewString(text.c_str());
}

/// The message that makes the extraction itself raise.
constexpr const char* kBreakExtraction = "break the extraction";
} // namespace

bool ObjectEquality(ManagedEngineObject* left, ManagedEngineObject* right)
{
    // A wrapper whose native object is gone compares equal to null.
    const bool leftNull = left == nullptr || left->cachedPtr == nullptr;
    // Null and "native object gone" are folded into one state here, so two different wrappers that
    // both lost their object compare equal, and a live wrapper never equals a dead one.
    const bool rightNull = right == nullptr || right->cachedPtr == nullptr;
    if (leftNull || rightNull)
        return leftNull == rightNull;
    // Two live wrappers are equal only when they are the same managed object; their native
    // pointers are not compared.
    return left == right;
}

// QuarnEngine.Coroutine
void Coroutine::Finalize()
{
    // As the managed class's finalizer does: through its internal call, when the bindings registered it.
    using ReleaseCall = void (*)(tollan::Object*);
    // Looked up anew at each finalization, so a call registered later is still found; when there
    // is none, finalizing does nothing.
    if (InternalCallFunction release = FindInternalCall("QuarnEngine.Coroutine::ReleaseCoroutine()"))
        reinterpret_cast<ReleaseCall>(const_cast<void*>(release))(this);
}

// QuarnEngine.AttributeHelperEngine
tollan::Object* AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(tollan::Object* type)
{
    // The topmost class below MonoBehaviour that carries the attribute.
    Class* result = nullptr;
    // The walk does not stop at the first hit: each marked ancestor replaces the previous result.
    // If B derives from A, A from MonoBehaviour, and both are marked, the answer for B is A.
    // MonoBehaviour itself is not examined, and a type outside its hierarchy is walked up to the
    // root.
    for (Class* klass = tollan::GetClassFromTypeObject(type); klass != nullptr && klass != gImage.monoBehaviour;
         klass = tollan::GetClassParent(klass))
        if (tollan::ClassHasAttribute(klass, gImage.disallowMultipleComponent))
            result = klass;
    // A null result means that no class on the way carries the attribute.
    return result != nullptr ? tollan::GetTypeObject(tollan::GetClassType(result)) : nullptr;
}

// Collects requirements from the given class upwards, the most derived class first. Duplicates are
// kept, so a component required by both a class and its parent appears twice.
tollan::ArrayRef<tollan::Object*> AttributeHelperEngine::GetRequiredComponents(tollan::Object* type)
{
    std::vector<Class*> required;
    for (Class* klass = tollan::GetClassFromTypeObject(type); klass != nullptr && klass != gImage.monoBehaviour;
         klass = tollan::GetClassParent(klass))
    {
        // A class contributes only if it carries the attribute and also has an entry in the map;
        // the attribute alone adds nothing.
        if (!tollan::ClassHasAttribute(klass, gImage.requireComponent))
            continue;
        auto found = gRequiredComponents.find(klass);
        if (found != gRequiredComponents.end())
            required.insert(required.end(), found->second.begin(), found->second.end());
    }
    // Callers get null rather than an empty array when nothing is required.
    if (required.empty())
        return nullptr;
    // The elements are type objects, not class pointers, so each class is converted through its
    // type. Requirements {spinner, transform} give an array of length 2 in that order.
    Array* types = tollan::NewArray(tollan::GetCoreClasses().type, static_cast<int64_t>(required.size()));
    for (size_t i = 0; i < required.size(); ++i)
        static_cast<tollan::Object**>(tollan::GetArrayData(types))[i] =
            tollan::GetTypeObject(tollan::GetClassType(required[i]));
    return tollan::ArrayRef<tollan::Object *>(types);
}

bool AttributeHelperEngine::CheckIsEditorScript(tollan::Object*)
{
    return false;
}

// QuarnEngine.StackTraceUtility
String* StackTraceUtility::ExtractStackTrace()
{
    // The innermost line is this method itself.
    std::string stack = tollan::FormatCallStack();
    // Drops everything up to the first line break: "a\nb\nc" becomes "b\nc", and a stack of a
    // single line becomes the empty string.
    const size_t firstLineEnd = stack.find('\n');
    return Text(firstLineEnd == std::string::npos ? std::string() : stack.substr(firstLineEnd + 1));
}

String* StackTraceUtility::PostprocessStacktrace(String* text, bool)
{
    // The prefix shows a test that the text went through this method; the flag has no influence.
    return Text("processed:" + tollan::StringToUTF8(text));
}

void StackTraceUtility::ExtractStringFromExceptionInternal(tollan::Object* exception, String** message,
                                                           String** stackTrace)
{
    // Checked before either output is written, so a failing extraction leaves both as the caller
    // set them. Otherwise an exception of class Foo with the message "bad" gives "Foo: bad".
    if (tollan::StringToUTF8(tollan::GetExceptionMessage(exception)) == kBreakExtraction)
        RaiseInvalidOperationException("cannot extract");
    *message = Text(std::string(tollan::GetClassName(tollan::GetObjectClass(exception))) + ": " +
                    tollan::StringToUTF8(tollan::GetExceptionMessage(exception)));
    *stackTrace = tollan::GetExceptionStackTrace(exception);
}

void StackTraceUtility::SetProjectFolder(String* folder)
{
    std::lock_guard<std::mutex> lock(gStateMutex);
    gProjectFolder = tollan::StringToUTF8(folder);
}

// QuarnEngine.UnhandledExceptionHandler
void UnhandledExceptionHandler::RegisterUECatcher()
{
    std::lock_guard<std::mutex> lock(gStateMutex);
    ++gCatcherRegistrations;
}

// QuarnEngine.Application
namespace
{
// Null while no recorder is installed; log callbacks are then dropped.
std::atomic<LogCallbackRecorder> gLogCallbackRecorder{nullptr};
} // namespace

// The release store pairs with the acquire load in CallLogCallback, so data prepared before
// installing a recorder is visible to a thread that calls it. Passing null uninstalls it, without
// waiting for a call already under way.
void SetLogCallbackRecorder(LogCallbackRecorder recorder)
{
    gLogCallbackRecorder.store(recorder, std::memory_order_release);
}

void Application::CallLogCallback(String* logString, String* stackTrace, LogType type, bool invokedOnMainThread)
{
    // Loaded once into a local, so a recorder cleared by another thread between the test and the
    // call cannot turn into a null call.
    if (LogCallbackRecorder recorder = gLogCallbackRecorder.load(std::memory_order_acquire))
        recorder(tollan::StringToUTF8(logString), tollan::StringToUTF8(stackTrace), int32_t(type), invokedOnMainThread);
}

// TestCalls, the static calls of "TestScripts.dll".
String* TestCalls::Echo(String* text)
{
    return text;
}

int32_t TestCalls::Add(int32_t a, int32_t b)
{
    return a + b;
}

bool TestCalls::ReturnTrue()
{
    return true;
}

bool TestCalls::ReturnFalse()
{
    return false;
}

/// Raises an argument exception whose message is `length` characters long.
void TestCalls::RaiseLongArgument(int32_t length)
{
    // A negative length is clamped to 0, since the cast to size_t would turn it into a huge size.
    const std::string text(static_cast<size_t>(length > 0 ? length : 0), 'x');
    RaiseArgumentException("%s", text.c_str());
}

void TestCalls::RaiseQuarn(String* message)
{
    // The message is passed as an argument of "%s", so percent signs in it are not read as
    // conversions.
    RaiseQuarnException("%s", tollan::StringToUTF8(message).c_str());
}

tollan::Object* TestCalls::CheckNotNull(tollan::Object* value)
{
    return CheckScriptingArgumentNotNull(value);
}

/// What a script's log call does: the message goes to the engine log with the given mode.
void TestCalls::LogFromScript(String* message, int32_t mode)
{
    // File name and line are fixed, so entries logged this way all name the same place whatever
    // the caller.
    LogMessageWithContext(tollan::StringToUTF8(message).c_str(), 0, "TestCalls.cs", 12, mode, 0, 0, 0);
}

/// Every argument kind in one call, described as text.
String* TestCalls::Describe(bool flag, int32_t number, float ratio, String* text, tollan::Object* object,
                            Vector2 point, tollan::ArrayRef<int32_t> values, SpinMode mode, int64_t big, void* pointer)
{
    char buffer[512];
    // The output is cut at 511 characters, so a long text can push the later fields out. The array
    // is shown by its length and the enum by its number; flag true, number 7 and ratio 0.5 start
    // the result with "1 7 0.50". The temporary strings live until the call returns, which keeps
    // their c_str() pointers valid.
    std::snprintf(buffer, sizeof(buffer), "%d %d %.2f %s %s (%.1f,%.1f) %" PRId64 " %d %" PRId64 " %p", flag ? 1 : 0,
                  number, static_cast<double>(ratio), tollan::StringToUTF8(text).c_str(),
                  object != nullptr ? tollan::GetClassName(tollan::GetObjectClass(object)) : "null",
                  static_cast<double>(point.x), static_cast<double>(point.y), tollan::GetArrayLength(values.Get()),
                  static_cast<int32_t>(mode), big, pointer);
    return Text(buffer);
}

// Copies the class pointers of both images into one record. A class added to the record needs its
// line here, or its pointer stays null.
void FillTestImage(TestImage& c)
{
    const QuarnEngineClasses& engine = GetQuarnEngineClasses();
    const TestScriptsClasses& scripts = GetTestScriptsClasses();
    c.engineImage = engine.image;
    c.scriptsImage = scripts.image;
    c.object = engine.Object;
    c.component = engine.Component;
    c.behaviour = engine.Behaviour;
    c.monoBehaviour = engine.MonoBehaviour;
    c.gameObject = engine.GameObject;
    c.transform = engine.Transform;
    c.scriptableObject = engine.ScriptableObject;
    c.quarnException = engine.QuarnException;
    c.vector2 = engine.Vector2;
    c.disallowMultipleComponent = engine.DisallowMultipleComponent;
    c.requireComponent = engine.RequireComponent;
    c.attributeHelperEngine = engine.AttributeHelperEngine;
    c.stackTraceUtility = engine.StackTraceUtility;
    c.unhandledExceptionHandler = engine.UnhandledExceptionHandler;
    c.spinner = scripts.Spinner;
    c.faultyBehaviour = scripts.FaultyBehaviour;
    c.exclusiveBehaviour = scripts.ExclusiveBehaviour;
    c.exclusiveChild = scripts.ExclusiveChild;
    c.dependentBehaviour = scripts.DependentBehaviour;
    c.parameterUpdate = scripts.ParameterUpdate;
    c.spinMode = scripts.SpinMode;
    c.genericBehaviour = scripts.GenericBehaviour;
    c.brokenConstruction = scripts.BrokenConstruction;
    c.testCalls = scripts.TestCalls;
    // The method lookups read classes from the record, so they have to follow the assignments
    // above.
    c.objectEquality = tollan::FindMethod(c.object, "op_Equality");
    c.faultyUpdate = tollan::FindMethod(c.faultyBehaviour, "Update");
    c.spinnerUpdate = tollan::FindMethod(c.spinner, "Update");
    // Stands in for the attribute's arguments; another class marked with RequireComponent needs
    // its own entry here to report anything.
    gRequiredComponents[c.dependentBehaviour] = {c.spinner, c.transform};
}

namespace
{
ScriptingClassPtr TestFindClass(const char* nameSpace, const char* name)
{
    // Searched in this order, so a name present in several images resolves to the core library
    // first, then the engine, then the scripts.
    const ScriptingImagePtr images[] = {tollan::GetCoreImage(), gImage.engineImage, gImage.scriptsImage};
    for (ScriptingImagePtr image : images)
        if (ScriptingClassPtr klass = tollan::FindClass(image, nameSpace, name))
            return klass;
    return nullptr;
}

ScriptingClassPtr TestClassForClassID(ClassIDType classID)
{
    // Climbs the native hierarchy until a managed class of the same name turns up, so a native
    // class without its own managed class maps to its nearest ancestor that has one. An ID of 0 or
    // below ends the climb with null.
    for (ClassIDType id = classID; id > 0; id = Object::GetSuperClassID(id))
    {
        ScriptingClassPtr klass = tollan::FindClass(gImage.engineImage, "QuarnEngine", Object::ClassIDToClassName(id));
        // The name alone is not enough: a managed class that merely shares it, without deriving
        // from the engine's Object, is passed over and the climb goes on.
        if (klass != nullptr && tollan::IsClassSubclassOf(klass, gImage.object))
            return klass;
    }
    return nullptr;
}

ScriptingImagePtr TestAssemblyImage(int32_t index)
{
    // Indices other than 0 and 1, negative ones included, give null.
    switch (index)
    {
    case 0:
        return gImage.engineImage;
    case 1:
        return gImage.scriptsImage;
    default:
        return nullptr;
    }
}
} // namespace

void Spinner::Update()
{
    ++updates;
}

void Spinner::FixedUpdate()
{
    ++fixedUpdates;
}

void Spinner::Awake()
{
    ++awakes;
}

bool Spinner::IsSpinning()
{
    // Depends on Update alone; FixedUpdate and Awake calls do not make it true.
    return updates > 0;
}

int32_t Spinner::GetUpdates()
{
    return updates;
}

void ParameterUpdate::Update(int32_t value)
{
    // Only the latest argument is kept, so earlier calls leave no trace.
    lastValue = value;
}

void FaultyBehaviour::Update()
{
    RaiseQuarnException("Update failed");
}

void FaultyBehaviour::Fail(tollan::String* message)
{
    RaiseArgumentException("%s", tollan::StringToUTF8(message).c_str());
}

void BrokenConstruction::Construct()
{
    // Raises on every construction, so tests can follow what happens when a constructor fails.
    RaiseInvalidOperationException("construction failed");
}

bool FaultyBehaviour::IsBroken()
{
    // The raise is the only way out, so a caller gets an exception in place of a bool.
    RaiseInvalidOperationException("IsBroken cannot tell");
}

const TestImage& GetScriptingTestImage()
{
    static std::once_flag once;
    // Concurrent first callers wait here until the record is complete. The arguments and the
    // exception policy are set before the runtime starts, and the record is filled last because
    // its class and method lookups come after that start. A runtime that already runs is reused.
    std::call_once(once, [] {
        const char* argv[] = {"QuarnScriptingTests"};
        tollan::SetCommandLineArguments(1, argv);
        tollan::SetUnhandledExceptionPolicy(0);
        if (!tollan::IsRuntimeRunning())
            tollan::InitRuntime("TOLLAN Root Domain");
        FillTestImage(gImage);
    });
    return gImage;
}

const ScriptingClassSource& GetScriptingTestClassSource()
{
    // Holds only function pointers; they read the image record at the time of each lookup.
    static const ScriptingClassSource source{&TestFindClass, &TestClassForClassID, &TestAssemblyImage};
    return source;
}

std::string GetProjectFolderSetByStackTraceUtility()
{
    // The copy is made under the lock, so a concurrent SetProjectFolder cannot change the string
    // while it is read.
    std::lock_guard<std::mutex> lock(gStateMutex);
    return gProjectFolder;
}

int32_t GetUnhandledExceptionCatcherRegistrations()
{
    std::lock_guard<std::mutex> lock(gStateMutex);
    return gCatcherRegistrations;
}
} // namespace ScriptingTests

namespace ScriptingTests
{
void FormerlySerializedAsAttribute::Construct(tollan::String* oldName)
{
    m_oldName = oldName;
}

tollan::String* FormerlySerializedAsAttribute::get_oldName()
{
    return m_oldName;
}
} // namespace ScriptingTests
