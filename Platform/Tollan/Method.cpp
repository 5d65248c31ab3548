#include "Platform/Tollan/Method.h"

#include "Platform/Tollan/Internal/Metadata.h"

namespace tollan
{
namespace
{
bool SameSignature(const Method* a, const Method* b)
{
    return a->name == b->name && a->params == b->params;
}
} // namespace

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
    for (const Class* attribute : method->attributes)
        if (ClassHasParent(attribute, attributeClass))
            return true;
    return false;
}

Method* GetVirtualMethod(const Object* object, const Method* method)
{
    if (object == nullptr || method == nullptr || object->klass == nullptr)
        return nullptr;
    const Class* klass = object->klass;
    const Class* owner = method->klass;
    if ((method->flags & kMethodStatic) != 0)
        return const_cast<Method*>(method);

    if (IsClassInterface(owner))
    {
        if (!ClassImplementsInterface(klass, owner))
            return nullptr;
        for (const Class* c = klass; c != nullptr; c = c->parent)
            for (Method* candidate : c->methods)
                if ((candidate->flags & kMethodStatic) == 0 && SameSignature(candidate, method))
                    return candidate;
        return nullptr;
    }

    if (!ClassHasParent(klass, owner))
        return nullptr;
    if ((method->flags & kMethodVirtual) == 0)
        return const_cast<Method*>(method);
    // The most derived override wins; a new-slot method starts a new chain, so it and everything below it
    // down to the object's class are skipped once one is met above the found candidate.
    Method* found = nullptr;
    for (const Class* c = klass; c != owner; c = c->parent)
        for (Method* candidate : c->methods)
        {
            if ((candidate->flags & kMethodVirtual) == 0 || !SameSignature(candidate, method))
                continue;
            if ((candidate->flags & kMethodNewSlot) != 0)
                found = nullptr;
            else if (found == nullptr)
                found = candidate;
        }
    return found != nullptr ? found : const_cast<Method*>(method);
}
} // namespace tollan
