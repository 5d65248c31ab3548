// Listener calls with arguments: the generic calls' count and type checks, calls with a stored argument of
// each mode, the stored object checked against its stored type, and listeners that give no call.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

using namespace EngineApiTests;
namespace api = QuarnEngine;

namespace
{
// Shared log of the calls that reached a Taker, in order; StoredCallOutcome empties it before each
// invocation.
std::vector<std::string> g_StoredArgumentCallCalls;

// Declared ahead because the methods of Taker use it, while its body needs Taker complete.
std::string Id(tollan::Object* object);

/// An engine object of a script class that records each call with its argument.
struct Taker : api::Object
{
    // Tells one Taker from another in the log; it is a managed field and stays readable when the
    // native pointer is null.
    int32_t id;
    void TakeInt(int32_t value) { g_StoredArgumentCallCalls.push_back("int" + std::to_string(value)); }
    // std::to_string(1.5f) gives "1.500000", and the first three characters leave "1.5", so the
    // log reads "float1.5".
    void TakeFloat(float value) { g_StoredArgumentCallCalls.push_back("float" + std::to_string(value).substr(0, 3)); }
    void TakeString(tollan::String* value) { g_StoredArgumentCallCalls.push_back("string:" + (value != nullptr ? tollan::StringToUTF8(value) : "null")); }
    void TakeBool(bool value) { g_StoredArgumentCallCalls.push_back(value ? "true" : "false"); }
    void TakeObject(api::Object* value) { g_StoredArgumentCallCalls.push_back("object:" + Id(value)); }
    void TakeGameObject(api::GameObject* value) { g_StoredArgumentCallCalls.push_back("gameObject:" + Id(value)); }
    void TakeAny(tollan::Object* value) { g_StoredArgumentCallCalls.push_back("any:" + Id(value)); }
    void TakeTaker(Taker* value) { g_StoredArgumentCallCalls.push_back("taker:" + Id(value)); }
    void TakePair(tollan::Object* a, tollan::Object* b) { g_StoredArgumentCallCalls.push_back("pair:" + Id(a) + "," + Id(b)); }
};

// The registered class and those methods that the tests pass to a call directly; the others are
// looked up by name through a listener.
struct StoredArgumentCallFixture
{
    tollan::Class* taker;
    tollan::Method* takeInt;
    tollan::Method* takeObject;
    tollan::Method* takeAny;
    tollan::Method* takePair;
};

// Built on first use and kept for the process, since the image is to be registered once for all
// tests. The builder must not call Id or NewTaker: both come back here while the static is still
// being made.
const StoredArgumentCallFixture& StoredArgumentCallTestFixture()
{
    static const StoredArgumentCallFixture fixture = [] {
        // The engine API has to be started first, as the Taker class takes api::Object's managed
        // class for its parent.
        StartEngineApi();
        tollan::Image* image = tollan::RegisterImage("StoredArgumentTestScripts.dll");
        StoredArgumentCallFixture f{};
        f.taker = tollan::ClassBuilder(image, "Tests", "Taker").Parent(api::Object::ManagedClass()).Field("id", &Taker::id);
        f.takeInt = tollan::MethodBuilder(f.taker, "TakeInt").Invoker(&Taker::TakeInt).Get();
        tollan::MethodBuilder(f.taker, "TakeFloat").Invoker(&Taker::TakeFloat);
        tollan::MethodBuilder(f.taker, "TakeString").Invoker(&Taker::TakeString);
        tollan::MethodBuilder(f.taker, "TakeBool").Invoker(&Taker::TakeBool);
        f.takeObject = tollan::MethodBuilder(f.taker, "TakeObject").Invoker(&Taker::TakeObject).Get();
        tollan::MethodBuilder(f.taker, "TakeGameObject").Invoker(&Taker::TakeGameObject);
        f.takeAny = tollan::MethodBuilder(f.taker, "TakeAny").Invoker(&Taker::TakeAny).Get();
        // The parameter's class is named explicitly here, which none of the other registrations
        // does.
        tollan::MethodBuilder(f.taker, "TakeTaker").Invoker(&Taker::TakeTaker).Params({f.taker});
        f.takePair = tollan::MethodBuilder(f.taker, "TakePair").Invoker(&Taker::TakePair).Get();
        // The image is sealed last, after the class and its methods have been added.
        tollan::SealImage(image);
        return f;
    }();
    return fixture;
}

// Only its address is used: a non-null native pointer makes a Taker count as alive. The value is
// not read.
int g_StoredArgumentCallNativeStandIn = 0;

std::string Id(tollan::Object* object)
{
    // Null is handled first, as the class queries below need an object. A Taker gives its id, even
    // a destroyed one, and anything else its class name without the namespace, so a string reads
    // "String".
    if (object == nullptr)
        return "null";
    if (tollan::IsInstanceOf(object, StoredArgumentCallTestFixture().taker))
        return std::to_string(static_cast<Taker*>(object)->id);
    return tollan::GetClassName(tollan::GetObjectClass(object));
}

// With `alive` false the native pointer is null, the form of an engine object whose native side is
// gone while the managed one is still referenced.
Taker* NewTaker(int32_t id, bool alive = true)
{
    auto* taker = static_cast<Taker*>(tollan::NewObject(StoredArgumentCallTestFixture().taker));
    taker->id = id;
    taker->m_NativeObjectPtr = alive ? &g_StoredArgumentCallNativeStandIn : nullptr;
    return taker;
}

// Makes a real object[], the array type the generic calls take; an empty list gives an array of
// length 0, which is not the same case as no array.
tollan::Array* Arguments(std::vector<tollan::Object*> items)
{
    tollan::Array* array = tollan::NewArray(tollan::GetCoreClasses().object, static_cast<int64_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        static_cast<tollan::Object**>(tollan::GetArrayData(array))[i] = items[i];
    return array;
}

// `klass` has to be the managed class of T, because boxing reads the value through a plain pointer
// and nothing here compares the two.
template <class T>
tollan::Object* Boxed(T value, tollan::Class* klass)
{
    return tollan::Box(klass, &value);
}

template <class Call>
Call* NewCall(tollan::Object* target, tollan::Method* method)
{
    auto* call = static_cast<Call*>(tollan::NewObject(Call::ManagedClass()));
    // Raises for a null target, a null method or a method that does not fit, which is why the
    // tests of those cases wrap the whole NewCall in RaisedClass.
    call->ConstructFromMethod(target, method);
    return call;
}

/// The calls and the raised exception's class ("" for none) of one invocation.
std::pair<std::vector<std::string>, std::string> StoredCallOutcome(const std::function<void()>& call)
{
    // Cleared first, so the result holds this invocation alone. Calls and exception are returned
    // together, which lets a test see that a refused call raised before the method ran.
    g_StoredArgumentCallCalls.clear();
    std::string raised = RaisedClass(call);
    return {g_StoredArgumentCallCalls, raised};
}
} // namespace

TEST(StoredArgumentCallTest, GenericCallsCheckTheArgumentCountAndTypesBeforeCalling)
{
    const StoredArgumentCallFixture& f = StoredArgumentCallTestFixture();
    const tollan::CoreClasses& core = tollan::GetCoreClasses();
    Taker* taker = NewTaker(1);
    auto* intCall = NewCall<api::ListenerCall1<int32_t>>(taker, f.takeInt);
    auto* objectCall = NewCall<api::ListenerCall1<api::Object*>>(taker, f.takeObject);
    auto* pairCall = NewCall<api::ListenerCall2<tollan::Object*, tollan::Object*>>(taker, f.takePair);
    // The target is a Taker without a native object: its call is expected to do nothing and raise
    // nothing, even with a fitting argument.
    auto* goneCall = NewCall<api::ListenerCall1<int32_t>>(NewTaker(2, false), f.takeInt);
    struct Case
    {
        const char* name;
        api::ListenerCallBase* call;
        tollan::Array* arguments;
        std::vector<std::string> calls;
        // The full name of the expected exception class, or "" when nothing may be raised.
        const char* raised;
    };
    // A wrong count or type gives ArgumentException, but null for an int gets as far as the
    // unboxing and gives NullReferenceException. Null for an engine object is a valid argument and
    // is passed on.
    const Case cases[] = {
        {"an int", intCall, Arguments({Boxed<int32_t>(5, core.int32)}), {"int5"}, ""},
        {"a boxed float for an int", intCall, Arguments({Boxed<float>(5.0f, core.single)}), {}, "System.ArgumentException"},
        {"two arguments for one", intCall, Arguments({Boxed<int32_t>(5, core.int32), Boxed<int32_t>(6, core.int32)}), {},
         "System.ArgumentException"},
        {"none for one", intCall, Arguments({}), {}, "System.ArgumentException"},
        {"no array", intCall, nullptr, {}, "System.ArgumentException"},
        // The call takes a checked object[]: an int[] is refused as it is made into one, before any call.
        {"an int array for the object array", intCall, tollan::NewArray(core.int32, 1), {}, "System.InvalidCastException"},
        {"null for an int", intCall, Arguments({nullptr}), {}, "System.NullReferenceException"},
        {"a target gone", goneCall, Arguments({Boxed<int32_t>(5, core.int32)}), {}, ""},
        {"an engine object", objectCall, Arguments({NewTaker(3)}), {"object:3"}, ""},
        {"null for an engine object", objectCall, Arguments({nullptr}), {"object:null"}, ""},
        {"a string for an engine object", objectCall, Arguments({tollan::NewString("x")}), {}, "System.ArgumentException"},
        {"two objects", pairCall, Arguments({NewTaker(4), tollan::NewString("x")}), {"pair:4,String"}, ""},
        {"one of two objects", pairCall, Arguments({NewTaker(4)}), {}, "System.ArgumentException"},
    };
    // The ArrayRef is made inside the lambda, so that the InvalidCastException for the int[] is
    // caught as the outcome of its case and does not leave the test.
    for (const Case& c : cases)
        EXPECT_EQ(StoredCallOutcome([&] { c.call->VirtualInvoke(tollan::ArrayRef<tollan::Object*>(c.arguments)); }),
                  std::make_pair(c.calls, std::string(c.raised)))
            << c.name;

    // A call is found by target and method together; the same target with another method is no
    // match.
    EXPECT_TRUE(intCall->VirtualFind(taker, f.takeInt));
    EXPECT_FALSE(intCall->VirtualFind(taker, f.takeObject));
    EXPECT_EQ(RaisedClass([&] { NewCall<api::ListenerCall1<int32_t>>(nullptr, f.takeInt); }), "System.ArgumentNullException");
    EXPECT_EQ(RaisedClass([&] { NewCall<api::ListenerCall1<int32_t>>(taker, nullptr); }), "System.ArgumentNullException");
    EXPECT_EQ(RaisedClass([&] { NewCall<api::ListenerCall1<int32_t>>(taker, f.takeAny); }), "System.ArgumentException")
        << "a method whose parameter is not the callback's";
}

TEST(StoredArgumentCallTest, AFixedArgumentCallPassesItsOwnArgumentWhateverItIsGiven)
{
    const StoredArgumentCallFixture& f = StoredArgumentCallTestFixture();
    auto* call = static_cast<api::FixedArgumentCall<int32_t>*>(tollan::NewObject(api::FixedArgumentCall<int32_t>::ManagedClass()));
    call->ConstructWithArgument(NewTaker(1), f.takeInt, 7);
    // No array at all would make a generic call raise; here the stored 7 is passed. The next check
    // hands over two arguments, neither of them an int, with the same result.
    EXPECT_EQ(StoredCallOutcome([&] { call->VirtualInvoke(nullptr); }), std::make_pair(std::vector<std::string>{"int7"}, std::string()));
    EXPECT_EQ(StoredCallOutcome([&] { call->VirtualInvoke(tollan::ArrayRef<tollan::Object *>(Arguments({tollan::NewString("x"), nullptr}))); }),
              std::make_pair(std::vector<std::string>{"int7"}, std::string()));
}

namespace
{
// One listener as it would be stored, with the calls it should lead to. An empty `calls` means
// that the listener is passed over in silence, as the test expects no exception in any case.
struct StoredCase
{
    const char* name;
    const char* method;
    // Kept as a plain integer so that values outside the enum, such as 7 and -1, can be tried too.
    int32_t mode;
    std::function<void(api::ListenerArguments*)> arguments;
    std::vector<std::string> calls;
};

api::SerializedListener* StoredListener(Taker* target, const StoredCase& c)
{
    auto* listener = static_cast<api::SerializedListener*>(tollan::NewObject(api::SerializedListener::ManagedClass()));
    // Construct has to come before the fields are set, since the argument object filled in below
    // is one of the members it leaves ready.
    listener->Construct();
    listener->m_TargetObject = target;
    listener->m_FunctionName = tollan::NewString(c.method);
    listener->m_ListenerMode = static_cast<api::ListenerMode>(c.mode);
    // A case without a function leaves the arguments as constructed; that is how "no string" comes
    // to pass null.
    if (c.arguments)
        c.arguments(listener->m_ArgumentValues.Get());
    return listener;
}
} // namespace

TEST(StoredArgumentCallTest, EachModeCallsWithItsStoredArgumentOrGivesNoCall)
{
    StoredArgumentCallTestFixture();
    Taker* target = NewTaker(1);
    Taker* other = NewTaker(2);
    Taker* gone = NewTaker(3, false);
    // Stores a type name without an object, for the case where the type itself decides that there
    // is no call.
    auto typeName = [](const char* name) { return [name](api::ListenerArguments* a) { a->m_ObjectTypeName = tollan::NewString(name); }; };
    // The lambda keeps the pointer to the name, not its text, and the managed string is made only
    // when StoredListener runs. The characters must therefore live until the loop below has ended.
    auto object = [](api::Object* value, const char* name) {
        return [value, name](api::ListenerArguments* a) {
            a->m_ObjectValue = value;
            a->m_ObjectTypeName = name != nullptr ? tollan::NewString(name) : nullptr;
        };
    };
    // A megabyte of name parts: resolved (to nothing, so QuarnEngine.Object) in one pass.
    std::string huge;
    // Each part has 24 characters, so 40000 of them make 960000. The string is complete before
    // c_str() is taken for the cases, as a later change could move its buffer.
    for (int i = 0; i < 40000; ++i)
        huge += ", Version=1.0, Culture=x";
    huge = "Big.Name" + huge;
    // The stored type decides what becomes of the object. An unknown or absent name falls back to
    // QuarnEngine.Object, which a Taker fits. For QuarnEngine.GameObject it does not fit, so null
    // is passed. A destroyed object is treated alike: it arrives as itself when its class fits and
    // as null when not.
    const StoredCase cases[] = {
        {"int", "TakeInt", 3, [](api::ListenerArguments* a) { a->m_IntValue = 7; }, {"int7"}},
        {"float", "TakeFloat", 4, [](api::ListenerArguments* a) { a->m_FloatValue = 1.5f; }, {"float1.5"}},
        {"string", "TakeString", 5, [](api::ListenerArguments* a) { a->m_StringValue = tollan::NewString("hey"); }, {"string:hey"}},
        {"no string", "TakeString", 5, nullptr, {"string:null"}},
        {"bool", "TakeBool", 6, [](api::ListenerArguments* a) { a->m_BoolValue = true; }, {"true"}},
        {"an object, no type name", "TakeObject", 2, object(other, nullptr), {"object:2"}},
        {"an object, an unknown type name", "TakeObject", 2, object(other, "Nope.Missing"), {"object:2"}},
        {"an object of another class than the stored type", "TakeGameObject", 2, object(other, "QuarnEngine.GameObject"),
         {"gameObject:null"}},
        {"a destroyed object of another class", "TakeGameObject", 2, object(gone, "QuarnEngine.GameObject, QuarnEngine"),
         {"gameObject:null"}},
        {"a full type name", "TakeGameObject", 2,
         object(nullptr, "QuarnEngine.GameObject, QuarnEngine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"),
         {"gameObject:null"}},
        {"a megabyte of type name", "TakeObject", 2, object(other, huge.c_str()), {"object:2"}},
        {"a destroyed object of the stored type", "TakeObject", 2, object(gone, "QuarnEngine.Object"), {"object:3"}},
        // No call, and nothing raised.
        {"System.Object for an int", "TakeAny", 3, nullptr, {}},
        {"System.Object for a string: not the callback's parameter", "TakeAny", 5, nullptr, {}},
        {"a type with no stored-argument call", "TakeTaker", 2, typeName("Tests.Taker, StoredArgumentTestScripts"), {}},
        {"no such method", "TakeNothing", 3, nullptr, {}},
        {"a mode out of range", "TakeInt", 7, nullptr, {}},
        {"a negative mode", "TakeInt", -1, nullptr, {}},
    };
    for (const StoredCase& c : cases)
    {
        // A new event for each case, because an event keeps the calls it has made from its
        // listeners.
        auto* event = static_cast<api::PersistentEvent*>(tollan::NewObject(api::PersistentEvent::ManagedClass()));
        event->Construct();
        // The listener is added before the first InvokeEvent, the point at which the calls are
        // made from the stored listeners.
        event->m_SerializedListeners->m_Entries->Add(StoredListener(target, c));
        // Twice: the calls are made once, whatever a listener gave.
        for (int round = 0; round < 2; ++round)
            EXPECT_EQ(StoredCallOutcome([&] { event->InvokeEvent(); }), std::make_pair(c.calls, std::string())) << c.name << ", round " << round;
    }
}
