// The managed arguments of the GUI's drawing calls: a managed GUIContent as the native drawing reads it, copied
// into one process-wide scratch record (valid until the next conversion), the managed object's fields as they
// lie in memory, and the native record of a managed style.
#pragma once

#include "Platform/Tollan/Object.h"
#include "Runtime/IMGUI/Drawing/GUIStyleDraw.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

struct GUIStyle;

/// The fields of a managed GUIContent in declaration order, after the object header.
struct ManagedGUIContentFields : tollan::Object
{
    ScriptingStringPtr text;
    ScriptingObjectPtr image;
    ScriptingStringPtr tooltip;
};

/// The style record at `address` when a managed style made it; else raises System.NullReferenceException
/// "GetRef".
const GUIStyle& GUIStyleRecordOrThrow(void* address);

/// The content's text, tooltip and image (0 when it does not resolve to a texture); a null content logs
/// "GUIContent is null. Use GUIContent.none." and reads as empty.
const GUIContentNative& ReadGUIContent(ScriptingObjectPtr content);
