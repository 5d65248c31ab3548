// What engine code outside the scripting layer uses of managed objects in one include: wrappers of native
// objects, managed arrays and the component rules script classes declare with attributes.
#pragma once

#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingAttributeHelpers.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
