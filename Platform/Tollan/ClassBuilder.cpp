/*
 * Declares classes and fills them in through chained calls until they are sealed. The setters go
 * through Open, so a builder without a class passes through a whole chain without effect, and a
 * sealed class is left as it is. A setting that fails its checks is logged and left out, and the
 * chain goes on. Order matters where one setting reads another: a class must be a value class
 * before ValueSize, a field must exist before FieldAttribute, and only an instance size set before
 * a field bounds that field's offset.
 */
#include "Platform/Tollan/ClassBuilder.h"

#include <algorithm>
#include <cstring>

#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Internal/Metadata.h"
#include "Platform/Tollan/Log.h"

namespace tollan
{
namespace
{
// The classes an enumeration may be based on; Char and Boolean count as integral here.
bool IsIntegralCore(const Class* klass)
{
    const CoreClasses& core = GetCoreClasses();
    for (const Class* c : {core.sbyte, core.byte, core.int16, core.uint16, core.int32, core.uint32, core.int64,
                           core.uint64, core.charClass, core.boolean})
        if (klass == c)
            return true;
    return false;
}

// Instance and static fields share one list, so a static field cannot reuse an instance field's
// name.
bool FieldNameTaken(const Class* klass, const char* name)
{
    for (const Field* field : klass->fields)
        if (field->name == name)
            return true;
    return false;
}

// Checks nothing: name, type and offset must have passed the caller's tests. The field is owned by
// ownedFields and listed in `fields`, both in registration order, and its type points into the
// type's class, which must therefore outlive it.
Field* AddField(Class* klass, const char* name, Class* type, int32_t offset, uint32_t flags,
                std::initializer_list<Class*> attributes)
{
    auto field = std::make_unique<Field>();
    field->name = name;
    field->klass = klass;
    field->type = &type->type;
    field->flags = flags;
    field->offset = offset;
    // Attributes given this way have no constructor arguments, and null entries are skipped.
    for (Class* attribute : attributes)
        if (attribute != nullptr)
            field->attributes.push_back({attribute, {}});
    Field* result = field.get();
    klass->fields.push_back(result);
    klass->ownedFields.push_back(std::move(field));
    return result;
}
} // namespace

// Registers a public class under a name still free in the image. Null is returned after a logged
// error, and the builder then carries that null.
Class* DeclareClass(Image* image, const char* nameSpace, const char* name)
{
    if (image == nullptr || name == nullptr || name[0] == '\0')
    {
        LogError("a class needs an image and a name");
        return nullptr;
    }
    if (nameSpace == nullptr)
        nameSpace = "";
    if (FindClass(image, nameSpace, name) != nullptr)
    {
        LogError("the class %s.%s is registered already in %s", nameSpace, name, image->fileName.c_str());
        return nullptr;
    }
    Class* klass = CreateClass(image, nameSpace, name, true);
    klass->flags = kClassPublic;
    // The default base. Parent replaces it, and Flags clears it for an interface whose parent was
    // not set.
    klass->parent = GetCoreClasses().object;
    return klass;
}

ClassBuilder::ClassBuilder(Image* image, const char* nameSpace, const char* name)
    : m_Class(DeclareClass(image, nameSpace, name))
{
}

ClassBuilder::ClassBuilder(Class* klass) : m_Class(klass) {}

// The gate before a change to the class. A null class is refused silently, because the failure
// that led to it was logged when it happened; otherwise one bad declaration would log again for
// each call of its chain.
bool ClassBuilder::Open()
{
    if (m_Class == nullptr)
        return false;
    if (IsSealed(m_Class))
    {
        LogError("%s.%s is sealed: it takes no more members or settings", m_Class->nameSpace.c_str(),
                 m_Class->name.c_str());
        return false;
    }
    return true;
}

// Marks the whole class broken, where a refused field or setting is merely left out. It takes the
// reason as text because the layout was judged by the caller.
ClassBuilder& ClassBuilder::RefuseLayout(const char* why)
{
    if (!Open())
        return *this;
    LogError("%s: %s", m_Class->name.c_str(), why);
    m_Class->broken = true;
    return *this;
}

void ClassBuilder::SetCppAlignment(int32_t alignment)
{
    if (Open())
        m_Class->cppAlignment = alignment;
}

// Compares a C++ member with the managed class it is registered as, before the field is added. A
// reference on one side and a value on the other is refused, as is a differing size: an 8-byte
// member declared as Int32 is refused, since that takes 4. A value class whose size is not known
// yet passes without the size test.
bool ClassBuilder::MemberFits(const char* name, Class* type, bool reference, int32_t size)
{
    if (!Open())
        return false;
    const char* field = name != nullptr ? name : "";
    if (type == nullptr)
    {
        LogError("%s: the field %s has no managed class and none follows from its C++ type; give it", m_Class->name.c_str(),
                 field);
        return false;
    }
    if (IsReferenceType(&type->type) != reference)
    {
        LogError("%s: the field %s is a %s in C++ but its class %s is a %s", m_Class->name.c_str(), field,
                 reference ? "reference" : "value", type->name.c_str(), reference ? "value" : "reference");
        return false;
    }
    // Value sizes are known for the core classes and for sealed value classes.
    if (!reference && (IsSealed(type) || type->image == GetCoreClasses().object->image) &&
        TypeStorageSize(&type->type) != size)
    {
        LogError("%s: the field %s takes %d bytes in C++ but a %s takes %d", m_Class->name.c_str(), field, size,
                 type->name.c_str(), TypeStorageSize(&type->type));
        return false;
    }
    return true;
}

// Starts a constructed class from its definition, copying flags, bases, interfaces and attributes.
// Fields and methods are not copied, so the caller registers them with the types this instance
// uses. A bad definition gives a builder without a class, whose calls do nothing.
ClassBuilder ClassBuilder::Instantiate(Class* definition, std::initializer_list<Class*> arguments)
{
    if (definition == nullptr || !definition->genericDefinition)
    {
        LogError("a generic instance needs a generic definition");
        return ClassBuilder(nullptr);
    }
    // Unlisted because it carries the definition's own name: FindClass goes on giving the
    // definition.
    Class* klass = CreateClass(definition->image, definition->nameSpace.c_str(), definition->name.c_str(), false);
    klass->flags = definition->flags;
    klass->parent = definition->parent;
    klass->declaring = definition->declaring;
    klass->valueType = definition->valueType;
    klass->alignment = definition->alignment;
    // A value instance starts with the bare header, since its size depends on the arguments; a
    // reference instance starts from the definition's size.
    klass->instanceSize = definition->valueType ? kObjectHeaderSize : definition->instanceSize;
    klass->interfaces = definition->interfaces;
    klass->attributes = definition->attributes;
    klass->genericInstance = true;
    klass->genericDefinitionClass = definition;
    klass->genericArguments.assign(arguments.begin(), arguments.end());
    klass->type.kind = kTypeGenericInstance;
    klass->byRefType.kind = kTypeGenericInstance;
    ClassBuilder builder(klass);
    // The copied parent counts as set, so that a later Flags call with the interface bit does not
    // clear it.
    builder.m_ParentSet = true;
    return builder;
}

// Sets the base, and turns the class into a value class when that base is System.ValueType or
// System.Enum. Null is accepted and makes the class a root.
ClassBuilder& ClassBuilder::Parent(Class* parent)
{
    if (!Open())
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
        // The smallest alignment, as a starting value.
        m_Class->alignment = 1;
        // A generic instance keeps its own kind; TypeStorageSize and IsReferenceType then look at
        // the valueType flag.
        if (!m_Class->genericInstance)
        {
            m_Class->type.kind = kTypeValueType;
            m_Class->byRefType.kind = kTypeValueType;
        }
        // An enumeration without a chosen underlying type gets Int32. The isEnum test keeps a type
        // that an earlier EnumUnderlying call chose, and a later call can still replace the
        // default.
        if (parent == core.enumClass && !m_Class->isEnum)
            return EnumUnderlying(core.int32);
    }
    return *this;
}

