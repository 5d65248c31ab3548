// The registered class lookups and the core-library record.
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"

#include "Runtime/Core/Callbacks/FixedCallbackList.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"

namespace
{
// Pairs each class lookup with its release in two lists and fills the record of core-library
// handles. Registration enters a pair in both lists or in neither. Filling the record runs the
// registered lookups first, then reads the engine image and resolves classes and methods by name,
// and ends with the array class, which is built from a handle found earlier in the same pass. A
// repeated call runs the lookups again and overwrites every field.
constexpr const char* kCoreLibrary = "mscorlib.dll";

// Zero (empty) before any code runs.
FixedCallbackList<> gLookups;
FixedCallbackList<> gReleases;

ScriptingClassPtr CoreClass(const char* nameSpace, const char* name)
{
    return FindScriptingClassOrLog(kCoreLibrary, nameSpace, name);
}

ScriptingMethodPtr CoreMethod(const char* nameSpace, const char* className, const char* methodName)
{
    return FindScriptingMethodOrLog(kCoreLibrary, nameSpace, className, methodName);
}
} // namespace

bool RegisterScriptingClassLookup(ScriptingClassLookupFunction lookup, ScriptingClassLookupFunction release)
{
    if (!gLookups.Register(lookup))
        return false;
    // When the lookup fits but the release is refused, the lookup is taken out again, so no lookup
    // stays listed without its release.
    if (!gReleases.Register(release))
    {
        gLookups.Unregister(lookup);
        return false;
    }
    return true;
}

void LookUpCoreScriptingClasses(CoreScriptingClasses& record)
{
    // Must stay first: the registered lookups run before the common classes are read for the
    // engine image.
    gLookups.Invoke();

    record.engineImage = GetScriptingClassImage(GetCommonScriptingClasses().object);
    record.iEnumerator = CoreClass("System.Collections", "IEnumerator");
    record.systemObject = CoreClass("System", "Object");
    record.string = CoreClass("System", "String");
    record.int32 = CoreClass("System", "Int32");
    record.floatSingle = CoreClass("System", "Single");
    record.floatDouble = CoreClass("System", "Double");
    record.byte = CoreClass("System", "Byte");
    record.charClass = CoreClass("System", "Char");
    record.intPtr = CoreClass("System", "IntPtr");
    record.uint16 = CoreClass("System", "UInt16");
    record.uint32 = CoreClass("System", "UInt32");
    record.int16 = CoreClass("System", "Int16");
    record.int64 = CoreClass("System", "Int64");
    record.boolean = CoreClass("System", "Boolean");
    record.multicastDelegate = CoreClass("System", "MulticastDelegate");
    record.hashtable = CoreClass("System.Collections", "Hashtable");
    record.arrayList = CoreClass("System.Collections", "ArrayList");
    record.iList = CoreClass("System.Collections", "IList");
    record.iDictionary = CoreClass("System.Collections", "IDictionary");
    record.dateTime = CoreClass("System", "DateTime");
    // These are the interface's own methods; CreateCoroutine maps them to the implementation of
    // each enumerator.
    record.iEnumeratorMoveNext = CoreMethod("System.Collections", "IEnumerator", "MoveNext");
    record.iEnumeratorGetCurrent = CoreMethod("System.Collections", "IEnumerator", "get_Current");
    record.iDisposableDispose = CoreMethod("System", "IDisposable", "Dispose");
    record.enumClass = CoreClass("System", "Enum");
    // Needs record.floatSingle, so it has to follow that lookup; 1 is the array's rank.
    record.floatSingleArray = GetScriptingArrayClass(record.floatSingle, 1);
}
