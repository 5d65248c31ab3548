// Class queries, one runtime operation each.
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"

#include <cstring>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Field.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Type.h"

namespace
{
/// The generic list's class name: List, a grave accent and the number of its type parameters.
constexpr const char* kGenericListName = "List`1";
} // namespace

ScriptingClassPtr FindScriptingClassInImage(ScriptingImagePtr image, const char* nameSpace, const char* name)
{
    return tollan::FindClass(image, nameSpace, name);
}

const char* GetScriptingClassName(ScriptingClassPtr klass)
{
    return tollan::GetClassName(klass);
}

const char* GetScriptingClassNamespace(ScriptingClassPtr klass)
{
    return tollan::GetClassNamespace(klass);
}

ScriptingClassPtr GetScriptingParentClass(ScriptingClassPtr klass)
{
    return tollan::GetClassParent(klass);
}

ScriptingClassPtr GetScriptingDeclaringClass(ScriptingClassPtr klass)
{
    return tollan::GetClassDeclaringClass(klass);
}

ScriptingImagePtr GetScriptingClassImage(ScriptingClassPtr klass)
{
    return tollan::GetClassImage(klass);
}

const char* GetScriptingClassImageName(ScriptingClassPtr klass)
{
    return tollan::GetImageFileName(tollan::GetClassImage(klass));
}

const char* GetScriptingClassAssemblyName(ScriptingClassPtr klass)
{
    return tollan::GetImageName(tollan::GetClassImage(klass));
}

ScriptingImagePtr GetCoreLibraryImage()
{
    return tollan::GetCoreImage();
}

const char* GetScriptingImageName(ScriptingImagePtr image)
{
    return tollan::GetImageFileName(image);
}

ScriptingTypePtr GetScriptingClassType(ScriptingClassPtr klass)
{
    return tollan::GetClassType(klass);
}

ScriptingClassPtr GetScriptingClassFromType(ScriptingTypePtr type)
{
    return tollan::GetTypeClass(type);
}

ScriptingClassPtr GetScriptingClassOrElementClass(ScriptingTypePtr type)
{
    return tollan::GetClassOrElementClass(type);
}

ScriptingClassPtr GetScriptingClassFromSystemType(ScriptingObjectPtr typeObject)
{
    return tollan::GetClassFromTypeObject(typeObject);
}

ScriptingObjectPtr GetScriptingSystemTypeObject(ScriptingTypePtr type)
{
    return tollan::GetTypeObject(type);
}

ScriptingObjectPtr GetScriptingTypeObject(ScriptingClassPtr klass)
{
    return tollan::GetTypeObject(tollan::GetClassType(klass));
}

uint32_t GetScriptingClassFlags(ScriptingClassPtr klass)
{
    return tollan::GetClassFlags(klass);
}

int32_t GetScriptingClassInstanceSize(ScriptingClassPtr klass)
{
    return tollan::GetClassInstanceSize(klass);
}

int32_t GetScriptingClassElementSize(ScriptingClassPtr klass)
{
    return tollan::GetClassElementSize(klass);
}

bool IsScriptingClassValueType(ScriptingClassPtr klass)
{
    return tollan::IsClassValueType(klass);
}

bool IsScriptingClassEnum(ScriptingClassPtr klass)
{
    return tollan::IsClassEnum(klass);
}

bool IsScriptingClassAbstract(ScriptingClassPtr klass)
{
    return tollan::IsClassAbstract(klass);
}

bool IsScriptingClassInterface(ScriptingClassPtr klass)
{
    return tollan::IsClassInterface(klass);
}

bool IsScriptingClassGenericDefinition(ScriptingClassPtr klass)
{
    return tollan::IsClassGenericDefinition(klass);
}

bool IsScriptingClassGenericInstance(ScriptingClassPtr klass)
{
    return tollan::IsClassGenericInstance(klass);
}

bool ScriptingClassHasParent(ScriptingClassPtr klass, ScriptingClassPtr parent)
{
    return tollan::ClassHasParent(klass, parent);
}

bool IsScriptingClassSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    if (klass == nullptr || base == nullptr)
        return false;
    return tollan::IsClassSubclassOf(klass, base, true);
}

bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass)
{
    return tollan::ClassHasAttribute(klass, attributeClass);
}

ScriptingTypePtr GetScriptingEnumUnderlyingType(ScriptingClassPtr klass)
{
    return tollan::GetEnumUnderlyingType(klass);
}

void GetScriptingClassMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& methods)
{
    for (ScriptingMethodPtr method : tollan::GetClassMethods(klass))
        methods.push_back(method);
}

void GetScriptingClassFields(ScriptingClassPtr klass, dynamic_array<ScriptingFieldPtr>& fields)
{
    for (ScriptingFieldPtr field : tollan::GetClassFields(klass))
        fields.push_back(field);
}

ScriptingFieldPtr GetScriptingClassField(ScriptingClassPtr klass, const char* name)
{
    return tollan::FindField(klass, name);
}

bool IsScriptingGenericList(ScriptingClassPtr klass)
{
    return klass != nullptr && tollan::GetClassImage(klass) == tollan::GetCoreImage() &&
           std::strcmp(tollan::GetClassName(klass), kGenericListName) == 0;
}

ScriptingFieldPtr GetScriptingListItemsField(ScriptingClassPtr klass)
{
    if (!IsScriptingGenericList(klass))
        return nullptr;
    // The first instance field of array type: the definition lists a constant ahead of it, the constructed
    // classes do not.
    for (ScriptingFieldPtr field : tollan::GetClassFields(klass))
        if ((tollan::GetFieldFlags(field) & tollan::kFieldStatic) == 0 &&
            tollan::GetTypeKind(tollan::GetFieldType(field)) == tollan::kTypeSZArray)
            return field;
    return nullptr;
}