// Bits are added, not replaced: a declared class starts with kClassPublic (0x1), so passing
// kClassInterface (0x20) gives 0xA1 with the abstract bit (0x80) that goes with it.
ClassBuilder& ClassBuilder::Flags(uint32_t flags)
{
    if (!Open())
        return *this;
    m_Class->flags |= flags;
    if ((flags & kClassInterface) != 0)
    {
        m_Class->flags |= kClassAbstract;
        // Interfaces have no base, so the default System.Object is dropped, but a parent given
        // explicitly stays.
        if (!m_ParentSet)
            m_Class->parent = nullptr;
    }
    return *this;
}

ClassBuilder& ClassBuilder::Implements(Class* interfaceClass)
{
    if (!Open())
        return *this;
    // Also refuses null. The interface needs its kClassInterface flag by now, so it has to be
    // flagged before its implementers are declared.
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
    return Attribute(attributeClass, {});
}

ClassBuilder& ClassBuilder::Attribute(Class* attributeClass, std::initializer_list<AttributeArgument> arguments)
{
    if (!Open())
        return *this;
    if (attributeClass == nullptr)
    {
        LogError("%s: null attribute class", m_Class->name.c_str());
        return *this;
    }
    // The arguments are copied into a vector because the initializer_list's elements live only
    // until the end of the caller's expression.
    m_Class->attributes.push_back({attributeClass, std::vector<AttributeArgument>(arguments)});
    return *this;
}

// Finds the field by name among those already registered, static ones included, so it has to
// follow the call that adds the field.
ClassBuilder& ClassBuilder::FieldAttribute(const char* fieldName, Class* attributeClass,
                                           std::initializer_list<AttributeArgument> arguments)
{
    if (!Open())
        return *this;
    // Qualified because the member function Field hides the class name inside ClassBuilder.
    tollan::Field* field = fieldName != nullptr ? FindField(m_Class, fieldName) : nullptr;
    if (field == nullptr || attributeClass == nullptr)
    {
        LogError("%s: an attribute needs a field of the class and an attribute class", m_Class->name.c_str());
        return *this;
    }
    field->attributes.push_back({attributeClass, std::vector<AttributeArgument>(arguments)});
    return *this;
}

