// The test images: the classes, their methods as translated code would implement them, and a class source.
#include "Runtime/Scripting/Tests/Support/ScriptingTestImage.h"

#include <cinttypes>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CallStack.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/Runtime.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace ScriptingTests
{
namespace
{
using tollan::Array;
using tollan::Class;
using tollan::ClassBuilder;
using tollan::MethodBuilder;
using tollan::String;

// Registers test assemblies with the Tollan runtime, binding C++ functions to managed class and
// method names so that scripting code can look them up and invoke them. GetScriptingTestImage
// starts the runtime and fills gImage once; the rect transform image is built on top of it,
// because its class derives from the base Transform. Some bound functions answer from gImage and
// the class metadata, some raise on purpose, and others record what they were given for the
// getters at the end to read back. The class source only offers lookups over gImage, so the base
// images must be registered before its functions are called.
TestImage gImage{};
RectTransformTestImage gRectTransformImage{};
// Guards the reapply record and its raise flag, the project folder and the catcher count. gImage
// and gRequiredComponents are not under it: they are written during registration inside
// std::call_once and only read afterwards.
std::mutex gStateMutex;
std::vector<int32_t> gReappliedInstanceIDs;
bool gRaiseOnReapply = false;
std::string gProjectFolder;
int32_t gCatcherRegistrations = 0;
/// The types a class's RequireComponent attribute names (attributes here carry no arguments).
std::map<const Class*, std::vector<Class*>> gRequiredComponents;

String* Text(const std::string& text)
{
    return tollan::NewString(text.c_str());
}

// QuarnEngine.Object
bool ObjectEquality(tollan::Object* left, tollan::Object* right)
{
    // A wrapper whose native object is gone compares equal to null.
    const bool leftNull = left == nullptr || static_cast<ManagedEngineObject*>(left)->cachedPtr == nullptr;
    const bool rightNull = right == nullptr || static_cast<ManagedEngineObject*>(right)->cachedPtr == nullptr;
    // If both sides count as null the result is true, so two different wrappers without native
    // objects are equal; if just one does, it is false. Only two live wrappers reach the reference
    // comparison below.
    if (leftNull || rightNull)
        return leftNull == rightNull;
    return left == right;
}

// QuarnEngine.AttributeHelperEngine
tollan::Object* GetParentTypeDisallowingMultipleInclusion(tollan::Object* type)
{
    // The topmost class below MonoBehaviour that carries the attribute.
    Class* result = nullptr;
    // The walk goes from the given class towards its bases and overwrites the result at each
    // match, so the last match, nearest to MonoBehaviour, wins. For ExclusiveChild it visits
    // ExclusiveChild, then ExclusiveBehaviour, and returns the type of ExclusiveBehaviour; for
    // Spinner nothing matches and the result is null.
    for (Class* klass = tollan::GetClassFromTypeObject(type); klass != nullptr && klass != gImage.monoBehaviour;
         klass = tollan::GetClassParent(klass))
        if (tollan::ClassHasAttribute(klass, gImage.disallowMultipleComponent))
            result = klass;
    return result != nullptr ? tollan::GetTypeObject(tollan::GetClassType(result)) : nullptr;
}

tollan::Object* GetRequiredComponents(tollan::Object* type)
{
    std::vector<Class*> required;
    // Requirements are gathered from the class itself first and then from its bases. Duplicates
    // are kept, so a type required by both a class and its base appears twice.
    for (Class* klass = tollan::GetClassFromTypeObject(type); klass != nullptr && klass != gImage.monoBehaviour;
         klass = tollan::GetClassParent(klass))
    {
        if (!tollan::ClassHasAttribute(klass, gImage.requireComponent))
            continue;
        // Both the attribute and a map entry are needed for a class to contribute. Using find
        // rather than operator[] keeps this lookup from adding empty entries to a map that is read
        // without a lock.
        auto found = gRequiredComponents.find(klass);
        if (found != gRequiredComponents.end())
            required.insert(required.end(), found->second.begin(), found->second.end());
    }
    // No requirements gives null, not an empty array, so callers must test for null before reading
    // a length.
    if (required.empty())
        return nullptr;
    // The array holds managed type objects, not class pointers, hence the conversion of each
    // element. For DependentBehaviour it has two elements: Spinner, then Transform.
    Array* types = tollan::NewArray(tollan::GetCoreClasses().type, static_cast<int64_t>(required.size()));
    for (size_t i = 0; i < required.size(); ++i)
        static_cast<tollan::Object**>(tollan::GetArrayData(types))[i] =
            tollan::GetTypeObject(tollan::GetClassType(required[i]));
    return types;
}

bool CheckIsEditorScript(tollan::Object*)
{
    return false;
}

// QuarnEngine.RectTransform of "RectTransformTests.dll"
void SendReapplyDrivenProperties(tollan::Object* driven)
{
    // The flag is copied under the lock and acted on after the block ends. Raising inside the
    // block could leave the mutex held while the exception is handled, and a handler calling
    // TakeReappliedInstanceIDs would then block on it.
    bool raise;
    {
        std::lock_guard<std::mutex> lock(gStateMutex);
        // The ID is recorded before any raise, so a failing call still shows up in
        // TakeReappliedInstanceIDs.
        gReappliedInstanceIDs.push_back(driven != nullptr ? static_cast<ManagedEngineObject*>(driven)->instanceID : 0);
        raise = gRaiseOnReapply;
    }
    if (raise)
        RaiseInvalidOperationException("reapply failed");
}

// QuarnEngine.StackTraceUtility
String* ExtractStackTrace()
{
    // The innermost line is this method itself.
    std::string stack = tollan::FormatCallStack();
    const size_t firstLineEnd = stack.find('\n');
    // Drops everything up to and including the first newline: "a\nb\nc" becomes "b\nc". A stack of
    // one line without a newline gives an empty string.
    return Text(firstLineEnd == std::string::npos ? std::string() : stack.substr(firstLineEnd + 1));
}

// The prefix lets a caller tell processed text from raw text; the bool is accepted to fit the
// managed signature but has no effect.
String* PostprocessStacktrace(String* text, bool)
{
    return Text("processed:" + tollan::StringToUTF8(text));
}

/// The message that makes the extraction itself raise.
constexpr const char* kBreakExtraction = "break the extraction";

void ExtractStringFromExceptionInternal(tollan::Object* exception, String** message, String** stackTrace)
{
    // The check comes before either output is written, so when the extraction raises, the caller's
    // message and stackTrace keep whatever they held before.
    if (tollan::StringToUTF8(tollan::GetExceptionMessage(exception)) == kBreakExtraction)
        RaiseInvalidOperationException("cannot extract");
    *message = Text(std::string(tollan::GetClassName(tollan::GetObjectClass(exception))) + ": " +
                    tollan::StringToUTF8(tollan::GetExceptionMessage(exception)));
    *stackTrace = tollan::GetExceptionStackTrace(exception);
}

void SetProjectFolder(String* folder)
{
    std::lock_guard<std::mutex> lock(gStateMutex);
    gProjectFolder = tollan::StringToUTF8(folder);
}

// QuarnEngine.UnhandledExceptionHandler
void RegisterUECatcher()
{
    // Nothing is installed here; the call is only counted, so repeated registrations are visible
    // through GetUnhandledExceptionCatcherRegistrations.
    std::lock_guard<std::mutex> lock(gStateMutex);
    ++gCatcherRegistrations;
}

// TestCalls, the static calls of "TestScripts.dll".
String* Echo(String* text)
{
    // Returns the very reference it was given, without making a new string, so null comes back as
    // null.
    return text;
}

int32_t Add(int32_t a, int32_t b)
{
    return a + b;
}

bool ReturnTrue()
{
    return true;
}

bool ReturnFalse()
{
    return false;
}

/// Raises an argument exception whose message is `length` characters long.
void RaiseLongArgument(int32_t length)
{
    // A negative length is treated as 0. Without that, the cast to size_t would turn -1 into an
    // enormous size and the string constructor would throw a C++ exception instead of the managed
    // one.
    const std::string text(static_cast<size_t>(length > 0 ? length : 0), 'x');
    RaiseArgumentException("%s", text.c_str());
}

void RaiseQuarn(String* message)
{
    // The message is passed as an argument to "%s" and never as the format itself, so a percent
    // sign in script text stays literal.
    RaiseQuarnException("%s", tollan::StringToUTF8(message).c_str());
}

tollan::Object* CheckNotNull(tollan::Object* value)
{
    return CheckScriptingArgumentNotNull(value);
}

/// What a script's log call does: the message goes to the engine log with the given mode.
void LogFromScript(String* message, int32_t mode)
{
    LogMessageWithContext(tollan::StringToUTF8(message).c_str(), 0, "TestCalls.cs", 12, mode, 0, 0, 0);
}

/// Every argument kind in one call, described as text.
String* Describe(bool flag, int32_t number, float ratio, String* text, tollan::Object* object, Vector2 point,
                 Array* values, int32_t mode, int64_t big, void* pointer)
{
    char buffer[512];
    // The float members are widened to double and the 64-bit values use PRId64 because variadic
    // arguments must match the format exactly. Output beyond 511 characters is cut off. With true,
    // 7, 0.5, "hi", null, (1,2), a three-element array, mode 1 and big 9 the text starts "1 7 0.50
    // hi null (1.0,2.0) 3 1 9", followed by the pointer in the platform's own form.
    std::snprintf(buffer, sizeof(buffer), "%d %d %.2f %s %s (%.1f,%.1f) %" PRId64 " %d %" PRId64 " %p", flag ? 1 : 0,
                  number, static_cast<double>(ratio), tollan::StringToUTF8(text).c_str(),
                  object != nullptr ? tollan::GetClassName(tollan::GetObjectClass(object)) : "null",
                  static_cast<double>(point.x), static_cast<double>(point.y), tollan::GetArrayLength(values), mode,
                  big, pointer);
    return Text(buffer);
}

void RegisterEngineImage(TestImage& c, const tollan::CoreClasses& core)
{
    c.engineImage = tollan::RegisterImage("QuarnEngine.dll");
    const char* ns = "QuarnEngine";

    // Object comes first because later builders take c.object, and then each other, as parents; a
    // class must be assigned before it is named in Parent. The fields are described through member
    // pointers of ManagedEngineObject, so the C++ struct and the managed fields must stay in step.
    c.object = ClassBuilder(c.engineImage, ns, "Object")
                   .Layout<ManagedEngineObject>()
                   .Field("m_InstanceID", &ManagedEngineObject::instanceID, core.int32, tollan::kFieldPrivate)
                   .Field("m_CachedPtr", &ManagedEngineObject::cachedPtr, core.intPtr, tollan::kFieldPrivate);
    // In C++ both parameters are plain tollan::Object pointers, which cannot say that the managed
    // signature takes QuarnEngine.Object; Params supplies that.
    c.objectEquality = MethodBuilder(c.object, "op_Equality").Invoker(&ObjectEquality).Params({c.object, c.object}).Get();
    c.component = ClassBuilder(c.engineImage, ns, "Component").Parent(c.object);
    c.behaviour = ClassBuilder(c.engineImage, ns, "Behaviour").Parent(c.component);
    c.monoBehaviour = ClassBuilder(c.engineImage, ns, "MonoBehaviour").Parent(c.behaviour);
    c.gameObject = ClassBuilder(c.engineImage, ns, "GameObject").Parent(c.object).Flags(tollan::kClassSealed);
    c.transform = ClassBuilder(c.engineImage, ns, "Transform").Parent(c.component);
    c.scriptableObject = ClassBuilder(c.engineImage, ns, "ScriptableObject").Parent(c.object);
    c.quarnException = ClassBuilder(c.engineImage, ns, "QuarnException").Parent(core.exception);
    c.vector2 = ClassBuilder(c.engineImage, ns, "Vector2")
                    .Parent(core.valueType)
                    .Layout<Vector2>()
                    .Field("x", &Vector2::x, core.single)
                    .Field("y", &Vector2::y, core.single);

    c.disallowMultipleComponent = ClassBuilder(c.engineImage, ns, "DisallowMultipleComponent").Parent(core.attribute);
    c.requireComponent = ClassBuilder(c.engineImage, ns, "RequireComponent").Parent(core.attribute);

    Class* typeArray = tollan::GetArrayClass(core.type);
    // Abstract and sealed together are how a static class is expressed in .NET metadata: it can be
    // neither instantiated nor derived from. The other utility classes and TestCalls are declared
    // in the same way.
    c.attributeHelperEngine =
        ClassBuilder(c.engineImage, ns, "AttributeHelperEngine").Flags(tollan::kClassAbstract | tollan::kClassSealed);
    MethodBuilder(c.attributeHelperEngine, "GetParentTypeDisallowingMultipleInclusion")
        .Invoker(&GetParentTypeDisallowingMultipleInclusion)
        .Params({core.type})
        .Returns(core.type);
    MethodBuilder(c.attributeHelperEngine, "GetRequiredComponents")
        .Invoker(&GetRequiredComponents)
        .Params({core.type})
        .Returns(typeArray);
    MethodBuilder(c.attributeHelperEngine, "CheckIsEditorScript").Invoker(&CheckIsEditorScript).Params({core.type});

    c.stackTraceUtility =
        ClassBuilder(c.engineImage, ns, "StackTraceUtility").Flags(tollan::kClassAbstract | tollan::kClassSealed);
    MethodBuilder(c.stackTraceUtility, "ExtractStackTrace").Invoker(&ExtractStackTrace);
    MethodBuilder(c.stackTraceUtility, "PostprocessStacktrace").Invoker(&PostprocessStacktrace);
    MethodBuilder(c.stackTraceUtility, "ExtractStringFromExceptionInternal").Invoker(&ExtractStringFromExceptionInternal);
    MethodBuilder(c.stackTraceUtility, "SetProjectFolder").Invoker(&SetProjectFolder);

    c.unhandledExceptionHandler = ClassBuilder(c.engineImage, ns, "UnhandledExceptionHandler")
                                      .Flags(tollan::kClassAbstract | tollan::kClassSealed);
    MethodBuilder(c.unhandledExceptionHandler, "RegisterUECatcher").Invoker(&RegisterUECatcher);
}

// Must run after RegisterEngineImage, since the classes here use its MonoBehaviour, Transform,
// Vector2 and attribute classes as parents, requirements and parameter types.
void RegisterScriptsImage(TestImage& c, const tollan::CoreClasses& core)
{
    c.scriptsImage = tollan::RegisterImage("TestScripts.dll");
    const char* ns = "";

    c.spinner = ClassBuilder(c.scriptsImage, ns, "Spinner")
                    .Parent(c.monoBehaviour)
                    .Layout<Spinner>()
                    .Field("updates", &Spinner::updates, core.int32)
                    .Field("fixedUpdates", &Spinner::fixedUpdates, core.int32)
                    .Field("awakes", &Spinner::awakes, core.int32);
    // Get keeps the method handle in the image, so tests can compare or invoke it directly; the
    // methods below are registered without keeping one.
    c.spinnerUpdate = MethodBuilder(c.spinner, "Update").Invoker(&Spinner::Update).Get();
    MethodBuilder(c.spinner, "FixedUpdate").Invoker(&Spinner::FixedUpdate);
    MethodBuilder(c.spinner, "Awake").Invoker(&Spinner::Awake);
    MethodBuilder(c.spinner, "IsSpinning").Invoker(&Spinner::IsSpinning);
    MethodBuilder(c.spinner, "GetUpdates").Invoker(&Spinner::GetUpdates);

    c.faultyBehaviour = ClassBuilder(c.scriptsImage, ns, "FaultyBehaviour").Parent(c.monoBehaviour).Layout<FaultyBehaviour>();
    c.faultyUpdate = MethodBuilder(c.faultyBehaviour, "Update").Invoker(&FaultyBehaviour::Update).Get();
    MethodBuilder(c.faultyBehaviour, "Fail").Invoker(&FaultyBehaviour::Fail);
    MethodBuilder(c.faultyBehaviour, "IsBroken").Invoker(&FaultyBehaviour::IsBroken);

    c.exclusiveBehaviour = ClassBuilder(c.scriptsImage, ns, "ExclusiveBehaviour")
                               .Parent(c.monoBehaviour)
                               .Attribute(c.disallowMultipleComponent);
    // The attribute is put on the parent only, which makes this the case where
    // GetParentTypeDisallowingMultipleInclusion has to climb to find its answer.
    c.exclusiveChild = ClassBuilder(c.scriptsImage, ns, "ExclusiveChild").Parent(c.exclusiveBehaviour);
    c.dependentBehaviour =
        ClassBuilder(c.scriptsImage, ns, "DependentBehaviour").Parent(c.monoBehaviour).Attribute(c.requireComponent);
    // Pairs with the requireComponent attribute set just above; GetRequiredComponents ignores this
    // entry if the attribute is missing.
    gRequiredComponents[c.dependentBehaviour] = {c.spinner, c.transform};

    c.parameterUpdate = ClassBuilder(c.scriptsImage, ns, "ParameterUpdate").Parent(c.monoBehaviour).Layout<ParameterUpdate>();
    MethodBuilder(c.parameterUpdate, "Update").Invoker(&ParameterUpdate::Update);

    c.spinMode = ClassBuilder(c.scriptsImage, ns, "SpinMode").EnumUnderlying(core.int32);

    // The suffix `1 is the .NET naming convention for a generic type with one type parameter, so a
    // lookup by name has to include it.
    c.genericBehaviour = ClassBuilder(c.scriptsImage, ns, "GenericBehaviour`1").Parent(c.monoBehaviour).GenericDefinition();
    c.brokenConstruction = ClassBuilder(c.scriptsImage, ns, "BrokenConstruction").Layout<BrokenConstruction>();
    // ".ctor" is the name .NET metadata gives instance constructors, which is what makes Construct
    // the parameterless constructor.
    MethodBuilder(c.brokenConstruction, ".ctor").Invoker(&BrokenConstruction::Construct);

    c.testCalls = ClassBuilder(c.scriptsImage, ns, "TestCalls").Flags(tollan::kClassAbstract | tollan::kClassSealed);
    MethodBuilder(c.testCalls, "Echo").Invoker(&Echo);
    MethodBuilder(c.testCalls, "Add").Invoker(&Add);
    MethodBuilder(c.testCalls, "ReturnTrue").Invoker(&ReturnTrue);
    MethodBuilder(c.testCalls, "ReturnFalse").Invoker(&ReturnFalse);
    MethodBuilder(c.testCalls, "RaiseLongArgument").Invoker(&RaiseLongArgument);
    MethodBuilder(c.testCalls, "RaiseQuarn").Invoker(&RaiseQuarn);
    MethodBuilder(c.testCalls, "CheckNotNull").Invoker(&CheckNotNull);
    MethodBuilder(c.testCalls, "LogFromScript").Invoker(&LogFromScript);
    // An open generic method ahead of a plain one of the same name: lookups skip the first.
    MethodBuilder(c.testCalls, "Convert").GenericDefinition().Invoker(&Echo);
    MethodBuilder(c.testCalls, "Convert").Invoker(&Echo);
    // The parameter types are spelled out because the C++ signature loses some of them: mode is an
    // int32_t but is declared as SpinMode, and an Array pointer does not name its Int32 element
    // type. The list must keep the order and count of Describe's parameters.
    MethodBuilder(c.testCalls, "Describe")
        .Invoker(&Describe)
        .Params({core.boolean, core.int32, core.single, core.string, core.object, c.vector2,
                 tollan::GetArrayClass(core.int32), c.spinMode, core.int64, core.intPtr});
}

void RegisterRectTransformImage()
{
    RectTransformTestImage& c = gRectTransformImage;
    // Going through GetScriptingTestImage makes sure that the runtime runs and base.transform is
    // set before it is used as the parent. The two getters have separate once flags, so this
    // nested call does not deadlock.
    const TestImage& base = GetScriptingTestImage();
    c.image = tollan::RegisterImage("RectTransformTests.dll");
    c.rectTransform = ClassBuilder(c.image, "QuarnEngine", "RectTransform").Parent(base.transform);
    MethodBuilder(c.rectTransform, "SendReapplyDrivenProperties")
        .Invoker(&SendReapplyDrivenProperties)
        .Params({c.rectTransform});
}

ScriptingClassPtr TestFindClass(const char* nameSpace, const char* name)
{
    // The first image with a match wins, so a core library class hides one of the same namespace
    // and name in the later images. The rect transform image is not searched.
    const ScriptingImagePtr images[] = {tollan::GetCoreImage(), gImage.engineImage, gImage.scriptsImage};
    for (ScriptingImagePtr image : images)
        if (ScriptingClassPtr klass = tollan::FindClass(image, nameSpace, name))
            return klass;
    return nullptr;
}

ScriptingClassPtr TestClassForClassID(ClassIDType classID)
{
    // Climbs the native class hierarchy until a managed class with the same name exists. A native
    // class derived directly from Transform and without a managed class of its own thus maps to
    // Transform. The climb ends with null once the ID is no longer positive.
    for (ClassIDType id = classID; id > 0; id = Object::GetSuperClassID(id))
    {
        ScriptingClassPtr klass = tollan::FindClass(gImage.engineImage, "QuarnEngine", Object::ClassIDToClassName(id));
        // A matching name is not enough: a class outside the Object hierarchy, such as
        // QuarnException, is passed over and the climb goes on.
        if (klass != nullptr && tollan::IsClassSubclassOf(klass, gImage.object))
            return klass;
    }
    return nullptr;
}

ScriptingImagePtr TestAssemblyImage(int32_t index)
{
    // Here the core library has no index, unlike in TestFindClass. Any index other than 0 and 1,
    // negative ones included, gives null.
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
    RaiseInvalidOperationException("construction failed");
}

bool FaultyBehaviour::IsBroken()
{
    // There is no return after this line: the function relies on the raise never coming back,
    // since running off the end of a bool function is undefined behaviour.
    RaiseInvalidOperationException("IsBroken cannot tell");
}

const TestImage& GetScriptingTestImage()
{
    static std::once_flag once;
    // Code run from this lambda must use gImage or its parameters. Calling GetScriptingTestImage
    // from here would enter the same once flag again and deadlock.
    std::call_once(once, [] {
        const char* argv[] = {"QuarnScriptingTests"};
        tollan::SetCommandLineArguments(1, argv);
        tollan::SetUnhandledExceptionPolicy(0);
        // A runtime that is already running is kept, and the images are registered into it.
        if (!tollan::IsRuntimeRunning())
            tollan::InitRuntime("TOLLAN Root Domain");
        const tollan::CoreClasses& core = tollan::GetCoreClasses();
        RegisterEngineImage(gImage, core);
        RegisterScriptsImage(gImage, core);
    });
    return gImage;
}

const RectTransformTestImage& GetRectTransformTestImage()
{
    static std::once_flag once;
    std::call_once(once, &RegisterRectTransformImage);
    return gRectTransformImage;
}

std::vector<int32_t> TakeReappliedInstanceIDs()
{
    std::lock_guard<std::mutex> lock(gStateMutex);
    std::vector<int32_t> taken;
    // The swap hands over the whole record and leaves the shared one empty in a single locked
    // step, so no ID is lost or returned twice.
    taken.swap(gReappliedInstanceIDs);
    return taken;
}

void RaiseOnReapply(bool raise)
{
    std::lock_guard<std::mutex> lock(gStateMutex);
    // The setting lasts until it is changed, so a test that turns it on has to turn it off again
    // or later reapply calls raise too.
    gRaiseOnReapply = raise;
}

const ScriptingClassSource& GetScriptingTestClassSource()
{
    // Only function pointers are stored, so asking for the source neither starts the runtime nor
    // registers the images.
    static const ScriptingClassSource source{&TestFindClass, &TestClassForClassID, &TestAssemblyImage};
    return source;
}

std::string GetProjectFolderSetByStackTraceUtility()
{
    std::lock_guard<std::mutex> lock(gStateMutex);
    // The copy is made while the lock is held, so the caller's string is unaffected by a later
    // SetProjectFolder.
    return gProjectFolder;
}

int32_t GetUnhandledExceptionCatcherRegistrations()
{
    std::lock_guard<std::mutex> lock(gStateMutex);
    return gCatcherRegistrations;
}
} // namespace ScriptingTests
