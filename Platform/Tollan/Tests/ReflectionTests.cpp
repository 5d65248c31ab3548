// Reflection over the runtime's metadata: methods found by name and binding flags (access, statics, a
// base's private methods, overloads by argument class), members invoked by name with their failures,
// classes found by type name, generic instances found from their arguments, and the managed members over
// them (Type.GetType, MethodInfo.Invoke, delegates made from a MethodInfo); beside them the base library's
// stack and the text form of enumeration values.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/Library/EnumText.h"
#include "Platform/Tollan/Library/Stack.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/Reflection.h"
#include "Platform/Tollan/Tests/TollanTestSupport.h"
#include "Platform/Tollan/Type.h"

namespace
{
using namespace tollan;

// Neither the static nor the declared-only flag is in this set, so a search with it skips static
// methods such as Twice but still reaches a base's public ones.
constexpr int32_t kInstanceAny = kBindingInstance | kBindingPublic | kBindingNonPublic;
// The sum is 4 (instance) + 16 (public) + 32 (non-public) + 256 (invoke method) = 308.
constexpr int32_t kInvokeAny = kInstanceAny | kBindingInvokeMethod; // 308

// Box reads the number through an address, so the class named here and the type pointed at must
// agree in size.
Object* Boxed(int32_t value)
{
    return Box(GetCoreClasses().int32, &value);
}

// Elements are plain object references, so numbers have to be boxed before they go in. An empty
// list gives an array of length 0, which is not the same argument as a null array.
Array* Objects(std::initializer_list<Object*> values)
{
    Array* array = NewArray(GetCoreClasses().object, int64_t(values.size()));
    int64_t i = 0;
    for (Object* value : values)
        *static_cast<Object**>(GetArrayElementAddress(array, i++)) = value;
    return array;
}

/// What a call gave: the result's text or the exception's class and message.
std::string ReflectionOutcome(Object* result, Object* raised)
{
    // The exception is looked at first: when both are set, the result is ignored.
    if (raised != nullptr)
        return std::string(GetClassName(GetObjectClass(raised))) + ": " + StringToUTF8(GetExceptionMessage(raised));
    // "null" therefore means that the call gave nothing and raised nothing either.
    if (result == nullptr)
        return "null";
    // The class must be exactly Int32 before the unboxed bytes are read as one. A boxed value of
    // another class falls through to its class name.
    if (GetObjectClass(result) == GetCoreClasses().int32)
        return std::to_string(*static_cast<int32_t*>(Unbox(result)));
    if (GetObjectClass(result) == GetCoreClasses().string)
        return StringToUTF8(static_cast<String*>(result));
    // This is the bare name without its namespace, so a Type object reads "Type".
    return GetClassName(GetObjectClass(result));
}
} // namespace