ClassBuilder& ClassBuilder::DeclaringClass(Class* outer)
{
    if (Open())
        m_Class->declaring = outer;
    return *this;
}

ClassBuilder& ClassBuilder::GenericDefinition()
{
    if (Open())
        m_Class->genericDefinition = true;
    return *this;
}

ClassBuilder& ClassBuilder::EnumValue(const char* name, int64_t value)
{
    if (!Open())
        return *this;
    if (name == nullptr || name[0] == '\0')
    {
        LogError("%s: an enumeration value needs a name", m_Class->name.c_str());
        return *this;
    }
    // A value may occur under several names. Declaration order is kept, and GetEnumValueName
    // relies on it to give the first.
    m_Class->enumValues.emplace_back(name, value);
    return *this;
}

// Makes the class a sealed enumeration whose values are stored like its underlying class. It sets
// the parent itself, so a separate call to Parent is not needed.
ClassBuilder& ClassBuilder::EnumUnderlying(Class* integralClass)
{
    if (!Open())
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
    // Alignment and size come from the underlying class, so an enumeration over Byte takes one
    // byte in a field and one over Int64 takes eight.
    m_Class->alignment = integralClass->alignment;
    m_Class->instanceSize = integralClass->instanceSize;
    m_Class->instanceSizeSet = true;
    return *this;
}

// Sets the size in bytes with the header included. From then on, Field refuses a field that would
// end beyond it.
ClassBuilder& ClassBuilder::InstanceSize(int32_t bytes)
{
    if (!Open())
        return *this;
    // The base's size is checked when the class is sealed: the base may not be filled yet.
    if (bytes < kObjectHeaderSize)
    {
        LogError("%s: an instance size of %d is below the %d bytes of the header", m_Class->name.c_str(), bytes,
                 kObjectHeaderSize);
        return *this;
    }
    m_Class->instanceSize = bytes;
    m_Class->instanceSizeSet = true;
    return *this;
}

// Takes the size without the header and adds it: 12 bytes of data become an instance size of
// header plus 12. The class must already be a value class, through Parent, EnumUnderlying or its
// generic definition.
ClassBuilder& ClassBuilder::ValueSize(int32_t bytes)
{
    if (!Open())
        return *this;
    if (!m_Class->valueType || bytes < 0)
    {
        LogError("%s: only value classes have a value size", m_Class->name.c_str());
        return *this;
    }
    return InstanceSize(kObjectHeaderSize + bytes);
}

// Adds an instance field at a fixed offset, counted from the start of the object with the header
// included, for value classes too. A field flagged static goes to StaticField instead, where
// offsets start at 0.
ClassBuilder& ClassBuilder::Field(const char* name, Class* type, int32_t offset, uint32_t flags,
                                  std::initializer_list<Class*> attributes)
{
    if (!Open())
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
    // A value class that is not sealed yet has no size: its fit is checked when this class is sealed.
    const bool sized = !type->valueType || IsSealed(type) || type->image == GetCoreClasses().object->image;
    // With the size unknown, 0 and 1 let the tests below check just where the field starts.
    const int32_t size = sized ? TypeStorageSize(&type->type) : 0;
    const int32_t alignment = sized ? TypeAlignment(&type->type) : 1;
    // The field must start after the header, on a multiple of its alignment, and end within a size
    // already set. With an alignment of 8, offset 20 is refused because 20 % 8 is 4.
    if (offset < kObjectHeaderSize || offset % alignment != 0 ||
        (m_Class->instanceSizeSet && offset + size > m_Class->instanceSize))
    {
        LogError("%s: the field %s cannot lie at offset %d (size %d, alignment %d, instance size %d)",
                 m_Class->name.c_str(), name, offset, size, alignment, m_Class->instanceSize);
        return *this;
    }
    AddField(m_Class, name, type, offset, flags, attributes);
    return *this;
}

// The offset counts from the start of the class's static block, which has no header, so 0 is
// valid. The end is not compared with staticSize here.
ClassBuilder& ClassBuilder::StaticField(const char* name, Class* type, int32_t offset, uint32_t flags,
                                        std::initializer_list<Class*> attributes)
{
    if (!Open())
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
    const bool sized = !type->valueType || IsSealed(type) || type->image == GetCoreClasses().object->image;
    const int32_t alignment = sized ? TypeAlignment(&type->type) : 1;
    if (offset < 0 || offset % alignment != 0)
    {
        LogError("%s: the static field %s cannot lie at offset %d", m_Class->name.c_str(), name, offset);
        return *this;
    }
    // Adds the static bit itself, so a direct call need not pass it.
    AddField(m_Class, name, type, offset, flags | kFieldStatic, attributes);
    return *this;
}

ClassBuilder& ClassBuilder::StaticSize(int32_t bytes)
{
    // The size only grows: after 32, a call with 16 changes nothing, so several parts of a
    // declaration can each ask for what they need.
    if (Open() && bytes > m_Class->staticSize)
        m_Class->staticSize = bytes;
    return *this;
}
} // namespace tollan
