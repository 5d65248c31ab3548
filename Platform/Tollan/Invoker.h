// The generated calls behind managed methods: from a C++ member function or plain function, templates make
// the function that unpacks the runtime's argument pointers, calls it and boxes its result.
//
// Argument conventions (the runtime's invoke): a value-type argument is the address of its value; a
// reference argument is the reference itself; a by-reference argument is the address of the variable.
// A member function of a struct derived from Object runs on the target object; one of a plain value struct
// is a value type's method and runs on the value inside the boxed target. C++ parameter types map as: arithmetic, enum and struct values (also const T&) -> value arguments;
// U* with U derived from Object -> references; U** with U derived from Object, and T* of a value T ->
// by-reference arguments; void* -> an IntPtr value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Ref.h"
#include "Platform/Tollan/String.h"

namespace tollan
{
class Method;
class Type;

/// The generated call stored in a method: `callable` holds the C++ function, `arguments` one pointer per parameter.
using InvokerFunction = Object* (*)(const void* callable, const Method* method, Object* target,
                                    void* const* arguments);

const Type* GetClassType(const Class* klass);
const Type* GetClassByRefType(const Class* klass);
Class* GetMethodReturnClass(const Method* method);
[[noreturn]] void RaiseNullArgument(const Method* method, int32_t index);

namespace invoke_detail
{
/// What a C++ parameter or result is on the managed side.
enum class Shape : uint8_t
{
    kValue,
    kReference,
    kByRef,
};

template <class T>
concept HasManagedClass = requires {
    { T::ManagedClass() } -> std::convertible_to<Class*>;
};

/// A complete struct derived from Object (a pointer to an incomplete type is a native pointer).
template <class T>
constexpr bool kIsManagedObject = [] {
    if constexpr (requires { sizeof(T); })
        return std::is_class_v<T> && std::is_base_of_v<Object, T>;
    else
        return false;
}();

/// The managed class a C++ value or object type stands for; null when it cannot be told (the method's
/// parameter and return types must then be given explicitly).
template <class T>
Class* DeducedClass()
{
    using U = std::remove_cv_t<T>;
    const CoreClasses& core = GetCoreClasses();
    if constexpr (HasManagedClass<U>)
        return U::ManagedClass();
    else if constexpr (std::is_same_v<U, bool>)
        return core.boolean;
    else if constexpr (std::is_same_v<U, char16_t>)
        return core.charClass;
    else if constexpr (std::is_same_v<U, float>)
        return core.single;
    else if constexpr (std::is_same_v<U, double>)
        return core.doubleClass;
    else if constexpr (std::is_same_v<U, char>)
        return nullptr;
    else if constexpr (std::is_integral_v<U>)
    {
        constexpr bool kSigned = std::is_signed_v<U>;
        if constexpr (sizeof(U) == 1)
            return kSigned ? core.sbyte : core.byte;
        else if constexpr (sizeof(U) == 2)
            return kSigned ? core.int16 : core.uint16;
        else if constexpr (sizeof(U) == 4)
            return kSigned ? core.int32 : core.uint32;
        else
            return kSigned ? core.int64 : core.uint64;
    }
    else if constexpr (std::is_same_v<U, Object>)
        return core.object;
    else if constexpr (std::is_same_v<U, String>)
        return core.string;
    else if constexpr (std::is_same_v<U, Array>)
        return core.array;
    else
        return nullptr;
}

/// How one C++ parameter type is read from its argument pointer.
template <class A>
struct Arg
{
    using V = std::remove_cvref_t<A>;
    static_assert(std::is_trivially_copyable_v<V>, "value parameters must be trivially copyable");
    static constexpr Shape kShape = Shape::kValue;
    static constexpr std::size_t kSize = sizeof(V);
    static const Type* DeducedType() { return GetClassType(DeducedClass<V>()); }
    static const V& Read(void* p) { return *static_cast<const V*>(p); }
};

template <class U>
struct Arg<U*>
{
    static constexpr Shape kShape = kIsManagedObject<std::remove_cv_t<U>> ? Shape::kReference
                                    : std::is_void_v<U>                    ? Shape::kValue
                                                                           : Shape::kByRef;
    static constexpr std::size_t kSize = sizeof(void*);
    static const Type* DeducedType()
    {
        if constexpr (kIsManagedObject<std::remove_cv_t<U>>)
            return GetClassType(DeducedClass<U>());
        else if constexpr (std::is_void_v<U>)
            return GetClassType(GetCoreClasses().intPtr);
        else if constexpr (std::is_pointer_v<U> && kIsManagedObject<std::remove_cv_t<std::remove_pointer_t<U>>>)
            return GetClassByRefType(DeducedClass<std::remove_pointer_t<U>>());
        else
            return GetClassByRefType(DeducedClass<U>());
    }
    static U* Read(void* p)
    {
        if constexpr (kIsManagedObject<std::remove_cv_t<U>>)
            return static_cast<U*>(static_cast<Object*>(p));
        else if constexpr (std::is_void_v<U>)
            return *static_cast<U**>(p);
        else
            return static_cast<U*>(p);
    }
};

/// A checked reference is the managed reference it wraps.
template <class U>
struct Arg<Ref<U>> : Arg<U*>
{
    static Ref<U> Read(void* p) { return Ref<U>(Arg<U*>::Read(p)); }
};

/// A non-const C++ reference is a by-reference argument; a const one reads like a value.
template <class U>
struct Arg<U&>
{
    static constexpr Shape kShape = Shape::kByRef;
    static constexpr std::size_t kSize = sizeof(void*);
    static const Type* DeducedType()
    {
        if constexpr (std::is_pointer_v<U> && kIsManagedObject<std::remove_cv_t<std::remove_pointer_t<U>>>)
            return GetClassByRefType(DeducedClass<std::remove_pointer_t<U>>());
        else
            return GetClassByRefType(DeducedClass<U>());
    }
    static U& Read(void* p) { return *static_cast<U*>(p); }
};

template <class U>
struct Arg<const U&> : Arg<U>
{
};

/// Result boxing.
template <class R>
Object* Result(const Method* method, R&& value)
{
    using V = std::remove_cvref_t<R>;
    if constexpr (!std::is_same_v<typename RawOf<V>::Type, V>)
        return Result<typename RawOf<V>::Type>(method, value.Get());
    else if constexpr (std::is_pointer_v<V> && kIsManagedObject<std::remove_cv_t<std::remove_pointer_t<V>>>)
        return static_cast<Object*>(const_cast<std::remove_cv_t<std::remove_pointer_t<V>>*>(value));
    else
    {
        static_assert(std::is_trivially_copyable_v<V>, "results must be references or trivially copyable values");
        Class* returnClass = GetMethodReturnClass(method);
        const V copy = value;
        return Box(returnClass, &copy);
    }
}

template <class R>
constexpr Shape ResultShape()
{
    using V = typename RawOf<std::remove_cvref_t<R>>::Type;
    if constexpr (std::is_pointer_v<V> && kIsManagedObject<std::remove_cv_t<std::remove_pointer_t<V>>>)
        return Shape::kReference;
    else
        return Shape::kValue;
}

template <class R>
const Type* DeducedResultType()
{
    using V = typename RawOf<std::remove_cvref_t<R>>::Type;
    if constexpr (std::is_void_v<V>)
        return GetClassType(GetCoreClasses().voidClass);
    else if constexpr (std::is_pointer_v<V>)
        return Arg<V>::DeducedType();
    else
        return GetClassType(DeducedClass<V>());
}

/// Raises System.ArgumentNullException when a value or by-reference argument pointer is null.
template <class A>
inline void CheckArgument(const Method* method, void* p, int32_t index)
{
    if constexpr (Arg<A>::kShape != Shape::kReference)
    {
        if (p == nullptr)
            RaiseNullArgument(method, index);
    }
}

template <class F>
F LoadCallable(const void* callable)
{
    F function;
    std::memcpy(&function, callable, sizeof(F));
    return function;
}

template <class F, class C, class R, class... A>
struct MemberCall
{
    template <std::size_t... I>
    static Object* Call(const void* callable, const Method* method, Object* target, void* const* arguments,
                        std::index_sequence<I...>)
    {
        (CheckArgument<A>(method, arguments[I], static_cast<int32_t>(I)), ...);
        F function = LoadCallable<F>(callable);
        C* self;
        if constexpr (kIsManagedObject<C>)
            self = static_cast<C*>(target);
        else // a value type's method runs on the boxed value
            self = reinterpret_cast<C*>(reinterpret_cast<char*>(target) + sizeof(Object));
        if constexpr (std::is_void_v<R>)
        {
            (self->*function)(Arg<A>::Read(arguments[I])...);
            return nullptr;
        }
        else
            return Result<R>(method, (self->*function)(Arg<A>::Read(arguments[I])...));
    }
    static Object* Invoke(const void* callable, const Method* method, Object* target, void* const* arguments)
    {
        return Call(callable, method, target, arguments, std::index_sequence_for<A...>{});
    }
};

template <class F, class R, class... A>
struct StaticCall
{
    template <std::size_t... I>
    static Object* Call(const void* callable, const Method* method, void* const* arguments, std::index_sequence<I...>)
    {
        (CheckArgument<A>(method, arguments[I], static_cast<int32_t>(I)), ...);
        F function = LoadCallable<F>(callable);
        if constexpr (std::is_void_v<R>)
        {
            function(Arg<A>::Read(arguments[I])...);
            return nullptr;
        }
        else
            return Result<R>(method, function(Arg<A>::Read(arguments[I])...));
    }
    static Object* Invoke(const void* callable, const Method* method, Object*, void* const* arguments)
    {
        return Call(callable, method, arguments, std::index_sequence_for<A...>{});
    }
};

/// What the method builder learns from one C++ function.
struct Signature
{
    /// Enough for the widest internal call, the text layout's settings passed one by one (22).
    static constexpr int kMaxParams = 24;
    InvokerFunction invoker = nullptr;
    bool instance = false;
    /// The C++ class of an instance method's `this`; null when it is System.Object or cannot be told.
    Class* (*selfClass)() = nullptr;
    /// For a method of a plain C++ struct (a value type's method): the struct's size; 0 otherwise.
    uint32_t valueSelfSize = 0;
    int32_t paramCount = 0;
    Shape paramShapes[kMaxParams] = {};
    uint32_t paramSizes[kMaxParams] = {};
    const Type* paramTypes[kMaxParams] = {};
    bool hasResult = false;
    Shape resultShape = Shape::kValue;
    uint32_t resultSize = 0;
    const Type* resultType = nullptr;
};

template <class R, class... A>
void FillSignature(Signature& signature)
{
    static_assert(sizeof...(A) <= Signature::kMaxParams, "too many parameters");
    signature.paramCount = static_cast<int32_t>(sizeof...(A));
    int32_t index = 0;
    ((signature.paramShapes[index] = Arg<A>::kShape, signature.paramSizes[index] = Arg<A>::kSize,
      signature.paramTypes[index] = Arg<A>::DeducedType(), ++index),
     ...);
    signature.hasResult = !std::is_void_v<R>;
    if constexpr (!std::is_void_v<R>)
    {
        signature.resultShape = ResultShape<R>();
        signature.resultSize = sizeof(std::remove_cvref_t<R>);
    }
    signature.resultType = DeducedResultType<R>();
}

template <class F>
struct FunctionTraits;

#define TOLLAN_MEMBER_TRAITS(QUALIFIERS)                                                                          \
    template <class R, class C, class... A>                                                                       \
    struct FunctionTraits<R (C::*)(A...) QUALIFIERS>                                                              \
    {                                                                                                             \
        using Function = R (C::*)(A...) QUALIFIERS;                                                               \
        static_assert(kIsManagedObject<C> || std::is_trivially_copyable_v<C>,                                    \
                      "instance methods belong to structs derived from tollan::Object or to value structs");     \
        static void Fill(Signature& signature)                                                                    \
        {                                                                                                         \
            FillSignature<R, A...>(signature);                                                                    \
            signature.instance = true;                                                                            \
            signature.invoker = &MemberCall<Function, C, R, A...>::Invoke;                                        \
            if constexpr (HasManagedClass<C>)                                                                     \
                signature.selfClass = &C::ManagedClass;                                                           \
            if constexpr (!kIsManagedObject<C>)                                                                   \
                signature.valueSelfSize = sizeof(C);                                                              \
        }                                                                                                         \
    };
TOLLAN_MEMBER_TRAITS()
TOLLAN_MEMBER_TRAITS(const)
TOLLAN_MEMBER_TRAITS(noexcept)
TOLLAN_MEMBER_TRAITS(const noexcept)
#undef TOLLAN_MEMBER_TRAITS

template <class R, class... A>
struct FunctionTraits<R (*)(A...)>
{
    static void Fill(Signature& signature)
    {
        FillSignature<R, A...>(signature);
        signature.invoker = &StaticCall<R (*)(A...), R, A...>::Invoke;
    }
};

template <class R, class... A>
struct FunctionTraits<R (*)(A...) noexcept>
{
    static void Fill(Signature& signature)
    {
        FillSignature<R, A...>(signature);
        signature.invoker = &StaticCall<R (*)(A...) noexcept, R, A...>::Invoke;
    }
};
/// The typed entry point of a member function bound at compile time: `R (*)(Object* self, A...)`, the form
/// slot calls use (Dispatch.h). Static functions have none.
template <auto F, class T = decltype(F)>
struct Entry
{
    static constexpr const void* Get() { return nullptr; }
};

template <class C>
C* SelfOf(Object* self)
{
    if constexpr (kIsManagedObject<C>)
        return static_cast<C*>(self);
    else
        return reinterpret_cast<C*>(reinterpret_cast<char*>(self) + sizeof(Object));
}

#define TOLLAN_ENTRY(QUALIFIERS)                                                                                  \
    template <auto F, class R, class C, class... A>                                                               \
    struct Entry<F, R (C::*)(A...) QUALIFIERS>                                                                    \
    {                                                                                                             \
        static R Call(Object* self, A... args) { return (SelfOf<C>(self)->*F)(static_cast<A>(args)...); }     \
        static const void* Get() { return reinterpret_cast<const void*>(&Call); }                              \
    };
TOLLAN_ENTRY()
TOLLAN_ENTRY(const)
TOLLAN_ENTRY(noexcept)
TOLLAN_ENTRY(const noexcept)
#undef TOLLAN_ENTRY

/// An internal call of an instance method: the native function takes the object first.
template <class F, class S, class R, class... A>
struct InstanceInternalCall
{
    template <std::size_t... I>
    static Object* Call(const void* callable, const Method* method, Object* target, void* const* arguments,
                        std::index_sequence<I...>)
    {
        (CheckArgument<A>(method, arguments[I], static_cast<int32_t>(I)), ...);
        F function = LoadCallable<F>(callable);
        if constexpr (std::is_void_v<R>)
        {
            function(static_cast<S*>(target), Arg<A>::Read(arguments[I])...);
            return nullptr;
        }
        else
            return Result<R>(method, function(static_cast<S*>(target), Arg<A>::Read(arguments[I])...));
    }
    static Object* Invoke(const void* callable, const Method* method, Object* target, void* const* arguments)
    {
        return Call(callable, method, target, arguments, std::index_sequence_for<A...>{});
    }
};

/// The signature and generated call of an internal call's function type: of a static method, or of an
/// instance method, whose function takes the object (a struct derived from Object) first.
template <class F>
struct InternalCallTraits;

template <class F>
struct InstanceInternalCallTraits;

template <class R, class... A>
struct InternalCallTraits<R (*)(A...)>
{
    static void Fill(Signature& signature)
    {
        FillSignature<R, A...>(signature);
        signature.invoker = &StaticCall<R (*)(A...), R, A...>::Invoke;
    }
};

template <class R, class S, class... A>
    requires kIsManagedObject<S>
struct InstanceInternalCallTraits<R (*)(S*, A...)>
{
    static void Fill(Signature& signature)
    {
        FillSignature<R, A...>(signature);
        signature.instance = true;
        signature.invoker = &InstanceInternalCall<R (*)(S*, A...), S, R, A...>::Invoke;
        if constexpr (HasManagedClass<S>)
            signature.selfClass = &S::ManagedClass;
    }
};
} // namespace invoke_detail
} // namespace tollan
