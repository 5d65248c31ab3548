// The former names a script field carries in FormerlySerializedAsAttribute, under which older data may
// still hold its value.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Objects/Services/ScriptingTypes.h"

/// True when the field carries at least one former name (the attribute class is known and on the field).
bool HasFormerFieldNames(ScriptingFieldPtr field);
/// The field's former names in declaration order; empty when it has none. Attributes that cannot be built
/// or hold no name are passed over (a failure is logged).
std::vector<std::string> GetFormerFieldNames(ScriptingFieldPtr field);
