// Stored data of the event behaviour of "StoredEventScripts.dll": its listeners built in either stored form
// (current field names or former ones), written with the streamed writer, read back with the layout-tolerant
// read, and what the behaviour's methods heard when the event ran.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/Services/ScriptingTypes.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "ScriptingAPI/Tests/StoredEvents/StoredEventScripts.h"
#include "ScriptingAPI/Tests/StoredEvents/StoredListenerRecord.h"

struct MonoScriptCache;

namespace StoredEventTests
{
/// Every call the behaviours' methods heard, as "Method argument", in order.
std::vector<std::string>& HeardCalls();

/// The listeners of the example: one of each mode 0-6, in an order that is neither by mode nor by name.
const std::vector<StoredListener>& ExampleListeners();

/// A new event holder (not a component) whose event holds `listeners` on `target`, under the current names.
EventHolder* NewHolderWithListeners(QuarnEngine::Object* target, const std::vector<StoredListener>& listeners);
/// The same listeners in the event's older form, each field under its former name.
FormerEventHolder* NewFormerHolderWithListeners(QuarnEngine::Object* target, const std::vector<StoredListener>& listeners);

/// The script fields of `instance` written with the streamed writer, and their layout under a "Base" root.
struct StoredFields
{
    TypeTree layout;
    std::vector<uint8_t> bytes;
};
void WriteStoredFields(ScriptingObjectPtr instance, ScriptingClassPtr klass, MonoScriptCache* cache, StoredFields& out);

/// Reads bytes laid out as `layout` into `instance` with the layout-tolerant read; false when the read failed.
bool TolerantReadStoredFields(ScriptingObjectPtr instance, ScriptingClassPtr klass, MonoScriptCache* cache,
                              const TypeTree& layout, const uint8_t* bytes, size_t size);
} // namespace StoredEventTests