TEST(TollanReflection, MethodsAreFoundByNameFlagsAndArgumentClasses)
{
    tollan_test::Classes();
    Class* caller = tollan_test::Caller::ManagedClass();
    Class* loud = tollan_test::LoudCaller::ManagedClass();
    const CoreClasses& core = GetCoreClasses();
    Class* intArg[] = {core.int32};
    Class* stringArg[] = {core.string};
    // A null entry stands for a null argument, whose class is not known. It matches even the int
    // overload of Add, which is why the row below expects the first Add.
    Class* nullArg[] = {nullptr};
    const Method* addObject = nullptr;
    // FindMethod by name gives just one Add, the int overload the table expects for an int. The
    // overload taking an object has to be picked by its parameter class. The name is compared
    // first, so parameter 0 is asked for only on methods called Add.
    for (const Method* method : GetClassMethods(caller))
        if (std::string(GetMethodName(method)) == "Add" && GetTypeClass(GetMethodParamType(method, 0)) == core.object)
            addObject = method;
    // A count of -1 leaves the arguments out of the match. A count with null classes compares the
    // number alone: 2 finds no Add, since both take one argument.
    const struct
    {
        const char* what;
        const Class* klass;
        const char* name;
        int32_t flags;
        Class* const* arguments;
        int32_t count;
        // Null means that the search must find nothing.
        const Method* expected;
    } cases[] = {
        {"public instance", caller, "Greet", kBindingInstance | kBindingPublic, nullptr, -1, FindMethod(caller, "Greet")},
        {"private needs non-public", caller, "Secret", kBindingInstance | kBindingPublic, nullptr, -1, nullptr},
        {"private with non-public", caller, "Secret", kInstanceAny, nullptr, -1, FindMethod(caller, "Secret")},
        {"a base's private method is not inherited", loud, "Secret", kInstanceAny, nullptr, -1, nullptr},
        {"a base's public method is", loud, "Greet", kInstanceAny, nullptr, -1, FindMethod(caller, "Greet")},
        {"declared only stops at the class", loud, "Greet", kInstanceAny | kBindingDeclaredOnly, nullptr, -1, nullptr},
        {"static needs the static flag", caller, "Twice", kInstanceAny, nullptr, -1, nullptr},
        {"static with it", caller, "Twice", kBindingStatic | kBindingPublic, nullptr, -1, FindMethod(caller, "Twice")},
        {"an int picks the exact overload", caller, "Add", kInstanceAny, intArg, 1, FindMethod(caller, "Add")},
        {"a string the object one", caller, "Add", kInstanceAny, stringArg, 1, addObject},
        {"null fits the first", caller, "Add", kInstanceAny, nullArg, 1, FindMethod(caller, "Add")},
        {"wrong count", caller, "Add", kInstanceAny, nullptr, 2, nullptr},
        {"a name differing in case", loud, "MIXED", kInstanceAny, nullptr, -1, nullptr},
        {"case ignored: the class's own first", loud, "MIXED", kInstanceAny | kBindingIgnoreCase, nullptr, -1,
         FindMethod(loud, "mixed")},
        {"no flags find nothing", caller, "Greet", 0, nullptr, -1, nullptr},
    };
    for (const auto& c : cases)
    {
        // Methods are compared by address, so Greet searched from the derived class must give the
        // very Method that its base owns, not a copy.
        EXPECT_EQ(FindMethodByFlags(c.klass, c.name, c.flags, c.arguments, c.count), c.expected) << c.what;
    }
}

TEST(TollanReflection, InvokeMemberCallsByNameAndReportsWhatFails)
{
    tollan_test::Classes();
    Class* caller = tollan_test::Caller::ManagedClass();
    Class* loud = tollan_test::LoudCaller::ManagedClass();
    // One object of the derived class serves the rows of both classes, as it is also a valid
    // target for the base's methods.
    Object* target = NewObject(loud);
    const struct
    {
        const char* what;
        // The search starts at this class, not at the target's. With the same target, Secret is
        // found from Caller and missing from LoudCaller.
        const Class* klass;
        const char* name;
        int32_t flags;
        Object* target;
        // Null and an empty array both stand for no arguments: Shout is called with the first,
        // Secret with the second.
        Array* arguments;
        std::string expected;
    } cases[] = {
        {"one argument", caller, "Greet", kInvokeAny, target, Objects({NewString("you")}), "hello you"},
        {"no arguments, own class", loud, "Shout", kInvokeAny, target, nullptr, "HELLO"},
        {"a private method of the class", caller, "Secret", kInvokeAny, target, Objects({}), "42"},
        {"the private method seen from a subclass", loud, "Secret", kInvokeAny, target, nullptr,
         "MissingMethodException: Method 'Tests.LoudCaller.Secret' not found."},
        {"the argument class picks the overload", caller, "Add", kInvokeAny, target, Objects({Boxed(4)}), "5"},
        {"another class the object overload", caller, "Add", kInvokeAny, target, Objects({NewString("x")}), "-1"},
        {"too many arguments", caller, "Shout", kInvokeAny, target, Objects({Boxed(1)}),
         "MissingMethodException: Method 'Tests.Caller.Shout' not found."},
        {"static", caller, "Twice", kBindingStatic | kBindingPublic | kBindingInvokeMethod, nullptr, Objects({Boxed(21)}), "42"},
        {"what the method raises passes through", caller, "Fail", kInvokeAny, target, nullptr,
         "InvalidOperationException: greeting failed"},
        {"an instance method without a target", caller, "Greet", kInvokeAny, nullptr, Objects({NewString("x")}),
         "TargetException: Non-static method requires a target."},
        {"not an invoke", caller, "Greet", kInstanceAny, target, Objects({NewString("x")}),
         "NotSupportedException: Only methods are invoked by name."},
    };
    for (const auto& c : cases)
    {
        // Declared inside the loop so that each row starts from null. An exception left from an
        // earlier row would hide the next result, as ReflectionOutcome reports exceptions first.
        Object* raised = nullptr;
        Object* result = InvokeMemberByName(c.klass, c.name, c.flags, c.target, c.arguments, &raised);
        EXPECT_EQ(ReflectionOutcome(result, raised), c.expected) << c.what;
    }
    // Without a place to put the exception, the failure leaves the call as a C++ ManagedException
    // instead.
    EXPECT_THROW(InvokeMemberByName(caller, "Nope", kInvokeAny, target, nullptr), ManagedException);
}

