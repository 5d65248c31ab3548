// Custom attributes with constructor arguments: the constant arguments a declaration stores with each use,
// and the attribute instances the runtime builds from them when a class, field or method is asked for its
// attributes of one class.
#pragma once

#include <cstdint>
#include <string>

namespace tollan
{
struct Array;
class Class;
class Field;
class Method;
struct Object;

/// One constant constructor argument of an attribute use, as the declaration gives it.
struct AttributeArgument
{
    enum class Kind : uint8_t
    {
        kNull,
        kBoolean,
        kInt32,
        kSingle,
        kString,
        kType,
    };
    Kind kind = Kind::kNull;
    bool boolean = false;
    int32_t int32 = 0;
    float single = 0.0f;
    std::string text;
    Class* type = nullptr;

    static AttributeArgument Null() { return {}; }
    static AttributeArgument Boolean(bool value);
    static AttributeArgument Int32(int32_t value);
    static AttributeArgument Single(float value);
    /// A string; null text stands for a null string.
    static AttributeArgument String(const char* value);
    /// A System.Type argument (typeof); a null class stands for a null type.
    static AttributeArgument TypeOf(Class* klass);
};

/// The own attributes (not inherited ones) of the class, field or method that are of `attributeClass` or of
/// a class derived from it, in declaration order, as a new array whose element class is `attributeClass`
/// (System.Attribute for null). Each element is a new instance built with the attribute class's constructor
/// whose parameters take the stored arguments. Null for a null member. A use no constructor takes gives
/// System.MissingMethodException, a raising constructor its exception: null with the exception in
/// `*exception`, raised on with a null `exception`.
Array* GetClassCustomAttributes(const Class* klass, Class* attributeClass, Object** exception = nullptr);
Array* GetFieldCustomAttributes(const Field* field, Class* attributeClass, Object** exception = nullptr);
Array* GetMethodCustomAttributes(const Method* method, Class* attributeClass, Object** exception = nullptr);
} // namespace tollan
