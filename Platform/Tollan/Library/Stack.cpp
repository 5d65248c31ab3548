/*
 * Keeps a last-in, first-out stack of object references in a managed array, with an index that
 * names the top element. Push grows the array when it is full, while Pop and Clear null the slots
 * they give up. Capacity never shrinks. The registration at the end exposes the same methods and
 * both fields to managed code.
 */
#include "Platform/Tollan/Library/Stack.h"

#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Internal/Exceptions.h"
#include "Platform/Tollan/MethodBuilder.h"

namespace tollan
{
namespace
{
constexpr int32_t kInitialCapacity = 16;

[[noreturn]] void RaiseEmpty()
{
    RaiseException(NewCoreException(GetCoreClasses().invalidOperationException, "Stack empty."));
}

Object** Slots(Array* array)
{
    return static_cast<Object**>(GetArrayData(array));
}
} // namespace

void StackObject::Construct()
{
    array = NewArray(GetCoreClasses().object, kInitialCapacity);
    index = -1;
}

void StackObject::Push(Object* value)
{
    const int64_t capacity = GetArrayLength(array);
    // Room is needed for slot index + 1. With 16 slots, the push that finds index at 15 allocates
    // 32.
    if (array == nullptr || index + 1 >= capacity)
    {
        Object* raised = nullptr;
        Array* grown = NewArray(GetCoreClasses().object, capacity > 0 ? capacity * 2 : kInitialCapacity, &raised);
        // NewArray reports failure through raised. The old array and index are still untouched
        // here, so a failed push leaves the contents as they were.
        if (grown == nullptr)
            RaiseException(raised);
        for (int32_t i = 0; i <= index; ++i)
            Slots(grown)[i] = Slots(array)[i];
        array = grown;
    }
    Slots(array)[++index] = value;
}

Object* StackObject::Pop()
{
    if (index < 0)
        RaiseEmpty();
    Object* value = Slots(array)[index];
    // The slot is nulled so that the array stops holding a reference to the popped object, which
    // would otherwise stay reachable until overwritten.
    Slots(array)[index--] = nullptr;
    return value;
}

Object* StackObject::Peek()
{
    if (index < 0)
        RaiseEmpty();
    return Slots(array)[index];
}

int32_t StackObject::GetCount()
{
    return index + 1;
}

void StackObject::Clear()
{
    // Runs before index is reset, since index marks how many slots are in use. The array itself is
    // kept for later pushes.
    for (int32_t i = 0; i <= index; ++i)
        Slots(array)[i] = nullptr;
    index = -1;
}

Class* RegisterStackClass(Image* image)
{
    const CoreClasses& core = GetCoreClasses();
    // The managed names _array and _index map onto the differently named C++ members.
    Class* stack = ClassBuilder(image, "System.Collections", "Stack")
                       .Flags(kClassSerializable)
                       .Layout<StackObject>()
                       .Field("_array", &StackObject::array, GetArrayClass(core.object), kFieldPrivate)
                       .Field("_index", &StackObject::index, kFieldPrivate);
    MethodBuilder(stack, ".ctor").Bind<&StackObject::Construct>();
    MethodBuilder(stack, "Push").Bind<&StackObject::Push>();
    MethodBuilder(stack, "Pop").Bind<&StackObject::Pop>();
    MethodBuilder(stack, "Peek").Bind<&StackObject::Peek>();
    MethodBuilder(stack, "get_Count").Bind<&StackObject::GetCount>();
    MethodBuilder(stack, "Clear").Bind<&StackObject::Clear>();
    return stack;
}
} // namespace tollan
