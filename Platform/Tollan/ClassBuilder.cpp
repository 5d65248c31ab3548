#include "Platform/Tollan/ClassBuilder.h"

#include <algorithm>
#include <cstring>

#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Internal/Heap.h"
#include "Platform/Tollan/Internal/Metadata.h"
#include "Platform/Tollan/Log.h"

namespace tollan
{
namespace
{
int32_t TypeAlignment(const Type* type)
{
    if (type->kind == kTypeValueType || (type->kind == kTypeGenericInstance && type->klass->valueType))
        return type->klass->alignment;
    int32_t size = TypeStorageSize(type);
    return size <= 0 ? 1 : std::min(size, 8);
}

int32_t RoundUp(int32_t value, int32_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

bool IsIntegralCore(const Class* klass)
{
    const CoreClasses& core = GetCoreClasses();
    for (const Class* c : {core.sbyte, core.byte, core.int16, core.uint16, core.int32, core.uint32, core.int64,
                           core.uint64, core.charClass, core.boolean})
        if (klass == c)
            return true;
    return false;
}

bool FieldNameTaken(const Class* klass, const char* name)
{
    for (const Field* field : klass->fields)
        if (field->name == name)
            return true;
    return false;
}

Field* AddField(Class* klass, const char* name, Class* type, int32_t offset, uint32_t flags,
                std::initializer_list<Class*> attributes)
{
    auto field = std::make_unique<Field>();
    field->name = name;
    field->klass = klass;
    field->type = &type->type;
    field->flags = flags;
    field->offset = offset;
    for (Class* attribute : attributes)
        if (attribute != nullptr)
            field->attributes.push_back(attribute);
    Field* result = field.get();
    klass->fields.push_back(result);
    klass->ownedFields.push_back(std::move(field));
    return result;
}
} // namespace

ClassBuilder::ClassBuilder(Image* image, const char* nameSpace, const char* name)
{
    if (image == nullptr || name == nullptr || name[0] == '\0')
    {
        LogError("a class needs an image and a name");
        return;
    }
    if (nameSpace == nullptr)
        nameSpace = "";
    if (FindClass(image, nameSpace, name) != nullptr)
    {
        LogError("the class %s.%s is registered already in %s", nameSpace, name, image->fileName.c_str());
        return;
    }
    m_Class = CreateClass(image, nameSpace, name, true);
    m_Class->flags = kClassPublic;
    m_Class->parent = GetCoreClasses().object;
}

ClassBuilder ClassBuilder::Instantiate(Class* definition, std::initializer_list<Class*> arguments)
{
    if (definition == nullptr || !definition->genericDefinition)
    {
        LogError("a generic instance needs a generic definition");
        return ClassBuilder(nullptr);
    }
    Class* klass = CreateClass(definition->image, definition->nameSpace.c_str(), definition->name.c_str(), false);
    klass->flags = definition->flags;
    klass->parent = definition->parent;
    klass->declaring = definition->declaring;
    klass->valueType = definition->valueType;
    klass->alignment = definition->alignment;
    klass->instanceSize = definition->valueType ? kObjectHeaderSize : definition->instanceSize;
    klass->interfaces = definition->interfaces;
    klass->attributes = definition->attributes;
    klass->genericInstance = true;
    klass->genericDefinitionClass = definition;
    klass->genericArguments.assign(arguments.begin(), arguments.end());
    klass->type.kind = kTypeGenericInstance;
    klass->byRefType.kind = kTypeGenericInstance;
    ClassBuilder builder(klass);
    builder.m_ParentSet = true;
    return builder;
}

ClassBuilder& ClassBuilder::Parent(Class* parent)
{
    if (m_Class == nullptr)
        return *this;
    if (parent != nullptr && (parent->valueType || IsClassInterface(parent) || (parent->flags & kClassSealed) != 0))
    {
        LogError("%s cannot derive from %s: value classes, sealed classes and interfaces have no subclasses",
                 m_Class->name.c_str(), parent->name.c_str());
        return *this;
    }
    const CoreClasses& core = GetCoreClasses();
    m_Class->parent = parent;
    m_ParentSet = true;
    if (parent != nullptr && (parent == core.valueType || parent == core.enumClass))
    {
        m_Class->valueType = true;
        m_Class->alignment = 1;
        if (!m_Class->genericInstance)
        {
            m_Class->type.kind = kTypeValueType;
            m_Class->byRefType.kind = kTypeValueType;
        }
        if (parent == core.enumClass && !m_Class->isEnum)
            return EnumUnderlying(core.int32);
    }
    UpdateInstanceSize();
    return *this;
}

ClassBuilder& ClassBuilder::Flags(uint32_t flags)
{
    if (m_Class == nullptr)
        return *this;
    m_Class->flags |= flags;
    if ((flags & kClassInterface) != 0)
    {
        m_Class->flags |= kClassAbstract;
        if (!m_ParentSet)
            m_Class->parent = nullptr;
    }
    return *this;
}

ClassBuilder& ClassBuilder::Implements(Class* interfaceClass)
{
    if (m_Class == nullptr)
        return *this;
    if (!IsClassInterface(interfaceClass))
    {
        LogError("%s can only implement interfaces", m_Class->name.c_str());
        return *this;
    }
    m_Class->interfaces.push_back(interfaceClass);
    return *this;
}

ClassBuilder& ClassBuilder::Attribute(Class* attributeClass)
{
    if (m_Class == nullptr)
        return *this;
    if (attributeClass == nullptr)
    {
        LogError("%s: null attribute class", m_Class->name.c_str());
        return *this;
    }
    m_Class->attributes.push_back(attributeClass);
    return *this;
}

ClassBuilder& ClassBuilder::DeclaringClass(Class* outer)
{
    if (m_Class != nullptr)
        m_Class->declaring = outer;
    return *this;
}

ClassBuilder& ClassBuilder::GenericDefinition()
{
    if (m_Class != nullptr)
        m_Class->genericDefinition = true;
    return *this;
}

ClassBuilder& ClassBuilder::EnumUnderlying(Class* integralClass)
{
    if (m_Class == nullptr)
        return *this;
    if (integralClass == nullptr || !IsIntegralCore(integralClass))
    {
        LogError("the enumeration %s needs an integral underlying type", m_Class->name.c_str());
        return *this;
    }
    const CoreClasses& core = GetCoreClasses();
    m_Class->parent = core.enumClass;
    m_ParentSet = true;
    m_Class->valueType = true;
    m_Class->isEnum = true;
    m_Class->enumUnderlying = integralClass;
    m_Class->type.kind = kTypeValueType;
    m_Class->byRefType.kind = kTypeValueType;
    m_Class->flags |= kClassSealed | kClassSerializable;
    m_Class->alignment = integralClass->alignment;
    m_Class->instanceSize = integralClass->instanceSize;
    m_Class->instanceSizeSet = true;
    return *this;
}

ClassBuilder& ClassBuilder::InstanceSize(int32_t bytes)
{
    if (m_Class == nullptr)
        return *this;
    int32_t minimum = m_Class->valueType || m_Class->parent == nullptr ? kObjectHeaderSize
                                                                          : m_Class->parent->instanceSize;
    if (bytes < minimum)
    {
        LogError("%s: an instance size of %d is below the %d bytes its header and base need", m_Class->name.c_str(),
                 bytes, minimum);
        return *this;
    }
    m_Class->instanceSize = bytes;
    m_Class->instanceSizeSet = true;
    return *this;
}

ClassBuilder& ClassBuilder::ValueSize(int32_t bytes)
{
    if (m_Class == nullptr)
        return *this;
    if (!m_Class->valueType || bytes < 0)
    {
        LogError("%s: only value classes have a value size", m_Class->name.c_str());
        return *this;
    }
    return InstanceSize(kObjectHeaderSize + bytes);
}

ClassBuilder& ClassBuilder::Field(const char* name, Class* type, int32_t offset, uint32_t flags,
                                  std::initializer_list<Class*> attributes)
{
    if (m_Class == nullptr)
        return *this;
    if ((flags & kFieldStatic) != 0)
        return StaticField(name, type, offset, flags, attributes);
    if (name == nullptr || name[0] == '\0' || type == nullptr)
    {
        LogError("%s: a field needs a name and a type", m_Class->name.c_str());
        return *this;
    }
    if (FieldNameTaken(m_Class, name))
    {
        LogError("%s: the field %s exists already", m_Class->name.c_str(), name);
        return *this;
    }
    const int32_t size = TypeStorageSize(&type->type);
    const int32_t alignment = TypeAlignment(&type->type);
    if (offset < kObjectHeaderSize || offset % alignment != 0 ||
        (m_Class->instanceSizeSet && offset + size > m_Class->instanceSize))
    {
        LogError("%s: the field %s cannot lie at offset %d (size %d, alignment %d, instance size %d)",
                 m_Class->name.c_str(), name, offset, size, alignment, m_Class->instanceSize);
        return *this;
    }
    AddField(m_Class, name, type, offset, flags, attributes);
    if (m_Class->valueType)
        m_Class->alignment = std::max(m_Class->alignment, alignment);
    UpdateInstanceSize();
    return *this;
}

ClassBuilder& ClassBuilder::StaticField(const char* name, Class* type, int32_t offset, uint32_t flags,
                                        std::initializer_list<Class*> attributes)
{
    if (m_Class == nullptr)
        return *this;
    if (name == nullptr || name[0] == '\0' || type == nullptr)
    {
        LogError("%s: a static field needs a name and a type", m_Class->name.c_str());
        return *this;
    }
    if (FieldNameTaken(m_Class, name))
    {
        LogError("%s: the field %s exists already", m_Class->name.c_str(), name);
        return *this;
    }
    const int32_t alignment = TypeAlignment(&type->type);
    if (offset < 0 || offset % alignment != 0)
    {
        LogError("%s: the static field %s cannot lie at offset %d", m_Class->name.c_str(), name, offset);
        return *this;
    }
    StaticSize(offset + TypeStorageSize(&type->type));
    AddField(m_Class, name, type, offset, flags | kFieldStatic, attributes);
    return *this;
}

ClassBuilder& ClassBuilder::StaticSize(int32_t bytes)
{
    if (m_Class == nullptr || bytes <= m_Class->staticSize)
        return *this;
    const int32_t size = RoundUp(bytes, 8);
    void* block = heap::AllocateRoot(static_cast<size_t>(size));
    if (block == nullptr)
    {
        LogError("%s: no memory for %d bytes of static data", m_Class->name.c_str(), size);
        return *this;
    }
    if (m_Class->staticData != nullptr)
    {
        std::memcpy(block, m_Class->staticData, static_cast<size_t>(m_Class->staticSize));
        heap::FreeRoot(m_Class->staticData);
    }
    m_Class->staticData = block;
    m_Class->staticSize = size;
    return *this;
}

void ClassBuilder::UpdateInstanceSize()
{
    if (m_Class->instanceSizeSet)
        return;
    int32_t end = m_Class->valueType || m_Class->parent == nullptr ? kObjectHeaderSize : m_Class->parent->instanceSize;
    for (const tollan::Field* field : m_Class->fields)
        if ((field->flags & kFieldStatic) == 0)
            end = std::max(end, field->offset + TypeStorageSize(field->type));
    if (m_Class->valueType)
    {
        if (end == kObjectHeaderSize)
            end += 1;
        m_Class->instanceSize = kObjectHeaderSize + RoundUp(end - kObjectHeaderSize, m_Class->alignment);
    }
    else
        m_Class->instanceSize = RoundUp(end, 8);
}
} // namespace tollan
