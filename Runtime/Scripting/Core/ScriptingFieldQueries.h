// Queries on managed fields and types: names, attribute bits, offsets, type kinds and full type names.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Objects/Services/ScriptingTypes.h"

/// "" for null.
const char* GetScriptingFieldName(ScriptingFieldPtr field);
/// Attribute bits; 0 for null.
uint32_t GetScriptingFieldFlags(ScriptingFieldPtr field);
/// Declaring class; null for null.
ScriptingClassPtr GetScriptingFieldClass(ScriptingFieldPtr field);
/// Byte offset inside an object of the declaring class, header included; -1 for null.
int32_t GetScriptingFieldOffset(ScriptingFieldPtr field);
/// The field's type; null for null.
ScriptingTypePtr GetScriptingFieldType(ScriptingFieldPtr field);
/// True when the field carries a custom attribute of `attributeClass` (or of a class derived from it).
bool ScriptingFieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attributeClass);
/// True when the access bits of a field's attribute bits say public.
inline bool IsScriptingFieldPublic(uint32_t flags)
{
    return (flags & 0xF) == 6;
}

/// Kind code of a type (the standard element-type codes); 0 for null.
int32_t GetScriptingTypeKind(ScriptingTypePtr type);
/// Full name of a type such as "System.Int32" or "Game.Outer+Inner"; "" for null.
std::string GetScriptingTypeName(ScriptingTypePtr type);

/// "Unsupported enum type '%s' used for field '%s' in class '%s'" filled with the field's type, its name and
/// its declaring class's name.
std::string UnsupportedEnumTypeMessage(ScriptingFieldPtr field);
