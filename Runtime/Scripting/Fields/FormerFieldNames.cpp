/*
 * Reads the former names of a script field by building its FormerlySerializedAsAttribute instances
 * and calling the managed getter of each one.
 */
#include "Runtime/Scripting/Fields/FormerFieldNames.h"

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Attribute.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingFieldQueries.h"

bool HasFormerFieldNames(ScriptingFieldPtr field)
{
    // The class is null when it has not been resolved; no field then counts as renamed.
    ScriptingClassPtr attribute = GetCommonScriptingClasses().formerlySerializedAsAttribute;
    return attribute != nullptr && field != nullptr && ScriptingFieldHasAttribute(field, attribute);
}

std::vector<std::string> GetFormerFieldNames(ScriptingFieldPtr field)
{
    std::vector<std::string> names;
    // This also covers a null field and an unresolved attribute class, so both are usable below.
    if (!HasFormerFieldNames(field))
        return names;
    ScriptingClassPtr attribute = GetCommonScriptingClasses().formerlySerializedAsAttribute;
    // The getter is looked up once and then invoked on each attribute instance.
    const tollan::Method* getter = tollan::FindMethod(attribute, "get_oldName", 0);
    tollan::Object* raised = nullptr;
    tollan::Array* attributes = tollan::GetFieldCustomAttributes(field, attribute, &raised);
    if (attributes == nullptr || getter == nullptr)
    {
        ErrorString(FormatString("The former names of field '%s' cannot be read.", GetScriptingFieldName(field)));
        return names;
    }
    for (int64_t i = 0; i < tollan::GetArrayLength(attributes); ++i)
    {
        // The array holds object references, so an element's address points to a pointer that has
        // to be read first.
        tollan::Object* instance = *static_cast<tollan::Object**>(tollan::GetArrayElementAddress(attributes, i));
        tollan::Object* name = tollan::Invoke(getter, instance, nullptr, &raised);
        if (name != nullptr && raised == nullptr)
            names.push_back(tollan::StringToUTF8(static_cast<tollan::String*>(name)));
    }
    return names;
}
