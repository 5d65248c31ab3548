// The base library: string operations, System.Math, List<T> and Dictionary<TKey,TValue>, both through their
// C++ faces and as managed methods called through Invoke.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Library/StringLibrary.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/Tests/TollanTestSupport.h"
#include "Platform/Tollan/Type.h"

namespace
{
using namespace tollan;
using tollan_test::ClassNameOf;

// The text ends at its first zero byte, so a case that needs an embedded zero can't be written
// with this helper.
String* S(const char* text)
{
    return NewString(text);
}

// The cast is unchecked: callers must already know that the object is a managed string. The string
// test's call helper compares the class with System.String before it comes here.
std::string Text(Object* string)
{
    return StringToUTF8(static_cast<String*>(string));
}

// Passing the address of a by-value parameter is enough, because Box copies the value and the
// result doesn't refer to this stack slot.
Object* BoxInt(int32_t value)
{
    return Box(GetCoreClasses().int32, &value);
}

// Each row is formatted on its own and must leave the exception slot null. The malformed formats
// follow in a second loop, where a null result and a FormatException are expected together.
TEST(TollanLibrary, CompositeFormattingAndTheTextOfObjects)
{
    const CoreClasses& core = GetCoreClasses();
    double half = 0.5;
    // A third has no exact float value. The expected text 0.33333334 has just enough digits to
    // give the same float back; printing the value as a double would show more.
    float third = 1.0f / 3.0f;
    bool yes = true;
    char16_t letter = u'Q';
    // The value lies outside the 32-bit range, so formatting that narrowed it to int32 would print
    // another number.
    int64_t big = -9000000000;
    Object* square = NewObject(tollan_test::Classes().square);
    const struct
    {
        const char* format;
        std::vector<Object*> arguments;
        // A positive width pads on the left and a negative one on the right: 42 in width 5 gets
        // three spaces either way. Doubled braces give one literal brace, and a null argument
        // gives no text. The F2 row expects 0.5, so the part after the colon is accepted and the
        // digits stay as they are. An object without text of its own prints its full class name.
        const char* expected;
    } cases[] = {
        {"plain", {}, "plain"},
        {"{0} and {1}", {BoxInt(3), S("four")}, "3 and four"},
        {"{1}{0}{1}", {S("a"), S("b")}, "bab"},
        {"[{0,5}]", {BoxInt(42)}, "[   42]"},
        {"[{0,-5}]", {BoxInt(42)}, "[42   ]"},
        {"{{literal}} {0}", {S("x")}, "{literal} x"},
        {"{0:F2}", {Box(core.doubleClass, &half)}, "0.5"},
        {"{0}", {Box(core.single, &third)}, "0.33333334"},
        {"{0} {1} {2}", {Box(core.boolean, &yes), Box(core.charClass, &letter), Box(core.int64, &big)},
         "True Q -9000000000"},
        {"<{0}>", {nullptr}, "<>"},
        {"{0}", {square}, "Tests.Square"},
    };
    for (const auto& c : cases)
    {
        Object* exception = nullptr;
        String* result = FormatString(S(c.format), c.arguments.data(), static_cast<int32_t>(c.arguments.size()), &exception);
        EXPECT_EQ(exception, nullptr) << c.format;
        EXPECT_EQ(StringToUTF8(result), c.expected) << c.format;
    }
    // One argument is passed, so {1} fails because its index is out of range, not because of its
    // syntax. The others fail while being parsed: a lone brace, an index that isn't a number, a
    // comma without a width and an item that is never closed.
    for (const char* bad : {"{", "}", "{1}", "{x}", "{0,}", "{0"})
    {
        Object* exception = nullptr;
        Object* one[] = {BoxInt(1)};
        EXPECT_EQ(FormatString(S(bad), one, 1, &exception), nullptr) << bad;
        EXPECT_EQ(ClassNameOf(exception), "System.FormatException") << bad;
    }
}

TEST(TollanLibrary, StringMethodsAsScriptsCallThem)
{
    Class* string = GetCoreClasses().string;
    // Looks a method up by name and parameter count and keeps the last match, so among overloads
    // with the same count the one listed last is called. Arguments follow Invoke's convention: a
    // reference is passed as the object pointer itself, a value as the address of its storage. A
    // static method gets a null target.
    auto call = [&](const char* name, Object* target, std::vector<void*> arguments, int32_t count) {
        Method* method = nullptr;
        for (Method* candidate : GetClassMethods(string))
            if (std::string(GetMethodName(candidate)) == name && GetMethodParamCount(candidate) == count)
                method = candidate;
        Object* exception = nullptr;
        Object* result = Invoke(method, target, arguments.data(), &exception);
        // Turns each outcome into text so that one EXPECT_EQ form fits all calls. An exception
        // becomes an exclamation mark and its class name, and a null result becomes "null".
        // Whatever is neither a string nor a boolean is read as int32, so a method returning
        // another value type needs its own branch here first.
        return exception != nullptr ? "!" + ClassNameOf(exception) : result == nullptr ? std::string("null")
               : GetObjectClass(result) == string ? Text(result)
               : GetObjectClass(result) == GetCoreClasses().boolean ? std::string(*static_cast<bool*>(Unbox(result)) ? "true" : "false")
                                                                      : std::to_string(*static_cast<int32_t*>(Unbox(result)));
    };
    // The expected numbers below count from zero in this text: the space is at 5, "engine" starts
    // at 6 and its last e is at 11, which gives a length of 12.
    String* text = S("Quarn engine");
    int32_t four = 4, two = 2, fifty = 50;
    char16_t e = u'e';
    EXPECT_EQ(call("Concat", nullptr, {S("ab"), S("cd")}, 2), "abcd");
    // A null part joins as if it were empty and doesn't raise.
    EXPECT_EQ(call("Concat", nullptr, {S("a"), nullptr, S("c")}, 3), "ac");
    EXPECT_EQ(call("get_Length", text, {}, 0), "12");
    EXPECT_EQ(call("IndexOf", text, {S("engine")}, 1), "6");
    EXPECT_EQ(call("Contains", text, {S("gin")}, 1), "true");
    EXPECT_EQ(call("StartsWith", text, {S("Quarn")}, 1), "true");
    EXPECT_EQ(call("EndsWith", text, {S("Quarn")}, 1), "false");
    EXPECT_EQ(call("LastIndexOf", text, {&e}, 1), "11");
    // Start 4 and length 2 take the n at index 4 and the space at index 5.
    EXPECT_EQ(call("Substring", text, {&four, &two}, 2), "n ");
    // Start 50 lies past the length of 12. Substring reports this as an argument error, while
    // get_Chars below raises IndexOutOfRangeException for the same number.
    EXPECT_EQ(call("Substring", text, {&fifty}, 1), "!System.ArgumentOutOfRangeException");
    EXPECT_EQ(call("Replace", text, {S("engine"), S("runtime")}, 2), "Quarn runtime");
    EXPECT_EQ(call("Trim", S("  \tpadded \n"), {}, 0), "padded");
    // The two bytes C3 A9 are a small e with an acute accent and C3 89 is its capital, so case
    // mapping must reach beyond ASCII.
    EXPECT_EQ(call("ToUpper", S("Mixed \xC3\xA9"), {}, 0), "MIXED \xC3\x89");
    EXPECT_EQ(call("ToLower", S("Mixed"), {}, 0), "mixed");
    EXPECT_EQ(call("Compare", nullptr, {S("apple"), S("banana")}, 2), "-1");
    // Null sorts before a string with text; it doesn't raise.
    EXPECT_EQ(call("Compare", nullptr, {nullptr, S("a")}, 2), "-1");
    // The two arguments come from separate NewString calls, and the expected answer depends on
    // their text.
    EXPECT_EQ(call("Equals", nullptr, {S("same"), S("same")}, 2), "true");
    EXPECT_EQ(call("IsNullOrEmpty", nullptr, {nullptr}, 1), "true");
    EXPECT_EQ(call("Format", nullptr, {S("{0}-{1}"), BoxInt(1), BoxInt(2)}, 3), "1-2");
    EXPECT_EQ(call("get_Chars", text, {&fifty}, 1), "!System.IndexOutOfRangeException");

    // Either character separates. Two separators in a row enclose an empty entry, so "a,b;;c"
    // splits into a, b, an empty string and c.
    Array* separators = NewArray(GetCoreClasses().charClass, 2);
    static_cast<char16_t*>(GetArrayData(separators))[0] = u',';
    static_cast<char16_t*>(GetArrayData(separators))[1] = u';';
    Array* parts = SplitString(S("a,b;;c"), separators);
    // The length is asserted, not just expected, because the loop below reads four elements
    // straight from the array's memory.
    ASSERT_EQ(GetArrayLength(parts), 4);
    const char* expected[] = {"a", "b", "", "c"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(StringToUTF8(static_cast<String**>(GetArrayData(parts))[i]), expected[i]);
    // The empty third entry is kept when joining, which is why two plus signs stand next to each
    // other.
    EXPECT_EQ(StringToUTF8(JoinStrings(S("+"), parts)), "a+b++c");
    // Without separators the text is split at white space.
    EXPECT_EQ(GetArrayLength(SplitString(S("one two"), nullptr)), 2);
    // Equal text must give equal hashes even from two calls to NewString; dictionaries with string
    // keys rely on this.
    EXPECT_EQ(HashString(S("key")), HashString(S("key")));
    EXPECT_EQ(StringToUTF8(ObjectToString(S("itself"))), "itself");
}

TEST(TollanLibrary, MathFunctionsAndConstants)
{
    Class* math = GetCoreClasses().math;
    // Picks the overload by name, argument count and the type of its first parameter. Types are
    // compared by pointer, so a parameter must use the same Type object that GetClassType returns
    // for its class. A raised exception comes back as NaN, so an expected NaN alone doesn't tell
    // an exception from a NaN result.
    auto call = [&](const char* name, const Type* parameter, std::vector<void*> arguments) {
        for (Method* method : GetClassMethods(math))
            if (std::string(GetMethodName(method)) == name && GetMethodParamType(method, 0) == parameter &&
                static_cast<size_t>(GetMethodParamCount(method)) == arguments.size())
            {
                Object* exception = nullptr;
                Object* result = Invoke(method, nullptr, arguments.data(), &exception);
                // Widens int32 and float results to double, which holds both exactly, so the
                // checks can compare with ==. Any other result is read as a double.
                return exception != nullptr ? std::nan("") : GetObjectClass(result) == GetCoreClasses().int32
                                                                 ? double(*static_cast<int32_t*>(Unbox(result)))
                                                             : GetObjectClass(result) == GetCoreClasses().single
                                                                 ? double(*static_cast<float*>(Unbox(result)))
                                                                 : *static_cast<double*>(Unbox(result));
            }
        // ADD_FAILURE records the missing overload and lets the lambda still return a number; a
        // fatal ASSERT can't be used in a function that returns a value.
        ADD_FAILURE() << name;
        return 0.0;
    };
    const Type* i32 = GetClassType(GetCoreClasses().int32);
    const Type* f32 = GetClassType(GetCoreClasses().single);
    const Type* f64 = GetClassType(GetCoreClasses().doubleClass);
    // Negating INT32_MIN would need 2147483648, one more than an int32 can hold, so Abs has no
    // answer to return for it.
    int32_t minusSeven = -7, three = 3, intMin = INT32_MIN;
    float minusHalf = -0.5f;
    double two = 2.0, ten = 10.0, twoAndHalf = 2.5, threeAndHalf = 3.5, nan = std::nan("");
    EXPECT_EQ(call("Abs", i32, {&minusSeven}), 7);
    EXPECT_TRUE(std::isnan(call("Abs", i32, {&intMin}))); // raises System.OverflowException
    EXPECT_EQ(call("Abs", f32, {&minusHalf}), 0.5);
    EXPECT_EQ(call("Max", i32, {&minusSeven, &three}), 3);
    EXPECT_EQ(call("Min", f64, {&two, &ten}), 2.0);
    // NaN wins over an ordinary number here. A plain comparison would give a result that depends
    // on the order of the arguments.
    EXPECT_TRUE(std::isnan(call("Max", f64, {&nan, &two})));
    EXPECT_EQ(call("Pow", f64, {&two, &ten}), 1024.0);
    EXPECT_EQ(call("Round", f64, {&twoAndHalf}), 2.0); // half to even
    // Together with 2.5 giving 2, this pins the rule: rounding halves up would turn 2.5 into 3,
    // and rounding them down would turn 3.5 into 3.
    EXPECT_EQ(call("Round", f64, {&threeAndHalf}), 4.0);
    EXPECT_EQ(call("Sign", i32, {&minusSeven}), -1);
    EXPECT_TRUE(std::isnan(call("Sign", f64, {&nan}))); // raises System.ArithmeticException
    EXPECT_DOUBLE_EQ(call("Atan2", f64, {&two, &two}), std::atan2(2.0, 2.0));
    EXPECT_EQ(call("Floor", f64, {&twoAndHalf}), 2.0);
    EXPECT_EQ(call("Ceiling", f64, {&twoAndHalf}), 3.0);
    // The static data is read as a bare array of doubles, so the test also fixes the layout: PI
    // first, E directly after it.
    const double* constants = static_cast<const double*>(GetClassStaticData(math));
    EXPECT_DOUBLE_EQ(constants[0], M_PI);
    EXPECT_DOUBLE_EQ(constants[1], M_E);
}

TEST(TollanLibrary, ListsGrowKeepOrderAndRaiseOutOfRange)
{
    List<int32_t>* list = List<int32_t>::New();
    ASSERT_NE(list, nullptr);
    Class* klass = GetObjectClass(list);
    EXPECT_TRUE(IsClassGenericInstance(klass));
    EXPECT_EQ(GetClassGenericDefinition(klass), GetCoreClasses().genericList);
    // The class named by the C++ template and the class in the object's header must be the same
    // pointer, or type checks between C++ and managed code would disagree.
    EXPECT_EQ(List<int32_t>::ManagedClass(), klass);
    // A thousand additions force the storage to grow. Element i holds 3i, so a lost or misplaced
    // element shows up: index 999 must hold 2997, and 30 must be found at 10.
    for (int32_t i = 0; i < 1000; ++i)
        list->Add(i * 3);
    EXPECT_EQ(list->GetCount(), 1000);
    EXPECT_GE(list->GetCapacity(), 1000);
    EXPECT_EQ(list->GetItem(999), 2997);
    EXPECT_EQ(list->IndexOf(30), 10);
    // Removes the 0 at the front and puts -1 in its place. Once Remove(-1) has taken that out too,
    // the list starts at 3 and every remaining element sits one index lower than it was added.
    list->RemoveAt(0);
    list->Insert(0, -1);
    EXPECT_EQ(list->GetItem(0), -1);
    EXPECT_TRUE(list->Remove(-1));
    EXPECT_EQ(list->GetItem(0), 3);
    EXPECT_FALSE(list->Contains(-1));

    // The managed methods see the same list; an index out of range raises.
    int32_t index = 5, outside = 5000;
    void* inside[] = {&index};
    void* beyond[] = {&outside};
    Object* exception = nullptr;
    Object* item = Invoke(FindMethod(klass, "get_Item"), list, inside, &exception);
    ASSERT_NE(item, nullptr);
    // After the removals index i holds 3(i + 1), so index 5 gives 18.
    EXPECT_EQ(*static_cast<int32_t*>(Unbox(item)), 18);
    EXPECT_EQ(Invoke(FindMethod(klass, "get_Item"), list, beyond, &exception), nullptr);
    EXPECT_EQ(ClassNameOf(exception), "System.ArgumentOutOfRangeException");
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0);

    // A list of references keeps its elements in an array the collector scans.
    List<String*>* names = List<String*>::New();
    names->Add(S("first"));
    names->Add(nullptr);
    // The backing array is made for String, not for plain object, so its class tells the true
    // element type.
    EXPECT_EQ(GetClassElementClass(GetObjectClass(names->_items)), GetCoreClasses().string);
    EXPECT_EQ(StringToUTF8(names->GetItem(0)), "first");
    // A null element counts as a normal entry and can be searched for.
    EXPECT_EQ(names->IndexOf(nullptr), 1);
}

TEST(TollanLibrary, DictionariesAddFindReplaceAndRemove)
{
    Dictionary<int32_t, int32_t>* map = Dictionary<int32_t, int32_t>::New();
    ASSERT_NE(map, nullptr);
    // The keys are the multiples of 7 from 0 to 34993. Keys such as 3 are therefore certain to be
    // absent, while 14 and 21 are present.
    for (int32_t i = 0; i < 5000; ++i)
        map->Add(i * 7, i);
    EXPECT_EQ(map->GetCount(), 5000);
    EXPECT_EQ(map->GetItem(7 * 4321), 4321);
    // Starts at -1 so the check below can tell that a failed lookup writes zero to the output and
    // doesn't leave it untouched.
    int32_t value = -1;
    EXPECT_FALSE(map->TryGetValue(3, &value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(map->Remove(14));
    EXPECT_FALSE(map->ContainsKey(14));
    // Setting a key that was just removed adds it again, which brings the count back to 5000.
    map->SetItem(14, 99);
    EXPECT_EQ(map->GetItem(14), 99);
    EXPECT_EQ(map->GetCount(), 5000);

    Class* klass = GetObjectClass(map);
    // Key 21 was added with value 3, so adding it again must raise; unlike SetItem, Add never
    // replaces a value.
    int32_t missing = 3, duplicate = 21, anything = 0;
    void* missingArgs[] = {&missing};
    void* duplicateArgs[] = {&duplicate, &anything};
    Object* exception = nullptr;
    EXPECT_EQ(Invoke(FindMethod(klass, "get_Item"), map, missingArgs, &exception), nullptr);
    EXPECT_EQ(ClassNameOf(exception), "System.Collections.Generic.KeyNotFoundException");
    EXPECT_EQ(Invoke(FindMethod(klass, "Add"), map, duplicateArgs, &exception), nullptr);
    EXPECT_EQ(ClassNameOf(exception), "System.ArgumentException");

    // String keys compare by their text.
    Dictionary<String*, int32_t>* byName = Dictionary<String*, int32_t>::New();
    byName->Add(S("one"), 1);
    byName->Add(S("two"), 2);
    // The key object is newly made for the lookup, so comparing pointers would not find the entry.
    EXPECT_EQ(byName->GetItem(S("two")), 2);
    EXPECT_TRUE(byName->ContainsKey(S("one")));
    byName->Clear();
    EXPECT_FALSE(byName->ContainsKey(S("one")));
    EXPECT_EQ(byName->GetCount(), 0);
}
} // namespace
