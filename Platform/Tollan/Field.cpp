#include "Platform/Tollan/Field.h"

#include "Platform/Tollan/Internal/Metadata.h"

namespace tollan
{
const char* GetFieldName(const Field* field)
{
    return field != nullptr ? field->name.c_str() : "";
}

uint32_t GetFieldFlags(const Field* field)
{
    return field != nullptr ? field->flags : 0;
}

Class* GetFieldClass(const Field* field)
{
    return field != nullptr ? field->klass : nullptr;
}

int32_t GetFieldOffset(const Field* field)
{
    return field != nullptr ? field->offset : -1;
}

const Type* GetFieldType(const Field* field)
{
    return field != nullptr ? field->type : nullptr;
}

bool FieldHasAttribute(const Field* field, const Class* attributeClass)
{
    if (field == nullptr || attributeClass == nullptr)
        return false;
    for (const AttributeUse& attribute : field->attributes)
        if (ClassHasParent(attribute.klass, attributeClass))
            return true;
    return false;
}
} // namespace tollan