TEST(TollanReflection, ClassesAreFoundByTypeName)
{
    const tollan_test::TestClasses& t = tollan_test::Classes();
    const CoreClasses& core = GetCoreClasses();
    // A "+" leads to a nested class, "[,]" gives rank 2 and "[][]" an array of arrays. Text after
    // the comma limits the search to one assembly. Its case, the spaces around it and the version
    // parts do not matter, but it may not be empty. Generic argument lists are not resolved here,
    // so the Box`1 row gives null although the image holds that instance.
    const struct
    {
        const char* name;
        Class* expected;
    } cases[] = {
        {"System.Int32", core.int32},
        {"Tests.Square", t.square},
        {"Tests.Outer+Inner", t.inner},
        {"Tests.Inner", nullptr},
        {"Tests.Square[]", GetArrayClass(t.square)},
        {"System.Int32[,]", GetArrayClass(core.int32, 2)},
        {"System.Int32[][]", GetArrayClass(GetArrayClass(core.int32))},
        {"Tests.Square, TollanTests", t.square},
        {" Tests.Square , tollantests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", t.square},
        {"Tests.Square, mscorlib", nullptr},
        {"System.Int32, mscorlib", core.int32},
        {"Tests.Square,", nullptr},
        {"Tests.Box`1[[System.Int32, mscorlib]]", nullptr},
        {"Tests.Missing", nullptr},
        {"", nullptr},
        {"]", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindClassByTypeName(c.name), c.expected) << "'" << c.name << "'";
    // A null name is answered like the empty one in the table, with null and no exception.
    EXPECT_EQ(FindClassByTypeName(nullptr), nullptr);
    // A very long name is refused without trouble.
    EXPECT_EQ(FindClassByTypeName((std::string(1 << 20, 'a') + "[]").c_str()), nullptr);

    Class* intArgument[] = {core.int32};
    Class* stringArgument[] = {core.string};
    // The search only finds instances the image already has. Box of int is there; Box of string is
    // not, and asking for it does not create it.
    EXPECT_EQ(FindGenericInstance(t.boxDefinition, intArgument, 1), t.boxOfInt);
    EXPECT_EQ(FindGenericInstance(t.boxDefinition, stringArgument, 1), nullptr);
    // The number of arguments has to match too: 0 finds nothing for a definition with one
    // parameter.
    EXPECT_EQ(FindGenericInstance(t.boxDefinition, intArgument, 0), nullptr);
    // A class that is not a generic definition has no instances to find.
    EXPECT_EQ(FindGenericInstance(t.square, intArgument, 1), nullptr);
}

TEST(TollanReflection, ManagedMembersWorkOverTheQueries)
{
    tollan_test::Classes();
    const CoreClasses& core = GetCoreClasses();
    Class* caller = tollan_test::Caller::ManagedClass();
    Object* target = NewObject(caller);
    // The method is picked by name and parameter count, so count must equal the number of values
    // in the list; nothing here checks that. Static methods are called with a null self.
    auto call = [](Class* klass, const char* name, int32_t count, Object* self, std::initializer_list<Object*> arguments) {
        Object* raised = nullptr;
        // The elements of an initializer list are const, so they are copied into an array that can
        // be passed as plain Object pointers.
        std::vector<Object*> values(arguments);
        Object* result = InvokeWithObjects(FindMethod(klass, name, count), self, values.data(), count, &raised);
        return ReflectionOutcome(result, raised);
    };
    // This Type object is the self of the instance calls below, GetMethod and InvokeMember, and so
    // decides which class they search.
    Object* typeObject = GetTypeObject(GetClassType(caller));
    // Type.GetType with and without the error.
    EXPECT_EQ(call(core.type, "GetType", 1, nullptr, {NewString("Tests.Caller, TollanTests")}), "Type");
    // With one argument an unknown name gives null quietly; the second argument below turns the
    // same miss into an exception.
    EXPECT_EQ(call(core.type, "GetType", 1, nullptr, {NewString("Tests.Nope")}), "null");
    // The literal "\1" is a byte of value 1, which Box reads as the boolean true.
    EXPECT_EQ(call(core.type, "GetType", 2, nullptr, {NewString("Tests.Nope"), Box(core.boolean, "\1")}),
              "TypeLoadException: Could not load type 'Tests.Nope'.");
    // A null name raises even in the form that stays quiet about unknown classes.
    EXPECT_EQ(call(core.type, "GetType", 1, nullptr, {nullptr}),
              "ArgumentNullException: Value cannot be null.\nParameter name: typeName");
    // GetMethod gives one MethodInfo per method, whose Invoke calls it.
    int32_t flags = kInstanceAny;
    // The managed parameter is the enumeration, not an int, so the number is boxed as a
    // BindingFlags.
    Object* boxedFlags = Box(FindClass(GetCoreImage(), "System.Reflection", "BindingFlags"), &flags);
    Object* info = nullptr;
    {
        Object* raised = nullptr;
        Object* arguments[] = {NewString("Secret"), boxedFlags};
        info = InvokeWithObjects(FindMethod(core.type, "GetMethod", 2), typeObject, arguments, 2, &raised);
        // The test stops here on failure, because most of what follows uses info.
        ASSERT_EQ(raised, nullptr);
    }
    // The managed call and the native one must give the same object, so a MethodInfo can be
    // compared by reference.
    EXPECT_EQ(info, GetMethodObject(FindMethod(caller, "Secret")));
    EXPECT_EQ(GetMethodFromMethodObject(info), FindMethod(caller, "Secret"));
    Class* methodBase = FindClass(GetCoreImage(), "System.Reflection", "MethodBase");
    // Here info is the self and target the first argument. Secret takes nothing, so a null
    // argument array will do.
    EXPECT_EQ(call(methodBase, "Invoke", 2, info, {target, nullptr}), "42");
    EXPECT_EQ(call(methodBase, "Invoke", 2, info, {nullptr, nullptr}), "TargetException: Non-static method requires a target.");
    EXPECT_EQ(call(methodBase, "get_Name", 0, info, {}), "Secret");
    // InvokeMember with the flags the coroutine setup passes.
    flags = kInvokeAny;
    Object* invokeFlags = Box(FindClass(GetCoreImage(), "System.Reflection", "BindingFlags"), &flags);
    // The target is the fourth argument and the argument array the fifth. The boxed 9 picks the
    // int overload of Add, which gives 9 + 1 = 10.
    EXPECT_EQ(call(core.type, "InvokeMember", 8, typeObject,
                   {NewString("Add"), invokeFlags, nullptr, target, Objects({Boxed(9)}), nullptr, nullptr, nullptr}),
              "10");
    // MakeGenericType finds the image's instance.
    const tollan_test::TestClasses& t = tollan_test::Classes();
    Object* intType = GetTypeObject(GetClassType(core.int32));
    // The array's element class is Type, not object, to match the parameter of MakeGenericType.
    Array* typeArguments = NewArray(core.type, 1);
    *static_cast<Object**>(GetArrayElementAddress(typeArguments, 0)) = intType;
    {
        Object* raised = nullptr;
        Object* arguments[] = {typeArguments};
        Object* made = InvokeWithObjects(FindMethod(core.type, "MakeGenericType", 1),
                                         GetTypeObject(GetClassType(t.boxDefinition)), arguments, 1, &raised);
        // The result must be the instance already registered, not a second class with the same
        // arguments.
        EXPECT_EQ(GetClassFromTypeObject(made), t.boxOfInt);
        // The same arguments are now given to Caller's Type object, which is no generic
        // definition. The result is dropped, as only the exception matters.
        InvokeWithObjects(FindMethod(core.type, "MakeGenericType", 1), typeObject, arguments, 1, &raised);
        EXPECT_EQ(ReflectionOutcome(nullptr, raised), "InvalidOperationException: Tests.Caller is not a generic type definition.");
    }
    // A delegate made from a MethodInfo, and its method back.
    Class* transform = tollan_test::Transform::ManagedClass();
    Object* increment = GetMethodObject(FindMethod(tollan_test::Transforms::ManagedClass(), "Increment"));
    Object* raised = nullptr;
    // The arguments are the delegate's type, its first argument and the method. The null in the
    // middle means that the delegate is bound to no object.
    Object* arguments[] = {GetTypeObject(GetClassType(transform)), nullptr, increment};
    Object* made = InvokeWithObjects(FindMethod(core.delegate, "CreateDelegate", 3), nullptr, arguments, 3, &raised);
    ASSERT_EQ(raised, nullptr);
    ASSERT_NE(made, nullptr);
    // Reading the method back gives the same MethodInfo object that went in.
    EXPECT_EQ(InvokeWithObjects(FindMethod(core.delegate, "get_Method", 0), made, nullptr, 0, &raised), increment);
    // info still holds Secret, which does not fit the Transform delegate, so CreateDelegate must
    // raise instead of returning one.
    Object* mismatched[] = {GetTypeObject(GetClassType(transform)), nullptr, info};
    InvokeWithObjects(FindMethod(core.delegate, "CreateDelegate", 3), nullptr, mismatched, 3, &raised);
    EXPECT_STREQ(GetClassName(GetObjectClass(raised)), "ArgumentException");
}

TEST(TollanLibraryStack, PushPopPeekAndGrowth)
{
    const CoreClasses& core = GetCoreClasses();
    auto* stack = static_cast<StackObject*>(NewObject(core.stack));
    // NewObject alone does not run the constructor. The array and the index checked below are set
    // up by this call.
    ASSERT_TRUE(RunDefaultConstructor(stack));
    EXPECT_EQ(GetArrayLength(stack->array), 16);
    // An empty stack is marked by index -1; the length of the array says nothing about how many
    // elements are in use.
    EXPECT_EQ(stack->index, -1);
    // The call goes through the managed method so that the exception arrives as an object. The
    // result is not passed on, so a call that raises nothing would read "null".
    auto raised = [&](auto call) {
        Object* exception = nullptr;
        InvokeWithObjects(FindMethod(core.stack, call, 0), stack, nullptr, 0, &exception);
        return ReflectionOutcome(nullptr, exception);
    };
    EXPECT_EQ(raised("Pop"), "InvalidOperationException: Stack empty.");
    EXPECT_EQ(raised("Peek"), "InvalidOperationException: Stack empty.");
    // Past the first 16 the array doubles and keeps every element in order.
    for (int32_t i = 0; i < 20; ++i)
        stack->Push(Boxed(i));
    EXPECT_EQ(stack->GetCount(), 20);
    // 20 elements do not fit in 16, and one doubling to 32 is enough.
    EXPECT_EQ(GetArrayLength(stack->array), 32);
    // Peek leaves the element in place: 19 is also the first one popped below.
    EXPECT_EQ(ReflectionOutcome(stack->Peek(), nullptr), "19");
    std::string popped;
    // Going from 20 elements down to 17 takes three pops, which give the last pushed first.
    while (stack->GetCount() > 17)
        popped += ReflectionOutcome(stack->Pop(), nullptr) + " ";
    EXPECT_EQ(popped, "19 18 17 ");
    // Null is an ordinary element. A null from Pop does not mean that the stack is empty, since an
    // empty stack raises.
    stack->Push(nullptr);
    EXPECT_EQ(stack->Pop(), nullptr);
    stack->Clear();
    EXPECT_EQ(stack->GetCount(), 0);
    // Seventeen elements were left before Clear, so this shows that none of them can still be
    // popped.
    EXPECT_EQ(raised("Pop"), "InvalidOperationException: Stack empty.");
}

TEST(TollanLibraryEnums, AValuesTextIsItsNameOrItsNumber)
{
    const tollan_test::TestClasses& t = tollan_test::Classes();
    // Box reads the value through its address, so these variables are one byte wide like the
    // enumeration's values.
    uint8_t green = 2;
    uint8_t unnamed = 7;
    const struct
    {
        Object* value;
        std::string expected;
    } cases[] = {
        {Box(t.color, &green), "Green"},
        {Box(t.color, &unnamed), "7"},
        {Boxed(3), "(none)"}, // not an enumeration
    };
    for (const auto& c : cases)
    {
        // A value that is not an enumeration gives a null string, shown as "(none)" in the table.
        // An enumeration value without a name gives its number instead.
        String* text = EnumToString(c.value);
        EXPECT_EQ(text != nullptr ? StringToUTF8(text) : "(none)", c.expected);
    }
    // Enumerations run the override as their ToString.
    Object* exception = nullptr;
    // The search starts from Object's ToString and the value's own class, as a virtual call would,
    // so it passes only if the enumeration class has the override in that slot.
    Object* text = Invoke(GetVirtualMethod(cases[0].value, GetCoreClasses().objectToString), cases[0].value, nullptr, &exception);
    EXPECT_EQ(ReflectionOutcome(text, exception), "Green");
    EXPECT_STREQ(GetEnumValueName(t.color, 1), "Red");
    // A class that is not an enumeration has no value names, so the answer is null.
    EXPECT_EQ(GetEnumValueName(t.square, 1), nullptr);
}
