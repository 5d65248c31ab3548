// Field and type queries, one runtime operation each.
#include "Runtime/Scripting/Core/ScriptingFieldQueries.h"

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Field.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Core/Logging/FormatString.h"

const char* GetScriptingFieldName(ScriptingFieldPtr field)
{
    return tollan::GetFieldName(field);
}

uint32_t GetScriptingFieldFlags(ScriptingFieldPtr field)
{
    return tollan::GetFieldFlags(field);
}

ScriptingClassPtr GetScriptingFieldClass(ScriptingFieldPtr field)
{
    return tollan::GetFieldClass(field);
}

int32_t GetScriptingFieldOffset(ScriptingFieldPtr field)
{
    return tollan::GetFieldOffset(field);
}

ScriptingTypePtr GetScriptingFieldType(ScriptingFieldPtr field)
{
    return tollan::GetFieldType(field);
}

bool ScriptingFieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attributeClass)
{
    return tollan::FieldHasAttribute(field, attributeClass);
}

int32_t GetScriptingTypeKind(ScriptingTypePtr type)
{
    return tollan::GetTypeKind(type);
}

std::string GetScriptingTypeName(ScriptingTypePtr type)
{
    // The runtime hands out this text for the caller to release, so it is copied into a
    // std::string before FreeText; returning the pointer itself would leave it dangling.
    char* name = tollan::GetTypeName(type);
    std::string text = name != nullptr ? name : "";
    tollan::FreeText(name);
    return text;
}

std::string UnsupportedEnumTypeMessage(ScriptingFieldPtr field)
{
    // The temporary type name lives until the whole return expression ends, so its c_str() stays
    // valid during formatting. A field `mode` of type Game.Mode declared in Player gives
    // "Unsupported enum type 'Game.Mode' used for field 'mode' in class 'Player'".
    return FormatString("Unsupported enum type '%s' used for field '%s' in class '%s'",
                        GetScriptingTypeName(GetScriptingFieldType(field)).c_str(), GetScriptingFieldName(field),
                        tollan::GetClassName(GetScriptingFieldClass(field)));
}
