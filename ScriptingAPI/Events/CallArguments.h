// The arguments of the generic listener calls: the count and type checks before a callback runs, the
// conversion of each boxed argument to its parameter type, and the boxing of a stored argument.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Invoker.h"
#include "Platform/Tollan/Object.h"

namespace QuarnEngine
{
/// System.ArgumentException for an argument array whose length is not the call's argument count.
[[noreturn]] void RaiseWrongArgumentCount();
/// System.ArgumentException naming the argument's class and the one the call takes.
[[noreturn]] void RaiseWrongArgumentType(const tollan::Class* actual, const tollan::Class* expected);
/// System.InvalidCastException naming both classes, and System.NullReferenceException.
[[noreturn]] void RaiseArgumentCast(const tollan::Class* actual, const tollan::Class* expected);
[[noreturn]] void RaiseNullArgument();

/// The elements of an object array of exactly `count` elements; a null array, another length or an array
/// of values raises System.ArgumentException.
tollan::Object** CallArguments(tollan::Array* arguments, int64_t count);

/// A System.Type[] of the classes, for a method lookup by parameter types.
tollan::Array* TypeArray(std::initializer_list<tollan::Class*> classes);

/// The managed class of a C++ parameter type: a value struct or primitive, or a pointer to an object.
template <class T>
tollan::Class* ArgumentClass()
{
    if constexpr (std::is_pointer_v<T>)
        return tollan::invoke_detail::DeducedClass<std::remove_pointer_t<T>>();
    else
        return tollan::invoke_detail::DeducedClass<T>();
}

/// Null passes; anything else must be a T.
template <class T>
void CheckArgumentType(tollan::Object* argument)
{
    tollan::Class* expected = ArgumentClass<T>();
    if (argument != nullptr && !tollan::IsInstanceOf(argument, expected))
        RaiseWrongArgumentType(tollan::GetObjectClass(argument), expected);
}

/// A boxed value must be exactly a T (null raises System.NullReferenceException); a reference is cast with
/// a type test.
template <class T>
T ConvertArgument(tollan::Object* argument)
{
    tollan::Class* expected = ArgumentClass<T>();
    if constexpr (std::is_pointer_v<T>)
    {
        if (argument != nullptr && !tollan::IsInstanceOf(argument, expected))
            RaiseArgumentCast(tollan::GetObjectClass(argument), expected);
        return static_cast<T>(argument);
    }
    else
    {
        if (argument == nullptr)
            RaiseNullArgument();
        if (tollan::GetObjectClass(argument) != expected)
            RaiseArgumentCast(tollan::GetObjectClass(argument), expected);
        return *static_cast<const T*>(tollan::Unbox(argument));
    }
}

/// A value boxed into its class; a reference as it is.
template <class T>
tollan::Object* BoxArgument(const T& value)
{
    if constexpr (std::is_pointer_v<T>)
        return value;
    else
        return tollan::Box(ArgumentClass<T>(), &value);
}
} // namespace QuarnEngine
