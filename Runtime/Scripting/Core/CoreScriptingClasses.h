// The core-library classes every part of the bridge needs (kept inside the scripting manager), and the list
// of class lookups that the scripting manager runs once its assemblies are loaded.
#pragma once

#include "Runtime/Objects/Services/ScriptingTypes.h"

/// Core-library handles, looked up in "mscorlib.dll" (logging what is missing) in this order.
struct CoreScriptingClasses
{
    /// The image of the engine assembly (the image of the common class "QuarnEngine.Object").
    ScriptingImagePtr engineImage = nullptr;
    ScriptingClassPtr iEnumerator = nullptr; ///< System.Collections
    ScriptingClassPtr systemObject = nullptr;
    ScriptingClassPtr string = nullptr;
    ScriptingClassPtr int32 = nullptr;
    ScriptingClassPtr floatSingle = nullptr;
    ScriptingClassPtr floatDouble = nullptr;
    ScriptingClassPtr byte = nullptr;
    ScriptingClassPtr charClass = nullptr;
    ScriptingClassPtr intPtr = nullptr;
    ScriptingClassPtr uint16 = nullptr;
    ScriptingClassPtr uint32 = nullptr;
    ScriptingClassPtr int16 = nullptr;
    ScriptingClassPtr int64 = nullptr;
    ScriptingClassPtr boolean = nullptr;
    ScriptingClassPtr multicastDelegate = nullptr;
    ScriptingClassPtr hashtable = nullptr;   ///< System.Collections
    ScriptingClassPtr arrayList = nullptr;   ///< System.Collections
    ScriptingClassPtr iList = nullptr;       ///< System.Collections
    ScriptingClassPtr iDictionary = nullptr; ///< System.Collections
    ScriptingClassPtr dateTime = nullptr;
    ScriptingMethodPtr iEnumeratorMoveNext = nullptr;
    ScriptingMethodPtr iEnumeratorGetCurrent = nullptr;
    ScriptingMethodPtr iDisposableDispose = nullptr;
    ScriptingClassPtr enumClass = nullptr;
    /// The one-dimensional array class of System.Single.
    ScriptingClassPtr floatSingleArray = nullptr;
};

/// A lookup run each time the classes are resolved, and the release that goes with it.
using ScriptingClassLookupFunction = void (*)();

/// Appends the lookup to the lookup list and the release to the release list (64 of each at most; a full
/// list refuses with a logged error). False when refused.
bool RegisterScriptingClassLookup(ScriptingClassLookupFunction lookup, ScriptingClassLookupFunction release);

/// Runs every registered lookup in registration order, then fills `record` (the scripting manager calls it
/// once its assemblies are loaded).
void LookUpCoreScriptingClasses(CoreScriptingClasses& record);
