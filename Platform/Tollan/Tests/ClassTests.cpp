/*
 * Checks what the runtime reports about its images, classes, methods, fields and types. The tests
 * look entries up by name or by relation and compare the results with two shared sets of handles,
 * Classes() for the test image and GetCoreClasses() for the core one. Most comparisons are of
 * pointers, so they pin identity: the same class or type must come back as the same handle
 * whichever way it is reached. Null arguments belong to the contract as well, and are expected to
 * give null, an empty string, a zero, -1 or false.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Field.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/Tests/TollanTestSupport.h"
#include "Platform/Tollan/Threads.h"
#include "Platform/Tollan/Type.h"

namespace
{
using namespace tollan;
using tollan_test::Classes;

TEST(TollanImages, NamesAndAssembliesOfRegisteredImages)
{
    Image* core = GetCoreImage();
    // The file name keeps its extension and the image name drops it: "mscorlib.dll" against
    // "mscorlib". FindImage and OpenAssembly are both given the form with the extension.
    EXPECT_STREQ(GetImageFileName(core), "mscorlib.dll");
    EXPECT_STREQ(GetImageName(core), "mscorlib");
    EXPECT_STREQ(GetImageFileName(Classes().image), "TollanTests.dll");
    EXPECT_STREQ(GetImageName(Classes().image), "TollanTests");
    EXPECT_EQ(FindImage("TollanTests.dll"), Classes().image);

    Domain* domain = GetCurrentDomain();
    Assembly* assembly = OpenAssembly(domain, "TollanTests.dll");
    ASSERT_NE(assembly, nullptr);
    EXPECT_EQ(GetAssemblyImage(assembly), Classes().image);
    EXPECT_EQ(OpenAssembly(domain, "Missing.dll"), nullptr);
    EXPECT_EQ(OpenAssembly(domain, nullptr), nullptr);
    EXPECT_EQ(OpenAssembly(nullptr, "TollanTests.dll"), nullptr);
    EXPECT_EQ(GetAssemblyImage(nullptr), nullptr);
    EXPECT_STREQ(GetImageName(nullptr), "");
}

TEST(TollanImages, DuplicateOrEmptyImageNamesAreRefused)
{
    // The capture has to exist before the refused calls. The check at the end asks for the text
    // once, so it does not tell which of the four refusals logged it.
    tollan_test::LogCapture log;
    EXPECT_EQ(RegisterImage("TollanTests.dll"), nullptr);
    EXPECT_EQ(RegisterImage("mscorlib.dll"), nullptr);
    EXPECT_EQ(RegisterImage(""), nullptr);
    EXPECT_EQ(RegisterImage(nullptr), nullptr);
    EXPECT_TRUE(log.Contains("registered already"));
}

TEST(TollanClasses, FindByImageNamespaceAndName)
{
    const CoreClasses& core = GetCoreClasses();
    EXPECT_EQ(FindClass(GetCoreImage(), "System", "Int32"), core.int32);
    EXPECT_EQ(FindClass(GetCoreImage(), "System.Collections", "IEnumerator"), core.iEnumerator);
    // The backtick and the number of type parameters are part of the name, so a lookup for a
    // generic class has to spell them out.
    EXPECT_EQ(FindClass(GetCoreImage(), "System.Collections.Generic", "List`1"), core.genericList);
    EXPECT_EQ(FindClass(Classes().image, "Tests", "Square"), Classes().square);
    // Lookups are exact: another image, namespace or letter case finds nothing.
    EXPECT_EQ(FindClass(GetCoreImage(), "Tests", "Square"), nullptr);
    // An empty namespace is a value to match, not a wildcard, even though Square exists under
    // "Tests" in this image.
    EXPECT_EQ(FindClass(Classes().image, "", "Square"), nullptr);
    EXPECT_EQ(FindClass(Classes().image, "Tests", "square"), nullptr);
    EXPECT_EQ(FindClass(nullptr, "System", "Int32"), nullptr);
    EXPECT_EQ(FindClass(GetCoreImage(), nullptr, "Int32"), nullptr);
    EXPECT_EQ(FindClass(GetCoreImage(), "System", nullptr), nullptr);
    // Generic instances are not listed by name: the definition is what the name finds.
    EXPECT_EQ(FindClass(Classes().image, "Tests", "Box`1"), Classes().boxDefinition);
}

TEST(TollanClasses, IdentityAndBaseChain)
{
    const CoreClasses& core = GetCoreClasses();
    const tollan_test::TestClasses& t = Classes();
    EXPECT_STREQ(GetClassName(t.square), "Square");
    EXPECT_STREQ(GetClassNamespace(t.square), "Tests");
    EXPECT_EQ(GetClassImage(t.square), t.image);
    EXPECT_EQ(GetClassParent(t.cube), t.square);
    EXPECT_EQ(GetClassParent(t.square), t.shape);
    EXPECT_EQ(GetClassParent(t.shape), core.object);
    EXPECT_EQ(GetClassParent(core.object), nullptr);
    // An interface has no base class at all, not even core.object. A walk up the parents therefore
    // ends at once for an interface, while for an ordinary class such as cube it runs through
    // square and shape to core.object.
    EXPECT_EQ(GetClassParent(t.measurable), nullptr);
    EXPECT_EQ(GetClassParent(core.int32), core.valueType);
    EXPECT_EQ(GetClassParent(t.color), core.enumClass);
    // Nesting is a relation separate from inheritance: the declaring class is the one the class is
    // nested in, and a top-level class has none.
    EXPECT_EQ(GetClassDeclaringClass(t.inner), t.outer);
    EXPECT_EQ(GetClassDeclaringClass(t.outer), nullptr);
    EXPECT_STREQ(GetClassName(nullptr), "");
    EXPECT_EQ(GetClassParent(nullptr), nullptr);
}

TEST(TollanClasses, KindsOfClasses)
{
    const CoreClasses& core = GetCoreClasses();
    const tollan_test::TestClasses& t = Classes();
    struct Case
    {
        Class* klass;
        bool valueType, isEnum, isAbstract, isInterface, genericDefinition, genericInstance;
    };
    // Flags stand in the order of Case. An enumeration is also a value type, so color and status
    // set the first two. An interface is also abstract, so measurable sets the third and fourth.
    // core.valueType itself is abstract but not a value type, so a test that accepts the class it
    // starts from would get that row wrong.
    const Case cases[] = {
        {t.square, false, false, false, false, false, false},
        {t.shape, false, false, true, false, false, false},
        {t.measurable, false, false, true, true, false, false},
        {t.point, true, false, false, false, false, false},
        {t.color, true, true, false, false, false, false},
        {t.status, true, true, false, false, false, false},
        {t.boxDefinition, false, false, false, false, true, false},
        {t.boxOfInt, false, false, false, false, false, true},
        {core.int32, true, false, false, false, false, false},
        {core.enumClass, false, false, true, false, false, false},
        {core.valueType, false, false, true, false, false, false},
        {core.genericList, false, false, false, false, true, false},
        {nullptr, false, false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(GetClassName(c.klass));
        EXPECT_EQ(IsClassValueType(c.klass), c.valueType);
        EXPECT_EQ(IsClassEnum(c.klass), c.isEnum);
        EXPECT_EQ(IsClassAbstract(c.klass), c.isAbstract);
        EXPECT_EQ(IsClassInterface(c.klass), c.isInterface);
        EXPECT_EQ(IsClassGenericDefinition(c.klass), c.genericDefinition);
        EXPECT_EQ(IsClassGenericInstance(c.klass), c.genericInstance);
    }
    // The instance points back to its definition, while the table above shows that neither counts
    // as the other: boxDefinition is no instance and boxOfInt is no definition.
    EXPECT_EQ(GetClassGenericDefinition(t.boxOfInt), t.boxDefinition);
    // Masking first lets other flag bits be set without failing the check; both of these bits must
    // be present.
    EXPECT_EQ(GetClassFlags(t.measurable) & (kClassInterface | kClassAbstract), kClassInterface | kClassAbstract);
    EXPECT_NE(GetClassFlags(t.square) & kClassSerializable, 0u);
    EXPECT_EQ(GetClassFlags(t.unrelated) & kClassSerializable, 0u);
}

TEST(TollanClasses, SubclassAndInterfaceTests)
{
    const CoreClasses& core = GetCoreClasses();
    const tollan_test::TestClasses& t = Classes();
    // The walk starts at the class itself, so a class counts as its own parent here. It follows
    // base classes only, which is why measurable is not found from square although square
    // implements it.
    EXPECT_TRUE(ClassHasParent(t.cube, t.cube));
    EXPECT_TRUE(ClassHasParent(t.cube, t.shape));
    EXPECT_TRUE(ClassHasParent(t.cube, core.object));
    EXPECT_FALSE(ClassHasParent(t.shape, t.square));
    EXPECT_FALSE(ClassHasParent(t.square, t.measurable));

    EXPECT_TRUE(ClassImplementsInterface(t.square, t.measurable));
    EXPECT_TRUE(ClassImplementsInterface(t.cube, t.measurable)); // through the base
    EXPECT_FALSE(ClassImplementsInterface(t.shape, t.measurable));
    EXPECT_TRUE(ClassImplementsInterface(core.arrayList, core.iEnumerable)); // through interface inheritance
    EXPECT_TRUE(ClassImplementsInterface(core.iList, core.iCollection));
    EXPECT_FALSE(ClassImplementsInterface(t.square, t.shape)); // not an interface

    // The third argument decides whether interfaces count. From cube, measurable is reached only
    // through the interface of its base square, so the answer turns from true to false with the
    // flag.
    EXPECT_TRUE(IsClassSubclassOf(t.cube, t.measurable, true));
    EXPECT_FALSE(IsClassSubclassOf(t.cube, t.measurable, false));
    EXPECT_TRUE(IsClassSubclassOf(t.measurable, t.measurable, true));
    EXPECT_TRUE(IsClassSubclassOf(t.point, core.valueType));
    // Array classes take part in the base chain like others: their parent is core.array, whatever
    // the element is.
    EXPECT_TRUE(IsClassSubclassOf(GetArrayClass(t.point), core.array));
    EXPECT_FALSE(IsClassSubclassOf(nullptr, core.object));
    EXPECT_FALSE(IsClassSubclassOf(t.square, nullptr));
}

TEST(TollanClasses, AttributesCountDerivedAttributeClasses)
{
    const tollan_test::TestClasses& t = Classes();
    // One attribute answers both questions: a class marked with the special attribute also matches
    // a query for the attribute class it derives from. The reverse does not hold, as squareArea
    // shows below with the plain marker only.
    EXPECT_TRUE(ClassHasAttribute(t.square, t.specialMarkerAttribute));
    EXPECT_TRUE(ClassHasAttribute(t.square, t.markerAttribute));
    EXPECT_FALSE(ClassHasAttribute(t.cube, t.markerAttribute)); // attributes are the class's own
    EXPECT_FALSE(ClassHasAttribute(t.shape, t.markerAttribute));
    EXPECT_TRUE(MethodHasAttribute(t.squareArea, t.markerAttribute));
    EXPECT_FALSE(MethodHasAttribute(t.squareArea, t.specialMarkerAttribute));
    EXPECT_FALSE(MethodHasAttribute(t.squareDescribe, t.markerAttribute));
    Field* side = FindField(t.square, "side");
    EXPECT_TRUE(FieldHasAttribute(side, t.markerAttribute));
    EXPECT_FALSE(FieldHasAttribute(FindField(t.shape, "sides"), t.markerAttribute));
    EXPECT_FALSE(ClassHasAttribute(nullptr, t.markerAttribute));
    EXPECT_FALSE(FieldHasAttribute(side, nullptr));
}

TEST(TollanClasses, SizesOfInstancesValuesAndElements)
{
    const CoreClasses& core = GetCoreClasses();
    const tollan_test::TestClasses& t = Classes();
    // instanceSize counts the object header, valueSize is the bare value and is 0 for reference
    // classes, and elementSize is the space one array slot takes.
    struct Case
    {
        Class* klass;
        int32_t instanceSize, valueSize, elementSize;
    };
    // With a 16-byte header, point is 16 + 8 = 24 and color is 16 + 1 = 17, so sizes are not
    // rounded up to eight. Reference classes take 8 per array slot, the size of a pointer, however
    // large their instances are. The sizeof rows tie the registered layout to the C++ structs, so
    // a field added on one side only shows up here.
    const Case cases[] = {
        {core.object, 16, 0, 8},
        {t.shape, static_cast<int32_t>(sizeof(tollan_test::Shape)), 0, 8},
        {t.square, static_cast<int32_t>(sizeof(tollan_test::Square)), 0, 8},
        {t.node, static_cast<int32_t>(sizeof(tollan_test::Node)), 0, 8},
        {t.point, 24, 8, 8},
        {t.pair, 32, 16, 16},
        {t.color, 17, 1, 1},
        {t.status, 20, 4, 4},
        {core.boolean, 17, 1, 1},
        {core.charClass, 18, 2, 2},
        {core.int64, 24, 8, 8},
        {core.doubleClass, 24, 8, 8},
        {core.string, 20, 0, 8},
        {core.voidClass, 16, 0, 0},
        {t.unrelated, 24, 0, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(GetClassName(c.klass));
        EXPECT_EQ(GetClassInstanceSize(c.klass), c.instanceSize);
        EXPECT_EQ(GetClassValueSize(c.klass), c.valueSize);
        EXPECT_EQ(GetClassElementSize(c.klass), c.elementSize);
        // This function takes the class of the elements, not the array class; the lines after the
        // loop ask the array class instead and must arrive at the same sizes.
        EXPECT_EQ(GetArrayElementSize(c.klass), c.elementSize);
    }
    // An array class's element size is that of its elements.
    EXPECT_EQ(GetClassElementSize(GetArrayClass(t.pair)), 16);
    EXPECT_EQ(GetClassElementSize(GetArrayClass(core.int16)), 2);
    EXPECT_EQ(GetClassInstanceSize(nullptr), 0);
}

TEST(TollanClasses, EnumerationsKnowTheirUnderlyingType)
{
    const CoreClasses& core = GetCoreClasses();
    // This agrees with the size table, where color takes 1 byte and status 4. A value type that is
    // no enumeration, such as point, has no underlying type.
    EXPECT_EQ(GetEnumUnderlyingType(Classes().color), GetClassType(core.byte));
    EXPECT_EQ(GetEnumUnderlyingType(Classes().status), GetClassType(core.int32));
    EXPECT_EQ(GetEnumUnderlyingType(Classes().point), nullptr);
    // An enumeration's own type reports the value type kind, not the kind of its underlying byte,
    // so code that switches on the kind has to ask for the underlying type separately.
    EXPECT_EQ(GetTypeKind(GetClassType(Classes().color)), kTypeValueType);
}

TEST(TollanClasses, ArrayClassesAreMadeOnceAndNamedByRank)
{
    const CoreClasses& core = GetCoreClasses();
    Class* ints = GetArrayClass(core.int32);
    ASSERT_NE(ints, nullptr);
    // Rank 1 is the default, and a second request must return the same class, since array classes
    // are compared by pointer.
    EXPECT_EQ(GetArrayClass(core.int32, 1), ints);
    EXPECT_STREQ(GetClassName(ints), "Int32[]");
    // Namespace and image are taken from the element class, so an array of a core class belongs to
    // the core image.
    EXPECT_STREQ(GetClassNamespace(ints), "System");
    EXPECT_EQ(GetClassElementClass(ints), core.int32);
    EXPECT_EQ(GetClassRank(ints), 1);
    EXPECT_EQ(GetClassParent(ints), core.array);
    EXPECT_TRUE(IsClassArray(ints));
    EXPECT_EQ(GetClassImage(ints), GetCoreImage());
    EXPECT_EQ(GetTypeKind(GetClassType(ints)), kTypeSZArray);

    // Rank 2 puts one comma between the brackets and has the kind kTypeArray, while a single
    // dimension has kTypeSZArray.
    Class* matrix = GetArrayClass(core.single, 2);
    EXPECT_STREQ(GetClassName(matrix), "Single[,]");
    EXPECT_EQ(GetTypeKind(GetClassType(matrix)), kTypeArray);
    // An array of arrays is a rank 1 array whose element is itself an array class. Its element
    // class is therefore ints and not int32, and each level adds its own pair of brackets.
    Class* jagged = GetArrayClass(ints);
    EXPECT_STREQ(GetClassName(jagged), "Int32[][]");
    EXPECT_EQ(GetClassElementClass(jagged), ints);

    tollan_test::LogCapture log;
    EXPECT_EQ(GetArrayClass(nullptr), nullptr);
    // Ranks 0 and 33 are both refused, and so is void, which has no element size to lay out.
    EXPECT_EQ(GetArrayClass(core.int32, 0), nullptr);
    EXPECT_EQ(GetArrayClass(core.int32, 33), nullptr);
    EXPECT_EQ(GetArrayClass(core.voidClass), nullptr);
    EXPECT_EQ(GetClassRank(core.int32), 0);
    EXPECT_EQ(GetClassElementClass(core.int32), nullptr);
}

TEST(TollanClasses, MethodsAndFieldsInRegistrationOrder)
{
    const tollan_test::TestClasses& t = Classes();
    auto methods = GetClassMethods(t.shape);
    // ASSERT rather than EXPECT: with fewer methods the indexing below would read past the end.
    ASSERT_EQ(methods.size(), 3u);
    EXPECT_EQ(methods[0], t.shapeArea);
    EXPECT_EQ(methods[1], t.shapeDescribe);
    EXPECT_EQ(methods[2], t.shapeGetSides);
    EXPECT_EQ(FindMethod(t.shape, "Describe"), t.shapeDescribe);
    // The optional last argument is the parameter count. Describe takes none, so 0 finds it and 1
    // does not, and leaving the count out matches on the name alone.
    EXPECT_EQ(FindMethod(t.shape, "Describe", 0), t.shapeDescribe);
    EXPECT_EQ(FindMethod(t.shape, "Describe", 1), nullptr);
    EXPECT_EQ(FindMethod(t.cube, "Area"), nullptr); // own methods only
    EXPECT_EQ(FindMethod(nullptr, "Area"), nullptr);
    EXPECT_TRUE(GetClassMethods(nullptr).empty());

    auto fields = GetClassFields(t.node);
    // Static fields are listed together with instance fields, so root and pinned make six. The
    // check also keeps the loop inside names.
    ASSERT_EQ(fields.size(), 6u);
    const char* names[] = {"next", "payload", "pair", "value", "root", "pinned"};
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_STREQ(GetFieldName(fields[i]), names[i]);
    EXPECT_EQ(FindField(t.node, "missing"), nullptr);
    EXPECT_EQ(FindField(t.square, "sides"), nullptr); // declared by Shape
    EXPECT_TRUE(GetClassFields(nullptr).empty());
}

TEST(TollanFields, OffsetsFlagsTypesAndStatics)
{
    const CoreClasses& core = GetCoreClasses();
    const tollan_test::TestClasses& t = Classes();
    Field* sides = FindField(t.shape, "sides");
    Field* name = FindField(t.shape, "name");
    Field* side = FindField(t.square, "side");
    // Offsets start after the 16-byte header. sides is an int32 and ends at 20, name is a
    // reference and is aligned up to 24, and the derived class goes on at 32 where Shape's fields
    // end.
    EXPECT_EQ(GetFieldOffset(sides), 16);
    EXPECT_EQ(GetFieldOffset(name), 24);
    EXPECT_EQ(GetFieldOffset(side), 32);
    // The access level is a value within the flags, not a single bit, so it has to be masked out
    // before it is compared.
    EXPECT_EQ(GetFieldFlags(sides) & kFieldAccessMask, kFieldPublic);
    EXPECT_EQ(GetFieldFlags(name) & kFieldAccessMask, kFieldPrivate);
    EXPECT_EQ(GetFieldType(sides), GetClassType(core.int32));
    EXPECT_EQ(GetFieldType(name), GetClassType(core.string));
    EXPECT_EQ(GetFieldClass(side), t.square);
    // Fields of a value class count the header: the first lies at 16.
    EXPECT_EQ(GetFieldOffset(FindField(t.point, "x")), 16);
    EXPECT_EQ(GetFieldOffset(FindField(t.point, "y")), 20);
    EXPECT_EQ(GetFieldOffset(FindField(t.node, "pair")), 32);

    Field* root = FindField(t.node, "root");
    Field* pinned = FindField(t.node, "pinned");
    EXPECT_NE(GetFieldFlags(root) & kFieldStatic, 0u);
    // Static offsets count from the block that GetClassStaticData returns, which has no object
    // header, so the first is 0. A class without static fields, such as square, has no block.
    EXPECT_EQ(GetFieldOffset(root), 0);
    EXPECT_EQ(GetFieldOffset(pinned), 8);
    EXPECT_NE(GetClassStaticData(t.node), nullptr);
    EXPECT_EQ(GetClassStaticData(t.square), nullptr);

    // The answer is -1 because 0 is a valid offset, as root shows above.
    EXPECT_EQ(GetFieldOffset(nullptr), -1);
    EXPECT_EQ(GetFieldFlags(nullptr), 0u);
    EXPECT_STREQ(GetFieldName(nullptr), "");
}

TEST(TollanTypes, KindCodesOfTheCoreTypes)
{
    const CoreClasses& core = GetCoreClasses();
    // The codes are written as numbers, so renumbering the runtime's own constants would fail
    // here. An instance of a generic class has its own code, 0x15, and does not share 0x12 with
    // plain classes.
    const struct
    {
        Class* klass;
        int32_t kind;
    } cases[] = {
        {core.voidClass, 0x01}, {core.boolean, 0x02}, {core.charClass, 0x03}, {core.sbyte, 0x04},
        {core.byte, 0x05},      {core.int16, 0x06},   {core.uint16, 0x07},    {core.int32, 0x08},
        {core.uint32, 0x09},    {core.int64, 0x0a},   {core.uint64, 0x0b},    {core.single, 0x0c},
        {core.doubleClass, 0x0d}, {core.string, 0x0e}, {Classes().point, 0x11}, {Classes().square, 0x12},
        {core.intPtr, 0x18},    {core.uintPtr, 0x19}, {core.object, 0x1c},    {Classes().boxOfInt, 0x15},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(GetClassName(c.klass));
        EXPECT_EQ(GetTypeKind(GetClassType(c.klass)), c.kind);
        EXPECT_EQ(GetTypeClass(GetClassType(c.klass)), c.klass);
        EXPECT_FALSE(IsTypeByRef(GetClassType(c.klass)));
        // The by-reference type is a second type of the same class: it keeps the kind and differs
        // in the flag.
        EXPECT_TRUE(IsTypeByRef(GetClassByRefType(c.klass)));
        EXPECT_EQ(GetTypeKind(GetClassByRefType(c.klass)), c.kind);
    }
    EXPECT_EQ(GetTypeKind(nullptr), 0);
}

TEST(TollanTypes, FullNames)
{
    const CoreClasses& core = GetCoreClasses();
    const tollan_test::TestClasses& t = Classes();
    const struct
    {
        const Type* type;
        const char* name;
    } cases[] = {
        {GetClassType(core.int32), "System.Int32"},
        {GetClassType(t.square), "Tests.Square"},
        {GetClassType(t.inner), "Tests.Outer+Inner"},
        {GetClassType(GetArrayClass(core.single)), "System.Single[]"},
        {GetClassType(GetArrayClass(t.inner, 2)), "Tests.Outer+Inner[,]"},
        {GetClassByRefType(core.string), "System.String&"},
        {GetClassType(t.boxOfInt), "Tests.Box`1[System.Int32]"},
    };
    for (const auto& c : cases)
    {
        // The text belongs to the caller and is released with FreeText once compared. A null type
        // gives a null name, and FreeText accepts null, so callers need no check of their own.
        char* name = GetTypeName(c.type);
        EXPECT_STREQ(name, c.name);
        FreeText(name);
    }
    EXPECT_EQ(GetTypeName(nullptr), nullptr);
    FreeText(nullptr);
}

TEST(TollanTypes, ClassOrElementClass)
{
    const CoreClasses& core = GetCoreClasses();
    // Only the array is unwrapped; a class that is no array comes back as itself.
    EXPECT_EQ(GetClassOrElementClass(GetClassType(GetArrayClass(core.int32))), core.int32);
    EXPECT_EQ(GetClassOrElementClass(GetClassType(core.int32)), core.int32);
    EXPECT_EQ(GetClassOrElementClass(nullptr), nullptr);
}

TEST(TollanTypes, SystemTypeObjectsRoundTrip)
{
    const tollan_test::TestClasses& t = Classes();
    Object* typeObject = GetTypeObject(GetClassType(t.square));
    ASSERT_NE(typeObject, nullptr);
    EXPECT_EQ(GetObjectClass(typeObject), GetCoreClasses().type);
    // Comparing two type objects by reference is only a valid test for the same type because
    // repeated requests return the same object.
    EXPECT_EQ(GetTypeObject(GetClassType(t.square)), typeObject); // one per type
    EXPECT_NE(GetTypeObject(GetClassType(t.cube)), typeObject);
    EXPECT_EQ(GetClassFromTypeObject(typeObject), t.square);
    EXPECT_EQ(GetTypeObject(nullptr), nullptr);
    EXPECT_EQ(GetClassFromTypeObject(nullptr), nullptr);
    // An object that is not a type object stands for no class.
    Object* square = NewObject(t.square);
    // The object is an instance of square, so returning its own class would be the easy mistake;
    // only a type object may be turned into a class.
    EXPECT_EQ(GetClassFromTypeObject(square), nullptr);
}
} // namespace
