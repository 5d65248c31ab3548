// Registration of managed methods at start-up: one line per method, its call generated from a C++ function.
//
//   MethodBuilder(player, "Update").Invoker(&Player::Update);                 // instance, deduced signature
//   MethodBuilder(player, "Hit").Invoker(&Player::Hit).Params({collider});    // explicit parameter classes
//   MethodBuilder(player, "Create").Invoker(&CreatePlayer).Returns(player);   // plain function: static
//   MethodBuilder(shape, "Area").Flags(kMethodVirtual | kMethodAbstract);     // no implementation
//   MethodBuilder(shape, "Describe").Bind<&Shape::Describe>().Flags(kMethodVirtual); // with a slot entry
//   MethodBuilder(body, "GetMass").InstanceInternalCall<float (*)(Body*)>();  // bound when sealed
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "Platform/Tollan/Attribute.h"
#include "Platform/Tollan/Invoker.h"
#include "Platform/Tollan/Method.h"

namespace tollan
{
class MethodBuilder
{
public:
    /// Adds a method to the class: instance, no parameters, System.Void result, no implementation. For a null
    /// class, an empty name or a sealed class the error is logged and the builder does nothing.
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

    /// Invoker of a function known at compile time; a member function also gets the typed entry point that
    /// virtual and interface slot calls use (CallVirtual, CallInterface).
    template <auto F>
    MethodBuilder& Bind()
    {
        Invoker(F);
        SetEntry(invoke_detail::Entry<F>::Get());
        return *this;
    }

    /// A static internal call of the function type `F`: the function is looked up under
    /// "Namespace.Class::Name" in the internal-call table when the class is sealed.
    template <class F>
    MethodBuilder& InternalCall()
    {
        invoke_detail::Signature signature;
        invoke_detail::InternalCallTraits<F>::Fill(signature);
        SetInternalCall(signature);
        return *this;
    }
    /// The same for an instance method: the function takes the object (a struct derived from Object) first.
    template <class F>
    MethodBuilder& InstanceInternalCall()
    {
        invoke_detail::Signature signature;
        invoke_detail::InstanceInternalCallTraits<F>::Fill(signature);
        SetInternalCall(signature);
        return *this;
    }

    /// The full name the internal call binds under ("Ns.Class::Name(System.Int32)"), in place of the one
    /// built from the signature.
    MethodBuilder& InternalCallName(const char* fullName);
    /// A C++ call site's slot: sealing writes the bound function there, or null when none is registered.
    MethodBuilder& InternalCallSlot(const void** slot);

    /// Parameter types, replacing deduced ones (GetClassByRefType for out and ref parameters).
    MethodBuilder& Params(std::initializer_list<const Type*> types);
    /// Parameter classes, by value.
    MethodBuilder& Params(std::initializer_list<Class*> classes);
    /// Result class, replacing the deduced one.
    MethodBuilder& Returns(Class* klass);
    /// Adds method attribute bits (MethodFlags).
    MethodBuilder& Flags(uint32_t flags);
    /// The access level (the low three attribute bits: 1 private, 3 internal, 4 protected, 6 public, which
    /// methods start with); what binding flags select by.
    MethodBuilder& Access(uint32_t access);
    MethodBuilder& Attribute(Class* attributeClass);
    /// A custom attribute with the constant arguments its constructor is called with.
    MethodBuilder& Attribute(Class* attributeClass, std::initializer_list<AttributeArgument> arguments);
    MethodBuilder& GenericDefinition();

    Method* Get() const { return m_Method; }

private:
    void SetImplementation(const invoke_detail::Signature& signature, const unsigned char* callable);
    void SetEntry(const void* entry);
    void SetInternalCall(const invoke_detail::Signature& signature);

    Method* m_Method = nullptr;
    bool m_HasSignature = false;
    bool m_ParamsGiven = false;
    bool m_ReturnGiven = false;
    invoke_detail::Signature m_Signature;
};
} // namespace tollan
