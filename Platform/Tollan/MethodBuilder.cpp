/*
 * Builds a method in steps and checks it at the end. The constructor adds a bare method to the
 * class, the chained calls fill in its signature, flags and implementation, and the destructor
 * compares the managed types with the C++ signature kept from the implementation call. A builder
 * must therefore be destroyed before its method is relied on. When the constructor refuses,
 * m_Method stays null and the later calls do nothing.
 */
#include "Platform/Tollan/MethodBuilder.h"

#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Internal/Metadata.h"
#include "Platform/Tollan/Log.h"

namespace tollan
{
namespace
{
using invoke_detail::Shape;

/// Whether a C++ parameter or result of that shape and size can carry a value of the managed type.
bool ShapeFits(const Type* type, Shape shape, uint32_t size)
{
    // By-reference is tested first because it decides the shape whatever the type refers to; a
    // reference to an int and one to an object both need kByRef.
    if (type->byRef)
        return shape == Shape::kByRef;
    if (IsReferenceType(type))
        return shape == Shape::kReference;
    // Values must agree in size exactly: a 4-byte C++ value fits a managed type that stores 4
    // bytes, an 8-byte one does not. The sizes are all that is compared, so two different 4-byte
    // types pass.
    return shape == Shape::kValue && static_cast<int32_t>(size) == TypeStorageSize(type);
}
} // namespace

MethodBuilder::MethodBuilder(Class* klass, const char* name)
{
    if (klass == nullptr || name == nullptr || name[0] == '\0')
    {
        LogError("a method needs a class and a name");
        return;
    }
    if (IsSealed(klass))
    {
        LogError("%s.%s is sealed: the method %s is refused", klass->nameSpace.c_str(), klass->name.c_str(), name);
        return;
    }
    auto method = std::make_unique<Method>();
    method->name = name;
    method->klass = klass;
    method->flags = kMethodPublic;
    Class* voidClass = GetCoreClasses().voidClass;
    // The type stays null if the void class does not exist yet; the destructor reports that unless
    // Returns or an implementation supplies a type.
    method->returnType = voidClass != nullptr ? &voidClass->type : nullptr;
    m_Method = method.get();
    klass->methods.push_back(m_Method);
    // The class owns the method through this list, while `methods` and m_Method hold plain
    // pointers. Moving the unique_ptr leaves the method at the same address, so both stay valid.
    klass->ownedMethods.push_back(std::move(method));
}

MethodBuilder::~MethodBuilder()
{
    if (m_Method == nullptr)
        return;
    const char* className = m_Method->klass->name.c_str();
    const char* name = m_Method->name.c_str();
    bool usable = true;
    for (size_t i = 0; i < m_Method->params.size(); ++i)
        if (m_Method->params[i] == nullptr)
        {
            LogError("%s.%s: parameter %zu has no managed type; give it with Params", className, name, i);
            // System.Object's type replaces the null so that later readers of the signature find a
            // type, even though the method loses its implementation.
            m_Method->params[i] = &GetCoreClasses().object->type;
            usable = false;
        }
    if (m_Method->returnType == nullptr)
    {
        LogError("%s.%s: the result has no managed type; give it with Returns", className, name);
        m_Method->returnType = &GetCoreClasses().object->type;
        usable = false;
    }
    // Without a C++ function, as for an abstract method, there is nothing to compare; after an
    // earlier error the comparison would only add follow-up messages.
    if (m_HasSignature && usable)
    {
        const invoke_detail::Signature& s = m_Signature;
        // The counts must agree before the loop below, which uses one index for both the managed
        // parameters and the C++ shapes.
        if (static_cast<size_t>(s.paramCount) != m_Method->params.size())
        {
            LogError("%s.%s: %zu parameter types for a function of %d parameters", className, name,
                     m_Method->params.size(), s.paramCount);
            usable = false;
        }
        for (int32_t i = 0; usable && i < s.paramCount; ++i)
            if (!ShapeFits(m_Method->params[static_cast<size_t>(i)], s.paramShapes[i], s.paramSizes[i]))
            {
                LogError("%s.%s: parameter %d does not match the C++ parameter", className, name, i);
                usable = false;
            }
        // A by-reference result of void type does not count as void.
        const bool returnsVoid = m_Method->returnType->kind == kTypeVoid && !m_Method->returnType->byRef;
        // Both sides must say the same: a void method needs a function without result, and any
        // other method needs one with a result.
        if (usable && returnsVoid != !s.hasResult)
        {
            LogError("%s.%s: the result does not match the C++ function's", className, name);
            usable = false;
        }
        if (usable && s.hasResult && !ShapeFits(m_Method->returnType, s.resultShape, s.resultSize))
        {
            LogError("%s.%s: the result type does not match the C++ result", className, name);
            usable = false;
        }
        // The member function will run on objects of the method's class, so that class must be the
        // function's own class or derive from it.
        if (usable && s.selfClass != nullptr && !ClassHasParent(m_Method->klass, s.selfClass()))
        {
            LogError("%s.%s: the C++ function belongs to another class", className, name);
            usable = false;
        }
        // The value size excludes the header: a class with an instanceSize of 28 holds 12 bytes of
        // data and needs a 12-byte struct.
        if (usable && s.valueSelfSize != 0 &&
            (!m_Method->klass->valueType ||
             static_cast<int32_t>(s.valueSelfSize) != m_Method->klass->instanceSize - kObjectHeaderSize))
        {
            LogError("%s.%s: a method of a C++ value struct needs a value class of the same size", className, name);
            usable = false;
        }
    }
    // The method stays in its class with its name and signature, but none of its ways to be called
    // remains.
    if (!usable)
    {
        m_Method->invoker = nullptr;
        m_Method->internalInvoker = nullptr;
        m_Method->entry = nullptr;
    }
}

void MethodBuilder::SetEntry(const void* entry)
{
    // Needs the invoker in place, hence Bind calls Invoker before this.
    if (m_Method != nullptr && m_Method->invoker != nullptr)
        m_Method->entry = entry;
}

void MethodBuilder::SetInternalCall(const invoke_detail::Signature& signature)
{
    if (m_Method == nullptr)
        return;
    // An internal call has no function yet, so zero bytes go in as the callable; the rest of the
    // signature is recorded as for a direct implementation.
    unsigned char none[16] = {};
    SetImplementation(signature, none);
    m_Method->internalCall = true;
    // SetImplementation has just set the direct invoker, so clearing it must come after that call.
    m_Method->internalInvoker = signature.invoker;
    m_Method->invoker = nullptr; // bound when the class is sealed
}

void MethodBuilder::SetImplementation(const invoke_detail::Signature& signature, const unsigned char* callable)
{
    if (m_Method == nullptr)
        return;
    // Kept until the destructor, since Params and Returns may still change the managed types.
    m_Signature = signature;
    m_HasSignature = true;
    m_Method->invoker = signature.invoker;
    // Copies the full storage, which is why callers pass a zero-filled 16-byte array rather than a
    // bare function pointer.
    std::memcpy(m_Method->callable, callable, sizeof(m_Method->callable));
    // The function decides between static and instance, overriding a kMethodStatic bit that Flags
    // set earlier in the chain.
    if (signature.instance)
        m_Method->flags &= ~kMethodStatic;
    else
        m_Method->flags |= kMethodStatic;
    // Explicit types win in either order: given earlier they are kept here, given later they
    // replace the deduced ones.
    if (!m_ParamsGiven)
        m_Method->params.assign(signature.paramTypes, signature.paramTypes + signature.paramCount);
    if (!m_ReturnGiven)
        m_Method->returnType = signature.resultType;
}

MethodBuilder& MethodBuilder::InternalCallName(const char* fullName)
{
    if (m_Method != nullptr && fullName != nullptr)
        m_Method->internalCallName = fullName;
    return *this;
}

MethodBuilder& MethodBuilder::InternalCallSlot(const void** slot)
{
    if (m_Method != nullptr)
        m_Method->internalCallSlot = slot;
    return *this;
}

MethodBuilder& MethodBuilder::Params(std::initializer_list<const Type*> types)
{
    if (m_Method == nullptr)
        return *this;
    m_Method->params.assign(types.begin(), types.end());
    m_ParamsGiven = true;
    return *this;
}

MethodBuilder& MethodBuilder::Params(std::initializer_list<Class*> classes)
{
    if (m_Method == nullptr)
        return *this;
    m_Method->params.clear();
    // A null class becomes a null type, which the destructor reports with the parameter's index.
    for (Class* klass : classes)
        m_Method->params.push_back(klass != nullptr ? &klass->type : nullptr);
    m_ParamsGiven = true;
    return *this;
}

MethodBuilder& MethodBuilder::Returns(Class* klass)
{
    if (m_Method == nullptr)
        return *this;
    m_Method->returnType = klass != nullptr ? &klass->type : nullptr;
    m_ReturnGiven = true;
    return *this;
}

MethodBuilder& MethodBuilder::Flags(uint32_t flags)
{
    // Bits are only added; lowering an access level needs Access, because the initial public bits
    // would remain.
    if (m_Method != nullptr)
        m_Method->flags |= flags;
    return *this;
}

MethodBuilder& MethodBuilder::Access(uint32_t access)
{
    // Replaces the low three bits and keeps the others: flags 0x46 with access 1 become 0x41.
    if (m_Method != nullptr)
        m_Method->flags = (m_Method->flags & ~uint32_t(kMethodAccessMask)) | (access & kMethodAccessMask);
    return *this;
}

MethodBuilder& MethodBuilder::Attribute(Class* attributeClass)
{
    return Attribute(attributeClass, {});
}

MethodBuilder& MethodBuilder::Attribute(Class* attributeClass, std::initializer_list<AttributeArgument> arguments)
{
    if (m_Method != nullptr && attributeClass != nullptr)
        m_Method->attributes.push_back({attributeClass, std::vector<AttributeArgument>(arguments)});
    return *this;
}

MethodBuilder& MethodBuilder::GenericDefinition()
{
    if (m_Method != nullptr)
        m_Method->genericDefinition = true;
    return *this;
}
} // namespace tollan
