// Building the command list of a script class for one transfer kind: which fields are serialized, the value
// transfer each gets, the nested classes, arrays and lists they hold, and the serialization callbacks.
#pragma once

#include "Runtime/Scripting/Fields/ScriptFieldCommand.h"

/// Appends the commands of `klass` (base classes first) to `list`. `topLevel` adds the callback commands of
/// a class that implements the serialization callback interface.
void BuildScriptCommands(const ScriptKindTable& table, ScriptingClassPtr klass, ScriptCommandList& list,
                         int32_t depth, ScriptTransferKey key, bool topLevel);

/// The value kind a class of that type kind is transferred as (kNone when none). Sets `holdsReferences` for
/// kinds that can reach engine objects; `field` and `declaringClass` only name an unsupported enum field in
/// its error message.
ScriptValueKind SelectScriptValueKind(ScriptingClassPtr klass, int32_t typeKind, ScriptingFieldPtr field,
                                      bool& holdsReferences);

/// A one-dimensional array class or the core library's generic list.
bool IsArrayOrList(ScriptingClassPtr klass);
/// A serializable, concrete, non-interface class of a loaded script image (not the core library).
bool IsSerializableClass(ScriptingClassPtr klass);
/// The managed GUI style class of the registered GUI module; null without one.
ScriptingClassPtr GetGUIStyleScriptingClass();
