// Calls through method slots: the virtual table and the interface tables a class gets when it is sealed, and
// the typed entry points that translated code calls through them (one indexed load, one indirect call).
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Ref.h"

namespace tollan
{
class Class;
class Method;

/// One slot: the method and, when it was bound with MethodBuilder::Bind, its typed entry point
/// `R (*)(Object* self, A...)` (null for abstract slots and for methods bound with Invoker).
struct MethodSlot
{
    const Method* method;
    const void* entry;
};

/// The dispatch data at the start of every class (filled when the class is sealed).
struct ClassDispatch
{
    const MethodSlot* vtable = nullptr;
    int32_t vtableSize = 0;
    /// Interfaces only: the interface's number, the index of its table in implementing classes.
    int32_t interfaceId = -1;
    /// Indexed by interface number: the class's implementations of that interface's methods, null when the
    /// class does not implement it.
    const MethodSlot* const* interfaceTables = nullptr;
    int32_t interfaceTableCount = 0;
    /// 2 once the class's static constructor has run (or when it has none); see EnsureClassInitialized.
    int32_t initialized = 0;
};

/// The dispatch data of a class (it lies at the class's address).
inline const ClassDispatch* GetClassDispatch(const Class* klass)
{
    return reinterpret_cast<const ClassDispatch*>(klass);
}

/// The virtual slot of a virtual method, or an interface method's slot in its interface; -1 otherwise.
int32_t GetMethodSlot(const Method* method);
/// The interface slot table of `object`'s class for the interface; null when it does not implement it.
inline const MethodSlot* GetInterfaceTable(const Object* object, const Class* interfaceClass)
{
    const ClassDispatch* d = GetClassDispatch(object->klass);
    const int32_t id = GetClassDispatch(interfaceClass)->interfaceId;
    return static_cast<uint32_t>(id) < static_cast<uint32_t>(d->interfaceTableCount) ? d->interfaceTables[id] : nullptr;
}

namespace dispatch_detail
{
/// Raises System.NullReferenceException, or System.MissingMethodException for an empty or out-of-range slot.
[[noreturn]] void RaiseBadSlot(const Object* object, int32_t slot, const Class* interfaceClass);
/// The slot's method through the generic invoker (for methods bound without a typed entry): arguments are
/// passed by pointer and the boxed result is unboxed; a managed exception propagates.
Object* CallGeneric(const MethodSlot& slot, Object* target, void* const* arguments);
void* UnboxResult(Object* result);

/// The argument pointer the runtime's invoke takes for a C++ argument: the pointer itself for references and
/// by-reference arguments, the value's address otherwise (an IntPtr value too).
template <class T>
void* ArgumentPointer(T& value)
{
    if constexpr (!std::is_same_v<typename RawOf<T>::Type, T>)
        return const_cast<void*>(static_cast<const void*>(value.Get()));
    else if constexpr (std::is_pointer_v<T> && !std::is_same_v<T, void*>)
        return const_cast<void*>(static_cast<const void*>(value));
    else
        return const_cast<void*>(static_cast<const void*>(&value));
}

template <class R, class... A>
R CallSlot(const MethodSlot& slot, Object* target, A... args)
{
    if (slot.entry != nullptr) [[likely]]
        return reinterpret_cast<R (*)(Object*, A...)>(const_cast<void*>(slot.entry))(target, args...);
    void* pointers[sizeof...(A) + 1] = {(ArgumentPointer(args))..., nullptr};
    Object* result = CallGeneric(slot, target, pointers);
    if constexpr (!std::is_void_v<R>)
    {
        if constexpr (!std::is_same_v<typename RawOf<R>::Type, R>)
            return R(static_cast<typename RawOf<R>::Type>(static_cast<void*>(result)));
        else if constexpr (std::is_pointer_v<R>)
            return static_cast<R>(static_cast<void*>(result));
        else
            return *static_cast<R*>(UnboxResult(result));
    }
}

} // namespace dispatch_detail

/// Calls the override `object` runs for a virtual slot. The argument types must be those of the method's C++
/// function. A null object raises System.NullReferenceException, an abstract slot System.MissingMethodException;
/// a managed exception propagates to the nearest Invoke.
template <class R = void, class... A>
inline R CallVirtual(Object* object, int32_t slot, A... args)
{
    if (object == nullptr) [[unlikely]]
        dispatch_detail::RaiseBadSlot(object, slot, nullptr);
    const ClassDispatch* d = GetClassDispatch(object->klass);
    if (static_cast<uint32_t>(slot) >= static_cast<uint32_t>(d->vtableSize)) [[unlikely]]
        dispatch_detail::RaiseBadSlot(object, slot, nullptr);
    return dispatch_detail::CallSlot<R, A...>(d->vtable[slot], object, args...);
}

/// Calls the implementation `object` runs for slot `slot` of an interface.
template <class R = void, class... A>
inline R CallInterface(Object* object, const Class* interfaceClass, int32_t slot, A... args)
{
    if (object == nullptr) [[unlikely]]
        dispatch_detail::RaiseBadSlot(object, slot, interfaceClass);
    const MethodSlot* table = GetInterfaceTable(object, interfaceClass);
    if (table == nullptr) [[unlikely]]
        dispatch_detail::RaiseBadSlot(object, slot, interfaceClass);
    // An empty slot has no entry either: the generic path raises for it.
    return dispatch_detail::CallSlot<R, A...>(table[slot], object, args...);
}

/// Runs the class's static constructor when it has not run yet: once, on the calling thread, while other
/// threads that touch the class wait for it. A constructor that raised makes every later touch raise
/// System.TypeInitializationException. Runs for the class's bases first.
void RunClassConstructor(Class* klass);
inline void EnsureClassInitialized(Class* klass)
{
    if (__atomic_load_n(&reinterpret_cast<const ClassDispatch*>(klass)->initialized, __ATOMIC_ACQUIRE) != 2) [[unlikely]]
        RunClassConstructor(klass);
}
} // namespace tollan
