/*
 * Checks how managed methods get their signatures from C++ functions, how an override is chosen
 * for an object, and how calls pass arguments, results and exceptions. Invoke takes an array of
 * raw pointers, while InvokeWithObjects takes object references, unboxes values and writes
 * by-reference results back. In both, a failure is reported through the exception slot and a null
 * result, so a null result alone does not tell a void call from a failed one. The helpers look
 * methods up on the shared test classes from Classes(). The last tests build classes of their own
 * to see which signatures MethodBuilder refuses.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CallStack.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Tests/TollanTestSupport.h"
#include "Platform/Tollan/Type.h"

namespace
{
using namespace tollan;
using tollan_test::Classes;
using tollan_test::ClassNameOf;

// The tests call the methods found here with a null target, because they are static and need no
// object.
Method* Calculator(const char* name)
{
    return FindMethod(Classes().calculator, name);
}

Method* Thrower(const char* name)
{
    return FindMethod(Classes().thrower, name);
}

// Both fields are written directly, so a test knows what the instance methods must return: a side
// of 3 gives an area of 9, and sides is what the inherited getter reads back.
tollan_test::Square* NewSquare(float side)
{
    auto* square = static_cast<tollan_test::Square*>(NewObject(Classes().square));
    square->side = side;
    square->sides = 4;
    return square;
}

TEST(TollanMethods, SignaturesFromTheCppFunctions)
{
    const CoreClasses& core = GetCoreClasses();
    Method* add = Calculator("Add");
    EXPECT_STREQ(GetMethodName(add), "Add");
    EXPECT_EQ(GetMethodClass(add), Classes().calculator);
    EXPECT_FALSE(IsMethodInstance(add));
    ASSERT_EQ(GetMethodParamCount(add), 2);
    EXPECT_EQ(GetMethodParamType(add, 0), GetClassType(core.int32));
    EXPECT_EQ(GetMethodParamType(add, 1), GetClassType(core.int32));
    // Add has parameters 0 and 1, so 2 is the first index past the end. Indexes out of range on
    // either side give null instead of a type.
    EXPECT_EQ(GetMethodParamType(add, 2), nullptr);
    EXPECT_EQ(GetMethodParamType(add, -1), nullptr);
    EXPECT_EQ(GetMethodReturnType(add), GetClassType(core.int32));

    Method* tryParse = Calculator("TryParse");
    EXPECT_EQ(GetMethodParamType(tryParse, 0), GetClassType(core.string));
    // A by-reference parameter has its type from GetClassByRefType, not from GetClassType, and the
    // same holds for values such as int32 and for references such as string.
    EXPECT_EQ(GetMethodParamType(tryParse, 1), GetClassByRefType(core.int32));
    EXPECT_EQ(GetMethodReturnType(tryParse), GetClassType(core.boolean));
    EXPECT_EQ(GetMethodParamType(Calculator("MakeName"), 0), GetClassByRefType(core.string));
    EXPECT_EQ(GetMethodReturnType(Calculator("MakeName")), GetClassType(core.voidClass));
    EXPECT_EQ(GetMethodParamType(Calculator("Sum"), 0), GetClassType(GetArrayClass(core.int32)));

    // The order here is the parameter order of Mix, and the argument array for Mix in the value
    // argument test has to follow it too.
    const Type* mixTypes[] = {GetClassType(core.doubleClass), GetClassType(core.single), GetClassType(core.int64),
                              GetClassType(core.boolean), GetClassType(core.charClass), GetClassType(core.byte)};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(GetMethodParamType(Calculator("Mix"), i), mixTypes[i]) << i;

    EXPECT_TRUE(IsMethodInstance(Classes().squareArea));
    EXPECT_EQ(GetMethodReturnType(Classes().shapeDescribe), GetClassType(core.string));
    EXPECT_NE(GetMethodFlags(Classes().shapeArea) & kMethodAbstract, 0u);
    // Queries on a null method give neutral answers: no parameters, an empty name rather than a
    // null pointer, and not an instance method.
    EXPECT_EQ(GetMethodParamCount(nullptr), 0);
    EXPECT_STREQ(GetMethodName(nullptr), "");
    EXPECT_FALSE(IsMethodInstance(nullptr));
}

TEST(TollanMethods, VirtualAndInterfaceOverrides)
{
    const tollan_test::TestClasses& t = Classes();
    Object* square = NewObject(t.square);
    Object* cube = NewObject(t.cube);
    Object* other = NewObject(t.unrelated);
    // Cube takes its Shape and interface overrides from Square. Its own Describe opens a new slot,
    // so asking for Shape's Describe on a cube still ends at Square's version, and Cube's version
    // is found only through its own method. A non-virtual method comes back unchanged, and an
    // object that does not fit the method gives null.
    const struct
    {
        const char* what;
        Object* object;
        Method* method;
        Method* expected;
    } cases[] = {
        {"abstract method on Square", square, t.shapeArea, t.squareArea},
        {"abstract method on Cube (inherited override)", cube, t.shapeArea, t.squareArea},
        {"virtual on Square", square, t.shapeDescribe, t.squareDescribe},
        {"virtual on Cube skips the new slot", cube, t.shapeDescribe, t.squareDescribe},
        {"new slot on Cube", cube, t.cubeDescribe, t.cubeDescribe},
        {"interface method on Square", square, t.measurableMeasure, t.squareMeasure},
        {"interface method on Cube", cube, t.measurableMeasure, t.squareMeasure},
        {"non-virtual", cube, t.shapeGetSides, t.shapeGetSides},
        {"unrelated object", other, t.shapeDescribe, nullptr},
        {"unrelated object, interface", other, t.measurableMeasure, nullptr},
        {"null object", nullptr, t.shapeDescribe, nullptr},
        {"null method", square, nullptr, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetVirtualMethod(c.object, c.method), c.expected) << c.what;
}

TEST(TollanInvoke, ValueArgumentsAndBoxedResults)
{
    int32_t a = 40, b = 2;
    // For a value parameter the array holds the address of the value, not the value itself, so the
    // locals must live until the call returns.
    void* arguments[] = {&a, &b};
    // The slot starts with a pointer that is not null and must not be followed. If Invoke left the
    // slot alone on success, the null check below would fail.
    Object* exception = reinterpret_cast<Object*>(1);
    Object* result = Invoke(Calculator("Add"), nullptr, arguments, &exception);
    EXPECT_EQ(exception, nullptr); // cleared on success
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(GetObjectClass(result), GetCoreClasses().int32);
    // The result of a value type arrives boxed, so its class is checked before Unbox gives the
    // address of the value and the cast reads it.
    EXPECT_EQ(*static_cast<int32_t*>(Unbox(result)), 42);

    tollan_test::Point point{1.5f, -2.0f};
    float factor = 2.0f;
    void* scaleArguments[] = {&point, &factor};
    result = Invoke(Calculator("Scale"), nullptr, scaleArguments, &exception);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(GetObjectClass(result), Classes().point);
    auto* scaled = static_cast<tollan_test::Point*>(Unbox(result));
    EXPECT_FLOAT_EQ(scaled->x, 3.0f);
    EXPECT_FLOAT_EQ(scaled->y, -4.0f);

    double d = 0.5;
    float f = 0.25f;
    // Bit 40 lies outside 32 bits, so the sum would come out wrong if the argument were narrowed
    // on its way.
    int64_t l = int64_t(1) << 40;
    bool flag = true;
    char16_t c = u'A';
    uint8_t u = 7;
    void* mixArguments[] = {&d, &f, &l, &flag, &c, &u};
    result = Invoke(Calculator("Mix"), nullptr, mixArguments, &exception);
    ASSERT_NE(result, nullptr);
    // The sum is 0.5 + 0.25 + 1099511627776 + 1000 for the true flag + 65 for 'A' + 7 =
    // 1099511628848.75, which a double holds exactly. Each argument adds a different amount, so a
    // swapped or dropped one shows.
    EXPECT_DOUBLE_EQ(*static_cast<double*>(Unbox(result)), 0.75 + double(int64_t(1) << 40) + 1000.0 + 65 + 7);

    // An enum is passed as the address of its underlying byte, but the result is boxed as the enum
    // class and not as a plain byte.
    uint8_t color = static_cast<uint8_t>(tollan_test::Color::Red);
    void* colorArguments[] = {&color};
    result = Invoke(Calculator("Invert"), nullptr, colorArguments, &exception);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(GetObjectClass(result), Classes().color);
    EXPECT_EQ(*static_cast<uint8_t*>(Unbox(result)), static_cast<uint8_t>(tollan_test::Color::Green));
}

TEST(TollanInvoke, ReferenceAndByReferenceArguments)
{
    Object* exception = nullptr;
    String* left = NewString("con");
    String* right = NewString("cat");
    // References go into the array as they are. Adding another level of address, as for values,
    // would make the method take the address of a local for a string.
    void* arguments[] = {left, right};
    Object* result = Invoke(Calculator("Concat"), nullptr, arguments, &exception);
    EXPECT_EQ(StringToUTF8(static_cast<String*>(result)), "concat");

    // A null reference is a valid argument.
    void* withNull[] = {left, nullptr};
    result = Invoke(Calculator("Concat"), nullptr, withNull, &exception);
    EXPECT_EQ(StringToUTF8(static_cast<String*>(result)), "con");

    int32_t parsed = 0;
    String* digits = NewString("1234");
    // The two kinds meet in one array: the string is the reference itself, and the by-reference
    // int32 is the address of the caller's variable, which the method writes directly.
    void* parseArguments[] = {digits, &parsed};
    result = Invoke(Calculator("TryParse"), nullptr, parseArguments, &exception);
    EXPECT_TRUE(*static_cast<bool*>(Unbox(result)));
    EXPECT_EQ(parsed, 1234);

    String* made = nullptr;
    // For a by-reference string the array holds the address of the caller's String pointer, so the
    // method can replace the reference.
    void* makeArguments[] = {&made};
    // A void method returns null on success as well, so the slot is checked next to tell that
    // apart from a failure.
    EXPECT_EQ(Invoke(Calculator("MakeName"), nullptr, makeArguments, &exception), nullptr); // void
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(StringToUTF8(made), "made");

    // The elements are 10, 20 and 30, which gives the total of 60. Sum returns it as an int64
    // although the elements are int32.
    Array* values = NewArray(GetCoreClasses().int32, 3);
    for (int32_t i = 0; i < 3; ++i)
        *static_cast<int32_t*>(GetArrayElementAddress(values, i)) = (i + 1) * 10;
    void* sumArguments[] = {values};
    result = Invoke(Calculator("Sum"), nullptr, sumArguments, &exception);
    EXPECT_EQ(*static_cast<int64_t*>(Unbox(result)), 60);
}

TEST(TollanInvoke, InstanceMethodsRunOnTheTarget)
{
    Object* exception = nullptr;
    tollan_test::Square* square = NewSquare(3.0f);
    // A method without parameters needs no argument array, so null is passed here.
    Object* area = Invoke(Classes().squareArea, square, nullptr, &exception);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(Unbox(area)), 9.0);
    Object* sides = Invoke(Classes().shapeGetSides, square, nullptr, &exception);
    EXPECT_EQ(*static_cast<int32_t*>(Unbox(sides)), 4);

    Object* counter = NewObject(Classes().counter);
    // The constructor has to run before the call, because the result depends on the count it
    // leaves: 50 less the amount of 8 is 42.
    ASSERT_TRUE(RunDefaultConstructor(counter));
    int32_t amount = 8;
    void* arguments[] = {&amount};
    Object* total = Invoke(FindMethod(Classes().counter, "Accumulate"), counter, arguments, &exception);
    EXPECT_EQ(*static_cast<int32_t*>(Unbox(total)), 50);
    EXPECT_EQ(static_cast<tollan_test::Counter*>(counter)->count, 50);

    // The override found for an object is what runs.
    Object* cube = NewObject(Classes().cube);
    // Invoke runs exactly the method it is given and does not look for an override, so a virtual
    // call takes two steps: GetVirtualMethod first, then Invoke with its result. For a cube that
    // result is Square's method, hence "square", while Cube's own method passed directly gives
    // "cube".
    Method* describe = GetVirtualMethod(cube, Classes().shapeDescribe);
    EXPECT_EQ(StringToUTF8(static_cast<String*>(Invoke(describe, cube, nullptr, &exception))), "square");
    EXPECT_EQ(StringToUTF8(static_cast<String*>(Invoke(Classes().cubeDescribe, cube, nullptr, &exception))), "cube");
}

TEST(TollanInvoke, ValueTypeMethodsRunOnTheBoxedValue)
{
    tollan_test::Point point{3.0f, 4.0f};
    // The target of a value type's method is the box. Later changes are read from the box and not
    // from the local point it was made from.
    Object* boxed = Box(Classes().point, &point);
    Object* exception = nullptr;
    Object* length = Invoke(FindMethod(Classes().point, "get_LengthSquared"), boxed, nullptr, &exception);
    ASSERT_NE(length, nullptr);
    // The squared length is 3 * 3 + 4 * 4 = 25.
    EXPECT_FLOAT_EQ(*static_cast<float*>(Unbox(length)), 25.0f);
    float dx = 1.5f;
    void* arguments[] = {&dx};
    EXPECT_EQ(Invoke(FindMethod(Classes().point, "Translate"), boxed, arguments, &exception), nullptr);
    EXPECT_EQ(exception, nullptr);
    // Translate changed the value inside the box: x went from 3 to 3 + 1.5 = 4.5 and y stayed at
    // 4. Had the method run on a copy, x would still be 3.
    EXPECT_FLOAT_EQ(static_cast<tollan_test::Point*>(Unbox(boxed))->x, 4.5f);
    EXPECT_FLOAT_EQ(static_cast<tollan_test::Point*>(Unbox(boxed))->y, 4.0f);
}

TEST(TollanInvoke, BadCallsEndWithAnExceptionInTheSlot)
{
    tollan_test::Square* square = NewSquare(1.0f);
    Object* unrelated = NewObject(Classes().unrelated);
    int32_t value = 1;
    // The array itself is present and only its first entry is null, which is another error than a
    // missing array. Add takes values, so a null entry has nothing to read, whereas Concat accepts
    // null for a reference.
    void* oneNull[] = {nullptr, &value};
    // Each row breaks one rule. The abstract and interface rows have a target that does override
    // the method, and still fail, because Invoke does not search for the override. The Cube row
    // shows that a target must be of the method's class or derived from it: a Square is not
    // enough.
    const struct
    {
        const char* what;
        const Method* method;
        Object* target;
        void* const* arguments;
        const char* exceptionClass;
    } cases[] = {
        {"null method", nullptr, nullptr, nullptr, "System.ArgumentNullException"},
        {"abstract method", Classes().shapeArea, square, nullptr, "System.MissingMethodException"},
        {"interface method", Classes().measurableMeasure, square, nullptr, "System.MissingMethodException"},
        {"null target", Classes().squareArea, nullptr, nullptr, "System.NullReferenceException"},
        {"target of another class", Classes().squareArea, unrelated, nullptr, "System.InvalidCastException"},
        {"base object for a derived method", Classes().cubeDescribe, square, nullptr, "System.InvalidCastException"},
        {"missing argument array", Calculator("Add"), nullptr, nullptr, "System.Reflection.TargetParameterCountException"},
        {"null value argument", Calculator("Add"), nullptr, oneNull, "System.ArgumentNullException"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The slot is new for each row, so an exception left by the row before cannot make the
        // next one pass.
        Object* exception = nullptr;
        EXPECT_EQ(Invoke(c.method, c.target, c.arguments, &exception), nullptr);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(ClassNameOf(exception), c.exceptionClass);
        EXPECT_GT(GetStringLength(GetExceptionMessage(exception)), 0);
    }
}

TEST(TollanInvoke, RaisedExceptionsAreCaughtWithMessageAndStackTrace)
{
    Object* exception = nullptr;
    String* message = NewString("bad value");
    void* arguments[] = {message};
    EXPECT_EQ(Invoke(Thrower("Throw"), nullptr, arguments, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ClassNameOf(exception), "System.ArgumentException");
    EXPECT_EQ(StringToUTF8(GetExceptionMessage(exception)), "bad value");
    // The trace has one line per frame, with the class, the method and the parameter types, and
    // each line ends with a line break.
    EXPECT_EQ(StringToUTF8(GetExceptionStackTrace(exception)), "Tests.Thrower:Throw (System.String)\n");

    int32_t a = 1, b = 0;
    void* divideArguments[] = {&a, &b};
    EXPECT_EQ(Invoke(Thrower("Divide"), nullptr, divideArguments, &exception), nullptr);
    EXPECT_EQ(ClassNameOf(exception), "System.DivideByZeroException");
    // The argument array holds the address of b, so the new value reaches the next call without
    // building the array again. The slot still holds the division error at this point, so the null
    // check afterwards proves that a successful call clears it.
    b = 1;
    EXPECT_NE(Invoke(Thrower("Divide"), nullptr, divideArguments, &exception), nullptr);
    EXPECT_EQ(exception, nullptr);
    // The call depth must be back at zero after failed calls too. A frame left behind would appear
    // in later stack traces.
    EXPECT_EQ(GetCallDepth(), 0);
}

TEST(TollanInvoke, NativeExceptionsBecomeManagedOnes)
{
    Object* exception = nullptr;
    EXPECT_EQ(Invoke(Thrower("ThrowNative"), nullptr, nullptr, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    // A C++ exception leaving a method does not reach the caller of Invoke. It arrives in the slot
    // as a System.Exception, with the native text after a fixed prefix.
    EXPECT_EQ(ClassNameOf(exception), "System.Exception");
    EXPECT_EQ(StringToUTF8(GetExceptionMessage(exception)), "native exception: boom");
}

TEST(TollanInvoke, ExceptionsPassThroughCallsWithoutSlotToTheOuterInvoke)
{
    Object* exception = nullptr;
    EXPECT_EQ(Invoke(Thrower("CallThrow"), nullptr, nullptr, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(StringToUTF8(GetExceptionMessage(exception)), "from inside");
    // The innermost frame comes first. CallThrow is in the trace because the exception went
    // through it on its way to the outer slot.
    EXPECT_EQ(StringToUTF8(GetExceptionStackTrace(exception)),
              "Tests.Thrower:Throw (System.String)\nTests.Thrower:CallThrow ()\n");
    EXPECT_EQ(GetCallDepth(), 0);

    // An inner invoke with its own slot keeps the exception: the outer call goes on and returns.
    Object* result = Invoke(Thrower("CallThrowCaught"), nullptr, nullptr, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(StringToUTF8(static_cast<String*>(result)), "caught inside");

    // Without any slot the exception reaches the native caller as a ManagedException.
    String* message = NewString("to the caller");
    void* arguments[] = {message};
    try
    {
        Invoke(Thrower("Throw"), nullptr, arguments, nullptr);
        // This line is reached only if Invoke returns normally. Without it the test would pass
        // when nothing is raised.
        ADD_FAILURE() << "no exception";
    }
    catch (const ManagedException& raised)
    {
        EXPECT_EQ(StringToUTF8(GetExceptionMessage(raised.GetObject())), "to the caller");
    }
    // The frame is removed as well when the exception leaves Invoke as a C++ exception.
    EXPECT_EQ(GetCallDepth(), 0);
}

TEST(TollanInvoke, CallStackOfRunningMethods)
{
    Object* exception = nullptr;
    Object* depth = Invoke(Thrower("Depth"), nullptr, nullptr, &exception);
    // The running method counts itself, so a single call from native code has depth 1 and not 0.
    EXPECT_EQ(*static_cast<int32_t*>(Unbox(depth)), 1);
    Object* stack = Invoke(Thrower("NestedStack"), nullptr, nullptr, &exception);
    EXPECT_EQ(StringToUTF8(static_cast<String*>(stack)), "Tests.Thrower:Stack ()\nTests.Thrower:NestedStack ()\n");
    EXPECT_EQ(GetCallDepth(), 0);
    const Method* frames[4];
    // No managed method is running here, so there are no frames to copy and the count is 0.
    EXPECT_EQ(GetCallStack(frames, 4), 0);
    EXPECT_EQ(GetCallStack(nullptr, 4), 0);
    // Parameter types are written with their full names and joined by a comma without a space,
    // while a space stands before the opening bracket.
    EXPECT_EQ(FormatMethod(Calculator("Scale")), "Tests.Calculator:Scale (Tests.Point,System.Single)");
}

TEST(TollanInvoke, ConvertingInvokeUnboxesAndWritesBack)
{
    const CoreClasses& core = GetCoreClasses();
    Object* exception = nullptr;
    int32_t forty = 40, two = 2;
    // Unlike the array for Invoke, this one holds objects, so int32 arguments are boxed, and the
    // number of entries is passed along to be checked.
    Object* arguments[] = {Box(core.int32, &forty), Box(core.int32, &two)};
    Object* result = InvokeWithObjects(Calculator("Add"), nullptr, arguments, 2, &exception);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(Unbox(result)), 42);

    // A null value argument is the zero value.
    Object* withNull[] = {nullptr, Box(core.int32, &two)};
    // The null entry counts as 0, so the sum is 0 + 2 = 2. The raw Invoke answers a null value
    // argument with an exception instead.
    result = InvokeWithObjects(Calculator("Add"), nullptr, withNull, 2, &exception);
    EXPECT_EQ(*static_cast<int32_t*>(Unbox(result)), 2);

    // By-reference arguments: a value is written into its box, a reference back into the array.
    Object* parse[] = {NewString("77"), nullptr};
    result = InvokeWithObjects(Calculator("TryParse"), nullptr, parse, 2, &exception);
    EXPECT_TRUE(*static_cast<bool*>(Unbox(result)));
    ASSERT_NE(parse[1], nullptr);
    EXPECT_EQ(GetObjectClass(parse[1]), core.int32);
    EXPECT_EQ(*static_cast<int32_t*>(Unbox(parse[1])), 77);
    Object* make[] = {nullptr};
    InvokeWithObjects(Calculator("MakeName"), nullptr, make, 1, &exception);
    EXPECT_EQ(StringToUTF8(static_cast<String*>(make[0])), "made");

    tollan_test::Square* square = NewSquare(2.0f);
    // A null array is accepted together with a count of 0, since the method has no parameters.
    result = InvokeWithObjects(Classes().squareArea, square, nullptr, 0, &exception);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(Unbox(result)), 4.0);
}

TEST(TollanInvoke, ConvertingInvokeRefusesWrongCountsAndClasses)
{
    const CoreClasses& core = GetCoreClasses();
    int32_t one = 1;
    float half = 0.5f;
    Object* boxedInt = Box(core.int32, &one);
    Object* boxedFloat = Box(core.single, &half);
    Object* aSquare = NewObject(Classes().square);
    Object* justOne[] = {boxedInt};
    Object* floatForInt[] = {boxedInt, boxedFloat};
    // The null in second place is a valid string argument, so the refusal can come only from the
    // square in first place.
    Object* squareForString[] = {aSquare, nullptr};
    // No row passes a target. The "too many" row uses an instance method and still expects the
    // count error, so the count is checked before the target. In the same way a null method is
    // reported before its arguments are looked at. A float box is refused for an int32 although
    // both are four bytes wide: the classes have to match and no number is converted.
    const struct
    {
        const char* what;
        Method* method;
        Object** arguments;
        int32_t count;
        const char* exceptionClass;
    } cases[] = {
        {"too few", Calculator("Add"), justOne, 1, "System.Reflection.TargetParameterCountException"},
        {"too many", Classes().squareArea, justOne, 1, "System.Reflection.TargetParameterCountException"},
        {"negative count", Calculator("Add"), justOne, -1, "System.Reflection.TargetParameterCountException"},
        {"no array", Calculator("Add"), nullptr, 2, "System.Reflection.TargetParameterCountException"},
        {"float box for an int", Calculator("Add"), floatForInt, 2, "System.ArgumentException"},
        {"object for a string", Calculator("Concat"), squareForString, 2, "System.ArgumentException"},
        {"null method", nullptr, justOne, 1, "System.ArgumentNullException"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Object* exception = nullptr;
        EXPECT_EQ(InvokeWithObjects(c.method, nullptr, c.arguments, c.count, &exception), nullptr);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(ClassNameOf(exception), c.exceptionClass);
    }
}

TEST(TollanInvoke, ManyConvertedArguments)
{
    // More arguments than the converting invoke keeps on its stack.
    struct Wide
    {
        static int64_t Total(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h,
                             int32_t i, int32_t j, int32_t k, int32_t l, int32_t m, int32_t n, int32_t o, int32_t p)
        {
            return int64_t(a) + b + c + d + e + f + g + h + i + j + k + l + m + n + o + p;
        }
    };
    // The static makes the class and its method once per process, so repeating the test does not
    // define WideHolder again. SealClass comes last, after the method has been added.
    static Method* const total = [] {
        Class* holder = ClassBuilder(Classes().image, "Tests", "WideHolder");
        Method* method = MethodBuilder(holder, "Total").Invoker(&Wide::Total).Get();
        SealClass(holder);
        return method;
    }();
    // Each box gets its own copy of the counter's value. The arguments are therefore 0 to 15, and
    // their sum is 15 * 16 / 2 = 120.
    Object* arguments[16];
    for (int32_t i = 0; i < 16; ++i)
        arguments[i] = Box(GetCoreClasses().int32, &i);
    Object* exception = nullptr;
    Object* result = InvokeWithObjects(total, nullptr, arguments, 16, &exception);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*static_cast<int64_t*>(Unbox(result)), 120);
}

/// A value struct that names no managed class.
struct Opaque
{
    float a;
};

Opaque PassOpaque(Opaque value)
{
    return value;
}

// Take has an eight-byte parameter and a four-byte result, and Refer takes a reference, so a
// declared signature can disagree in count, size, kind or result.
struct Mismatched : Object
{
    int32_t Take(int64_t value) { return static_cast<int32_t>(value); }
    void Refer(Object* value) { (void)value; }
};

TEST(TollanMethodBuilder, SignaturesThatDisagreeWithTheFunctionLeaveNoImplementation)
{
    const CoreClasses& core = GetCoreClasses();
    tollan_test::LogCapture log;
    // Each run in the same process gets a class name of its own, Mismatched0, then Mismatched1, so
    // a repeated test does not meet the class of an earlier run.
    static int run = 0;
    const std::string name = "Mismatched" + std::to_string(run++);
    Class* klass = ClassBuilder(Classes().image, "Tests", name.c_str()).Layout<Mismatched>();
    // Two parameters are declared but Take has one. The next line has the right count but declares
    // four bytes where the function reads eight.
    Method* wrongCount = MethodBuilder(klass, "WrongCount").Invoker(&Mismatched::Take).Params({core.int64, core.int32}).Get();
    Method* wrongSize = MethodBuilder(klass, "WrongSize").Invoker(&Mismatched::Take).Params({core.int32}).Get();
    // The function expects an object pointer but a value is declared. Where pointers are eight
    // bytes the sizes agree, so a comparison of sizes alone would not find this.
    Method* valueForRef = MethodBuilder(klass, "ValueForRef").Invoker(&Mismatched::Refer).Params({core.int64}).Get();
    Method* wrongResult = MethodBuilder(klass, "WrongResult").Invoker(&Mismatched::Take).Returns(core.int64).Get();
    Method* voidResult = MethodBuilder(klass, "VoidResult").Invoker(&Mismatched::Take).Returns(core.voidClass).Get();
    // Nothing is declared here, so the types have to come from the C++ function, and Opaque has no
    // managed class to stand for it.
    Method* unknown = MethodBuilder(klass, "Unknown").Invoker(&PassOpaque).Get();
    Method* valueOnClass = MethodBuilder(klass, "ValueOnClass").Invoker(&tollan_test::Point::LengthSquared).Get();
    // The control case: without Params or Returns the signature is taken from Take, and the method
    // must work on the same class as the refused ones.
    Method* good = MethodBuilder(klass, "Good").Invoker(&Mismatched::Take).Get();
    SealClass(klass);
    EXPECT_TRUE(log.Contains("WrongCount"));
    EXPECT_TRUE(log.Contains("WrongSize"));
    EXPECT_TRUE(log.Contains("ValueForRef"));
    EXPECT_TRUE(log.Contains("WrongResult"));
    EXPECT_TRUE(log.Contains("VoidResult"));
    EXPECT_TRUE(log.Contains("Unknown: parameter 0 has no managed type"));
    // The value struct's method belongs to a class of its own (Tests.Point), not to this reference class.
    EXPECT_TRUE(log.Contains("ValueOnClass: the C++ function belongs to another class"));

    Object* target = NewObject(klass);
    int64_t value = 5;
    // Two valid entries are supplied, enough for the longest signature declared above, so a
    // failure cannot come from missing arguments.
    void* arguments[] = {&value, &value};
    // Get still returns a method after a mismatch, which is why the error is a missing
    // implementation and not a null argument. The mismatch shows at the call as well as in the
    // log.
    for (Method* method : {wrongCount, wrongSize, valueForRef, wrongResult, voidResult, unknown, valueOnClass})
    {
        SCOPED_TRACE(GetMethodName(method));
        Object* exception = nullptr;
        EXPECT_EQ(Invoke(method, target, arguments, &exception), nullptr);
        EXPECT_EQ(ClassNameOf(exception), "System.MissingMethodException");
    }
    Object* exception = nullptr;
    Object* result = Invoke(good, target, arguments, &exception);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(Unbox(result)), 5);
}

TEST(TollanMethodBuilder, NullClassOrNameIsRefused)
{
    tollan_test::LogCapture log;
    // Without a class or a name there is no method at all, so Get returns null here, unlike after
    // a signature mismatch. An empty name is treated like a null one, even if a function is given.
    EXPECT_EQ(MethodBuilder(nullptr, "Update").Get(), nullptr);
    EXPECT_EQ(MethodBuilder(Classes().unrelated, "").Get(), nullptr);
    EXPECT_EQ(MethodBuilder(Classes().unrelated, nullptr).Invoker(&tollan_test::ScalePoint).Get(),
              nullptr);
    EXPECT_TRUE(log.Contains("a method needs a class and a name"));
}
} // namespace
