// Custom attributes built from their stored constructor arguments: the constructor the arguments select,
// arguments of every kind (boxed where the parameter is an object), the filter by attribute class, and the
// failures of a use no constructor takes and of a raising constructor.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tollan/Attribute.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Tests/TollanTestSupport.h"
#include "Platform/Tollan/Type.h"

namespace
{
using namespace tollan;

// Text, order, weight and flag are printed in a fixed order, and the type and boxed value follow
// when present. std::to_string prints a float with six decimals, so a weight of 1.5 reads
// "1.500000", and the expected strings below depend on that form.
std::string Describe(Object* attribute)
{
    if (attribute == nullptr)
        return "(null)";
    // Attributes of another class are reduced to their class name, which is how "MarkerAttribute"
    // appears between labels in the expected text. The cast below relies on this check.
    if (!IsInstanceOf(attribute, tollan_test::LabelAttribute::ManagedClass()))
        return GetClassName(GetObjectClass(attribute));
    auto* label = static_cast<tollan_test::LabelAttribute*>(attribute);
    std::string text = label->text != nullptr ? StringToUTF8(label->text) : "-";
    text += " " + std::to_string(label->order) + " " + std::to_string(label->weight) + (label->flag ? " set" : " clear");
    // A label whose constructor set no type has a null `kind`; no class comes back for it and the
    // type part is left out.
    if (Class* kind = GetClassFromTypeObject(label->kind))
    {
        // The name is text this function must free, so it is copied into the string before
        // FreeText runs.
        char* name = GetTypeName(GetClassType(kind));
        text += std::string(" ") + name;
        FreeText(name);
    }
    // The unboxed value is read as an int32_t whatever its class, so a test attribute that boxes
    // another type needs its own case here.
    if (label->boxed != nullptr)
        text += " boxed " + std::string(GetClassName(GetObjectClass(label->boxed))) + " " +
                std::to_string(*static_cast<int32_t*>(Unbox(label->boxed)));
    return text;
}

// Joins the descriptions with " | ". A null array gives "(no array)" and an empty one gives "", so
// a failed query can't pass for a class without attributes.
std::string DescribeAll(Array* attributes)
{
    if (attributes == nullptr)
        return "(no array)";
    std::string text;
    for (int64_t i = 0; i < GetArrayLength(attributes); ++i)
        text += (i != 0 ? " | " : "") + Describe(*static_cast<Object**>(GetArrayElementAddress(attributes, i)));
    return text;
}
} // namespace

TEST(TollanAttributes, InstancesAreBuiltFromTheStoredArguments)
{
    tollan_test::Classes();
    Class* label = tollan_test::LabelAttribute::ManagedClass();
    Class* marker = tollan_test::MarkerAttribute::ManagedClass();
    Class* labelled = tollan_test::Labelled::ManagedClass();
    // `element` is the class the result array must be typed by: the filter class, or the core
    // attribute class when the filter is null, as in the method's row.
    const struct
    {
        const char* what;
        Array* attributes;
        Class* element;
        std::string expected;
    } cases[] = {
        {"the labels only, in declaration order", GetClassCustomAttributes(labelled, label), label,
         "first 0 0.000000 clear | second -2 0.000000 clear | - 0 0.000000 clear Tests.Square[] boxed Int32 7 | "
         "- 0 0.000000 clear"},
        {"a base attribute class takes derived ones", GetClassCustomAttributes(labelled, marker), marker,
         "first 0 0.000000 clear | MarkerAttribute | second -2 0.000000 clear | - 0 0.000000 clear Tests.Square[] "
         "boxed Int32 7 | - 0 0.000000 clear"},
        {"a field's own", GetFieldCustomAttributes(FindField(labelled, "value"), label), label, "field 3 0.000000 clear"},
        {"a method's own, with a boolean and a float", GetMethodCustomAttributes(FindMethod(labelled, "Run"), nullptr),
         GetCoreClasses().attribute, "- 0 1.500000 set | SpecialMarkerAttribute"},
        {"a class without", GetClassCustomAttributes(tollan_test::Square::ManagedClass(), label), label, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.attributes, nullptr);
        // The array is typed by the filter and not by what it holds: the marker query also returns
        // labels, yet its elements are declared as the marker class.
        EXPECT_EQ(GetClassElementClass(GetObjectClass(reinterpret_cast<Object*>(c.attributes))), c.element);
        EXPECT_EQ(DescribeAll(c.attributes), c.expected);
    }
    // Each query builds new instances.
    Array* again = GetClassCustomAttributes(labelled, label);
    EXPECT_NE(*static_cast<Object**>(GetArrayElementAddress(again, 0)),
              *static_cast<Object**>(GetArrayElementAddress(GetClassCustomAttributes(labelled, label), 0)));
    // A null class gives a null array, unlike a class without attributes, which gives an empty
    // one.
    EXPECT_EQ(GetClassCustomAttributes(nullptr, label), nullptr);
}

TEST(TollanAttributes, UsesThatCannotBeBuiltFailWithTheirException)
{
    tollan_test::Classes();
    const struct
    {
        const char* what;
        Class* klass;
        const char* exception;
        const char* message;
    } cases[] = {
        {"no constructor takes three integers", tollan_test::Mislabelled::ManagedClass(), "MissingMethodException",
         "Constructor on type 'LabelAttribute' with 3 stored arguments not found."},
        {"the constructor raises", tollan_test::Refused::ManagedClass(), "InvalidOperationException", "not here"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Object* raised = nullptr;
        // With a slot the call returns null and hands the exception back through it. `raised` is
        // declared inside the loop, so each row starts from null.
        EXPECT_EQ(GetClassCustomAttributes(c.klass, nullptr, &raised), nullptr);
        ASSERT_NE(raised, nullptr);
        EXPECT_STREQ(GetClassName(GetObjectClass(raised)), c.exception);
        // The message is compared too: the first row's comes from the runtime and names the class
        // and the argument count, the second row's is the text given to the attribute.
        EXPECT_EQ(StringToUTF8(GetExceptionMessage(raised)), c.message);
        // Without a slot the exception is raised on.
        EXPECT_THROW(GetClassCustomAttributes(c.klass, nullptr), ManagedException);
    }
    // A marker without arguments is still found by the plain query.
    EXPECT_TRUE(ClassHasAttribute(tollan_test::Mislabelled::ManagedClass(), tollan_test::MarkerAttribute::ManagedClass()));
}
