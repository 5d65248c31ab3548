// Registration of managed methods at start-up: one line per method, its call generated from a C++ function.
//
//   MethodBuilder(player, "Update").Invoker(&Player::Update);                 // instance, deduced signature
//   MethodBuilder(player, "Hit").Invoker(&Player::Hit).Params({collider});    // explicit parameter classes
//   MethodBuilder(player, "Create").Invoker(&CreatePlayer).Returns(player);   // plain function: static
//   MethodBuilder(shape, "Area").Flags(kMethodVirtual | kMethodAbstract);     // no implementation
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "Platform/Tollan/Invoker.h"
#include "Platform/Tollan/Method.h"

namespace tollan
{
class MethodBuilder
{
public:
    /// Adds a method to the class: instance, no parameters, System.Void result, no implementation. For a null
    /// class or an empty name the error is logged and the builder does nothing.
    MethodBuilder(Class* klass, const char* name);
    /// Checks the finished method: parameter and result types must be known and agree with the C++ function
    /// (count, value sizes, reference or by-reference); a method that fails keeps no implementation.
    ~MethodBuilder();
    MethodBuilder(const MethodBuilder&) = delete;
    MethodBuilder& operator=(const MethodBuilder&) = delete;

    /// The implementation: a member function makes an instance method (of a struct derived from Object, or of
    /// the value struct of a value class, which then runs on the boxed value), a plain function a static one.
    /// Parameter and result types are deduced where the C++ types tell them.
    template <class F>
    MethodBuilder& Invoker(F function)
    {
        static_assert(sizeof(F) <= 16, "the callable must fit the method's storage");
        invoke_detail::Signature signature;
        invoke_detail::FunctionTraits<F>::Fill(signature);
        unsigned char bytes[16] = {};
        std::memcpy(bytes, &function, sizeof(F));
        SetImplementation(signature, bytes);
        return *this;
    }

    /// Parameter types, replacing deduced ones (GetClassByRefType for out and ref parameters).
    MethodBuilder& Params(std::initializer_list<const Type*> types);
    /// Parameter classes, by value.
    MethodBuilder& Params(std::initializer_list<Class*> classes);
    /// Result class, replacing the deduced one.
    MethodBuilder& Returns(Class* klass);
    /// Adds method attribute bits (MethodFlags).
    MethodBuilder& Flags(uint32_t flags);
    MethodBuilder& Attribute(Class* attributeClass);
    MethodBuilder& GenericDefinition();

    Method* Get() const { return m_Method; }

private:
    void SetImplementation(const invoke_detail::Signature& signature, const unsigned char* callable);

    Method* m_Method = nullptr;
    bool m_HasSignature = false;
    bool m_ParamsGiven = false;
    bool m_ReturnGiven = false;
    invoke_detail::Signature m_Signature;
};
} // namespace tollan
