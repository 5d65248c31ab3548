/*
 * Turns stored attribute uses into live managed objects on request. The three public lookups
 * differ just in whose list they read and share BuildAttributes, which counts the matching uses,
 * allocates the array and fills it. For each use, BuildInstance selects a constructor by the
 * stored arguments, converts these to what the invoker expects and runs it. Nothing is cached
 * here, so each call builds new instances, and one failing use makes the whole request fail.
 */
#include "Platform/Tollan/Attribute.h"

#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Internal/Exceptions.h"
#include "Platform/Tollan/Internal/Metadata.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/String.h"

namespace tollan
{
AttributeArgument AttributeArgument::Boolean(bool value)
{
    AttributeArgument argument;
    argument.kind = Kind::kBoolean;
    argument.boolean = value;
    return argument;
}

AttributeArgument AttributeArgument::Int32(int32_t value)
{
    AttributeArgument argument;
    argument.kind = Kind::kInt32;
    argument.int32 = value;
    return argument;
}

AttributeArgument AttributeArgument::Single(float value)
{
    AttributeArgument argument;
    argument.kind = Kind::kSingle;
    argument.single = value;
    return argument;
}

// A null text leaves the argument at its default kind instead of making a string argument; TypeOf
// treats a null class the same way.
AttributeArgument AttributeArgument::String(const char* value)
{
    AttributeArgument argument;
    if (value != nullptr)
    {
        argument.kind = Kind::kString;
        argument.text = value;
    }
    return argument;
}

AttributeArgument AttributeArgument::TypeOf(Class* klass)
{
    AttributeArgument argument;
    if (klass != nullptr)
    {
        argument.kind = Kind::kType;
        argument.type = klass;
    }
    return argument;
}

namespace
{
/// The class a stored argument's value has (null for a null argument).
Class* ArgumentClass(const AttributeArgument& argument)
{
    const CoreClasses& core = GetCoreClasses();
    switch (argument.kind)
    {
    case AttributeArgument::Kind::kBoolean: return core.boolean;
    case AttributeArgument::Kind::kInt32: return core.int32;
    case AttributeArgument::Kind::kSingle: return core.single;
    case AttributeArgument::Kind::kString: return core.string;
    case AttributeArgument::Kind::kType: return core.type;
    case AttributeArgument::Kind::kNull: break;
    }
    return nullptr;
}

/// Whether a parameter of the type takes the argument: its own class, System.Object (boxed), an enumeration
/// over Int32 for an integer, any reference type for null.
bool ParameterTakes(const Type* parameter, const AttributeArgument& argument)
{
    // Stored arguments are passed by value, so a constructor with a by-reference parameter is not
    // eligible.
    if (parameter == nullptr || parameter->byRef)
        return false;
    const Class* klass = parameter->klass;
    Class* valueClass = ArgumentClass(argument);
    if (valueClass == nullptr)
        return !klass->valueType;
    if (klass == valueClass || klass == GetCoreClasses().object)
        return true;
    // An enumeration argument is stored as its plain integer, so the Int32 kind also fits
    // enumerations whose underlying type is Int32. Those over other types are refused, as their
    // storage may differ in size.
    return argument.kind == AttributeArgument::Kind::kInt32 && klass->isEnum &&
           klass->enumUnderlying == GetCoreClasses().int32;
}

/// Arguments one stored use may give its constructor.
constexpr size_t kMaxAttributeArguments = 16;

// The first constructor that fits wins, in the order of the class's method list, with no ranking
// by closeness. For a stored integer, a constructor taking System.Object that is listed before one
// taking Int32 is the one chosen.
const Method* FindConstructor(const Class* klass, const std::vector<AttributeArgument>& arguments)
{
    // BuildInstance copies the arguments into arrays of this fixed size, so a longer list has to
    // be turned away before it gets there.
    if (arguments.size() > kMaxAttributeArguments)
        return nullptr;
    for (const Method* method : klass->methods)
    {
        // Static constructors have another role and are skipped. Equal argument counts make it
        // valid to index `params` with the argument's position below.
        if (method->name != ".ctor" || (method->flags & kMethodStatic) != 0 || method->params.size() != arguments.size())
            continue;
        bool takes = true;
        for (size_t i = 0; i < arguments.size() && takes; ++i)
            takes = ParameterTakes(method->params[i], arguments[i]);
        if (takes)
            return method;
    }
    return nullptr;
}

/// A new instance of the use's class built with the constructor its arguments select; null with the
/// exception on failure.
Object* BuildInstance(const AttributeUse& use, Object** exception)
{
    const Method* constructor = FindConstructor(use.klass, use.arguments);
    if (constructor == nullptr && use.arguments.empty())
        return NewObject(use.klass, exception); // a class without constructors: its zero instance
    if (constructor == nullptr)
    {
        *exception = NewCoreException(GetCoreClasses().missingMethodException,
                                      "Constructor on type '%s' with %zu stored arguments not found.",
                                      use.klass->name.c_str(), use.arguments.size());
        return nullptr;
    }
    Object* instance = NewObject(use.klass, exception);
    if (instance == nullptr)
        return nullptr;
    const size_t count = use.arguments.size();
    // The arguments live on this frame, which the collector scans, until the constructor returned.
    union Value
    {
        bool boolean;
        int32_t int32;
        float single;
    };
    // `values` holds unboxed values, `references` the managed objects, and `pointers` what the
    // invoker receives for each parameter. All start zeroed, because a null entry in `pointers`
    // later means that no value address was chosen.
    Value values[kMaxAttributeArguments] = {};
    Object* references[kMaxAttributeArguments] = {};
    void* pointers[kMaxAttributeArguments] = {};
    for (size_t i = 0; i < count; ++i)
    {
        const AttributeArgument& argument = use.arguments[i];
        switch (argument.kind)
        {
        case AttributeArgument::Kind::kBoolean: values[i].boolean = argument.boolean; break;
        case AttributeArgument::Kind::kInt32: values[i].int32 = argument.int32; break;
        case AttributeArgument::Kind::kSingle: values[i].single = argument.single; break;
        case AttributeArgument::Kind::kString: references[i] = NewString(argument.text.c_str()); break;
        case AttributeArgument::Kind::kType: references[i] = GetTypeObject(GetClassType(argument.type)); break;
        case AttributeArgument::Kind::kNull: break;
        }
        const bool isValue = argument.kind == AttributeArgument::Kind::kBoolean ||
                             argument.kind == AttributeArgument::Kind::kInt32 ||
                             argument.kind == AttributeArgument::Kind::kSingle;
        // The parameter decides the form. A stored 5 for an Int32 parameter is passed as the
        // address of its slot in `values`; for a System.Object parameter it is boxed first and the
        // box is passed.
        if (isValue && !constructor->params[i]->klass->valueType)
            references[i] = Box(ArgumentClass(argument), &values[i]);
        else if (isValue)
            pointers[i] = &values[i];
        // Strings, type objects and boxes are passed as the object pointer itself, not as the
        // address of their slot. A null argument has neither form and stays null.
        if (pointers[i] == nullptr)
            pointers[i] = references[i];
    }
    Invoke(constructor, instance, pointers, exception);
    asm volatile("" : : "r"(references) : "memory"); // the references stay on the frame until here
    // When the constructor raised, the half-built instance is dropped and the caller sees just the
    // exception.
    return *exception == nullptr ? instance : nullptr;
}

Array* BuildAttributes(const std::vector<AttributeUse>& uses, Class* attributeClass, Object** exception)
{
    Object* raised = nullptr;
    if (attributeClass == nullptr)
        attributeClass = GetCoreClasses().attribute;
    // Managed arrays have a fixed length, so the matching uses are counted first. The second pass
    // has to apply the same test, or `index` would no longer agree with the length.
    int64_t count = 0;
    for (const AttributeUse& use : uses)
        count += ClassHasParent(use.klass, attributeClass) ? 1 : 0;
    // With no matching use this gives an array of length 0, which differs from the null that
    // stands for failure.
    Array* result = NewArray(attributeClass, count, &raised);
    int64_t index = 0;
    for (size_t i = 0; result != nullptr && i < uses.size(); ++i)
    {
        if (!ClassHasParent(uses[i].klass, attributeClass))
            continue;
        // A failure clears `result`, which also ends the loop, and leaves the cause in `raised`.
        // Instances built up to then are discarded with the array.
        Object* instance = BuildInstance(uses[i], &raised);
        if (instance == nullptr)
            result = nullptr;
        else
            *static_cast<Object**>(GetArrayElementAddress(result, index++)) = instance;
    }
    if (result != nullptr)
        return result;
    // A caller that gave no place for the exception gets it raised instead, so a failure is not
    // lost.
    if (exception == nullptr)
        RaiseException(raised);
    *exception = raised;
    return nullptr;
}
} // namespace

// Null for `attributeClass` asks for attributes of every kind, otherwise those of that class or
// derived from it. A null `klass` returns null without an exception.
Array* GetClassCustomAttributes(const Class* klass, Class* attributeClass, Object** exception)
{
    // Cleared up front because BuildAttributes writes to it just on failure; a caller may then
    // test it even after a successful call.
    if (exception != nullptr)
        *exception = nullptr;
    return klass != nullptr ? BuildAttributes(klass->attributes, attributeClass, exception) : nullptr;
}

Array* GetFieldCustomAttributes(const Field* field, Class* attributeClass, Object** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    return field != nullptr ? BuildAttributes(field->attributes, attributeClass, exception) : nullptr;
}

Array* GetMethodCustomAttributes(const Method* method, Class* attributeClass, Object** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    // As with classes and fields, the uses come from this method's own list; no base method is
    // searched.
    return method != nullptr ? BuildAttributes(method->attributes, attributeClass, exception) : nullptr;
}
} // namespace tollan
