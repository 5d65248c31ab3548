/*
 * Answers questions about a method's metadata and picks the implementation an object runs for it.
 * The signature queries read fields that MethodBuilder filled in and turn a null method into a
 * neutral answer. GetVirtualMethod goes further: it chooses between the method itself, an entry of
 * an interface table and an entry of the object's vtable.
 */
#include "Platform/Tollan/Method.h"

#include "Platform/Tollan/Internal/Metadata.h"

namespace tollan
{
const char* GetMethodName(const Method* method)
{
    return method != nullptr ? method->name.c_str() : "";
}

Class* GetMethodClass(const Method* method)
{
    return method != nullptr ? method->klass : nullptr;
}

uint32_t GetMethodFlags(const Method* method)
{
    return method != nullptr ? method->flags : 0;
}

int32_t GetMethodParamCount(const Method* method)
{
    return method != nullptr ? static_cast<int32_t>(method->params.size()) : 0;
}

const Type* GetMethodParamType(const Method* method, int32_t index)
{
    if (method == nullptr || index < 0 || static_cast<size_t>(index) >= method->params.size())
        return nullptr;
    return method->params[static_cast<size_t>(index)];
}

const Type* GetMethodReturnType(const Method* method)
{
    return method != nullptr ? method->returnType : nullptr;
}

Class* GetMethodReturnClass(const Method* method)
{
    return method != nullptr && method->returnType != nullptr ? method->returnType->klass : nullptr;
}

bool IsMethodInstance(const Method* method)
{
    // Null also gives false, so a false result alone does not prove that the method is static.
    return method != nullptr && (method->flags & kMethodStatic) == 0;
}

bool IsMethodGenericDefinition(const Method* method)
{
    return method != nullptr && method->genericDefinition;
}

bool MethodHasAttribute(const Method* method, const Class* attributeClass)
{
    if (method == nullptr || attributeClass == nullptr)
        return false;
    for (const AttributeUse& attribute : method->attributes)
        if (ClassHasParent(attribute.klass, attributeClass))
            return true;
    return false;
}

Method* GetVirtualMethod(const Object* object, const Method* method)
{
    if (object == nullptr || method == nullptr || object->klass == nullptr)
        return nullptr;
    const Class* klass = object->klass;
    const Class* owner = method->klass;
    // A static method has no override, so it is returned even for an object of an unrelated class.
    if ((method->flags & kMethodStatic) != 0)
        return const_cast<Method*>(method);
    // The slots and tables read below are used only when both classes are sealed.
    if (!IsSealed(klass) || !IsSealed(owner))
        return nullptr;

    if (IsClassInterface(owner))
    {
        // An interface method's slot counts within that interface's own table, not within the
        // object's vtable.
        const MethodSlot* table = GetInterfaceTable(object, owner);
        if (table == nullptr || method->slot < 0)
            return nullptr;
        return const_cast<Method*>(table[method->slot].method);
    }
    if (!ClassHasParent(klass, owner))
        return nullptr;
    // A method without a usable slot stands for itself: with a vtableSize of 5, slot 4 is looked
    // up while slot 5 or -1 returns the method.
    if ((method->flags & kMethodVirtual) == 0 || method->slot < 0 || method->slot >= klass->vtableSize)
        return const_cast<Method*>(method);
    // The slot holds the most derived override; a new-slot method below took a slot of its own.
    return const_cast<Method*>(klass->vtable[method->slot].method);
}
} // namespace tollan
