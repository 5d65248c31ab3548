/*
 * Answers questions about a runtime type from the Type and Class records, where each class holds
 * the by-value and the by-reference form of its type as members. Names are built by recursion in a
 * string and handed out as a malloc copy for FreeText. The System.Type object is made on first
 * request and published in the type by an atomic exchange. It keeps a pointer back to its type
 * right behind the object header, which is how the class is found again.
 */
#include "Platform/Tollan/Type.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Internal/Heap.h"
#include "Platform/Tollan/Internal/Metadata.h"

namespace tollan
{
namespace
{
/// Offset of System.Type's reference to the runtime type it stands for.
constexpr int32_t kTypeObjectImplOffset = kObjectHeaderSize;

// Works from the outside in: a two-dimensional array of Inner, nested in Game.Outer, recurses to
// "Game", ".Outer" and "+Inner", then adds "[,]".
void AppendFullName(std::string& text, const Class* klass, int depth)
{
    // Bounds the recursion, so a very deep or circular class chain yields a shortened name instead
    // of exhausting the stack.
    if (depth > 64)
        return;
    if (klass->rank != 0)
    {
        AppendFullName(text, klass->elementClass, depth + 1);
        text.push_back('[');
        // One comma less than the rank: rank 1 gives "[]", rank 3 gives "[,,]".
        text.append(static_cast<size_t>(klass->rank - 1), ',');
        text.push_back(']');
        return;
    }
    // A nested class takes its prefix from the declaring class, so only the outermost one writes a
    // namespace.
    if (klass->declaring != nullptr)
    {
        AppendFullName(text, klass->declaring, depth + 1);
        text.push_back('+');
    }
    else if (!klass->nameSpace.empty())
    {
        text.append(klass->nameSpace);
        text.push_back('.');
    }
    text.append(klass->name);
    if (klass->genericInstance && !klass->genericArguments.empty())
    {
        text.push_back('[');
        for (size_t i = 0; i < klass->genericArguments.size(); ++i)
        {
            if (i != 0)
                text.push_back(',');
            // A null argument leaves its place empty but keeps its comma, so the argument count
            // stays readable.
            if (klass->genericArguments[i] != nullptr)
                AppendFullName(text, klass->genericArguments[i], depth + 1);
        }
        text.push_back(']');
    }
}
} // namespace

int32_t GetTypeKind(const Type* type)
{
    return type != nullptr ? type->kind : 0;
}

bool IsTypeByRef(const Type* type)
{
    return type != nullptr && type->byRef;
}

Class* GetTypeClass(const Type* type)
{
    return type != nullptr ? type->klass : nullptr;
}

Class* GetClassOrElementClass(const Type* type)
{
    if (type == nullptr)
        return nullptr;
    // Strips one array level only: an array of int arrays gives the int array class.
    return type->klass->rank != 0 ? type->klass->elementClass : type->klass;
}

const Type* GetClassType(const Class* klass)
{
    return klass != nullptr ? &klass->type : nullptr;
}

const Type* GetClassByRefType(const Class* klass)
{
    return klass != nullptr ? &klass->byRefType : nullptr;
}

char* GetTypeName(const Type* type)
{
    if (type == nullptr)
        return nullptr;
    std::string text;
    AppendFullName(text, type->klass, 0);
    if (type->byRef)
        text.push_back('&');
    // The memory must come from malloc because FreeText releases it with free; the extra byte
    // holds the terminator.
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

void FreeText(char* text)
{
    std::free(text);
}

Object* GetTypeObject(const Type* type)
{
    if (type == nullptr)
        return nullptr;
    Type* mutableType = const_cast<Type*>(type);
    // Acquire pairs with the release in the exchange below, so a thread that sees the object also
    // sees its class and type reference filled in.
    Object* existing = mutableType->typeObject.load(std::memory_order_acquire);
    if (existing != nullptr)
        return existing;
    Class* typeClass = GetCoreClasses().type;
    // Type objects live as long as their types do: they are roots that are never collected.
    Object* object = static_cast<Object*>(heap::AllocateRoot(static_cast<size_t>(typeClass->instanceSize)));
    if (object == nullptr)
        return nullptr;
    object->klass = typeClass;
    *FieldAt<const Type*>(object, kTypeObjectImplOffset) = type;
    // Two threads may both get here with an object of their own. The loser's exchange loads the
    // winner's object into `existing`, so it frees its own and both return the same one. The
    // strong form matters: a spurious failure would leave `existing` null.
    if (!mutableType->typeObject.compare_exchange_strong(existing, object, std::memory_order_acq_rel))
    {
        heap::FreeRoot(object);
        return existing;
    }
    return object;
}

Class* GetClassFromTypeObject(const Object* typeObject)
{
    // The class is checked before the read below, since the bytes at that offset are a type
    // pointer only in a type object.
    if (typeObject == nullptr || !ClassHasParent(typeObject->klass, GetCoreClasses().type))
        return nullptr;
    const Type* type = *FieldAt<const Type*>(const_cast<Object*>(typeObject), kTypeObjectImplOffset);
    return type != nullptr ? type->klass : nullptr;
}
} // namespace tollan
