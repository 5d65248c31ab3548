// Tag names handed in by scripts turned into tag values for the managed tag comparison and tag setter;
// names that are missing or not defined are raised to the managed caller.
#pragma once

#include <cstdint>

struct ScriptingStringArg;

/// The tag value of the name. A null name raises the managed null-reference exception, a name the tag
/// manager does not define the managed QuarnException; neither returns. Only valid inside a managed call.
int32_t TagNameToIndexOrRaise(const ScriptingStringArg& name);
