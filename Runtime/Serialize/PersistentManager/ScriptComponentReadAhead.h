// The read-ahead of script components: before a produced script component (a class derived from ClassID
// 114) is read, the persistent manager reads its stored script reference, loads the script and hands both
// to the scripting layer, which binds the script's class and makes the managed instance, so that the fields
// the object's read hands to the script find their instance. The scripting layer installs the hook.
#pragma once

#include "Runtime/Objects/Registry/ObjectTypes.h"

class Object;
class PersistentManager;
class SerializedFile;

/// Receives the produced component and the instance ID of its stored script (0 for none or when it could not
/// be read); the script, when it has an ID, is loaded.
using ScriptComponentReadAheadHook = void (*)(Object& component, InstanceID script);

/// Installs the hook (null removes it).
void SetScriptComponentReadAheadHook(ScriptComponentReadAheadHook hook);
ScriptComponentReadAheadHook GetScriptComponentReadAheadHook();

/// The read-ahead for a component just produced for the object `localID` of `file` (file index `fileIndex`);
/// nothing for other classes or without a hook. The caller holds the manager's lock.
void ReadScriptReferenceAhead(PersistentManager& manager, SerializedFile& file, int32_t fileIndex, int64_t localID,
                              Object& object);
